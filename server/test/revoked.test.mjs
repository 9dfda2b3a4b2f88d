// A member revoked while connected to a drawing is shut out of it at once: a markup made after the
// revocation reaches no one, is not kept, and is not logged. The server runs as a process, the
// revocation is the admin tool's, in a process of its own; loopback only, every wait bounded.
import test from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import * as Y from '../../engine/node_modules/yjs/dist/yjs.mjs';
import { HocuspocusProvider } from '../../engine/node_modules/@hocuspocus/provider/dist/hocuspocus-provider.esm.js';
import { admin, dataFolder, redeem, runServer } from '../testkit/support.mjs';
import { liveChangeLogFile } from '../live.mjs';
import { readChangeLines } from '../store.mjs';

async function until(what, check, ms = 10000) {
  for (const end = Date.now() + ms; !check();) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

test('a member revoked while connected is closed out, and a markup sent after the revocation reaches no one', async (t) => {
  const data = dataFolder(t);
  const server = await runServer(t, data);
  const member = async (name) => (await (await redeem(server.base, await admin(data, 'invite', '--project', 'Tower A'), name)).json());
  const [ann, bob, cy, dan] = [await member('Ann'), await member('Bob'), await member('Cy'), await member('Dan')];
  const name = `${ann.project.id}/Arch/A-101.pdf`;
  const connect = (who) => {
    const doc = new Y.Doc();
    const closed = [];
    const refused = [];
    const provider = new HocuspocusProvider({ url: `${server.base.replace('http', 'ws')}/api/v1/live`, name, document: doc, token: who.token,
      WebSocketPolyfill: WebSocket,
      // Its tries to connect again end soon after the server does, so that the test ends by itself.
      delay: 50, minDelay: 50, maxDelay: 200, maxAttempts: 5,
      onClose: () => closed.push(Date.now()), onAuthenticationFailed: () => refused.push(Date.now()) });
    t.after(() => provider.destroy());
    return { doc, provider, closed, refused, markups: doc.getMap('markups'), synced: new Promise((resolve) => provider.on('synced', resolve)) };
  };
  const a = connect(ann);
  const b = connect(bob);
  const d = connect(dan);
  await Promise.all([a.synced, b.synced, d.synced]);
  a.markups.set('a1', { id: 'a1', contents: 'before the revocation' });
  await until('Bob to see Ann\'s markup', () => b.markups.has('a1'));

  assert.equal(await admin(data, 'revoke', '--member', 'Ann'), '1');
  a.markups.set('a2', { id: 'a2', contents: 'after the revocation' });
  await until('Ann\'s connection closed', () => a.closed.length > 0);
  a.markups.set('a3', { id: 'a3', contents: 'after the close' });

  // A member revoked who sends nothing is closed out all the same.
  assert.equal(await admin(data, 'revoke', '--member', 'Dan'), '1');
  await until('Dan\'s connection closed', () => d.closed.length > 0, 3000);
  d.markups.set('d1', { id: 'd1', contents: 'after the revocation' });

  // Bob goes on working; a member who connects now has all of his work and nothing of Ann's since.
  b.markups.set('b1', { id: 'b1', contents: 'Bob after the revocation' });
  const c = connect(cy);
  await c.synced;
  await until('Cy to see Bob\'s markup', () => c.markups.has('b1'));
  await new Promise((r) => setTimeout(r, 300));
  for (const [who, m] of [['Bob', b.markups], ['Cy', c.markups]]) {
    assert.deepEqual([...m.keys()].sort(), ['a1', 'b1'], who);
  }
  // Ann's provider connects again (and is not let in): closed now, it does not try again.
  await until('Ann\'s provider connected again', () => a.refused.length > 0 || a.provider.configuration.websocketProvider.status === 'connected');
  await until('Dan\'s provider connected again', () => d.refused.length > 0 || d.provider.configuration.websocketProvider.status === 'connected');
  for (const p of [a, b, c, d]) p.provider.destroy();
  await server.stop();
  assert.deepEqual(readChangeLines(liveChangeLogFile(data, name)).map((e) => [e.id, e.by]), [['a1', 'Ann'], ['b1', 'Bob']]);
});

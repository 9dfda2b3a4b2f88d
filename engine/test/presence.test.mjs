// Who else has the drawing open, and who changed a markup when: an engine connected to the real sync
// server, with collaborators joined by the test client (tests/support/sync-client.mjs).
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openedEngine, makePdf, tick } from '../testkit/support.mjs';
import { presenceClientsOf } from '../src/features/presence.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const SERVER = join(HERE, '..', '..', 'server');
const CLIENT = join(HERE, '..', '..', 'tests', 'support', 'sync-client.mjs');
const PRESENCE_DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000C001';

function presenceChild(args) {
  const child = spawn(process.execPath, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (c) => { out += c; });
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) { resolve(); return; }
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
  return { child, output: () => out, stop };
}

async function presenceUntil(what, check, seconds = 20) {
  for (let i = 0; i < seconds * 50; i++) {
    if (check()) return;
    await tick(20);
  }
  assert.fail(`waited for ${what}`);
}

test('the others\' awareness states become the presence message\'s clients', () => {
  const states = new Map([
    [1, { user: { client: 'me', name: 'Me', page: 0 } }],
    [2, { user: { client: 'c2', name: 'Ada', page: 2, colour: '#FFD426', idle: true, selection: ['m1', 7] } }],
    [3, {}],
    [4, { user: { client: 5 } }],
    [5, { user: { client: 'c5', page: -1, selection: 'm1' } }],
  ]);
  assert.deepEqual(presenceClientsOf(states, 1), [
    { client: 'c2', name: 'Ada', page: 2, colour: '#FFD426', idle: true, selection: ['m1'] },
    { client: 'c5', name: '', page: 0, colour: '', idle: false, selection: [] },
  ]);
});

test('a collaborator\'s sheet reaches the presence message, and the server answers a markup\'s history in its order', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-presence-'));
  const server = presenceChild([join(SERVER, 'main.mjs'), '--data', data, '--listen', '127.0.0.1:0', '--max-seconds', '120']);
  let client = null;
  let engine = null;
  t.after(async () => {
    engine?.quova.sync.disconnect();
    await client?.stop();
    await server.stop();
    rmSync(data, { recursive: true, force: true });
  });
  await presenceUntil('the server listening', () => /listening (http:\S+)\n/.test(server.output()));
  const base = /listening (http:\S+)\n/.exec(server.output())[1];
  const redeem = async (name) => {
    const code = execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', 'Tower A'], { encoding: 'utf8' }).trim();
    return (await fetch(`${base}/api/v1/redeem`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name, email: '' }) })).json();
  };
  const mine = await redeem('Ann');
  const ada = await redeem('Ada Byron');

  engine = await openedEngine(PRESENCE_DOC, await makePdf({ count: 3 }));
  await engine.quova.sync.connect({ server: base, token: mine.token, project: mine.project.id, path: 'A-101.pdf', client: 'ann-client' });
  await presenceUntil('live', () => engine.of('syncStatus').at(-1)?.state === 'live');
  await assert.rejects(engine.quova.sync.history(''), /needs a markup/);

  client = presenceChild([CLIENT, '--server', base, `--token=${ada.token}`, '--document', `${mine.project.id}/A-101.pdf`,
    '--join', JSON.stringify([{ name: 'Ada', page: 0, selection: ['m1'] }]), '--seconds', '60']);
  const lastClients = () => engine.of('presence').at(-1)?.clients ?? [];
  await presenceUntil('Ada on sheet 1', () => lastClients().some((c) => c.name === 'Ada' && c.page === 0));
  assert.deepEqual(lastClients().map(({ name, page, selection }) => ({ name, page, selection })), [{ name: 'Ada', page: 0, selection: ['m1'] }],
    'this drawing is not among the others');
  client.child.stdin.write(`${JSON.stringify({ page: 2, selection: [] })}\n`);
  await presenceUntil('Ada on sheet 3', () => lastClients()[0]?.page === 2 && lastClients()[0].selection.length === 0);

  assert.equal(JSON.parse(await engine.quova.sync.history('m1')).length, 0, 'nothing recorded yet');
  const markup = { id: 'm1', type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] } };
  client.child.stdin.write(`${JSON.stringify({ put: { ...markup, contents: 'Level 2 slab' } })}\n`);
  await presenceUntil('the first edit arrived', () => engine.engine.model.get('m1')?.contents === 'Level 2 slab');
  client.child.stdin.write(`${JSON.stringify({ delete: 'm1' })}\n`);
  await presenceUntil('the second edit arrived', () => !engine.engine.model.has('m1'));
  const entries = JSON.parse(await engine.quova.sync.history('m1'));
  assert.deepEqual(entries.map(({ rev, by, op, contents }) => ({ rev, by, op, contents })), [
    { rev: 1, by: 'Ada Byron', op: 'set', contents: 'Level 2 slab' },
    { rev: 2, by: 'Ada Byron', op: 'delete', contents: '' },
  ]);
  for (const e of entries) assert.ok(!Number.isNaN(Date.parse(e.at)), e.at);

  client.child.stdin.end();
  await presenceUntil('Ada gone', () => lastClients().length === 0);
  engine.quova.sync.disconnect();
  await assert.rejects(engine.quova.sync.history('m1'), /not connected/);
});

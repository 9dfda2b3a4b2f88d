// The sync server killed (SIGKILL) in the middle of live editing: two drawings (the application's own
// engine, on copies of one drawing) make 500 markups between them; the server is killed at a moment
// chosen at random and started again on its data folder while they keep working. Every markup the
// server had confirmed is in its data folder at the moment of the kill, and in the end every markup is
// in both drawings and in the server's document exactly once, with no queue left and no change logged
// twice. Loopback only; every wait is bounded.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openedEngine, makePdf, tick } from '../../engine/testkit/support.mjs';
import { liveChangeLogFile, liveFile, loadLiveState } from '../live.mjs';
import { readChangeLines } from '../store.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const MAIN = join(here, '..', 'main.mjs');
const ADMIN = join(here, '..', 'admin.mjs');
const EDITS = 500;

async function runServer(data, port = 0) {
  const child = spawn(process.execPath, [MAIN, '--data', data, '--listen', `127.0.0.1:${port}`, '--max-seconds', '180'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => { out += c; const m = /listening (http:\S+)\n/.exec(out); if (m) resolve(m[1]); });
    child.on('exit', (code, signal) => reject(new Error(`the sync server ended (${code ?? signal})`)));
  });
  const ended = new Promise((resolve) => child.once('exit', resolve));
  const stop = (signal = 'SIGTERM') => {
    if (child.exitCode === null && child.signalCode === null) child.kill(signal);
    return ended;
  };
  return { base, stop };
}

async function until(what, check, seconds = 60) {
  if (process.env.KILL_DEBUG) console.error("until", what, new Date().toISOString());
  for (let i = 0; i < seconds * 50; i++) {
    if (check()) return;
    await tick(20);
  }
  assert.fail(`waited for ${what}`);
}

const last = (e, type) => e.of(type).at(-1);
const rect = (id) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: [10, 10, 60, 40] }, contents: `edit ${id}` } });
const ours = (engine) => engine.engine.model.markups.filter((m) => m.id.startsWith('e')).map((m) => m.id).sort();

test('a server killed during live editing loses no confirmed markup, and none is lost or doubled after its restart', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-killed-'));
  let server = await runServer(data);
  const engines = [];
  t.after(async () => {
    for (const e of engines) e.quova.sync.disconnect();
    await server.stop();
    rmSync(data, { recursive: true, force: true });
  });
  const code = execFileSync(process.execPath, [ADMIN, '--data', data, 'invite', '--project', 'Tower A'], { encoding: 'utf8' }).trim();
  const joined = await (await fetch(`${server.base}/api/v1/redeem`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name: 'Ann', email: '' }),
  })).json();
  const options = { server: server.base, token: joined.token, project: joined.project.id, path: 'A-101.pdf', head: 0, queue: [] };
  const name = `${joined.project.id}/A-101.pdf`;
  const port = new URL(server.base).port;

  const bytes = await makePdf({ count: 1 });
  const clients = [
    await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BA001', bytes),
    await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BB001', bytes),
  ];
  engines.push(...clients);
  for (const c of clients) await c.quova.sync.connect(options);
  await until('both live', () => clients.every((c) => last(c, 'syncStatus')?.state === 'live'));

  const killAt = 100 + Math.floor(Math.random() * 250);
  const restartAt = killAt + 30 + Math.floor(Math.random() * 60);
  const made = [[], []];
  let confirmedAtKill = null;
  for (let i = 0; i < EDITS; i++) {
    const who = i % 2;
    const id = `e${String(i).padStart(3, '0')}`;
    clients[who].quova.applyEdits([rect(id)]);
    made[who].push(id);
    if (i === killAt) {
      // What each drawing was told the server has: its edits but the ones still in its queue.
      confirmedAtKill = clients.flatMap((c, k) => made[k].slice(0, made[k].length - last(c, 'syncPersist').queue.length));
      await server.stop('SIGKILL');
      // The server's data folder as the kill left it.
      const kept = loadLiveState(liveFile(data, name));
      const stored = new Set(kept ? [...kept.getMap('markups').keys()] : []);
      const missing = confirmedAtKill.filter((m) => !stored.has(m));
      assert.deepEqual(missing, [], `confirmed before the kill at edit ${killAt} but not kept`);
    }
    if (i === restartAt) server = await runServer(data, port);
    await tick(i % 10 === 0 ? 20 : 2);
  }
  assert.ok(confirmedAtKill.length > 0, 'some edits were confirmed before the kill');

  const all = [...made[0], ...made[1]].sort();
  await until('every markup in both drawings, no queue left', () => clients.every((c) =>
    last(c, 'syncStatus')?.state === 'live' && last(c, 'syncPersist').queue.length === 0 && ours(c).length === EDITS), 90);
  for (const c of clients) {
    assert.deepEqual(ours(c), all);
    for (const id of all) assert.equal(c.engine.model.get(id).contents, `edit ${id}`);
  }

  // A third drawing that connects now gets them all from the server, once each.
  const third = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BC001', bytes);
  engines.push(third);
  await third.quova.sync.connect(options);
  await until('the third drawing live with every markup', () => last(third, 'syncStatus')?.state === 'live' && ours(third).length === EDITS);
  assert.deepEqual(ours(third), all);

  // The change log names each markup once: nothing the server had taken was taken again.
  for (const e of engines) e.quova.sync.disconnect();
  await server.stop();
  const logged = readChangeLines(liveChangeLogFile(data, name)).filter((e) => e.id.startsWith('e'));
  const counts = new Map();
  for (const e of logged) counts.set(e.id, (counts.get(e.id) || 0) + 1);
  assert.deepEqual([...counts].filter(([, n]) => n !== 1), [], 'markups logged more than once');
  assert.equal(counts.size, EDITS);
  const stored = loadLiveState(liveFile(data, name));
  assert.equal([...stored.getMap('markups').keys()].filter((id) => id.startsWith('e')).length, EDITS);
});

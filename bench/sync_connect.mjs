// Connecting a drawing to a sync project, as a user waits for it: a drawing of 2,000 markups connects
// to an empty project of the real sync server (started as a process on a loopback port), until the
// server has confirmed them all; then a second copy of the drawing, without markups, connects until it
// holds all 2,000. Each must take under 3 s (an absolute bound). Then the server stops, the first copy
// inserts a PDF of 20 sheets while offline, and the server starts again on its port: from the moment the
// first copy is live again, the second must hold the 20 sheets within 2 s (on a drawing of 50 markups; the
// same on the drawing of 2,000 is reported without a bound). The engines run under Node, as in the
// engine's tests. Run with `make bench` or `node bench/sync_connect.mjs`.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { openedEngine, makePdf, tick } from '../engine/testkit/support.mjs';
import { result } from './support/result.mjs';

const MARKUPS = 2000;
const BOUND_MS = 3000;
const SHEETS = 20;
const SHEETS_BOUND_MS = 2000;
const SERVER = join(dirname(fileURLToPath(import.meta.url)), '..', 'server');

const data = mkdtempSync(join(tmpdir(), 'quova-bench-sync-'));
let child = null;
// Starts the server on `port` (0: a free one); its address.
function startServer(port) {
  child = spawn(process.execPath, [join(SERVER, 'main.mjs'), '--data', data, '--listen', `127.0.0.1:${port}`, '--max-seconds', '300'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const started = child;
  return new Promise((resolve, reject) => {
    let out = '';
    started.stdout.on('data', (c) => { out += c; const m = /listening (http:\S+)\n/.exec(out); if (m) resolve(m[1]); });
    started.on('exit', (code) => reject(new Error(`the sync server ended (${code})`)));
  });
}
async function stopServer() {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await ended;
}
const engines = [];
try {
  const base = await startServer(0);
  const code = execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', 'Bench'], { encoding: 'utf8' }).trim();
  const joined = await (await fetch(`${base}/api/v1/redeem`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name: 'Bench', email: '' }),
  })).json();
  const options = { server: base, token: joined.token, project: joined.project.id, path: 'B-101.pdf', head: 0, queue: [] };

  const bytes = await makePdf({ count: 1 });
  const a = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE001', bytes);
  const b = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE002', bytes);
  engines.push(a, b);
  // The engines reach the sync server over HTTP with Node's own fetch.
  for (const e of [a, b]) {
    const documents = e.server.fetch;
    e.server.fetch = (url, init) => (String(url).startsWith('http:') ? fetch(url, init) : documents(url, init));
  }
  const edits = [];
  for (let i = 0; i < MARKUPS; i++) {
    const x = 20 + (i % 50) * 14;
    const y = 20 + Math.floor(i / 50) * 14;
    edits.push({ op: 'put', markup: { id: `m${i}`, type: 'rect', page: 0, geometry: { rect: [x, y, x + 10, y + 10] }, contents: `Markup ${i}` } });
  }
  a.quova.applyEdits(edits);

  const until = async (check) => { while (!check()) await tick(5); };
  const last = (e, type) => e.of(type).at(-1);
  console.log(`sync_connect: ${MARKUPS} markups; load average ${loadavg()[0].toFixed(2)} at the start`);

  let start = performance.now();
  await a.quova.sync.connect(options);
  await until(() => last(a, 'syncPersist')?.head > 0 && last(a, 'syncPersist').queue.length === 0);
  const sent = performance.now() - start;

  start = performance.now();
  await b.quova.sync.connect(options);
  await until(() => b.engine.model.count === MARKUPS);
  const received = performance.now() - start;

  // Offline, `from` inserts 20 sheets; the server comes back on its port. The time from `from` being live
  // again until `to` holds the sheets.
  const pages = (e) => e.of('pages').at(-1)?.count ?? 1;
  const inserted = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE003';
  const twenty = await makePdf({ count: SHEETS });
  async function offlineInsert(from, to) {
    from.server.store.set(inserted, twenty);
    const had = pages(to);
    await stopServer();
    await until(() => last(from, 'syncStatus')?.state === 'offline');
    await from.quova.insertPages(inserted, { after: 0 });
    await until(() => Object.keys(last(from, 'syncPersist')?.inserts || {}).length === 1);
    await startServer(new URL(base).port);
    await until(() => last(from, 'syncStatus')?.state === 'live');
    const t0 = performance.now();
    await until(() => pages(to) === had + SHEETS);
    return performance.now() - t0;
  }
  // A drawing of its own with 50 markups, in two copies.
  const plain = { ...options, path: 'B-102.pdf' };
  const c = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE004', bytes);
  const d = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE005', bytes);
  engines.push(c, d);
  for (const e of [c, d]) {
    const documents = e.server.fetch;
    e.server.fetch = (url, init) => (String(url).startsWith('http:') ? fetch(url, init) : documents(url, init));
  }
  c.quova.applyEdits(edits.slice(0, 50));
  await c.quova.sync.connect(plain);
  await d.quova.sync.connect(plain);
  await until(() => d.engine.model.count === 50 && last(c, 'syncStatus')?.state === 'live');
  const sheets = await offlineInsert(c, d);
  // The same on the drawing of 2,000 markups, where every copy's insert rewrites them all.
  const sheetsBusy = await offlineInsert(a, b);

  const line = (what, ms, bound = BOUND_MS) => `  ${what}: ${ms.toFixed(0)} ms (bound ${bound} ms) ${ms < bound ? 'ok' : 'OVER'}`;
  console.log(line('connect to an empty project until the server has them', sent));
  console.log(line('a second copy receives them', received));
  console.log(line(`${SHEETS} sheets inserted offline reach a second copy after the first is live again (50 markups)`, sheets, SHEETS_BOUND_MS));
  console.log(`  the same on the drawing of ${MARKUPS} markups: ${sheetsBusy.toFixed(0)} ms (no bound: inserting sheets rewrites every markup of the copy)`);
  result({ name: 'sync_connect.sent', figure: sent, under: BOUND_MS, note: 'connect to an empty project until the server has them' });
  result({ name: 'sync_connect.received', figure: received, under: BOUND_MS, note: 'a second copy receives them' });
  result({ name: 'sync_connect.sheets', figure: sheets, under: SHEETS_BOUND_MS, note: `${SHEETS} sheets inserted offline reach a second copy (50 markups)` });
  result({ name: 'sync_connect.sheets_2000', figure: sheetsBusy, note: `the same on the drawing of ${MARKUPS} markups` });
} finally {
  for (const e of engines) e.quova.sync.disconnect();
  await stopServer();
  rmSync(data, { recursive: true, force: true });
}

// Connecting a drawing to a sync project, as a user waits for it: a drawing of 2,000 markups connects
// to an empty project of the real sync server (started as a process on a loopback port), until the
// server has confirmed them all; then a second copy of the drawing, without markups, connects until it
// holds all 2,000. Each must take under 3 s (an absolute bound). The engines run under Node, as in the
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
const SERVER = join(dirname(fileURLToPath(import.meta.url)), '..', 'server');

const data = mkdtempSync(join(tmpdir(), 'quova-bench-sync-'));
const child = spawn(process.execPath, [join(SERVER, 'main.mjs'), '--data', data, '--listen', '127.0.0.1:0', '--max-seconds', '300'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const engines = [];
try {
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => { out += c; const m = /listening (http:\S+)\n/.exec(out); if (m) resolve(m[1]); });
    child.on('exit', (code) => reject(new Error(`the sync server ended (${code})`)));
  });
  const code = execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', 'Bench'], { encoding: 'utf8' }).trim();
  const joined = await (await fetch(`${base}/api/v1/redeem`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name: 'Bench', email: '' }),
  })).json();
  const options = { server: base, token: joined.token, project: joined.project.id, path: 'B-101.pdf', head: 0, queue: [] };

  const bytes = await makePdf({ count: 1 });
  const a = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE001', bytes);
  const b = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000BE002', bytes);
  engines.push(a, b);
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

  const line = (what, ms) => `  ${what}: ${ms.toFixed(0)} ms (bound ${BOUND_MS} ms) ${ms < BOUND_MS ? 'ok' : 'OVER'}`;
  console.log(line('connect to an empty project until the server has them', sent));
  console.log(line('a second copy receives them', received));
  result({ name: 'sync_connect.sent', figure: sent, under: BOUND_MS, note: 'connect to an empty project until the server has them' });
  result({ name: 'sync_connect.received', figure: received, under: BOUND_MS, note: 'a second copy receives them' });

} finally {
  for (const e of engines) e.quova.sync.disconnect();
  child.kill('SIGTERM');
  await new Promise((resolve) => child.once('exit', resolve));
  rmSync(data, { recursive: true, force: true });
}

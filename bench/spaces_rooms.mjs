// Spaces from rooms over a generated plan of 20 sheets (36 × 24 in, four labelled rooms each, one door
// between two of them), through the application: `--spaces` with QUOVA_SPACES_ROOMS finds the rooms of
// every sheet (each sheet drawn at a pixel a point, its closed regions labelled, named from their text
// and measured) and prints the search's time as the page measured it. Beside it, in the same run and in
// turn, `pdftoppm -r 72` rasterises the same sheets at the same resolution. The aim: the search takes at
// most 2 times what pdftoppm takes, with every room found. The medians of RUNS runs (QUOVA_BENCH_RUNS).
// Run with `node bench/spaces_rooms.mjs` once the application is built.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadAverage, median, now, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const repo = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const SHEETS = 20;

const folder = mkdtempSync(join(tmpdir(), 'quova-bench-rooms-'));
try {
  const plan = join(folder, 'plan.pdf');
  execFileSync('node', [join(repo, 'tests', 'support', 'make-rooms.mjs'), String(SHEETS), plan, '--big']);
  const env = { QUOVA_SPACES_ROOMS: '1', HOME: folder, XDG_CONFIG_HOME: join(folder, 'config'), XDG_DATA_HOME: join(folder, 'data') };
  const appMs = [];
  const popplerMs = [];
  let found = null;
  for (let run = 0; run < RUNS; run++) {
    const started = await startApp([plan, '--spaces', join(folder, 'unused.csv')], /^\[spaces\] rooms (\{.*\})$/m, { env });
    const answer = JSON.parse(started.match[1]);
    await started.app.ended;
    appMs.push(answer.ms);
    found = answer;
    const out = join(folder, `ppm-${run}`);
    const t0 = now();
    execFileSync('pdftoppm', ['-r', '72', plan, out], { stdio: 'ignore' });
    popplerMs.push(now() - t0);
  }
  const rooms = median(appMs);
  const poppler = median(popplerMs);
  const ratio = rooms / poppler;
  console.log(`spaces_rooms: ${found.rooms} rooms on ${found.sheets} sheets (${found.names.join(', ')}), load ${loadAverage()}`);
  console.log(`spaces_rooms: fromRooms ${rooms.toFixed(0)} ms, pdftoppm -r 72 ${poppler.toFixed(0)} ms ` +
    `(medians of ${RUNS}), ratio ${ratio.toFixed(2)} (aim: at most 2)`);
  result({ name: 'spaces_rooms', figure: rooms, reference: 'pdftoppm -r 72', referenceFigure: poppler, atMost: 2, ok: found.rooms === 4 * SHEETS,
    note: `${found.rooms} of ${4 * SHEETS} rooms found` });
  if (found.rooms !== 4 * SHEETS) process.exitCode = 1;

} finally {
  rmSync(folder, { recursive: true, force: true });
}

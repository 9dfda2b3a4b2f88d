// Compare Sets in the application: `quova ISSUE2 --comparesets ISSUE1` over two generated folders of
// one-sheet drawings (the previous issue 99 sheets and a removed one, this issue the same 99 with 5 of
// them changed and two new ones), each run on a fresh copy of this issue, from the run's start (after
// the window opened) to its "[comparesets] {…}" line, against `pdftocairo -png -gray -r 100` of both
// folders one file after the other in the same run (the median of RUNS runs, taken in turn); the aim is
// at most 4 times pdftocairo with every planted change found and nothing else. Run with
// `node bench/compare_sets.mjs` (FILES another count).
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, repo } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const FILES = Number(process.env.FILES) || 100;
const number = (i) => `A-${String(i).padStart(3, '0')}`;
const planted = [3, 17, 42, 64, 88].filter((i) => i < FILES).map(number);
const base = join(folder, `compare-sets-${FILES}`);
const older = join(base, 'Issue 1');
const newer = join(base, 'Issue 2');
if (!existsSync(join(newer, 'N-002.pdf'))) {
  const { drawingPdf } = await import('../tests/support/make-sets.mjs');
  const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
  for (const f of [older, newer]) mkdirSync(f, { recursive: true });
  for (let i = 1; i < FILES; i++) {
    const sheet = { number: number(i), title: `PLAN ${i}` };
    writeFileSync(join(older, `${number(i)}.pdf`), await drawingPdf(PDFLib, [sheet]));
    const notes = planted.includes(number(i)) ? ['NOTE 7: ALL STEEL TO BE GALVANISED', 'NOTE 8: SEE ENGINEER FOR FIXINGS'] : [];
    writeFileSync(join(newer, `${number(i)}.pdf`), await drawingPdf(PDFLib, [{ ...sheet, notes }]));
  }
  writeFileSync(join(older, 'R-001.pdf'), await drawingPdf(PDFLib, [{ number: 'R-001', title: 'REMOVED' }]));
  for (const n of ['N-001', 'N-002']) writeFileSync(join(newer, `${n}.pdf`), await drawingPdf(PDFLib, [{ number: n, title: 'NEW' }]));
}
const out = mkdtempSync(join(tmpdir(), 'quova-bench-comparesets-'));
const env = { QUOVA_RECENTS_DIR: join(out, 'recents'), QUOVA_AUTOSAVE_DIR: join(out, 'autosave') };

async function rasterAll() {
  let ms = 0;
  for (const f of [older, newer])
    for (const name of readdirSync(f).filter((n) => n.endsWith('.pdf')))
      ms += await timed('pdftocairo', ['-png', '-gray', '-r', '100', join(f, name), join(out, 'raster')]);
  return ms;
}

async function compareRun(r) {
  const copy = join(out, `run-${r}`, 'Issue 2');
  cpSync(newer, copy, { recursive: true });
  const { ms, match, app } = await startApp([copy, '--comparesets', older, '--report', join(out, `cr-${r}.pdf`)],
    /\[comparesets\] (\{.*\})\n/, { env, limit: 600000 });
  await app.ended;
  const result = JSON.parse(match[1]);
  const changed = (result.rows ?? []).filter((row) => row.changes > 0).map((row) => row.number);
  rmSync(join(out, `run-${r}`), { recursive: true, force: true });
  return { wall: ms, run: result.ms, totals: result.totals, changed };
}

console.log(`compare_sets: ${FILES} files a side, ${RUNS} runs each; load average ${loadAverage()} at the start`);
const anchor = [];
const runs = [];
for (let r = 0; r < RUNS; r++) {
  anchor.push(await rasterAll());
  runs.push(await compareRun(r));
}
const run = median(runs.map((x) => x.run));
const raster = median(anchor);
const last = runs.at(-1);
const exact = runs.every((x) => JSON.stringify(x.changed) === JSON.stringify(planted));
console.log(`pdftocairo both folders: ${raster.toFixed(0)} ms; Compare Sets run: ${run} ms (wall ${median(runs.map((x) => x.wall)).toFixed(0)} ms)`);
console.log(`ratio ${(run / raster).toFixed(2)} (aim at most 4); totals ${JSON.stringify(last.totals)}`);
console.log(`planted changes ${exact ? 'all found, nothing else' : `NOT matched: ${JSON.stringify(last.changed)}`}`);
result({ name: 'compare_sets', figure: run, reference: 'pdftocairo -png -gray -r 100', referenceFigure: raster, atMost: 4, ok: exact,
  note: exact ? '' : 'the planted changes were not matched' });

console.log(`load average ${loadAverage()} at the end`);
rmSync(out, { recursive: true, force: true });
process.exitCode = exact ? 0 : 1;

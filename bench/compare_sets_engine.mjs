// Comparing two issues of a set in the drawing engine under Node (the engine's call alone, without the
// application): two generated folders of FILES one-sheet drawings, the newer with 5 sheets changed (two
// lines of notes added), 2 sheets new and 1 removed, compared by `batch.compareSets` with the clouds
// saved, against `pdftocairo -png -gray -r 100` of both folders one file after the other in the same run
// (the median of RUNS runs). Prints the milliseconds of each, their ratio, and whether every planted
// change was found and nothing else. Run with `node bench/compare_sets_engine.mjs` (FILES another count).
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { result } from './support/result.mjs';

const repo = join(fileURLToPath(import.meta.url), '..', '..');
const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
const { drawingPdf } = await import('../tests/support/make-sets.mjs');
const { batchOf } = await import('../engine/src/features/batch.mjs');
const { documentServer } = await import('../engine/testkit/support.mjs');

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const FILES = Number(process.env.FILES) || 100;
const work = mkdtempSync(join(tmpdir(), 'quova-bench-comparesets-'));
const number = (i) => `A-${String(i).padStart(3, '0')}`;
const changed = new Set([3, 17, 42, 64, 88].filter((i) => i <= FILES));
const folders = { older: join(work, 'Issue 1'), newer: join(work, 'Issue 2') };
for (const f of Object.values(folders)) mkdirSync(f, { recursive: true });
// The previous issue: sheets 1 … FILES-1 and a removed one; this issue: 1 … FILES-1 and two new ones.
for (let i = 1; i < FILES; i++) {
  const sheet = { number: number(i), title: `PLAN ${i}` };
  writeFileSync(join(folders.older, `${number(i)}.pdf`), await drawingPdf(PDFLib, [sheet]));
  const notes = changed.has(i) ? ['NOTE 7: ALL STEEL TO BE GALVANISED', 'NOTE 8: SEE ENGINEER FOR FIXINGS'] : [];
  writeFileSync(join(folders.newer, `${number(i)}.pdf`), await drawingPdf(PDFLib, [{ ...sheet, notes }]));
}
writeFileSync(join(folders.older, 'R-001.pdf'), await drawingPdf(PDFLib, [{ number: 'R-001', title: 'REMOVED' }]));
for (const n of ['N-001', 'N-002']) writeFileSync(join(folders.newer, `${n}.pdf`), await drawingPdf(PDFLib, [{ number: n, title: 'NEW' }]));

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const runs = [];
const rasters = [];
let found = null;
for (let run = 0; run < RUNS; run++) {
  const server = documentServer();
  const entries = (folder, side) => readdirSync(folder).sort().map((name) => {
    const url = `quova-doc://doc/${side}/${name}`;
    server.store.set(url, new Uint8Array(readFileSync(join(folder, name))));
    return { url, key: join(folder, name), name };
  });
  const files = entries(folders.newer, 'new');
  const previous = entries(folders.older, 'old');
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib });
  const t0 = performance.now();
  const answer = JSON.parse(await batch.calls['batch.compareSets'](files, previous, {
    options: { sensitivity: 'medium', minArea: 9, dpi: 100, search: 8 }, newer: 'open', cloud: true, style: { stroke: '#E5007D', width: 1.5 },
  }));
  runs.push(performance.now() - t0);
  found = answer;
  const r0 = performance.now();
  for (const folder of Object.values(folders)) {
    for (const name of readdirSync(folder)) execFileSync('pdftocairo', ['-png', '-gray', '-r', '100', join(folder, name), join(work, 'raster')]);
  }
  rasters.push(performance.now() - r0);
}
const changedRows = found.rows.filter((r) => r.changes > 0).map((r) => r.number);
const planted = [...changed].map(number);
const allFound = JSON.stringify(changedRows) === JSON.stringify(planted) && found.totals.new === 2 && found.totals.removed === 1;
const job = median(runs);
const raster = median(rasters);
console.log(`compare_sets_engine: ${FILES} one-sheet drawings a side: the engine ${Math.round(job)} ms, pdftocairo of both folders ${Math.round(raster)} ms, ` +
  `ratio ${(job / raster).toFixed(2)} (goal: at most 4); changed ${JSON.stringify(changedRows)}, new ${found.totals.new}, removed ${found.totals.removed}: ` +
  `${allFound ? 'every planted change found and nothing else' : 'NOT every planted change found'}`);
result({ name: 'compare_sets_engine', figure: job, reference: 'pdftocairo -png -gray -r 100', referenceFigure: raster, atMost: 4, ok: allFound,
  note: allFound ? '' : 'not every planted change found' });

rmSync(work, { recursive: true, force: true });
process.exit(allFound ? 0 : 1);

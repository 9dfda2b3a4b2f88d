// Compare Documents over a generated pair of issues: two sheets of 36 × 24 in, the newer one plotted
// shifted on the paper with three planted changes on its first sheet. `quova REV2.pdf --compare
// REV1.pdf` compares all sheets; its "ms" (the engine's run, from the other file read to the last
// region) and the time from the process start to its line are set against `pdftocairo -png -gray -r
// 100` of both files (the rendering any compare needs) in the same run, one after the other (the
// median of RUNS runs, taken in turn). The aim: at most 4 times pdftocairo, the three changes found and
// nothing else. Run with `make bench` or `node bench/compare_docs.mjs`.
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, repo } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const SIZE = [36 * 72, 24 * 72];
const pair = join(folder, 'compare-36x24');
const files = ['REV1.pdf', 'REV2.pdf'].map((n) => join(pair, n));
if (!files.every((f) => existsSync(f))) {
  const { compareIssue } = await import('../tests/support/make-compare-pair.mjs');
  const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
  mkdirSync(pair, { recursive: true });
  for (const issue of [1, 2]) writeFileSync(files[issue - 1], await compareIssue(PDFLib, issue, { size: SIZE }));
}
const out = mkdtempSync(join(tmpdir(), 'quova-bench-compare-'));
const env = { QUOVA_RECENTS_DIR: join(out, 'recents'), QUOVA_AUTOSAVE_DIR: join(out, 'autosave') };

async function pdftocairoBoth() {
  let ms = 0;
  for (const f of files) ms += await timed('pdftocairo', ['-png', '-gray', '-r', '100', f, join(out, 'page')]);
  return ms;
}

async function compareRun() {
  const { ms, match, app } = await startApp([files[1], '--compare', files[0]], /\[compare\] (\{.*\})\n/, { env });
  await app.ended;
  const answer = JSON.parse(match[1]);
  return { wall: ms, run: answer.ms, answer };
}

console.log(`compare_docs: 2 sheets of 36 x 24 in, ${RUNS} runs each; load average ${loadAverage()} at the start`);
const anchor = [];
const runs = [];
for (let r = 0; r < RUNS; r++) {
  anchor.push(await pdftocairoBoth());
  runs.push(await compareRun());
}
const cairo = median(anchor);
const run = median(runs.map((r) => r.run));
const wall = median(runs.map((r) => r.wall));
const { answer } = runs[0];
const kinds = (answer.regions || []).map((r) => r.kind).sort().join(', ');
const found = answer.pairs === 2 && answer.report?.count === 3 && kinds === 'added, changed, removed';
console.log(`  pdftocairo -png -gray -r 100 of both files: ${Math.round(cairo)} ms`);
console.log(`  --compare: ${run} ms in the engine, ${Math.round(wall)} ms from the process start; ` +
            `${answer.pairs} pairs, ${answer.report?.count} changes (${kinds})`);
for (const s of answer.stats || []) {
  console.log(`    sheet ${s.page + 1}: ${s.w} x ${s.h} px, render ${s.render} ms, align ${s.align} ms, diff ${s.diff} ms, ` +
              `shift ${s.shift.join(', ')} pt, ${s.regions} regions`);
}
console.log(`  ratio to pdftocairo: ${(run / cairo).toFixed(2)} (aim: at most 4), from the process start ${(wall / cairo).toFixed(2)}`);
console.log(`  the three planted changes found and nothing else: ${found ? 'yes' : 'NO'}`);
result({ name: 'compare_docs', figure: run, reference: 'pdftocairo -png -gray -r 100', referenceFigure: cairo, atMost: 4, ok: found,
  note: found ? '' : 'the planted changes were not found exactly' });

rmSync(out, { recursive: true, force: true });
if (!found) process.exitCode = 1;

// The set's index over a generated set of 200 drawings (two sheets, a markup on each): `quova
// --setindex SET --benchfull` from its start to its "[set] index … in N ms" line (N counts from the
// run's start, after the window opened; the batch's own "[set] read … in T ms" beside it), against
// `pdftotext` over the same 200 files in the same run, one after the other (the median of RUNS runs,
// taken in turn); the aim is at most 4 times pdftotext. Then the set opened again with its index in
// place: the milliseconds from "set opened" to the sidebar's counts from set-index.json (aim: within
// 0.5 s). Run with `make bench` or `node bench/set_index.mjs`.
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
const COUNT = 200;
const set = join(folder, `set-${COUNT}`);
const names = Array.from({ length: COUNT }, (_, i) => `A-${String(101 + i)}.pdf`);
if (!names.every((n) => existsSync(join(set, n)))) {
  const { drawingPdf } = await import('../tests/support/make-sets.mjs');
  const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
  mkdirSync(set, { recursive: true });
  for (const [i, name] of names.entries()) {
    const number = `A-${101 + i}`;
    const sheets = [{ number, title: `${number} PLAN`, issue: 'ISSUE-1' }, { number: `${number}.1`, title: 'DETAILS', issue: 'ISSUE-1' }];
    writeFileSync(join(set, name), await drawingPdf(PDFLib, sheets, { markups: [0, 1] }));
  }
}
const out = mkdtempSync(join(tmpdir(), 'quova-bench-set-'));
const env = { QUOVA_RECENTS_DIR: join(out, 'recents'), QUOVA_AUTOSAVE_DIR: join(out, 'autosave') };

async function pdftotextAll() {
  let ms = 0;
  for (const n of names) ms += await timed('pdftotext', [join(set, n), join(out, 'text.txt')]);
  return ms;
}

async function indexRun() {
  rmSync(join(set, '.quova'), { recursive: true, force: true });
  const { ms, match, app } = await startApp(['--setindex', set, '--benchfull'], /\[set\] index \S.* files (\d+) markups (\d+) in (\d+) ms/, { env });
  const read = Number(/\[set\] read \d+ of \d+ files in (\d+) ms/.exec(app.output())?.[1] ?? NaN);
  await app.ended;
  return { wall: ms, run: Number(match[3]), read, files: Number(match[1]), markups: Number(match[2]) };
}

async function reopen() {
  const { match, app } = await startApp([set], /\[timing\] (\d+) ms set opened with (\d+) files/, { env: { ...env, QUOVA_TIMING: '1' } });
  const counts = await app.later(/\[timing\] (\d+) ms set counts (\d+) shown/, 10000);
  await app.stop();
  return { ms: counts ? Number(counts[1]) - Number(match[1]) : NaN, counted: counts ? Number(counts[2]) : 0 };
}

console.log(`set_index: ${COUNT} files, ${RUNS} runs each; load average ${loadAverage()} at the start`);
const anchor = [];
const runs = [];
for (let r = 0; r < RUNS; r++) {
  anchor.push(await pdftotextAll());
  runs.push(await indexRun());
}
const text = median(anchor);
const run = median(runs.map((r) => r.run));
const wall = median(runs.map((r) => r.wall));
const read = median(runs.map((r) => r.read));
console.log(`  pdftotext over the ${COUNT} files: ${Math.round(text)} ms`);
console.log(`  --setindex: ${run} ms in the run (${read} ms the engine's batch read), ${Math.round(wall)} ms from the process start; ` +
            `${runs[0].files} files, ${runs[0].markups} markups`);
console.log(`  ratio to pdftotext: ${(run / text).toFixed(2)} (aim: at most 4), from the process start ${(wall / text).toFixed(2)}`);
result({ name: 'set_index', figure: run, reference: 'pdftotext', referenceFigure: text, atMost: 4 });
const opened = [];
let counted = 0;
for (let r = 0; r < RUNS; r++) {
  const o = await reopen();
  opened.push(o.ms);
  counted = o.counted;
}
console.log(`  reopened: ${counted} counts from set-index.json ${median(opened)} ms after the set opened (aim: within 500 ms)`);
result({ name: 'set_index.reopened_counts', figure: median(opened), under: 500 });

rmSync(out, { recursive: true, force: true });

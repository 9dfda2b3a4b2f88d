// The first sheet: from starting the application to the engine's first "page" message (the
// "[timing] first sheet" line), for the sample drawing, a blank one-page file and a drawing of 2,000
// sheets, each against `pdftoppm -r 72 -f 1 -l 1` of the same file in the same run (the median of
// RUNS runs, taken in turn). Beside it, when the sheet was drawn on screen: the stage's "sheet N drawn"
// moment, as the application counts from its process start. Under both, the floor: a bare web view's
// page running its first script (build/quova_bare_webview, which `make bench` builds). Run with
// `make bench` or `node bench/first_sheet.mjs`.
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { blankBytes, kept, repo, sample, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const drawings = [
  ['sample', sample],
  ['blank page', await kept('blank.pdf', blankBytes)],
  ['2,000 sheets', await kept('sheets-2000.pdf', () => sheetsBytes(2000))],
];
const out = mkdtempSync(join(tmpdir(), 'quova-bench-'));

async function firstSheet(file) {
  const { ms, match, app } = await startApp([file], /\[timing\] first sheet of (\d+)/, { env: { QUOVA_TIMING: '1' } });
  // The first "sheet N drawn" moment the application printed; NaN when none came within 30 s.
  const drawn = Number((await app.later(/\[timing\] (\d+) ms engine: sheet \d+ drawn/, 30000))?.[1] ?? NaN);
  await app.stop();
  return { ms, drawn, sheets: Number(match[1]) };
}

console.log(`first_sheet: ${RUNS} runs each; load average ${loadAverage()} at the start`);
const bare = process.env.QUOVA_BARE_BIN || join(repo, 'build', 'quova_bare_webview');
if (existsSync(bare)) {
  const runs = [];
  for (let r = 0; r < RUNS; r++) {
    const { match, app } = await startApp([], /\[timing\] (\d+) ms bare page's script runs/, { env: { QUOVA_TIMING: '1' }, program: bare });
    await app.ended;
    runs.push(Number(match[1]));
  }
  console.log(`  a bare web view's page runs its first script after ${Math.round(median(runs))} ms: the floor for any page here`);
} else {
  console.log(`  (${bare} is not built: make bench builds the bare web view)`);
}
const figures = {};
for (const [name, file] of drawings) {
  const app = [];
  const drawn = [];
  const anchor = [];
  let sheets = 0;
  for (let r = 0; r < RUNS; r++) {
    anchor.push(await timed('pdftoppm', ['-r', '72', '-f', '1', '-l', '1', file, join(out, 'page')]));
    const run = await firstSheet(file);
    app.push(run.ms);
    drawn.push(run.drawn);
    sheets = run.sheets;
  }
  figures[name] = { app: median(app), drawn: median(drawn), anchor: median(anchor) };
  const mb = (statSync(file).size / 1e6).toFixed(1);
  console.log(`  ${name.padEnd(13)} ${String(sheets).padStart(5)} sheets ${mb.padStart(5)} MB  first sheet ${String(Math.round(figures[name].app)).padStart(5)} ms  ` +
              `drawn ${String(Math.round(figures[name].drawn)).padStart(5)} ms  ` +
              `pdftoppm ${String(Math.round(figures[name].anchor)).padStart(4)} ms  ratio ${(figures[name].app / figures[name].anchor).toFixed(1)}×`);
  result({ name: `first_sheet.${name.replace(/[ ,]/g, '')}`, figure: figures[name].app, reference: 'pdftoppm -r 72 -f 1 -l 1',
    referenceFigure: figures[name].anchor, note: `drawn at ${Math.round(figures[name].drawn)} ms` });

}
const many = figures['2,000 sheets'].app / figures['blank page'].app;
console.log(`  2,000 sheets against the blank page: ${many.toFixed(2)}×; load average ${loadAverage()} at the end`);
rmSync(out, { recursive: true, force: true });

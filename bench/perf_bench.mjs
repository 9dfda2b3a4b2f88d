// The application's full bench ("--bench --benchfull") on one-sheet drawings of 500 and 5,000 markups
// (tests/support/make-markups.mjs): the time to the first complete model, an edit's time until the
// Markups List shows it, and the list's reloads, as medians of RUNS runs, against what a user feels:
// the model within 1.5 s, an edit within 100 ms and each reload within 50 ms on 5,000 markups. Then, in
// RUNS runs with the Markups List open, how long after the complete model the list drew its rows: within
// 300 ms on 5,000 markups.
// Run with `make bench` or `node bench/perf_bench.mjs`.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, kept, repo } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';

onPrivateDisplay(fileURLToPath(import.meta.url));

// Settings with the Markups List open, as a user reviewing markups has it, in the private display's
// configuration folder.
const LIST_OPEN = 'perf-bench-list';
mkdirSync(join(process.env.XDG_CONFIG_HOME, 'quova-pdf'), { recursive: true });
writeFileSync(join(process.env.XDG_CONFIG_HOME, 'quova-pdf', `${LIST_OPEN}.json`), JSON.stringify({ listVisible: true }));

// The "[benchnative]" lines of a run's output, by what they report.
function benchLines(output) {
  const lines = {};
  for (const text of output.split('\n'))
    if (text.startsWith('[benchnative] ')) {
      const record = JSON.parse(text.slice('[benchnative] '.length));
      (lines[record.what] ??= []).push(record);
    }
  return lines;
}

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const RELOADS = ['bySubjectMs', 'sameInputMs', 'filterMs', 'clearFilterMs', 'bySheetMs', 'inOrderMs'];

async function drawing(count) {
  return kept(`markups-${count}.pdf`, () => {
    const file = join(folder, `markups-${count}.pdf.made`);
    execFileSync('node', [join(repo, 'tests', 'support', 'make-markups.mjs'), String(count), file, '--varied']);
    return readFileSync(file);
  });
}

console.log(`perf_bench: ${RUNS} runs each; load average ${loadAverage()} at the start`);
for (const count of [500, 5000]) {
  const file = await drawing(count);
  const runs = [];
  for (let r = 0; r < RUNS; r++) {
    const { app } = await startApp(['--bench', '--benchfull', file], /"what":"memory"/, { limit: 300000 });
    const ended = await app.ended;
    if (ended.code !== 0) throw new Error(`the bench ended with ${ended.code}:\n${app.output()}`);
    runs.push(benchLines(app.output()));
  }
  const fills = [];
  for (let r = 0; r < RUNS; r++) {
    const { app } = await startApp(['--bench', file], /"what":"listFill"/, { limit: 300000, env: { QUOVA_DEFAULTS_SUITE: LIST_OPEN } });
    const lines = benchLines(app.output());
    await app.stop();
    const fill = lines.listFill[0];
    if (!fill.shown) throw new Error(`the Markups List was not on screen: ${JSON.stringify(fill)}`);
    fills.push({ afterModelMs: fill.afterModelMs, loadedMs: lines.firstModel[0].loadedMs });
  }
  const of = (pick) => median(runs.map(pick));
  const loaded = of((run) => run.firstModel[0].loadedMs);
  const edit = of((run) => median(run.refreshEdit.map((r) => r.editToListMs)));
  const goal = (value, limit) => (count === 5000 ? (value < limit ? ` (under ${limit})` : ` (OVER ${limit})`) : '');
  console.log(`  ${count} markups: firstModel loadedMs ${loaded.toFixed(1)}${goal(loaded, 1500)}, ` +
              `refreshEdit editToListMs ${edit.toFixed(1)}${goal(edit, 100)}`);
  const fill = median(fills.map((f) => f.afterModelMs));
  console.log(`    with the Markups List open: list drawn ${fill.toFixed(1)} ms after the model${goal(fill, 300)} ` +
              `(the model in ${median(fills.map((f) => f.loadedMs)).toFixed(1)} ms)`);
  const aim = (limit) => (count === 5000 ? limit : undefined);
  result({ name: `perf_bench.${count}.firstModel`, figure: loaded, under: aim(1500) });
  result({ name: `perf_bench.${count}.firstModel.listFill`, figure: fill, under: aim(300) });
  result({ name: `perf_bench.${count}.editToList`, figure: edit, under: aim(100) });
  for (const key of RELOADS) {
    const value = of((run) => run.list[0][key]);
    console.log(`    list ${key.padEnd(14)} ${value.toFixed(1)} ms${goal(value, 50)}`);
    result({ name: `perf_bench.${count}.list.${key}`, figure: value, under: aim(50) });

  }
}

// The application's full bench ("--bench --benchfull") on one-sheet drawings of 500 and 5,000 markups
// (tests/support/make-markups.mjs): the time to the first complete model, an edit's time until the
// Markups List shows it, and the list's reloads, as medians of RUNS runs, against what a user feels:
// the model within 1.5 s, an edit within 100 ms and each reload within 50 ms on 5,000 markups.
// Run with `make bench` or `node bench/perf_bench.mjs`.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, kept, repo } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';
import { readFileSync } from 'node:fs';

onPrivateDisplay(fileURLToPath(import.meta.url));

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
    const lines = {};
    for (const text of app.output().split('\n'))
      if (text.startsWith('[benchnative] ')) {
        const record = JSON.parse(text.slice('[benchnative] '.length));
        (lines[record.what] ??= []).push(record);
      }
    runs.push(lines);
  }
  const of = (pick) => median(runs.map(pick));
  const loaded = of((run) => run.firstModel[0].loadedMs);
  const edit = of((run) => median(run.refreshEdit.map((r) => r.editToListMs)));
  const goal = (value, limit) => (count === 5000 ? (value < limit ? ` (under ${limit})` : ` (OVER ${limit})`) : '');
  console.log(`  ${count} markups: firstModel loadedMs ${loaded.toFixed(1)}${goal(loaded, 1500)}, ` +
              `refreshEdit editToListMs ${edit.toFixed(1)}${goal(edit, 100)}`);
  const aim = (limit) => (count === 5000 ? limit : undefined);
  result({ name: `perf_bench.${count}.firstModel`, figure: loaded, under: aim(1500) });
  result({ name: `perf_bench.${count}.editToList`, figure: edit, under: aim(100) });
  for (const key of RELOADS) {
    const value = of((run) => run.list[0][key]);
    console.log(`    list ${key.padEnd(14)} ${value.toFixed(1)} ms${goal(value, 50)}`);
    result({ name: `perf_bench.${count}.list.${key}`, figure: value, under: aim(50) });

  }
}

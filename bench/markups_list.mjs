// The Markups List's own bench on a drawing of 5,000 markups over ten sheets: the application is
// started with "--bench --benchfull" (RUNS times) and the "list" reload timings and the "totals" request
// time it prints are given as medians. Run with `make bench` or `node bench/markups_list.mjs`.
import { fileURLToPath } from 'node:url';
import { kept } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';
import { listDrawingBytes } from '../tests/support/make-list-drawing.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const MARKUPS = 5000;
const drawing = await kept(`list-${MARKUPS}.pdf`, () => listDrawingBytes(MARKUPS));

console.log(`markups_list: ${RUNS} runs on ${MARKUPS} markups; load average ${loadAverage()} at the start`);
const runs = [];
for (let r = 0; r < RUNS; r++) {
  const { app } = await startApp(['--bench', '--benchfull', drawing], /"what":"memory"/);
  const ended = await app.ended;
  if (ended.code !== 0) throw new Error(`the bench ended with ${ended.code}:\n${app.output()}`);
  const lines = {};
  for (const text of app.output().split('\n'))
    if (text.startsWith('[benchnative] ')) {
      const record = JSON.parse(text.slice('[benchnative] '.length));
      lines[record.what] = record;
    }
  runs.push(lines);
}
const figure = (what, key) => median(runs.map((run) => run[what][key]));
const list = runs[0].list;
console.log(`  rows ${list.rows}, groups by subject ${list.groups}; totals of ${runs[0].totals.ids} ids in ${runs[0].totals.groups} groups`);
for (const key of ['bySubjectMs', 'sameInputMs', 'filterMs', 'clearFilterMs', 'bySheetMs', 'inOrderMs'])
  console.log(`  list ${key.padEnd(14)} ${figure('list', key).toFixed(1)} ms`);
for (const key of ['bySubjectMs', 'sameInputMs', 'filterMs', 'clearFilterMs', 'bySheetMs', 'inOrderMs'])
  result({ name: `markups_list.${key}`, figure: figure('list', key) });

console.log(`  totals ms         ${figure('totals', 'ms').toFixed(1)} ms`);

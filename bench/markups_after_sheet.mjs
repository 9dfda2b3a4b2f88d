// When the engine has the 50 MB drawing's first sheet and its markups: from the process start until the
// engine's first "page", its first sheet drawn and painted ("sheetDrawn"), the whole file read, and the
// markups in the model, read from the QUOVA_TIMING moments of RUNS starts (medians). With the native
// first sheet painted meanwhile and without it (QUOVA_NATIVE_FIRST_SHEET=0), as that painting shares the
// machine with the engine. Run with `node bench/markups_after_sheet.mjs` (QUOVA_BIN runs another build).
import { fileURLToPath } from 'node:url';
import { kept, largeBytes } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const file = await kept('drawing-50mb.pdf', () => largeBytes());

// The moments, as the engine names them in its timing messages.
const MOMENTS = [
  ['"page"', /\[timing\] (\d+) ms first "page" message/],
  ['sheet 1 drawn', /\[timing\] (\d+) ms engine: sheet 1 drawn/],
  ['whole file read', /\[timing\] (\d+) ms engine: whole file read/],
  ['markups in model', /\[timing\] (\d+) ms engine: markups in the model/],
];
// The last moment the engine tells of once the markups are read; an engine without it is waited for
// until its limit.
const LAST = /engine: markups in the model/;

console.log(`markups_after_sheet: ${RUNS} runs each; load average ${loadAverage()} at the start`);
for (const [name, env] of [['with the native first sheet', {}], ['engine alone', { QUOVA_NATIVE_FIRST_SHEET: '0' }]]) {
  const seen = MOMENTS.map(() => []);
  for (let r = 0; r < RUNS; r++) {
    const { app } = await startApp([file], /first "page" message/, { env: { QUOVA_TIMING: '1', ...env } });
    await app.later(LAST, 20000);
    await app.later(/engine: sheet 1 drawn/, 5000);
    const text = app.output();
    await app.stop();
    MOMENTS.forEach(([, pattern], i) => {
      const m = pattern.exec(text);
      if (m) seen[i].push(Number(m[1]));
    });
  }
  const figures = MOMENTS.map(([label], i) => `${label} ${seen[i].length ? `${median(seen[i])} ms` : 'not told'}`);
  console.log(`  ${name.padEnd(28)} ${figures.join(' · ')}`);
  MOMENTS.forEach(([label], i) => result({ name: `markups_after_sheet.${env.QUOVA_NATIVE_FIRST_SHEET ? 'engine' : 'native'}.${label.replace(/\W+/g, '_').replace(/^_|_$/g, '')}`,
    figure: seen[i].length ? median(seen[i]) : null, note: seen[i].length ? 'from the process start' : 'not told' }));

}
console.log(`  load average ${loadAverage()} at the end`);

// The memory of the application with a drawing open: the proportional set size (PSS) of its main
// process, its web process and its other helpers, read once the first sheet is shown and the memory
// has stopped changing (the markups read), for the sample drawing, a drawing of 500 sheets and the
// 50 MB drawing. Run with `make bench` or `node bench/memory.mjs`.
import { fileURLToPath } from 'node:url';
import { statSync } from 'node:fs';
import { kept, largeBytes, sample, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, onPrivateDisplay, settledMemory, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const drawings = [
  ['sample', sample],
  ['500 sheets', await kept('sheets-500.pdf', () => sheetsBytes(500))],
  ['50 MB drawing', await kept('drawing-50mb.pdf', () => largeBytes())],
];
const mb = (n) => (n / 1048576).toFixed(0).padStart(4);

console.log(`memory: PSS in MiB once the drawing is open; load average ${loadAverage()} at the start`);
for (const [name, file] of drawings) {
  const { match, app } = await startApp([file], /\[timing\] first sheet of (\d+)/, { env: { QUOVA_TIMING: '1' } });
  const m = await settledMemory(app.pid);
  await app.stop();
  console.log(`  ${name.padEnd(14)} ${String(match[1]).padStart(4)} sheets ${(statSync(file).size / 1e6).toFixed(1).padStart(5)} MB  ` +
              `main ${mb(m.main)}  web ${mb(m.web)}  other ${mb(m.other)}  total ${mb(m.total)}`);
  result({ name: `memory.${name.trim().replace(/[ ,]+/g, '_')}`, figure: m.total / 1048576, unit: 'MiB', note: 'PSS of every process, settled' });

}
console.log(`  load average ${loadAverage()} at the end`);

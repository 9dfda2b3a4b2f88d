// Where the start-up's time goes: one start of the application on each drawing with QUOVA_TIMING set,
// printing its "[timing]" moments (milliseconds from the process start, in the order they happened) and
// when each helper process (WebKit's network and web processes, the sandbox) was started. Run with
// `make bench` or `node bench/startup_breakdown.mjs`; first_sheet.mjs gives the medians.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { blankBytes, kept, sample } from './support/drawings.mjs';
import { descendants, loadAverage, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

// A process's start in clock ticks after boot (the 22nd field of its stat), and its command line.
function startTicks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
}
const commandOf = (pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean).join(' ');
// The kernel counts these ticks 100 to the second on Linux.
const TICK_MS = 10;

const drawings = [
  ['sample', sample],
  ['blank page', await kept('blank.pdf', blankBytes)],
];

console.log(`startup_breakdown: load average ${loadAverage()} at the start`);
for (const [name, file] of drawings) {
  const { ms, app } = await startApp([file], /\[timing\] first sheet of (\d+)/, { env: { QUOVA_TIMING: '1' } });
  // The moments that follow the first sheet (its drawing) are printed too.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const lines = [];
  for (const line of app.output().split('\n')) {
    const m = /^\[timing\] (\d+) ms (.*)$/.exec(line);
    if (m) lines.push([Number(m[1]), m[2]]);
  }
  const t0 = startTicks(app.pid);
  for (const pid of descendants(app.pid)) {
    try {
      lines.push([(startTicks(pid) - t0) * TICK_MS, `process started: ${commandOf(pid)}`]);
    } catch {
      // ended meanwhile
    }
  }
  lines.sort((a, b) => a[0] - b[0]);
  console.log(`  ${name}: first "page" message after ${Math.round(ms)} ms`);
  result({ name: `startup_breakdown.${name.replace(/[ ,]+/g, '_')}`, figure: ms, note: 'the first "page" message' });

  for (const [at, text] of lines) console.log(`    ${String(at).padStart(6)} ms  ${text}`);
  await app.stop();
}
console.log(`  load average ${loadAverage()} at the end`);

// The first sheet visible: from starting the process until the first sheet is on screen, found by
// grabbing the middle of the private X screen continuously (bench/support/screen_watch.cpp) and
// comparing each grab with the settled picture, for the sample drawing, the 50 MB drawing and the set
// of 2,000 sheets, against Evince on the same file in the same run (the median of RUNS runs, taken in
// turn). Then a second drawing opened in the running application (a second `quova FILE`), from the
// request to its sheet on screen, and the memory of the 50 MB drawing. Without Evince it says so and
// measures this application alone. Run with `make bench` or `node bench/first_visible.mjs`.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { kept, largeBytes, repo, sample, sheetsBytes } from './support/drawings.mjs';
import { descendants, loadAverage, median, memoryUntil, now, onPrivateDisplay, program, settledMemory } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const WATCH_SECONDS = Number(process.env.QUOVA_WATCH_SECONDS) || 8;
// How long after its launch the 50 MB drawing's memory is followed: long enough for the idle engine
// to let its workers go.
const REST_SECONDS = Number(process.env.QUOVA_REST_SECONDS) || 30;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The screen watcher, built here with the system compiler when it is missing or older than its source.
const watchSource = join(repo, 'bench', 'support', 'screen_watch.cpp');
const watcher = join(repo, 'build', 'bench-drawings', 'screen_watch');
if (!existsSync(watcher) || statSync(watcher).mtimeMs < statSync(watchSource).mtimeMs) {
  mkdirSync(join(repo, 'build', 'bench-drawings'), { recursive: true });
  const built = spawnSync('c++', ['-O2', '-std=c++17', '-o', watcher, watchSource, '-lX11'], { stdio: 'inherit' });
  if (built.status !== 0) {
    console.error('first_visible: the screen watcher could not be built (it needs the X11 headers)');
    process.exit(1);
  }
}
const evince = spawnSync('sh', ['-c', 'command -v evince'], { encoding: 'utf8' }).stdout.trim();

// Starts watching the screen; answers once the first grab is taken, with { done }: the watcher's answer
// to come (the monotonic milliseconds of the first grab that looked settled, or null).
function watch(seconds) {
  return new Promise((resolve, reject) => {
    const child = spawn(watcher, [String(seconds)], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    let ready = false;
    const done = new Promise((finish) => child.on('close', () => {
      const m = /visible (\d+)/.exec(text);
      finish(m ? Number(BigInt(m[1]) / 1000n) / 1000 : null);
    }));
    child.stdout.on('data', (d) => {
      text += d;
      if (!ready && text.includes('ready')) {
        ready = true;
        resolve({ done });
      }
    });
    child.on('error', reject);
  });
}

// Starts a program; stop() ends it and what it started, by their ids.
function launch(command, args, env = {}) {
  const child = spawn(command, args, { stdio: 'ignore', env: { ...process.env, ...env } });
  const ended = new Promise((r) => child.on('exit', r));
  return {
    pid: child.pid,
    async stop() {
      const tree = descendants(child.pid);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      if (!(await Promise.race([ended.then(() => true), sleep(5000).then(() => false)]))) child.kill('SIGKILL');
      for (const pid of tree) {
        try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ }
      }
      await sleep(300);
    },
  };
}

// Milliseconds from starting `command` on `file` until its sheet looks settled on screen (NaN if never).
async function firstVisible(command, args, env) {
  const seen = await watch(WATCH_SECONDS);
  const t0 = now();
  const app = launch(command, args, env);
  const at = await seen.done;
  await app.stop();
  return at !== null && at > t0 ? at - t0 : NaN;
}

const home = mkdtempSync(join(tmpdir(), 'quova-first-visible-'));
const ours = (file) => firstVisible(program, [file], {});
// The private display turns GTK 3's accessibility bridge off (NO_AT_BRIDGE), which GTK 4 does not read:
// Evince gets its bridge back, as on a desktop, so both viewers join the accessibility bus.
const theirs = (file) => firstVisible(evince, [file], {
  HOME: home, XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data'), NO_AT_BRIDGE: undefined,
});
const ms = (v) => (Number.isFinite(v) ? String(Math.round(v)).padStart(5) : ' none');

const drawings = [
  ['sample', sample],
  ['50 MB drawing', await kept('drawing-50mb.pdf', () => largeBytes())],
  ['2,000 sheets', await kept('sheets-2000.pdf', () => sheetsBytes(2000))],
];
console.log(`first_visible: ${RUNS} runs each, screen grabbed for ${WATCH_SECONDS} s; load average ${loadAverage()} at the start`);
if (!evince) console.log('  evince is not installed: measuring Quova PDF only');
for (const [name, file] of drawings) {
  const a = [];
  const e = [];
  for (let r = 0; r < RUNS; r++) {
    a.push(await ours(file));
    if (evince) e.push(await theirs(file));
  }
  const mine = median(a);
  const line = `  ${name.padEnd(14)} ${(statSync(file).size / 1e6).toFixed(1).padStart(5)} MB  Quova PDF ${ms(mine)} ms`;
  const row = `first_visible.${name.replace(/[ ,]/g, '')}`;
  if (!evince) {
    console.log(line);
    result({ name: row, figure: mine, note: 'evince is not installed' });
  } else {
    const other = median(e);
    console.log(`${line}  Evince ${ms(other)} ms  ratio ${(mine / other).toFixed(2)}×`);
    result({ name: row, figure: mine, reference: 'evince', referenceFigure: other, atMost: 1 });
  }
}

// A second drawing in the running application: from the second `quova FILE` to its sheet on screen (the
// median of RUNS runs).
{
  const times = [];
  for (let r = 0; r < RUNS; r++) {
    const first = launch(program, [sample]);
    await sleep(WATCH_SECONDS * 1000);
    const second = await kept('sheets-2000.pdf', () => sheetsBytes(2000));
    const seen = await watch(WATCH_SECONDS);
    const t0 = now();
    const request = launch(program, [second]);
    const at = await seen.done;
    times.push(at !== null && at > t0 ? at - t0 : NaN);
    await request.stop();
    await first.stop();
  }
  console.log(`  a second drawing in the running application on screen after ${ms(median(times))} ms (${times.map((t) => ms(t).trim()).join(', ')})`);
  result({ name: 'first_visible.second_drawing', figure: median(times) });
}

// The memory of the 50 MB drawing once it has settled.
{
  const started = now();
  const app = launch(program, [drawings[1][1]]);
  // The first quiet second often falls while the engine still reads the file: the memory is also
  // followed from the launch, twice a second so that the loading's peak is seen, until the application
  // has been idle for a while.
  const following = memoryUntil(app.pid, started, REST_SECONDS, 500);
  const m = await settledMemory(app.pid);
  const over = await following;
  await app.stop();
  const mib = (v) => (v / 1048576).toFixed(0);
  const parts = (s) => `main ${mib(s.main)}, web ${mib(s.web)}, other ${mib(s.other)}`;
  console.log(`  50 MB drawing: PSS ${mib(m.total)} MiB in total (${parts(m)})`);
  console.log(`  50 MB drawing over ${REST_SECONDS} s: peak ${mib(over.peak.total)} MiB at ${(over.peak.at / 1000).toFixed(0)} s; ${mib(over.last.total)} MiB at ${(over.last.at / 1000).toFixed(0)} s (${parts(over.last)})`);
  result({ name: 'first_visible.50MB_memory_peak', figure: over.peak.total / 1048576, unit: 'MiB', under: 450, note: 'PSS of every process while it opens' });
  result({ name: 'first_visible.50MB_memory_settled', figure: m.total / 1048576, unit: 'MiB', note: `${parts(m)}` });

}
console.log(`  load average ${loadAverage()} at the end`);
rmSync(home, { recursive: true, force: true });

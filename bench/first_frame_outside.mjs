// The first sheet on screen measured from outside the application, as a user's desktop sees it: a
// private X screen of its own (Xvfb, white, no window manager) and a private session bus, the whole
// screen grabbed continuously from the viewer's process start (bench/support/frame_watch.cpp) until its
// dark pixels stay at 90 % of their settled count. Quova PDF and Evince in the same run, taken in turn,
// in the same environment: no accessibility variables, the desktop's own settings back end, each viewer
// with its home folder kept across runs (after one uncounted launch per drawing) and with a fresh home
// folder for every run. The sample, the 50 MB drawing and the set of 2,000 sheets; the median of RUNS
// runs. Both viewers run pinned to the same processors (QUOVA_FRAME_CORES, 12-13 unless told); the X
// server and the watcher to others (QUOVA_FRAME_SERVER_CORES, 10-11 unless told).
// QUOVA_FRAME_CAPTURES=FOLDER also keeps each viewer's first run as a picture every 50 ms there.
// Run with `make bench` or `node bench/first_frame_outside.mjs`.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { kept, largeBytes, repo, sample, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, program } from './support/app.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const WATCH_SECONDS = Number(process.env.QUOVA_WATCH_SECONDS) || 5;
// How long the uncounted launch that readies a kept home folder runs: long enough for what a viewer
// stores once it has shown its sheet, as a user's launch that was used for a while leaves it.
const SETTLE_SECONDS = Number(process.env.QUOVA_SETTLE_SECONDS) || 10;
const CORES = process.env.QUOVA_FRAME_CORES || '12-13';
const SERVER_CORES = process.env.QUOVA_FRAME_SERVER_CORES || '10-11';
const CAPTURES = process.env.QUOVA_FRAME_CAPTURES || '';
const script = fileURLToPath(import.meta.url);

// The variables that turn accessibility off or change how GTK starts, which a desktop session has not set.
const UNSET = ['NO_AT_BRIDGE', 'GTK_A11Y', 'GNOME_ACCESSIBILITY', 'ACCESSIBILITY_ENABLED', 'GSETTINGS_BACKEND',
  'WAYLAND_DISPLAY', 'GDK_BACKEND', 'LIBGL_ALWAYS_SOFTWARE', 'GSK_RENDERER', 'GDK_DEBUG', 'QUOVA_TIMING',
  'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME'];

// Outside its screen: starts the X server and the session bus, and runs this script again inside them.
if (process.env.QUOVA_FRAME_DISPLAY !== '1') {
  if (!existsSync(program)) {
    console.error(`first_frame_outside: ${program} is not built`);
    process.exit(1);
  }
  const work = mkdtempSync(join(tmpdir(), 'quova-first-frame-'));
  const x = spawn('taskset', ['-c', SERVER_CORES, 'Xvfb', '-displayfd', '3', '-screen', '0', '1920x1200x24', '-wr', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve) => {
    let text = '';
    x.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    x.on('exit', () => resolve(null));
  });
  if (!number) {
    console.error('first_frame_outside: Xvfb did not start');
    process.exit(1);
  }
  const runtime = join(work, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  const env = { ...process.env, DISPLAY: `:${number}`, XDG_RUNTIME_DIR: runtime, QUOVA_FRAME_DISPLAY: '1', QUOVA_FRAME_WORK: work };
  for (const name of UNSET) delete env[name];
  // The bus's own notes on the services it starts (Evince's daemon, the accessibility bus) are left out.
  const run = spawn('dbus-run-session', ['--', process.execPath, script], { stdio: ['ignore', 'inherit', 'pipe'], env });
  let rest = '';
  run.stderr.on('data', (d) => {
    const lines = (rest + d).split('\n');
    rest = lines.pop();
    for (const line of lines) if (!line.startsWith('dbus-daemon[')) process.stderr.write(`${line}\n`);
  });
  const status = await new Promise((resolve) => run.on('close', (code) => resolve(code)));
  x.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
  process.exit(status ?? 1);
}

// The watcher, built here with the system compiler when it is missing or older than its source.
const watchSource = join(repo, 'bench', 'support', 'frame_watch.cpp');
const watcher = join(repo, 'build', 'bench-drawings', 'frame_watch');
if (!existsSync(watcher) || statSync(watcher).mtimeMs < statSync(watchSource).mtimeMs) {
  mkdirSync(join(repo, 'build', 'bench-drawings'), { recursive: true });
  const built = spawnSync('c++', ['-O2', '-std=c++17', '-o', watcher, watchSource, '-lXext', '-lX11'], { stdio: 'inherit' });
  if (built.status !== 0) {
    console.error('first_frame_outside: the watcher could not be built (it needs the X11 and Xext headers)');
    process.exit(1);
  }
}
const evince = spawnSync('sh', ['-c', 'command -v evince'], { encoding: 'utf8' }).stdout.trim();
const work = process.env.QUOVA_FRAME_WORK;

// One launch of `command file` with HOME at `home`: { appeared, sheet } in ms from its process start.
// With `timing` the application prints its start-up moments, answered as `moments`.
function watchLaunch(command, file, home, frames = '', timing = false, seconds = WATCH_SECONDS) {
  mkdirSync(home, { recursive: true });
  const args = [String(seconds), CORES];
  if (frames) {
    mkdirSync(frames, { recursive: true });
    args.push('--frames', frames, '50');
  }
  args.push('--', command, file);
  const out = spawnSync('taskset', ['-c', SERVER_CORES, watcher, ...args], {
    encoding: 'utf8', env: { ...process.env, HOME: home, ...(timing ? { QUOVA_TIMING: '1' } : {}) },
    stdio: ['ignore', 'pipe', timing ? 'pipe' : 'ignore'],
  });
  const m = /appeared (\S+) settled (\d+) sheet (\S+) frames (\d+)/.exec(out.stdout);
  const value = (v) => (v && v !== 'none' ? Number(v) : NaN);
  const moments = timing ? out.stderr.split('\n').filter((line) => line.startsWith('[timing] ')) : [];
  return { appeared: value(m?.[1]), sheet: value(m?.[3]), frames: m ? Number(m[4]) : 0, moments };
}

const viewers = [['Quova PDF', program], ...(evince ? [['Evince', evince]] : [])];
// QUOVA_FRAME_DRAWINGS="sample 2000sheets": only those.
const only = (process.env.QUOVA_FRAME_DRAWINGS || '').split(/[ ,]+/).filter(Boolean);
const drawings = [
  ['sample', async () => sample],
  ['50MBdrawing', () => kept('drawing-50mb.pdf', () => largeBytes())],
  ['2000sheets', () => kept('sheets-2000.pdf', () => sheetsBytes(2000))],
].filter(([name]) => !only.length || only.includes(name));
const ms = (v) => (Number.isFinite(v) ? String(Math.round(v)).padStart(5) : ' none');

console.log(`first_frame_outside: ${RUNS} runs each, viewers on processors ${CORES}, screen grabbed for ${WATCH_SECONDS} s; load average ${loadAverage()} at the start`);
if (!evince) console.log('  evince is not installed: measuring Quova PDF only');
const keptHomes = viewers.map((_, i) => join(work, `kept-home-${i}`));
let fresh = 0;
for (const [name, make] of drawings) {
  const file = await make();
  // One uncounted launch of each viewer with its kept home folder.
  viewers.forEach(([, command], i) => watchLaunch(command, file, keptHomes[i], '', false, SETTLE_SECONDS));
  for (const homes of ['kept', 'fresh']) {
    const times = viewers.map(() => ({ appeared: [], sheet: [] }));
    for (let r = 0; r < RUNS; r++) {
      viewers.forEach(([viewer, command], i) => {
        const home = homes === 'kept' ? keptHomes[i] : join(work, `fresh-home-${fresh++}`);
        const frames = CAPTURES && r === 0 ? join(CAPTURES, `${name}-${homes}-${viewer.replace(/\W/g, '')}`) : '';
        const t = watchLaunch(command, file, home, frames);
        times[i].appeared.push(t.appeared);
        times[i].sheet.push(t.sheet);
        if (homes === 'fresh') rmSync(home, { recursive: true, force: true });
      });
    }
    const sheet = times.map((t) => median(t.sheet));
    const appeared = times.map((t) => median(t.appeared));
    const each = (i) => `${viewers[i][0]} ${ms(sheet[i])} ms (${times[i].sheet.map((v) => ms(v).trim()).join(', ')}; window at ${ms(appeared[i]).trim()})`;
    console.log(`  ${name.padEnd(12)} ${homes.padEnd(5)} home  ${viewers.map((_, i) => each(i)).join('  ')}${evince ? `  ratio ${(sheet[0] / sheet[1]).toFixed(2)}×` : ''}`);
    const note = `window's first frame ${viewers.map((v, i) => `${v[0]} ${ms(appeared[i]).trim()} ms`).join(', ')}; processors ${CORES}`;
    const row = `first_frame_outside.${name}.${homes}_home`;
    if (evince) result({ name: row, figure: sheet[0], reference: 'evince', referenceFigure: sheet[1], atMost: 1, note });
    else result({ name: row, figure: sheet[0], note: `${note}; evince is not installed` });
  }
}
// Where the application's time goes, with QUOVA_FRAME_BREAKDOWN set: one more launch on the first
// drawing with each kind of home folder, printing the application's start-up moments (milliseconds from
// its process start) beside what the screen showed.
if (process.env.QUOVA_FRAME_BREAKDOWN && drawings.length) {
  const file = await drawings[0][1]();
  for (const homes of ['kept', 'fresh']) {
    const home = homes === 'kept' ? keptHomes[0] : join(work, `fresh-home-${fresh++}`);
    const t = watchLaunch(program, file, home, '', true);
    console.log(`  ${drawings[0][0]}, ${homes} home: window's first frame on screen at ${ms(t.appeared).trim()} ms, sheet at ${ms(t.sheet).trim()} ms`);
    for (const line of t.moments) console.log(`    ${line.slice(9)}`);
  }
}
console.log(`  load average ${loadAverage()} at the end`);


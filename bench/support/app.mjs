// Running the built application for the benchmarks: on a private X display (tests/support/xrun, which
// the scripts re-enter themselves under), timed from the moment the process is started, and the
// memory of its process tree read from /proc.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { repo } from './drawings.mjs';

export const program = process.env.QUOVA_BIN || join(repo, 'build', 'quova');

// Runs the calling script again under xrun unless it already runs there; answers only inside it.
export function onPrivateDisplay(script) {
  if (process.env.QUOVA_BENCH_DISPLAY === '1') return;
  if (!existsSync(program)) {
    console.error(`bench: ${program} is not built`);
    process.exit(1);
  }
  const run = spawnSync(join(repo, 'tests', 'support', 'xrun'), [process.execPath, script], {
    stdio: 'inherit',
    env: { ...process.env, QUOVA_BENCH_DISPLAY: '1' },
  });
  process.exit(run.status ?? 1);
}

export const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const now = () => Number(process.hrtime.bigint()) / 1e6;

// Milliseconds from starting `command` until it ends (it must end with status 0).
export function timed(command, args) {
  return new Promise((resolve, reject) => {
    const t0 = now();
    const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve(now() - t0) : reject(new Error(`${command} ended with ${code}: ${err}`))));
  });
}

// Starts the application with `args` and answers once a line of its standard error matches `pattern`:
// { ms (from the start), line, match, app } where app.stop() ends it, app.ended waits for its end and
// app.later(pattern, limit) waits for a later line (its match, or null after `limit` ms). `program`
// starts another program the same way.
export function startApp(args, pattern, { env = {}, limit = 120000, program: command = program } = {}) {
  return new Promise((resolve, reject) => {
    const t0 = now();
    const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...env } });
    const ended = new Promise((done) => child.on('exit', (code, signal) => done({ code, signal })));
    let text = '';
    let found = false;
    const app = {
      pid: child.pid,
      output: () => text,
      ended,
      async later(wanted, within) {
        for (const t = now(); now() - t < within; await new Promise((r) => setTimeout(r, 20))) {
          const m = wanted.exec(text);
          if (m) return m;
        }
        return null;
      },
      async stop() {
        const tree = descendants(child.pid);
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
        const result = await Promise.race([ended, new Promise((r) => setTimeout(() => r(null), 5000))]);
        if (!result) child.kill('SIGKILL');
        // The web and network processes end with the application; any left behind is ended by its id.
        for (const pid of tree) {
          try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
        }
        return ended;
      },
    };
    const timer = setTimeout(() => {
      if (found) return;
      app.stop();
      reject(new Error(`no line matching ${pattern} within ${limit} ms:\n${text}`));
    }, limit);
    child.stderr.on('data', (d) => {
      const ms = now() - t0;
      text += d;
      if (found) return;
      const match = pattern.exec(text);
      if (!match) return;
      found = true;
      clearTimeout(timer);
      resolve({ ms, match, app });
    });
    child.on('exit', (code) => {
      if (found) return;
      clearTimeout(timer);
      reject(new Error(`the application ended (${code}) before a line matching ${pattern}:\n${text}`));
    });
  });
}

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return null;
  }
}

// Every process below `root`.
export function descendants(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (/^\d+$/.test(entry)) parents.set(Number(entry), parentOf(entry));
  }
  const out = [];
  const wanted = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!wanted.has(pid) && wanted.has(parent)) {
        wanted.add(pid);
        out.push(pid);
        grew = true;
      }
    }
  }
  return out;
}

function pssOf(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

// A process's command name (empty once it has gone).
export function nameOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

// The proportional set size of the application's process tree: { main, web, other, total } in bytes
// (web: WebKit's web processes; other: its network process and any other helper).
export function memoryOf(pid) {
  const out = { main: pssOf(pid), web: 0, other: 0 };
  for (const child of descendants(pid)) {
    if (/WebProces/i.test(nameOf(child))) out.web += pssOf(child);
    else out.other += pssOf(child);
  }
  out.total = out.main + out.web + out.other;
  return out;
}

// The memory once it changed by less than 1 MB over a second, or after 20 s.
export async function settledMemory(pid) {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  let last = memoryOf(pid);
  for (let waited = 0; waited < 20000; waited += 1000) {
    await sleep(1000);
    const next = memoryOf(pid);
    if (Math.abs(next.total - last.total) < 1048576) return next;
    last = next;
  }
  return last;
}

// The memory sampled every `everyMs` (a second unless told) until `seconds` after `since` (a now()
// reading): the samples and the highest total among them.
export async function memoryUntil(pid, since, seconds, everyMs = 1000) {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const samples = [];
  for (;;) {
    const sample = { at: now() - since, ...memoryOf(pid) };
    samples.push(sample);
    if (sample.at >= seconds * 1000) break;
    await sleep(everyMs);
  }
  const peak = samples.reduce((a, b) => (b.total > a.total ? b : a));
  return { samples, peak, last: samples[samples.length - 1] };
}

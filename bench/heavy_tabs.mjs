// A heavy drawing beside plain ones in one window: the sample is opened, then a generated drawing whose
// sheet takes about 10 s to draw (forms nested 18 deep, tests/support/make-heavy.mjs), then a plain
// drawing, each as a tab of the same window (a second launch hands its file to the running
// application). For each document it prints when its first sheet was drawn and when its outline arrived,
// counted from the moment it was asked to open; then how much later the plain drawing's came than in a
// run where no heavy drawing was opened before it (the median of RUNS runs of each). The plain drawing
// should not be delayed by more than 0.2 s. A sheet stopped at the drawing's limit (on a busy machine the
// heavy one may take longer than its 15 s) shows as "not drawn". Run with `make bench` or `node bench/heavy_tabs.mjs`.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, repo, sample } from './support/drawings.mjs';
import { loadAverage, median, now, onPrivateDisplay, program, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const LIMIT = 60000;

mkdirSync(folder, { recursive: true });
const heavy = join(folder, 'heavy-forms-18.pdf');
if (!existsSync(heavy)) {
  const made = spawnSync(process.execPath, [join(repo, 'tests', 'support', 'make-heavy.mjs'), 'forms', heavy, '18'], { stdio: 'inherit' });
  if (made.status !== 0) process.exit(1);
}
const work = mkdtempSync(join(tmpdir(), 'quova-bench-'));
const plain = join(work, 'plain.pdf');
copyFileSync(sample, plain);
const env = {
  QUOVA_TIMING: '1',
  HOME: work,
  XDG_CONFIG_HOME: join(work, 'config'),
  XDG_DATA_HOME: join(work, 'data'),
  QUOVA_AUTOSAVE_DIR: join(work, 'autosave'),
  QUOVA_RECENTS_DIR: join(work, 'recents'),
};
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const nameOf = (file) => file.slice(file.lastIndexOf('/') + 1);

// One window: `files` opened in turn, each once the one before has shown its first sheet's record (its
// "first sheet read"). Answers, per file, { asked, drawn, outline } in ms on the application's clock.
async function run(files) {
  const t0 = now();
  const first = nameOf(files[0]);
  const { app } = await startApp([files[0]], new RegExp(`engine: first sheet read · ${escape(first)}`), { env, limit: LIMIT });
  const asked = [0];
  for (const file of files.slice(1)) {
    asked.push(now() - t0);
    // The application already running takes the file as a tab of its window.
    spawnSync(program, [file], { env: { ...process.env, ...env }, stdio: 'ignore', timeout: LIMIT });
    await app.later(new RegExp(`engine: first sheet read · ${escape(nameOf(file))}`), LIMIT);
  }
  const out = [];
  for (const [i, file] of files.entries()) {
    const name = escape(nameOf(file));
    // A sheet past the drawing's limit is stopped and counted as not drawn.
    const drawn = await app.later(new RegExp(`\\[timing\\] (\\d+) ms engine: sheet \\d+ (drawn|could not be drawn) · ${name}`), LIMIT);
    const outline = await app.later(new RegExp(`\\[timing\\] (\\d+) ms engine: outline read · ${name}`), LIMIT);
    out.push({ asked: asked[i], drawn: drawn && drawn[2] === 'drawn' ? Number(drawn[1]) - asked[i] : NaN, outline: outline ? Number(outline[1]) - asked[i] : NaN });
  }
  await app.stop();
  return out;
}

const ms = (v) => (Number.isFinite(v) ? `${Math.round(v)} ms` : 'not drawn').padStart(9);
console.log(`heavy_tabs: ${RUNS} runs each; load average ${loadAverage()} at the start`);
const alone = [];
const beside = [];
for (let r = 0; r < RUNS; r++) {
  alone.push(await run([sample, plain]));
  beside.push(await run([sample, heavy, plain]));
}
const pick = (runs, i, key) => median(runs.map((r) => r[i][key]));
for (const [i, label] of ['sample', 'heavy (forms 18 deep)', 'plain'].entries()) {
  console.log(`  ${label.padEnd(23)} first sheet ${ms(pick(beside, i, 'drawn'))}   outline ${ms(pick(beside, i, 'outline'))}   (from its opening)`);
}
console.log(`  plain, no heavy tab      first sheet ${ms(pick(alone, 1, 'drawn'))}   outline ${ms(pick(alone, 1, 'outline'))}`);
const delay = (key) => pick(beside, 2, key) - pick(alone, 1, key);
console.log(`  the heavy tab delays the plain drawing's first sheet by ${Math.round(delay('drawn'))} ms and its outline by ` +
            `${Math.round(delay('outline'))} ms (at most 200 ms wanted); load average ${loadAverage()} at the end`);
result({ name: 'heavy_tabs.first_sheet_delay', figure: delay('drawn'), under: 200, note: 'a plain drawing beside a heavy tab' });
result({ name: 'heavy_tabs.outline_delay', figure: delay('outline'), under: 200 });

rmSync(work, { recursive: true, force: true });

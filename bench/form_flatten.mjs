// Flattening a form: `quova --flattenform FORM` on a generated form of 500 filled fields (the
// transmittal form's 14 and 486 filled text fields on 13 more sheets), against `qpdf
// --generate-appearances --flatten-annotations=all` on the same file in the same run, taken in turn,
// each on a fresh copy (the median of RUNS runs). The application's figure counts from its first sheet
// shown ("[timing] first sheet") to its "[form] …" line, which follows the flattened form's save; the
// time from the process start is printed beside it. The aim is at most 10 times qpdf. Run with
// `make bench` or `node bench/form_flatten.mjs`.
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { kept, repo } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const FIELDS = 500;
const form = await kept(`form-${FIELDS}.pdf`, async () => {
  const { makeFormPdf } = await import(join(repo, 'engine', 'testkit', 'formPdf.mjs'));
  return makeFormPdf({ extra: FIELDS - 14, filled: true, extraValue: '4' });
});
const out = mkdtempSync(join(tmpdir(), 'quova-bench-form-'));
const env = { QUOVA_RECENTS_DIR: join(out, 'recents'), QUOVA_AUTOSAVE_DIR: join(out, 'autosave'), QUOVA_TIMING: '1' };

async function qpdfRun(r) {
  const copy = join(out, `qpdf-${r}.pdf`);
  copyFileSync(form, copy);
  return timed('qpdf', ['--generate-appearances', '--flatten-annotations=all', copy, join(out, `qpdf-${r}-flat.pdf`)]);
}

async function appRun(r) {
  const copy = join(out, `app-${r}.pdf`);
  copyFileSync(form, copy);
  const started = await startApp(['--flattenform', copy], /\[timing\] first sheet of/, { env });
  const t0 = started.ms;
  const t1 = Date.now();
  const line = await started.app.later(/\[form\] (\{.*\})/, 110000);
  const ms = Date.now() - t1;
  await started.app.stop();
  if (!line) throw new Error(`no [form] line:\n${started.app.output()}`);
  const result = JSON.parse(line[1]);
  if (result.flattened !== FIELDS) throw new Error(`flattened ${result.flattened} of ${FIELDS} fields: ${line[0]}`);
  return { run: ms, wall: t0 + ms };
}

console.log(`form_flatten: ${FIELDS} filled fields, ${RUNS} runs each; load average ${loadAverage()} at the start`);
const anchor = [];
const runs = [];
for (let r = 0; r < RUNS; r++) {
  anchor.push(await qpdfRun(r));
  runs.push(await appRun(r));
}
const q = median(anchor);
const run = median(runs.map((x) => x.run));
const wall = median(runs.map((x) => x.wall));
console.log(`  qpdf --generate-appearances --flatten-annotations=all: ${Math.round(q)} ms`);
console.log(`  quova --flattenform: ${Math.round(run)} ms from the first sheet to the saved flattened form, ${Math.round(wall)} ms from the process start`);
console.log(`  ratio to qpdf: ${(run / q).toFixed(2)} (aim: at most 10), from the process start ${(wall / q).toFixed(2)}`);
// Each run's own ratio too: the aim holds for every run, not only for the medians.
const worst = Math.max(...runs.map((x, r) => x.run / anchor[r]));
console.log(`  the runs' ratios: ${runs.map((x, r) => (x.run / anchor[r]).toFixed(2)).join(', ')}`);
result({ name: 'form_flatten', figure: run, reference: 'qpdf --generate-appearances --flatten-annotations=all', referenceFigure: q, atMost: 10,
  ok: worst <= 10, note: `the worst run ${worst.toFixed(2)}x` });

rmSync(out, { recursive: true, force: true });

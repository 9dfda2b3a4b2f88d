// A drawing index applied to a generated set of 100 one-sheet files: the engine's batch operation
// 'sheetInfo' gives each file its sheet's label and title and each file is written back to disk whole
// (what the set job's saves write), set against `qpdf IN OUT` rewriting the same 100 files (the floor of
// any save) in the same run, one after the other (the median of RUNS runs, taken in turn; each run
// starts from fresh copies). The aim: at most 3 times qpdf, every file labelled and titled.
// Run with `node bench/sheet_index_set.mjs`.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { indexPdf } from '../tests/support/make-index.mjs';
import { result } from './support/result.mjs';

const repo = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const FILES = 100;

const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
const { batchOf, pageLabels } = await import('../engine/src/features/batch.mjs');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const now = () => Number(process.hrtime.bigint()) / 1e6;
const folder = mkdtempSync(join(tmpdir(), 'quova-bench-sheetindex-'));
try {
  const source = join(folder, 'source');
  mkdirSync(source);
  const names = [];
  for (let i = 0; i < FILES; i++) {
    const number = `A-${String(101 + i)}`;
    const name = `${String(i).padStart(3, '0')}.pdf`;
    writeFileSync(join(source, name), await indexPdf(PDFLib, [{ number, title: `PLAN ${i + 1}` }], { labels: [`sheet ${i + 1}`] }));
    names.push({ name, number });
  }
  const fresh = (to) => {
    rmSync(to, { recursive: true, force: true });
    mkdirSync(to);
    for (const { name } of names) copyFileSync(join(source, name), join(to, name));
  };

  async function engineRun() {
    const work = join(folder, 'engine');
    fresh(work);
    const fetch = async (url, init = {}) => {
      const name = String(url).slice('bench://'.length).split('?')[0];
      if (init.method === 'PUT') {
        writeFileSync(join(work, name), new Uint8Array(init.body));
        return new Response(null, { status: 200 });
      }
      return new Response(readFileSync(join(work, name)));
    };
    const batch = batchOf({ fetch, post: () => {}, pdfLib: async () => PDFLib });
    const files = names.map(({ name, number }, i) => ({
      url: `bench://${name}`, key: join(work, name), name,
      args: { labels: { 0: number }, titles: { 0: `FLOOR PLAN ${i + 1}` } },
    }));
    const start = now();
    const results = JSON.parse(await batch.calls['batch.runAll'](files, 'sheetInfo', {}, { save: 'changed' }));
    const ms = now() - start;
    const saved = results.filter((r) => r.ok && r.saved && r.result.labels === 1 && r.result.titles === 1).length;
    const last = await PDFLib.PDFDocument.load(readFileSync(join(work, names.at(-1).name)));
    return { ms, saved, label: pageLabels(PDFLib, last, 1)[0] };
  }

  function qpdfRun() {
    const work = join(folder, 'qpdf');
    fresh(work);
    const start = now();
    for (const { name } of names) execFileSync('qpdf', [join(work, name), join(work, `out-${name}`)]);
    return now() - start;
  }

  const engine = [];
  const floor = [];
  let check = null;
  for (let r = 0; r < RUNS; r++) {
    floor.push(qpdfRun());
    const run = await engineRun();
    engine.push(run.ms);
    check = run;
  }
  const e = median(engine);
  const q = median(floor);
  console.log(`sheet_index_set: ${FILES} one-sheet files, ${RUNS} runs each`);
  console.log(`  qpdf IN OUT of every file: ${Math.round(q)} ms`);
  console.log(`  'sheetInfo' over the set, each file saved: ${Math.round(e)} ms (${(e / q).toFixed(2)} x qpdf); ` +
              `${check.saved} of ${FILES} files labelled, titled and saved; the last reads "${check.label}"`);
  const every = check.saved === FILES && check.label === names.at(-1).number;
  result({ name: 'sheet_index_set', figure: e, reference: 'qpdf IN OUT', referenceFigure: q, atMost: 3, ok: every,
    note: every ? '' : `${check.saved} of ${FILES} files labelled` });
  if (!every) process.exitCode = 1;
  else process.exitCode = 0;
} finally {

  rmSync(folder, { recursive: true, force: true });
}

// Split Document on a drawing of 500 sheets named in five disciplines (A-, S-, M-, E-, P-, a hundred
// sheets each), by sheet-name prefix into five files, in the engine as the application runs it: from
// the plan call to the fifth file received by the document store (the engine's own work; the document
// scheme's write to disk is not in it). The reference, in the same run: `qpdf IN --pages IN RANGE --
// OUT` for the same five ranges, one after the other. The median of RUNS runs each; every file written
// passes qpdf --check and the files' sheets add up to 500. The aim: at most 4 times qpdf. Run with
// `make bench` or `node bench/split_document.mjs` (QUOVA_BENCH_RUNS=… for more or fewer runs).
import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { openedEngine } from '../engine/testkit/support.mjs';
import { qpdfCheck } from '../engine/testkit/pdfCheck.mjs';
import { libs } from '../engine/src/core/libs.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const SHEETS = 500;
const PREFIXES = ['A', 'S', 'M', 'E', 'P'];
const PER = SHEETS / PREFIXES.length;
const DOC = 'quova-doc://doc/bench-split-document';

// The 500-sheet drawing with sheet names A-101 … P-200: a hundred sheets of each discipline in turn.
const drawing = await kept(`sheets-${SHEETS}-disciplines.pdf`, async () => {
  const { PDFDocument, PDFHexString, PDFName } = libs.PDFLib;
  const doc = await PDFDocument.load(await sheetsBytes(SHEETS), { updateMetadata: false });
  const nums = [];
  for (let i = 0; i < SHEETS; i++) nums.push(i, doc.context.obj({ P: PDFHexString.fromText(`${PREFIXES[Math.floor(i / PER)]}-${101 + (i % PER)}`) }));
  doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: doc.context.obj(nums) }));
  return doc.save({ useObjectStreams: false });
});
const bytes = new Uint8Array(readFileSync(drawing));
const work = mkdtempSync(join(tmpdir(), 'quova-split-document-'));

async function engineRun() {
  const { quova, server, engine } = await openedEngine(DOC, bytes);
  await engine.loaded;
  const t0 = now();
  const plan = JSON.parse(await quova.split.plan({ mode: 'prefix', ranges: '', every: 1, base: 'Bench' }));
  const files = plan.files.map((f, i) => ({ ...f, to: `quova-doc://doc/bench-split-${i}` }));
  const answer = JSON.parse(await quova.split.run(files));
  const ms = now() - t0;
  if (answer.files !== PREFIXES.length || answer.pages !== SHEETS) throw new Error(`the split answered ${JSON.stringify(answer)}`);
  let pages = 0;
  for (const f of files) {
    const written = server.store.get(f.to);
    const check = qpdfCheck(written);
    if (check.status !== 0) throw new Error(`${f.name} fails qpdf --check:\n${check.output}`);
    pages += (await libs.PDFLib.PDFDocument.load(written, { updateMetadata: false })).getPageCount();
  }
  if (pages !== SHEETS) throw new Error(`the files hold ${pages} sheets`);
  return ms;
}

async function qpdfRun() {
  let ms = 0;
  for (let k = 0; k < PREFIXES.length; k++) {
    const range = `${k * PER + 1}-${(k + 1) * PER}`;
    ms += await timed('qpdf', [drawing, '--pages', drawing, range, '--', join(work, `${PREFIXES[k]}.pdf`)]);
  }
  return ms;
}

console.log(`split_document: ${SHEETS} sheets (${(bytes.length / 1e6).toFixed(1)} MB) by prefix into ${PREFIXES.length} files, ${RUNS} runs; load average ${loadAverage()} at the start`);
const ours = [];
const ref = [];
try {
  for (let r = 0; r < RUNS; r++) {
    ref.push(await qpdfRun());
    ours.push(await engineRun());
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
const a = median(ours);
const b = median(ref);
console.log(`  split by prefix ${a.toFixed(0)} ms  qpdf --pages ×${PREFIXES.length} ${b.toFixed(0)} ms  ratio ${(a / b).toFixed(1)}× (aim: at most 4×)`);
result({ name: 'split_document', figure: a, reference: `qpdf --pages ×${PREFIXES.length}`, referenceFigure: b, atMost: 4 });

console.log(`  load average ${loadAverage()} at the end`);

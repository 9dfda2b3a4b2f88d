// A stamp on every sheet and a crop of every sheet of a drawing of 500 sheets, in the engine as the
// application runs it, each saved. Each figure runs from the engine call to the saved file in the
// document store. The reference, in the same run: `qpdf IN OUT` on the same file, a whole rewrite (the
// floor of a save). The median of RUNS runs each; every file written passes qpdf --check and holds the
// stamps or crop boxes it should. The aim: at most 3 times qpdf each. Run with `node
// bench/stamp_crop_all.mjs` (QUOVA_BENCH_RUNS=… for more or fewer runs).
import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { openedEngine } from '../engine/testkit/support.mjs';
import { qpdfCheck } from '../engine/testkit/pdfCheck.mjs';
import { libs } from '../engine/src/core/libs.mjs';
import { STAMP_LIBRARY } from '../engine/src/features/stamps.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const SHEETS = 500;
const DOC = 'quova-doc://doc/bench-stamp-crop-all';
const drawing = await kept(`sheets-${SHEETS}.pdf`, () => sheetsBytes(SHEETS));
const bytes = new Uint8Array(readFileSync(drawing));
const work = mkdtempSync(join(tmpdir(), 'quova-stamp-crop-'));

async function engineRun(edit, check) {
  const { quova, server, engine } = await openedEngine(DOC, bytes);
  await engine.loaded;
  const t0 = now();
  await edit(quova);
  await quova.save();
  const ms = now() - t0;
  const saved = server.store.get(DOC);
  const sound = qpdfCheck(saved);
  if (sound.status !== 0) throw new Error(`the saved file fails qpdf --check:\n${sound.output}`);
  const pages = (await libs.PDFLib.PDFDocument.load(saved, { updateMetadata: false })).getPages();
  if (pages.length !== SHEETS || !pages.every(check)) throw new Error('the saved file does not hold what the edit made');
  return ms;
}

const stamped = (p) => {
  const annots = p.node.Annots();
  return !!annots && annots.size() >= 1;
};
const cropped = (p) => Math.abs(p.getCropBox().width - (p.getMediaBox().width - 72)) < 0.01;

console.log(`stamp_crop_all: ${SHEETS} sheets (${(bytes.length / 1e6).toFixed(1)} MB), ${RUNS} runs; load average ${loadAverage()} at the start`);
const figures = { stamp: [], crop: [], ref: [] };
try {
  for (let r = 0; r < RUNS; r++) {
    figures.ref.push(await timed('qpdf', [drawing, join(work, 'rewritten.pdf')]));
    figures.stamp.push(await engineRun((q) => q.stampToSheets({ entry: STAMP_LIBRARY[0] }, { pages: null, position: 'bottomRight', margin: 36 }), stamped));
    figures.crop.push(await engineRun((q) => q.cropPages('all', { margins: { top: 36, bottom: 36, left: 36, right: 36 } }), cropped));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
const ref = median(figures.ref);
for (const [name, list] of [['a stamp on every sheet, saved', figures.stamp], ['every sheet cropped, saved', figures.crop]]) {
  const ms = median(list);
  console.log(`  ${name} ${ms.toFixed(0)} ms  qpdf IN OUT ${ref.toFixed(0)} ms  ratio ${(ms / ref).toFixed(1)}×`);
  result({ name: `stamp_crop_all.${name.includes('stamp') ? 'stamp' : 'crop'}`, figure: ms, reference: 'qpdf IN OUT', referenceFigure: ref, atMost: 3, note: name });

}
console.log(`  load average ${loadAverage()} at the end`);

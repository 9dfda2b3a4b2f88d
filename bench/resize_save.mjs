// Resizing every sheet of a drawing of 500 sheets to ARCH D and saving it, in the engine as the
// application runs it (Document ▸ Resize Pages… sends the same call). The figure runs from the engine
// call to the saved file in the document store. The reference, in the same run: `qpdf IN OUT` on the
// same file, a whole rewrite (the floor of a save). The median of RUNS runs each, taken in turn; every
// file written passes qpdf --check and has every sheet on ARCH D. The aim: at most 3 times qpdf. The
// drawing's sheets are ARCH D already, so that row leaves their contents as they are; the row
// "resize_save.scaled" puts them on ARCH E, which redraws every sheet scaled, under the same aim. Run
// with `make bench` or `node bench/resize_save.mjs` (QUOVA_BENCH_RUNS=… for more or fewer runs).
import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { result } from './support/result.mjs';
import { openedEngine } from '../engine/testkit/support.mjs';
import { qpdfCheck } from '../engine/testkit/pdfCheck.mjs';
import { libs } from '../engine/src/core/libs.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const SHEETS = 500;
const AIM = 3;
const DOC = 'quova-doc://doc/bench-resize-save';
const drawing = await kept(`sheets-${SHEETS}.pdf`, () => sheetsBytes(SHEETS));
const bytes = new Uint8Array(readFileSync(drawing));
const work = mkdtempSync(join(tmpdir(), 'quova-resize-save-'));

// ARCH D, 36 × 24 in, and ARCH E, 48 × 36 in, whichever way the sheet turns.
const onPaper = (long, short) => (p) => {
  const { width, height } = p.getMediaBox();
  const [a, b] = [Math.max(width, height), Math.min(width, height)];
  return Math.abs(a - long) < 0.01 && Math.abs(b - short) < 0.01;
};
const PAPERS = { archD: { name: 'ARCH D', on: onPaper(2592, 1728) }, archE: { name: 'ARCH E', on: onPaper(3456, 2592) } };

async function engineRun(paper = 'archD') {
  const { quova, server, engine } = await openedEngine(DOC, bytes);
  await engine.loaded;
  const t0 = now();
  const answer = JSON.parse(await quova.resizePages('all', { paper }));
  await quova.save();
  const ms = now() - t0;
  if (answer.resized !== SHEETS) throw new Error(`resized ${answer.resized} of ${SHEETS} sheets`);
  const saved = server.store.get(DOC);
  const sound = qpdfCheck(saved);
  if (sound.status !== 0) throw new Error(`the saved file fails qpdf --check:\n${sound.output}`);
  const pages = (await libs.PDFLib.PDFDocument.load(saved, { updateMetadata: false })).getPages();
  if (pages.length !== SHEETS || !pages.every(PAPERS[paper].on)) throw new Error(`the saved file does not have every sheet on ${PAPERS[paper].name}`);
  return ms;
}

console.log(`resize_save: ${SHEETS} sheets (${(bytes.length / 1e6).toFixed(1)} MB), ${RUNS} runs; load average ${loadAverage()} at the start`);
const figures = { resize: [], scaled: [], ref: [] };
try {
  for (let r = 0; r < RUNS; r++) {
    figures.ref.push(await timed('qpdf', [drawing, join(work, 'rewritten.pdf')]));
    figures.resize.push(await engineRun('archD'));
    figures.scaled.push(await engineRun('archE'));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
const ms = median(figures.resize);
const ref = median(figures.ref);
const ratio = ms / ref;
console.log(`  every sheet resized to ARCH D, saved ${ms.toFixed(0)} ms  qpdf IN OUT ${ref.toFixed(0)} ms  ratio ${ratio.toFixed(2)}×`);
result({ name: 'resize_save', figure: ms, reference: 'qpdf IN OUT', referenceFigure: ref, atMost: AIM, note: 'sheets already on ARCH D: boxes only' });
const scaled = median(figures.scaled);
console.log(`  every sheet scaled onto ARCH E, saved ${scaled.toFixed(0)} ms  ratio ${(scaled / ref).toFixed(2)}×`);
result({ name: 'resize_save.scaled', figure: scaled, reference: 'qpdf IN OUT', referenceFigure: ref, atMost: AIM, note: 'every sheet redrawn scaled' });
console.log(`  load average ${loadAverage()} at the end`);

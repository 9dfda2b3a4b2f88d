// Sheet edits on a drawing of 500 sheets, in the engine as the application runs it: turning every sheet
// and saving, and deleting half the sheets and saving. Each figure runs from the engine call to the saved
// file in the document store (the engine's own work; the document scheme's write to disk is not in it).
// The references, in the same run: `qpdf --rotate=+90 IN OUT` and `qpdf IN --pages IN 1-250 -- OUT` on
// the same file. The median of RUNS runs each; every file written passes qpdf --check and has the sheets
// and turns it should. Run with `make bench` or `node bench/sheet_edits.mjs` (QUOVA_BENCH_RUNS=… for more
// or fewer runs).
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
const DOC = 'quova-doc://doc/bench-sheet-edits';
const drawing = await kept(`sheets-${SHEETS}.pdf`, () => sheetsBytes(SHEETS));
const bytes = new Uint8Array(readFileSync(drawing));
const work = mkdtempSync(join(tmpdir(), 'quova-sheet-edits-'));

// The saved file's sheets: how many, and their turns.
async function sheetsOf(saved) {
  const doc = await libs.PDFLib.PDFDocument.load(saved, { updateMetadata: false });
  return doc.getPages().map((p) => p.getRotation().angle);
}

async function engineRun(edit, expected) {
  const { quova, server, engine } = await openedEngine(DOC, bytes);
  await engine.loaded;
  const t0 = now();
  await edit(quova);
  await quova.save();
  const ms = now() - t0;
  const saved = server.store.get(DOC);
  const check = qpdfCheck(saved);
  if (check.status !== 0) throw new Error(`the saved file fails qpdf --check:\n${check.output}`);
  const turns = await sheetsOf(saved);
  if (turns.length !== expected.count || turns.some((t) => t !== expected.turn)) {
    throw new Error(`the saved file has ${turns.length} sheets turned ${[...new Set(turns)].join(', ')}`);
  }
  return { ms };
}

console.log(`sheet_edits: ${SHEETS} sheets (${(bytes.length / 1e6).toFixed(1)} MB), ${RUNS} runs; load average ${loadAverage()} at the start`);
const figures = { rotate: [], rotateRef: [], remove: [], removeRef: [] };
try {
  const all = Array.from({ length: SHEETS }, (x, i) => i);
  const half = all.slice(SHEETS / 2);
  for (let r = 0; r < RUNS; r++) {
    figures.rotateRef.push(await timed('qpdf', ['--rotate=+90', drawing, join(work, 'rotated.pdf')]));
    figures.rotate.push((await engineRun((q) => q.rotatePages(all, 90), { count: SHEETS, turn: 90 })).ms);
    figures.removeRef.push(await timed('qpdf', [drawing, '--pages', drawing, `1-${SHEETS / 2}`, '--', join(work, 'half.pdf')]));
    figures.remove.push((await engineRun((q) => q.deletePages(half), { count: SHEETS / 2, turn: 0 })).ms);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
const line = (name, ours, ref, refName) => {
  const a = median(ours);
  const b = median(ref);
  console.log(`  ${name} ${a.toFixed(0)} ms  ${refName} ${b.toFixed(0)} ms  ratio ${(a / b).toFixed(1)}×`);
  result({ name: `sheet_edits.${name.split(' ')[0]}`, figure: a, reference: refName, referenceFigure: b, note: name });

};
line('turn every sheet and save', figures.rotate, figures.rotateRef, 'qpdf --rotate=+90');
line('delete half and save', figures.remove, figures.removeRef, 'qpdf --pages 1-250');
console.log(`  load average ${loadAverage()} at the end`);

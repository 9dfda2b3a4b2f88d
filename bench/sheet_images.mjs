// Sheets as pictures and sheets onto another paper, in the engine as the application runs them (the
// document scheme's write to disk is not in it), each beside its reference in the same run:
//   - 50 sheets of 36 × 24 inches drawn as PNG at 150 dpi, from the plan call to the fiftieth picture
//     received, against `pdftocairo -png -r 150` of the same sheets; every picture is 5400 × 3600;
//   - every sheet of a 500-sheet drawing put onto ARCH D and the drawing saved, against `qpdf IN OUT`
//     (a whole rewrite, the floor of a save); the saved file passes qpdf --check.
// The median of RUNS runs each. The aim: at most 3 times the reference. Run with `make bench` or
// `node bench/sheet_images.mjs` (QUOVA_BENCH_RUNS=… for more or fewer runs).
import { mkdtempSync, rmSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { openedEngine } from '../engine/testkit/support.mjs';
import { qpdfCheck } from '../engine/testkit/pdfCheck.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const PICTURES = 50;
const SHEETS = 500;
const DOC = 'quova-doc://doc/bench-sheet-images';

const fifty = await kept(`sheets-${PICTURES}.pdf`, () => sheetsBytes(PICTURES));
const many = await kept(`sheets-${SHEETS}.pdf`, () => sheetsBytes(SHEETS));
const work = mkdtempSync(join(tmpdir(), 'quova-sheet-images-'));

const pngSize = (bytes) => {
  const v = new DataView(bytes.buffer, bytes.byteOffset);
  return [v.getUint32(16), v.getUint32(20)];
};

async function picturesRun() {
  const { quova, server, engine } = await openedEngine(DOC, new Uint8Array(readFileSync(fifty)));
  await engine.loaded;
  const pages = Array.from({ length: PICTURES }, (x, i) => i);
  const t0 = now();
  const plan = JSON.parse(await quova.sheetImages.plan({ format: 'png', dpi: 150, markups: true, pages, base: 'Bench' }));
  const entries = plan.map((p, i) => ({ ...p, to: `quova-doc://doc/bench-picture-${i}` }));
  const answer = JSON.parse(await quova.sheetImages.run({ format: 'png', dpi: 150, markups: true, pages: entries }));
  const ms = now() - t0;
  if (answer.images !== PICTURES) throw new Error(`the run answered ${JSON.stringify(answer)}`);
  for (const e of entries) {
    const [w, h] = pngSize(server.store.get(e.to));
    if (w !== 5400 || h !== 3600) throw new Error(`${e.name} is ${w} × ${h}`);
  }
  return ms;
}

async function pdftocairoRun() {
  const out = mkdtempSync(join(work, 'cairo-'));
  const ms = await timed('pdftocairo', ['-png', '-r', '150', fifty, join(out, 'p')]);
  const made = readdirSync(out).length;
  rmSync(out, { recursive: true, force: true });
  if (made !== PICTURES) throw new Error(`pdftocairo wrote ${made} pictures`);
  return ms;
}

async function resizeRun() {
  const { quova, server, engine } = await openedEngine(DOC, new Uint8Array(readFileSync(many)));
  await engine.loaded;
  const t0 = now();
  await quova.resizePages('all', { paper: 'archD', orientation: 'same', content: 'fit', position: 'centre' });
  await quova.save();
  const ms = now() - t0;
  const saved = server.store.get(DOC);
  const check = qpdfCheck(saved);
  if (check.status !== 0) throw new Error(`the resized drawing fails qpdf --check:\n${check.output}`);
  return ms;
}

const qpdfRun = () => timed('qpdf', [many, join(work, 'rewritten.pdf')]);

console.log(`sheet_images: ${PICTURES} sheets of 36 × 24 in as PNG at 150 dpi, and ${SHEETS} sheets resized to ARCH D and saved, ${RUNS} runs; load average ${loadAverage()} at the start`);
const rows = [];
try {
  for (const [what, ref, ours, refName] of [['pictures', pdftocairoRun, picturesRun, 'pdftocairo -png -r 150'], ['resize', qpdfRun, resizeRun, 'qpdf IN OUT']]) {
    const a = [];
    const b = [];
    for (let r = 0; r < RUNS; r++) {
      b.push(await ref());
      a.push(await ours());
    }
    rows.push([what, median(a), median(b), refName]);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
for (const [what, a, b, refName] of rows) {
  console.log(`  ${what} ${a.toFixed(0)} ms  ${refName} ${b.toFixed(0)} ms  ratio ${(a / b).toFixed(1)}× (aim: at most 3×)`);
  result({ name: `sheet_images.${what.split(' ')[0]}`, figure: a, reference: refName, referenceFigure: b, atMost: 3, note: what });

}
console.log(`  load average ${loadAverage()} at the end`);

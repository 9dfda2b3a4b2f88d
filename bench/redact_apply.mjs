// Applying redactions: the engine's `redact.apply` (under Node, on the engine the document window runs)
// on a generated 50-sheet drawing (a title and notes, a raster underlay of 600 × 400 pixels and a plan
// of 150 strokes on each sheet) with 200 marks, four a sheet over text, picture and linework; against
// `qpdf --coalesce-contents --normalize-content=y`, which also reads and writes every content stream,
// on the same file in the same run, taken in turn (the median of RUNS runs). The figure covers reading
// the file, rewriting every marked sheet, writing the copy whole and reading it back for the check. The
// aim is at most 8 times qpdf. Run with `make bench` or `node bench/redact_apply.mjs`.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { libs } from '../engine/src/core/libs.mjs';
import { openedEngine } from '../engine/testkit/support.mjs';
import { kept, plan } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const SHEETS = 50;
const MARKS_A_SHEET = 4;
const SHEET = [2592, 1728];
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000BE01';

async function drawingBytes() {
  const PDFLib = libs.PDFLib;
  const doc = await PDFLib.PDFDocument.create();
  const ctx = doc.context;
  const font = await doc.embedFont(PDFLib.StandardFonts.Helvetica);
  for (let i = 0; i < SHEETS; i++) {
    const page = doc.addPage(SHEET);
    const pixels = new Uint8Array(600 * 400 * 3);
    for (let k = 0; k < pixels.length; k++) pixels[k] = (k * 31 + i * 7) & 0xff;
    const image = ctx.register(ctx.flateStream(pixels, { Type: 'XObject', Subtype: 'Image', Width: 600, Height: 400, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }));
    page.node.normalize();
    page.node.Resources().set(PDFLib.PDFName.of('XObject'), ctx.obj({ Under: image }));
    page.node.addContentStream(ctx.register(ctx.flateStream(new TextEncoder().encode(`q 1800 0 0 1200 300 200 cm /Under Do Q\n${plan(i, 150)}`))));
    page.drawText(`A-${100 + i} FLOOR PLAN`, { x: 2000, y: 80, size: 36, font });
    for (let n = 0; n < 12; n++) page.drawText(`NOTE ${n}: OWNER ACCOUNT ${1000 + n * 7}`, { x: 120, y: 1600 - n * 24, size: 14, font });
  }
  return doc.save({ useObjectStreams: false });
}

const drawing = await kept(`redact-${SHEETS}.pdf`, drawingBytes);
const bytes = new Uint8Array(readFileSync(drawing));
const out = mkdtempSync(join(tmpdir(), 'quova-bench-redact-'));

async function appRun() {
  const { quova } = await openedEngine(DOC, bytes);
  for (let i = 0; i < SHEETS; i++) {
    quova.redact.mark({ page: i, rect: [110, 1560, 420, 1620], style: { fill: '#000000' } });
    quova.redact.mark({ page: i, rect: [600, 500, 900, 800], style: { fill: '#000000' } });
    quova.redact.mark({ page: i, rect: [1400, 900, 1700, 1100], style: { fill: '#000000' } });
    quova.redact.mark({ page: i, rect: [1990, 70, 2300, 120], style: { fill: '#000000', overlayText: 'X' } });
  }
  const t0 = now();
  const report = JSON.parse(await quova.redact.apply({ removeMetadata: false, removeEmbeddedFiles: false, replace: false }));
  const ms = now() - t0;
  if (report.marks !== SHEETS * MARKS_A_SHEET || !(report.glyphs > 0) || !(report.images > 0)) {
    throw new Error(`unexpected report ${JSON.stringify(report)}`);
  }
  return ms;
}

console.log(`redact_apply: ${SHEETS} sheets, ${SHEETS * MARKS_A_SHEET} marks, ${RUNS} runs; load average ${loadAverage()} at the start`);
const anchor = [];
const runs = [];
try {
  for (let r = 0; r < RUNS; r++) {
    anchor.push(await timed('qpdf', ['--coalesce-contents', '--normalize-content=y', drawing, join(out, `qpdf-${r}.pdf`)]));
    runs.push(await appRun());
  }
} finally {
  rmSync(out, { recursive: true, force: true });
}
const q = median(anchor);
const a = median(runs);
console.log(`  qpdf --coalesce-contents --normalize-content=y: ${Math.round(q)} ms`);
console.log(`  redact.apply: ${Math.round(a)} ms`);
console.log(`  ratio to qpdf: ${(a / q).toFixed(2)} (aim: at most 8)`);
result({ name: 'redact_apply', figure: a, reference: 'qpdf --coalesce-contents --normalize-content=y', referenceFigure: q, atMost: 8 });


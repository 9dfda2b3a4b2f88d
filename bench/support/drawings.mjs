// The drawings the benchmarks open and save, made once and kept in build/bench-drawings (a later run
// reuses them): a blank one-page file, drawings of many small sheets (with page labels or without), and
// a 50 MB drawing with raster underlays and 400 markups saved into it by the engine.
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { libs } from '../../engine/src/core/libs.mjs';
import { documentServer, newEngine, settled } from '../../engine/testkit/support.mjs';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const folder = join(repo, 'build', 'bench-drawings');
export const sample = join(repo, 'resources', 'Samples', 'A-101 First Floor Plan.pdf');

const SHEET = [2592, 1728];  // 36 × 24 inches

// A plan of `lines` strokes, different for each seed.
export function plan(seed, lines) {
  let ops = '0.3 w\n';
  let x = seed % 97;
  for (let i = 0; i < lines; i++) {
    x = (x * 7919 + 104729) % 2592;
    const y = (x * 31) % 1728;
    ops += `${x} ${y} m ${(x + 60) % 2592} ${(y + 35) % 1728} l S\n`;
  }
  return ops;
}

// Under Node pdf-lib is loaded with the engine's libraries.
const pdfLib = async () => libs.PDFLib;

export async function blankBytes() {
  const PDFLib = await pdfLib();
  const doc = await PDFLib.PDFDocument.create();
  doc.addPage([612, 792]);
  return doc.save({ useObjectStreams: false });
}

// `count` sheets, each with a title and a plan of 150 strokes.
export async function sheetsBytes(count) {
  const PDFLib = await pdfLib();
  const doc = await PDFLib.PDFDocument.create();
  const font = await doc.embedFont(PDFLib.StandardFonts.Helvetica);
  for (let i = 0; i < count; i++) {
    const page = doc.addPage(SHEET);
    page.drawText(`A-${100 + i}`, { x: 2400, y: 60, size: 36, font });
    const content = doc.context.register(doc.context.stream(plan(i, 150)));
    page.node.addContentStream(content);
  }
  return doc.save({ useObjectStreams: false });
}

// `count` sheets, each with its number (`number(i)`) drawn and kept as its page label, a plan of 150
// strokes seeded with `seed(i)` and, with `marks`, two red rectangle markups.
export async function labelledSheetsBytes({ count, number, seed = (i) => i, marks = false }) {
  const { PDFDocument, StandardFonts, PDFName, PDFHexString } = await libs.pdfLib();
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const ctx = doc.context;
  const nums = [];
  for (let i = 0; i < count; i++) {
    const page = doc.addPage(SHEET);
    page.drawText(number(i), { x: 2400, y: 60, size: 36, font });
    page.node.addContentStream(ctx.register(ctx.stream(plan(seed(i), 150))));
    if (marks) {
      const squares = [0, 1].map((m) => {
        const ap = ctx.register(ctx.stream('1 0 0 RG 3 w 2 2 396 196 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 400, 200] }));
        return ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [200 + 500 * m, 300, 600 + 500 * m, 500], F: 4, C: [1, 0, 0], AP: { N: ap } }));
      });
      page.node.set(PDFName.of('Annots'), ctx.obj(squares));
    }
    nums.push(i, ctx.obj({ P: PDFHexString.fromText(number(i)) }));
  }
  doc.catalog.set(PDFName.of('PageLabels'), ctx.obj({ Nums: ctx.obj(nums) }));
  return doc.save({ useObjectStreams: false });
}

// 40 sheets, each with a vector plan of about 100 kB and a 1.1 MB raster underlay, and `markups`
// markups saved into it by the engine.
export async function largeBytes({ sheets = 40, markups = 400 } = {}) {
  const PDFLib = await pdfLib();
  const doc = await PDFLib.PDFDocument.create();
  const ctx = doc.context;
  for (let i = 0; i < sheets; i++) {
    const page = doc.addPage(SHEET);
    const image = ctx.register(ctx.stream(randomBytes(640 * 600 * 3), {
      Type: 'XObject', Subtype: 'Image', Width: 640, Height: 600, ColorSpace: 'DeviceRGB', BitsPerComponent: 8,
    }));
    page.node.setXObject(PDFLib.PDFName.of('Underlay'), image);
    const content = ctx.register(ctx.stream(`q 2592 0 0 1728 0 0 cm /Underlay Do Q\n${plan(i, 4500)}`));
    page.node.set(PDFLib.PDFName.of('Contents'), content);
  }
  const base = await doc.save({ useObjectStreams: false });
  const url = 'quova-doc://doc/bench-drawing';
  const server = documentServer({ [url]: base });
  const { engine, quova } = newEngine({ server });
  await quova.open(url);
  await settled(engine);
  const edits = [];
  for (let k = 0; k < markups; k++) {
    const x = 100 + (k % 20) * 120;
    const y = 100 + Math.floor((k % 200) / 20) * 150;
    edits.push({ op: 'put', markup: { id: `m${k}`, type: k % 2 ? 'rect' : 'cloud', page: k % sheets, geometry: k % 2 ? { rect: [x, y, x + 100, y + 80] } : { points: [[x, y], [x + 100, y], [x + 100, y + 80], [x, y + 80]] } } });
  }
  quova.applyEdits(edits);
  await quova.save({ rewrite: true });
  return server.store.get(url);
}

// The path of a drawing kept under `name`, made by `make` when it is not there yet.
export async function kept(name, make) {
  const file = join(folder, name);
  if (existsSync(file)) return file;
  mkdirSync(folder, { recursive: true });
  const bytes = await make();
  writeFileSync(`${file}.part`, bytes);
  renameSync(`${file}.part`, file);
  return file;
}

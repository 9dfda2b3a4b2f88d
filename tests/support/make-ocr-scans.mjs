// Scanned drawings for the text recognition tests and benchmark: each is a text drawing rendered to a
// grey picture with pdftoppm and placed alone on the page of a new PDF, so the PDF has no text of its own.
//
//   scan.pdf        a letter sheet, upright
//   scan-r90.pdf    the same sheet on a page turned 90°
//   scan-crop.pdf   the same sheet on a page turned −90° whose crop box lies off the origin, with ink
//                   outside the crop box
//   scan-clip.pdf   the same sheet, upright, its picture drawn inside a clip to the whole page, as scanners
//                   often write it
//   scan-sheet.pdf  a 36 × 48 in sheet (twelve tiles at 300 dpi) with words in the overlaps of its tiles
//   words.json      for each scan, the words drawn, each with its inked box as a quad (bottom-left,
//                   bottom-right, top-right, top-left) in the scan page's PDF coordinates, measured on
//                   the rendered picture
//
//   node tests/support/make-ocr-scans.mjs <out-folder>
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb, PDFName, PDFArray, PDFNumber } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-ocr-scans.mjs <out-folder>');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const work = join(out, 'work');
mkdirSync(work, { recursive: true });

// The drawing of a letter sheet: a title line whose sheet number and title stand two blanks apart, a few
// room names, and walls that keep clear of the words.
const letterWords = [
  { text: 'A-101  FLOOR PLAN', x: 72, y: 700, size: 28 },
  { text: 'DOOR', x: 120, y: 430, size: 24 },
  { text: 'KITCHEN', x: 330, y: 520, size: 24 },
  { text: 'STAIR', x: 360, y: 250, size: 24 },
  { text: 'NORTH', x: 90, y: 120, size: 24 },
];
function drawLetter(page, font) {
  const ink = rgb(0, 0, 0);
  page.drawRectangle({ x: 60, y: 180, width: 492, height: 460, borderColor: ink, borderWidth: 3 });
  page.drawLine({ start: { x: 300, y: 180 }, end: { x: 300, y: 640 }, thickness: 3, color: ink });
  page.drawLine({ start: { x: 60, y: 380 }, end: { x: 220, y: 380 }, thickness: 3, color: ink });
}

// The big sheet: 2592 × 3456 pt. At 300 dpi its tiles start every 3712 px (890.88 pt) and overlap by
// 384 px (92.16 pt); the windows of neighbouring tiles meet at 3904 px (936.96 pt) past a tile's start.
// Each seam word lies whole inside an overlap, so that both tiles read it, on either side of the edge
// between the windows; one sits where four tiles overlap.
const pt = (px) => (px * 72) / 300;
const seamX = [pt(3904), pt(3904 + 3712)];
const seamY = [pt(3904), pt(3904 + 3712), pt(3904 + 2 * 3712)];
const sheetWords = [
  { text: 'DOOR', cx: seamX[0] - 12, y: 500, size: 20 },
  { text: 'HALL', cx: seamX[0] + 14, y: 1400, size: 20 },
  { text: 'ROOF', cx: seamX[1] - 6, y: 2300, size: 20 },
  { text: 'DUCT', cx: seamX[1] + 10, y: 3200, size: 20 },
  { text: 'BEAM', cx: 400, cy: seamY[0] - 12, size: 20 },
  { text: 'WALL', cx: 1300, cy: seamY[1] + 12, size: 20 },
  { text: 'GRID', cx: 2200, cy: seamY[2] - 8, size: 20 },
  { text: 'SLAB', cx: seamX[1] + 8, cy: seamY[0] + 8, size: 20 },
  { text: 'PLAN', x: 120, y: 120, size: 20 },
];

async function sourcePdf(size, words, draw, file) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.HelveticaBold);
  const page = doc.addPage(size);
  const placed = [];
  for (const w of words) {
    const width = font.widthOfTextAtSize(w.text, w.size);
    const cap = (718 / 1000) * w.size;
    const x = w.x ?? w.cx - width / 2;
    const y = w.y ?? w.cy - cap / 2;
    page.drawText(w.text, { x, y, size: w.size, font, color: rgb(0, 0, 0) });
    placed.push({ text: w.text, x, y, width, cap });
  }
  if (draw) draw(page, font);
  writeFileSync(file, await doc.save());
  return placed;
}

function render(pdf, dpi, base) {
  execFileSync('pdftoppm', ['-r', String(dpi), '-gray', '-singlefile', pdf, base]);
  execFileSync('pdftoppm', ['-r', String(dpi), '-gray', '-jpeg', '-jpegopt', 'quality=92', '-singlefile', pdf, base]);
  return { pgm: readPgm(`${base}.pgm`), jpeg: readFileSync(`${base}.jpg`) };
}

function readPgm(file) {
  const bytes = readFileSync(file);
  const fields = [];
  let i = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[i]))) i++;
    let s = '';
    while (!/\s/.test(String.fromCharCode(bytes[i]))) s += String.fromCharCode(bytes[i++]);
    fields.push(s);
  }
  return { width: Number(fields[1]), height: Number(fields[2]), data: bytes.subarray(i + 1) };
}

// The inked box of each word, in view points (y up): the dark pixels near where the word was drawn. Each
// word has no other ink within 6 pt of its line box.
function inkBoxes(placed, image, dpi, viewHeight) {
  const s = dpi / 72;
  return placed.map((w) => {
    const x0 = Math.floor((w.x - 6) * s), x1 = Math.ceil((w.x + w.width + 6) * s);
    const top = Math.floor((viewHeight - (w.y + w.cap + 6)) * s), bottom = Math.ceil((viewHeight - (w.y - 6)) * s);
    let l = Infinity, r = -Infinity, t = Infinity, b = -Infinity;
    for (let row = top; row < bottom; row++) {
      for (let col = x0; col < x1; col++) {
        if (image.data[row * image.width + col] < 128) {
          l = Math.min(l, col), r = Math.max(r, col + 1), t = Math.min(t, row), b = Math.max(b, row + 1);
        }
      }
    }
    return { text: w.text, box: [l / s, viewHeight - b / s, r / s, viewHeight - t / s] };
  });
}

// The view of a page as the application reads it (the crop box turned upright, y up), and its inverse,
// which takes the view to the page.
function viewToPage(crop, rotation) {
  const [minX, minY, w, h] = crop;
  const r = ((rotation % 360) + 360) % 360;
  if (r === 90) return [0, 1, -1, 0, minX + w, minY];
  if (r === 270) return [0, -1, 1, 0, minX, minY + h];
  if (r === 180) return [-1, 0, 0, -1, minX + w, minY + h];
  return [1, 0, 0, 1, minX, minY];
}
const apply = ([a, b, c, d, e, f], x, y) => [a * x + c * y + e, b * x + d * y + f];

async function scanPdf(file, image, view, { media, crop, rotation = 0, outside = false, clipped = false }) {
  const doc = await PDFDocument.create();
  const page = doc.addPage([media[2], media[3]]);
  page.setMediaBox(...media);
  if (crop) page.setCropBox(...crop);
  if (rotation) page.node.set(PDFName.of('Rotate'), PDFNumber.of(rotation));
  const jpg = await doc.embedJpg(image.jpeg);
  const m = viewToPage(crop ?? media, rotation);
  // The picture spans the view: the unit square scaled to the view's size, then taken to the page.
  const [a, b, c, d, e, f] = m;
  const [vw, vh] = view;
  const name = page.node.newXObject('Scan', jpg.ref);
  const { pushGraphicsState, popGraphicsState, concatTransformationMatrix, drawObject, rectangle, clip, endPath } =
    require('pdf-lib');
  if (clipped) page.pushOperators(pushGraphicsState(), rectangle(...media), clip(), endPath());
  page.pushOperators(pushGraphicsState(), concatTransformationMatrix(a * vw, b * vw, c * vh, d * vh, e, f),
                     drawObject(name), popGraphicsState());
  if (clipped) page.pushOperators(popGraphicsState());
  if (outside) {
    const font = await doc.embedFont(StandardFonts.HelveticaBold);
    page.drawText('OUTSIDE', { x: 10, y: 20, size: 24, font });
  }
  writeFileSync(file, await doc.save({ useObjectStreams: false }));
  return m;
}

function quads(boxes, m) {
  return boxes.map(({ text, box: [l, bottom, r, top] }) => {
    const corners = [[l, bottom], [r, bottom], [r, top], [l, top]].map(([x, y]) => apply(m, x, y));
    return { text, quad: corners.flat().map((v) => Math.round(v * 100) / 100) };
  });
}

const words = {};
{
  const placed = await sourcePdf([612, 792], letterWords, drawLetter, join(work, 'letter.pdf'));
  const image = render(join(work, 'letter.pdf'), 300, join(work, 'letter'));
  const boxes = inkBoxes(placed, image.pgm, 300, 792);
  const view = [612, 792];
  const setups = {
    'scan.pdf': { media: [0, 0, 612, 792] },
    'scan-r90.pdf': { media: [0, 0, 792, 612], rotation: 90 },
    'scan-clip.pdf': { media: [0, 0, 612, 792], clipped: true },
    'scan-crop.pdf': { media: [0, 0, 1000, 1000], crop: [150, 90, 792, 612], rotation: -90, outside: true },
  };
  for (const [file, setup] of Object.entries(setups)) {
    const m = await scanPdf(join(out, file), image, view, setup);
    words[file] = quads(boxes, m);
  }
}
{
  const size = [2592, 3456];
  const placed = await sourcePdf(size, sheetWords, null, join(work, 'sheet.pdf'));
  const image = render(join(work, 'sheet.pdf'), 150, join(work, 'sheet'));
  const boxes = inkBoxes(placed, image.pgm, 150, size[1]);
  const m = await scanPdf(join(out, 'scan-sheet.pdf'), image, size, { media: [0, 0, ...size] });
  words['scan-sheet.pdf'] = quads(boxes, m);
}
writeFileSync(join(out, 'words.json'), JSON.stringify(words, null, 1));
rmSync(work, { recursive: true, force: true });

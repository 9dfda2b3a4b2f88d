// Drawings for the Print sheet's tests and captures: sheets of one paper size, each with a frame, a
// plan of rooms in dark ink, a title block and its sheet number in red, and page labels …
//
//   node tests/ui/print/make-print-sheets.mjs <archD|letter> <count> <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', '..', 'engine', 'package.json'));
const { PDFDocument, PDFName, PDFString, StandardFonts, rgb } = require('pdf-lib');

const sizes = { archD: [2592, 1728], letter: [612, 792] };
const [kind, countText, out] = process.argv.slice(2);
const count = Number(countText);
if (!sizes[kind] || !Number.isInteger(count) || count < 1 || !out) {
  console.error('usage: make-print-sheets.mjs <archD|letter> <count> <out.pdf>');
  process.exit(2);
}

const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.HelveticaBold);
const [w, h] = sizes[kind];
const nums = [];
for (let i = 0; i < count; i++) {
  const page = doc.addPage([w, h]);
  const ink = rgb(0.1, 0.1, 0.1);
  const m = Math.round(w / 40);
  page.drawRectangle({ x: m, y: m, width: w - 2 * m, height: h - 2 * m, borderColor: ink, borderWidth: m / 3 });
  const cols = 4, rows = 3;
  for (let c = 1; c < cols; c++) {
    const x = m + ((w - 2 * m) * c) / cols;
    page.drawLine({ start: { x, y: m }, end: { x, y: h - m }, thickness: m / 6, color: ink });
  }
  for (let r = 1; r < rows; r++) {
    const y = m + ((h - 2 * m) * r) / rows;
    page.drawLine({ start: { x: m, y }, end: { x: w - m, y }, thickness: m / 6, color: ink });
  }
  const label = `A-${101 + i}`;
  const size = Math.round(h / 5);
  const tw = font.widthOfTextAtSize(label, size);
  page.drawText(label, { x: (w - tw) / 2, y: h / 2 - size / 3, size, font, color: rgb(0.8, 0.1, 0.1) });
  nums.push(i, doc.context.obj({ P: PDFString.of(label) }));
}
doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: nums }));
writeFileSync(out, await doc.save());

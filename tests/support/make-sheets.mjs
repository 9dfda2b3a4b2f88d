// A drawing of numbered sheets for the sheet strip's tests and captures: each sheet has a floor plan of
// rooms, a title block, and its sheet number (A-101, A-102 ...) in large type so that it reads in a
// thumbnail; every fifth sheet stands upright. With "stamped", each sheet also has a review stamp in a
// content stream of its own, left uncompressed, as one added to a drawing later is.
//
//   node tests/support/make-sheets.mjs <count> <out.pdf> [stamped]
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');

const count = Number(process.argv[2]);
const out = process.argv[3];
const stamped = process.argv[4] === 'stamped';
if (!Number.isInteger(count) || count < 1 || !out) {
  console.error('usage: make-sheets.mjs <count> <out.pdf>');
  process.exit(2);
}

const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.HelveticaBold);
for (let i = 0; i < count; i++) {
  const upright = i % 5 === 4;
  const [w, h] = upright ? [792, 1224] : [1224, 792];
  const page = doc.addPage([w, h]);
  const ink = rgb(0.15, 0.2, 0.35);
  // The plan: an outer wall and a grid of rooms, shifted a little per sheet.
  const m = 60, cols = 3 + (i % 3), rows = 2 + (i % 2);
  page.drawRectangle({ x: m, y: m + 120, width: w - 2 * m, height: h - 2 * m - 120, borderColor: ink, borderWidth: 8 });
  for (let c = 1; c < cols; c++) {
    const x = m + ((w - 2 * m) * c) / cols;
    page.drawLine({ start: { x, y: m + 120 }, end: { x, y: h - m }, thickness: 4, color: ink });
  }
  for (let r = 1; r < rows; r++) {
    const y = m + 120 + ((h - 2 * m - 120) * r) / rows;
    page.drawLine({ start: { x: m, y }, end: { x: w - m, y }, thickness: 4, color: ink });
  }
  // The title block and the sheet number.
  page.drawRectangle({ x: m, y: m, width: w - 2 * m, height: 100, borderColor: ink, borderWidth: 3 });
  const number = `A-${101 + i}`;
  const size = upright ? 150 : 200;
  const tw = font.widthOfTextAtSize(number, size);
  page.drawText(number, { x: (w - tw) / 2, y: h / 2 - size / 3, size, font, color: rgb(0.75, 0.1, 0.1) });
  page.drawText(`SHEET ${i + 1} OF ${count}`, { x: m + 16, y: m + 36, size: 36, font, color: ink });
  if (stamped) {
    const stamp = `q 0 0.5 0 RG 6 w ${w - m - 300} ${h - m - 140} 260 100 re S ${w - m - 280} ${h - m - 120} m ${w - m - 60} ${h - m - 60} l S Q`;
    page.node.addContentStream(doc.context.register(doc.context.stream(stamp)));
  }
}
writeFileSync(out, await doc.save());

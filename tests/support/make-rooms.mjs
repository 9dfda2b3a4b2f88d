// A floor plan of four labelled rooms on each sheet, for the spaces' tests and the room-finding bench:
// a frame around the sheet, the plan's outer walls, and walls between the rooms, one of them with a
// door 3 points wide (which a fill gap of 4 points closes). Every room is labelled in its middle:
// LOBBY, OFFICE, KITCHEN, STORAGE. With --big the sheets are 36 × 24 inches and the plan fills them.
//
//   node tests/support/make-rooms.mjs <count> <out.pdf> [--big]
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');

const count = Number(process.argv[2]);
const out = process.argv[3];
const big = process.argv.includes('--big');
if (!Number.isInteger(count) || count < 1 || !out) {
  console.error('usage: make-rooms.mjs <count> <out.pdf> [--big]');
  process.exit(2);
}

const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const black = rgb(0, 0, 0);
const k = big ? 3 : 1;  // the plan's scale on the page
for (let i = 0; i < count; i++) {
  const [w, h] = big ? [2592, 1728] : [792, 612];
  const page = doc.addPage([w, h]);
  const wall = (x1, y1, x2, y2) => page.drawLine({ start: { x: x1 * k, y: y1 * k }, end: { x: x2 * k, y: y2 * k }, thickness: 2, color: black });
  // The sheet's frame.
  page.drawRectangle({ x: 15, y: 15, width: w - 30, height: h - 30, borderColor: black, borderWidth: 1.5 });
  // The plan: outer walls from (60, 100) to (560, 500), split at x 310 and y 300.
  wall(60, 100, 560, 100);
  wall(60, 500, 560, 500);
  wall(60, 100, 60, 500);
  wall(560, 100, 560, 500);
  wall(310, 100, 310, 500);
  // The door between LOBBY and KITCHEN, 3 points wide.
  wall(60, 300, 150, 300);
  wall(150 + 3 / k, 300, 560, 300);
  const label = (text, x, y) => page.drawText(text, { x: x * k - font.widthOfTextAtSize(text, 10 * k) / 2, y: y * k, size: 10 * k, font, color: black });
  label('LOBBY', 185, 400);
  label('OFFICE', 435, 400);
  label('KITCHEN', 185, 200);
  label('STORAGE', 435, 200);
}
writeFileSync(out, await doc.save({ useObjectStreams: false }));

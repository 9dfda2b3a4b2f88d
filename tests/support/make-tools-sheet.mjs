// Writes a one-sheet drawing (792 × 612 points) to mark up with every drawing tool: a closed room, a
// room open on one side, and lines of text to highlight, underline, strike out and edit.
//   node tests/support/make-tools-sheet.mjs <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-tools-sheet.mjs <out.pdf>');
  process.exit(2);
}
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const page = doc.addPage([792, 612]);
const line = (x1, y1, x2, y2) => page.drawLine({ start: { x: x1, y: y1 }, end: { x: x2, y: y2 }, thickness: 2, color: rgb(0, 0, 0) });
// The closed room: 180 × 144 points.
line(420, 300, 600, 300); line(600, 300, 600, 444); line(600, 444, 420, 444); line(420, 444, 420, 300);
// The open room: no wall on its right.
line(420, 100, 560, 100); line(420, 100, 420, 220); line(420, 220, 560, 220);
const texts = [['GENERAL NOTES', 72, 540], ['VERIFY ALL DIMENSIONS ON SITE', 72, 500], ['REMOVE EXISTING PARTITION', 72, 460], ['DOOR SCHEDULE REV A', 72, 420]];
for (const [text, x, y] of texts) page.drawText(text, { x, y, size: 14, font, color: rgb(0, 0, 0) });
writeFileSync(out, await doc.save({ useObjectStreams: false }));

// A drawing of two sheets of 36 × 24 in for the visual search: a door tag (a circle with a bar and a
// small filled square) four times on the first sheet and twice on the second, beside a rectangle and a
// bigger circle that are no tags. The first sheet's first tag sits at (200, 300). With --labels each tag
// holds the word TAG under its bar and the rectangle the word KEEP.
//
//   node tests/support/make-symbol-drawing.mjs <out.pdf> [--labels]
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-symbol-drawing.mjs <out.pdf>');
  process.exit(2);
}

const labels = process.argv.includes('--labels');
const doc = await PDFDocument.create();
const font = labels ? await doc.embedFont(StandardFonts.Helvetica) : null;
const tagAt = (page, x, y) => {
  if (labels) page.drawText('TAG', { x: x - 7, y: y - 9, size: 6, font });
  page.drawCircle({ x, y, size: 14, borderWidth: 2, borderColor: rgb(0, 0, 0) });
  page.drawLine({ start: { x: x - 14, y }, end: { x: x + 14, y }, thickness: 2, color: rgb(0, 0, 0) });
  page.drawRectangle({ x: x + 2, y: y + 2, width: 8, height: 8, color: rgb(0, 0, 0) });
};
const layouts = [[[200, 300], [900, 1200], [1800, 500], [2200, 1500]], [[400, 400], [1500, 1000]]];
for (const spots of layouts) {
  const page = doc.addPage([2592, 1728]);
  for (const [x, y] of spots) tagAt(page, x, y);
  page.drawRectangle({ x: 1200, y: 200, width: 60, height: 40, borderWidth: 2, borderColor: rgb(0, 0, 0) });
  if (labels) page.drawText('KEEP', { x: 1210, y: 215, size: 10, font });
  page.drawCircle({ x: 600, y: 1400, size: 30, borderWidth: 2, borderColor: rgb(0, 0, 0) });
}
writeFileSync(out, await doc.save({ useObjectStreams: false }));

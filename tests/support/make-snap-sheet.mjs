// Writes a one-sheet drawing (792 × 612 points) with two lines to snap to: one from (200, 300) to
// (400, 300) and one from (500, 150) to (500, 450), and nothing else.
//   node tests/support/make-snap-sheet.mjs <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-snap-sheet.mjs <out.pdf>');
  process.exit(2);
}
const doc = await PDFDocument.create();
const page = doc.addPage([792, 612]);
page.drawLine({ start: { x: 200, y: 300 }, end: { x: 400, y: 300 }, thickness: 1, color: rgb(0, 0, 0) });
page.drawLine({ start: { x: 500, y: 150 }, end: { x: 500, y: 450 }, thickness: 1, color: rgb(0, 0, 0) });
writeFileSync(out, await doc.save({ useObjectStreams: false }));

// A drawing for the redaction window tests: one landscape sheet with the word SECRET beside the word
// KEEP in 36 pt Helvetica on the line y = 400 (SECRET from x = 100, KEEP from x = 320) and a line that
// crosses the sheet.
//
//   node tests/ui/redaction/make-redact-drawing.mjs <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-redact-drawing.mjs <out.pdf>');
  process.exit(2);
}
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const page = doc.addPage([792, 612]);
page.drawText('SECRET', { x: 100, y: 400, size: 36, font });
page.drawText('KEEP', { x: 320, y: 400, size: 36, font });
page.drawLine({ start: { x: 60, y: 200 }, end: { x: 700, y: 480 }, thickness: 2, color: rgb(0.15, 0.2, 0.35) });
writeFileSync(out, await doc.save({ useObjectStreams: false }));

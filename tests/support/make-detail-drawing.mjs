// A drawing of one sheet whose text holds a detail title, "DETAIL 4 WALL SECTION", for the text
// selection run of the launch.
//
//   node tests/support/make-detail-drawing.mjs <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-detail-drawing.mjs <out.pdf>');
  process.exit(2);
}
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const page = doc.addPage([1224, 792]);
page.drawText('GENERAL NOTES', { x: 72, y: 700, size: 14, font });
page.drawText('DETAIL 4 WALL SECTION', { x: 72, y: 640, size: 24, font });
writeFileSync(out, await doc.save());

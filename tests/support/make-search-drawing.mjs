// A drawing of three sheets for the find pane's tests and captures: DOOR twice in the sheets' text (on
// sheets 1 and 3) and once in a markup's comment (on sheet 2).
//
//   node tests/support/make-search-drawing.mjs <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, PDFName, PDFString, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-search-drawing.mjs <out.pdf>');
  process.exit(2);
}

const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const sheets = [
  { number: 'A-101', notes: ['DOOR SCHEDULE SEE A-601', 'ALL WALLS TYPE W1'] },
  { number: 'A-102', notes: ['WINDOW TYPES', 'FRAME FINISH: PAINTED'] },
  { number: 'A-103', notes: ['FIRE RATED DOOR AT STAIR', 'HARDWARE SET 4'] },
];
sheets.forEach((sheet, i) => {
  const page = doc.addPage([1224, 792]);
  sheet.notes.forEach((t, k) => page.drawText(t, { x: 72, y: 700 - 28 * k, size: 14, font }));
  page.drawRectangle({ x: 924, y: 24, width: 276, height: 120, borderWidth: 1, borderColor: rgb(0, 0, 0) });
  page.drawText(sheet.number, { x: 936, y: 40, size: 36, font });
  if (i === 1) {
    const annot = doc.context.obj({
      Type: 'Annot', Subtype: 'Square', Rect: [300, 300, 520, 420], C: [1, 0, 0],
      NM: PDFString.of('door-note'), Subj: PDFString.of('Rectangle'),
      Contents: PDFString.of('Check the door swing here'), P: page.ref,
    });
    page.node.set(PDFName.of('Annots'), doc.context.obj([doc.context.register(annot)]));
  }
});
writeFileSync(out, await doc.save({ useObjectStreams: false }));

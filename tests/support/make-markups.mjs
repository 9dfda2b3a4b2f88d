// Writes a one-sheet drawing carrying N standard square annotations, for loading tests of large models.
//   node tests/support/make-markups.mjs <count> <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, PDFName, PDFString, StandardFonts, rgb } = require('pdf-lib');

const count = Number(process.argv[2]);
const out = process.argv[3];
if (!Number.isInteger(count) || count < 1 || !out) {
  console.error('usage: make-markups.mjs <count> <out.pdf>');
  process.exit(2);
}
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const page = doc.addPage([2592, 1728]);
page.drawText(`M-101 Markup load test (${count} marks)`, { x: 72, y: 1680, size: 18, font, color: rgb(0, 0, 0) });
const annots = doc.context.obj([]);
const cols = 60;
for (let i = 0; i < count; i++) {
  const x = 72 + (i % cols) * 40;
  const y = 72 + Math.floor(i / cols) * 28;
  const annot = doc.context.obj({
    Type: 'Annot',
    Subtype: 'Square',
    Rect: [x, y, x + 30, y + 20],
    C: [1, 0, 0],
    BS: { W: 1 },
    F: 4,
  });
  annot.set(PDFName.of('NM'), PDFString.of(`load-${i}`));
  annot.set(PDFName.of('Subj'), PDFString.of('Load'));
  annot.set(PDFName.of('T'), PDFString.of('Test'));
  annots.push(doc.context.register(annot));
}
page.node.set(PDFName.of('Annots'), annots);
const bytes = await doc.save({ useObjectStreams: false });
writeFileSync(out, bytes);
console.log(`wrote ${bytes.length} bytes with ${count} markups to ${out}`);

// Writes a one-sheet drawing carrying N standard square annotations, for loading tests of large models.
// With --varied the markups take turns among several subjects, authors and colours, and every
// seventh has a comment, as a reviewed drawing has.
//   node tests/support/make-markups.mjs <count> <out.pdf> [--varied]
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, PDFName, PDFString, StandardFonts, rgb } = require('pdf-lib');

const count = Number(process.argv[2]);
const out = process.argv[3];
const varied = process.argv[4] === '--varied';
if (!Number.isInteger(count) || count < 1 || !out || (process.argv[4] && !varied)) {
  console.error('usage: make-markups.mjs <count> <out.pdf> [--varied]');
  process.exit(2);
}
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const page = doc.addPage([2592, 1728]);
page.drawText(`M-101 Markup load test (${count} marks)`, { x: 72, y: 1680, size: 18, font, color: rgb(0, 0, 0) });
const annots = doc.context.obj([]);
const cols = 60;
const subjects = ['Door', 'Window', 'Wall Type', 'Room 9', 'Room 10'];
const authors = ['Ana Ortiz', 'Kim Lee', 'Sam Price'];
const colours = [[0.82, 0.01, 0.11], [0.29, 0.56, 0.89], [0.49, 0.83, 0.13], [0.96, 0.65, 0.14], [0.56, 0.07, 1]];
for (let i = 0; i < count; i++) {
  const x = 72 + (i % cols) * 40;
  const y = 72 + Math.floor(i / cols) * 28;
  const annot = doc.context.obj({
    Type: 'Annot',
    Subtype: 'Square',
    Rect: [x, y, x + 30, y + 20],
    C: varied ? colours[i % colours.length] : [1, 0, 0],
    BS: { W: 1 },
    F: 4,
  });
  annot.set(PDFName.of('NM'), PDFString.of(`load-${i}`));
  annot.set(PDFName.of('Subj'), PDFString.of(varied ? subjects[i % subjects.length] : 'Load'));
  annot.set(PDFName.of('T'), PDFString.of(varied ? authors[i % authors.length] : 'Test'));
  if (varied && i % 7 === 3) annot.set(PDFName.of('Contents'), PDFString.of('Check the door swing against the wall'));
  annots.push(doc.context.register(annot));
}
page.node.set(PDFName.of('Annots'), annots);
const bytes = await doc.save({ useObjectStreams: false });
writeFileSync(out, bytes);
console.log(`wrote ${bytes.length} bytes with ${count} markups to ${out}`);

// A generated set for the set benchmarks: FILES drawings of SHEETS sheets, each sheet with MARKUPS
// rectangles (without appearances, as other programs write them), in FOLDER.
//   node make-markup-set.mjs FOLDER FILES SHEETS MARKUPS
import { createRequire } from 'module';
import { mkdirSync, writeFileSync } from 'fs';
import { dirname, join } from 'path';
import { fileURLToPath } from 'url';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(join(repo, 'engine', 'package.json'));
const lib = require('pdf-lib');
const [folder, files, sheets, markups] = process.argv.slice(2);
if (!folder || !(Number(files) > 0) || !(Number(sheets) > 0) || !(Number(markups) >= 0)) {
  console.error('usage: make-markup-set.mjs FOLDER FILES SHEETS MARKUPS');
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
for (let f = 1; f <= Number(files); f++) {
  const doc = await lib.PDFDocument.create();
  const font = await doc.embedFont(lib.StandardFonts.Helvetica);
  for (let s = 0; s < Number(sheets); s++) {
    const page = doc.addPage([1224, 792]);
    const number = `A-${String(f).padStart(3, '0')}-${s + 1}`;
    for (let y = 60; y < 760; y += 40) page.drawLine({ start: { x: 36, y }, end: { x: 900, y }, thickness: 0.5 });
    for (let x = 36; x < 900; x += 60) page.drawLine({ start: { x, y: 36 }, end: { x, y: 760 }, thickness: 0.5 });
    page.drawText(`PLAN ${number}`, { x: 940, y: 60, size: 24, font });
    const annots = [];
    for (let m = 0; m < Number(markups); m++) {
      const x = 60 + (m % 5) * 160;
      const y = 120 + Math.floor(m / 5) * 220;
      annots.push(doc.context.register(doc.context.obj({
        Type: 'Annot', Subtype: 'Square', Rect: [x, y, x + 120, y + 90], C: [1, 0, 0],
        NM: lib.PDFString.of(`m-${f}-${s}-${m}`), Subj: lib.PDFString.of(`Issue ${m + 1}`),
        Contents: lib.PDFString.of(`Check ${number}, item ${m + 1}`), P: page.ref,
      })));
    }
    if (annots.length) page.node.set(lib.PDFName.of('Annots'), doc.context.obj(annots));
  }
  writeFileSync(join(folder, `F-${String(f).padStart(3, '0')}.pdf`), await doc.save({ useObjectStreams: false }));
}

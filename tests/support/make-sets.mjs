// Small drawing sets for the slip-sheet tests: every page carries a title block in its bottom-right
// corner with a title, an issue line and the sheet number in large type (a sheet without a number
// has the block without it), and a note with a sheet reference in small type at the top left. A sheet
// may carry more notes below it (references to details elsewhere, "12/A-512").
//
//   node tests/support/make-sets.mjs <folder> <name>=<number>:<issue>[:<note>;<note>...][,<number>:<issue>...] ...
//
// writes one PDF per name into the folder (subfolders in a name are created), e.g.
//   node tests/support/make-sets.mjs set A-101.pdf=A-101:ISSUE-1 S/S-201.pdf=S-201:ISSUE-1
// Each file's first sheet carries one markup; with "--every" before the folder, every sheet does.
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// One PDF of drawing sheets: sheets is a list of { number, title, issue, notes? } (number may be empty,
// notes a list of lines); markups: page indices that get a square annotation named "kept-<i>".
export async function drawingPdf(PDFLib, sheets, { markups = [], size = [1224, 792] } = {}) {
  const { PDFDocument, StandardFonts, PDFName, PDFString } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const [i, sheet] of sheets.entries()) {
    const page = doc.addPage(size);
    const [w] = size;
    page.drawText('GENERAL NOTES: SEE A-501 FOR DETAILS', { x: 36, y: size[1] - 48, size: 9, font });
    (sheet.notes || []).forEach((note, k) => page.drawText(note, { x: 36, y: size[1] - 80 - 24 * k, size: 10, font }));
    page.drawRectangle({ x: w - 300, y: 24, width: 276, height: 120, borderWidth: 1 });
    page.drawText(sheet.title || 'DRAWING', { x: w - 288, y: 118, size: 12, font });
    page.drawText(sheet.issue || 'ISSUE', { x: w - 288, y: 96, size: 10, font });
    if (sheet.number) page.drawText(sheet.number, { x: w - 288, y: 40, size: 36, font });
    if (markups.includes(i)) {
      const annot = doc.context.obj({
        Type: 'Annot', Subtype: 'Square', Rect: [100, 100, 300, 250], C: [1, 0, 0],
        NM: PDFString.of(`kept-${i}`), Contents: PDFString.of(`markup on sheet ${i + 1}`), P: page.ref,
      });
      page.node.set(PDFName.of('Annots'), doc.context.obj([doc.context.register(annot)]));
    }
  }
  return doc.save({ useObjectStreams: false });
}

async function main(args) {
  const every = args[0] === '--every';
  const [folder, ...entries] = every ? args.slice(1) : args;
  if (!folder || !entries.length) {
    console.error('usage: make-sets.mjs <folder> <name>=<number>:<issue>[,...] ...');
    process.exit(2);
  }
  const here = dirname(fileURLToPath(import.meta.url));
  const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
  const PDFLib = require('pdf-lib');
  for (const entry of entries) {
    const [name, list] = entry.split('=');
    const sheets = (list || '').split(',').map((item) => {
      const [number, issue, notes] = item.split(':');
      return { number, title: `${number || 'UNNUMBERED'} DRAWING`, issue: issue || 'ISSUE', notes: notes ? notes.split(';') : [] };
    });
    const file = join(folder, name);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, await drawingPdf(PDFLib, sheets, { markups: every ? sheets.map((_, i) => i) : [0] }));
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) await main(process.argv.slice(2));

// Drawings with a drawing index on their cover sheet: a table of sheet numbers, titles, revision marks
// and dates at the cover's top left, under a header line, each cell drawn as its own text.
//
//   node tests/support/make-index.mjs <out.pdf>
//
// writes INDEX4: a cover G-001 whose index lists G-001, A-101, A-102 and A-201, followed by the sheets
// and A-102 (out of index order); the file's page labels are "G001", "A 201", "a101" and
// "A-102", which the index names loosely or exactly.
//
//   node tests/support/make-index.mjs --set <folder>
//
// writes a set of three one-sheet files, 0-COVER.pdf (G-001, whose index lists G-001, A-102 and A-101),
// A.pdf and B.pdf, each labelled with its number.
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const INDEX4_ROWS = [
  ['G-001', 'COVER SHEET AND DRAWING INDEX', '1', '2026-03-02'],
  ['A-101', 'FIRST FLOOR PLAN', '2', '2026-03-02'],
  ['A-102', 'SECOND FLOOR PLAN', '1', '2026-01-15'],
  ['A-201', 'BUILDING ELEVATIONS', '1', '2026-01-15'],
];

// One PDF: `sheets` is a list of { number, title, index? (rows [number, title, rev, date]) }; `labels`
// the page labels to write (none without).
export async function indexPdf(PDFLib, sheets, { labels = null, size = [1224, 792] } = {}) {
  const { PDFDocument, StandardFonts, PDFName, PDFHexString } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  const [w, h] = size;
  for (const sheet of sheets) {
    const page = doc.addPage(size);
    if (sheet.index) {
      page.drawText('DRAWING INDEX', { x: 60, y: h - 90, size: 16, font: bold });
      let y = h - 120;
      const columns = [60, 150, 460, 510];
      ['SHEET NO.', 'SHEET TITLE', 'REV', 'DATE'].forEach((head, k) => page.drawText(head, { x: columns[k], y, size: 9, font: bold }));
      for (const row of sheet.index) {
        y -= 18;
        row.forEach((cell, k) => page.drawText(cell, { x: columns[k], y, size: 10, font }));
      }
    } else {
      page.drawText('GENERAL NOTES: VERIFY ALL DIMENSIONS ON SITE', { x: 36, y: h - 48, size: 9, font });
    }
    page.drawRectangle({ x: w - 300, y: 24, width: 276, height: 120, borderWidth: 1 });
    page.drawText(sheet.title || 'DRAWING', { x: w - 288, y: 118, size: 12, font });
    if (sheet.number) page.drawText(sheet.number, { x: w - 288, y: 40, size: 36, font });
  }
  if (labels) {
    const nums = [];
    labels.forEach((label, i) => nums.push(i, doc.context.obj({ P: PDFHexString.fromText(label) })));
    doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: nums }));
  }
  return doc.save({ useObjectStreams: false });
}

// INDEX4 as described above.
export function index4(PDFLib) {
  const [cover, a101, a102, a201] = INDEX4_ROWS;
  return indexPdf(PDFLib, [
    { number: cover[0], title: cover[1], index: INDEX4_ROWS },
    { number: a201[0], title: a201[1] },
    { number: a101[0], title: a101[1] },
    { number: a102[0], title: a102[1] },
  ], { labels: ['G001', 'A 201', 'a101', 'A-102'] });
}

// The set of three files as described above: { name: bytes }.
export async function indexSet(PDFLib) {
  const [cover, a101, a102] = INDEX4_ROWS;
  return {
    '0-COVER.pdf': await indexPdf(PDFLib, [{ number: cover[0], title: cover[1], index: [cover, a102, a101] }], { labels: [cover[0]] }),
    'A.pdf': await indexPdf(PDFLib, [{ number: a101[0], title: a101[1] }], { labels: [a101[0]] }),
    'B.pdf': await indexPdf(PDFLib, [{ number: a102[0], title: a102[1] }], { labels: [a102[0]] }),
  };
}

async function main(args) {
  const here = dirname(fileURLToPath(import.meta.url));
  const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
  const PDFLib = require('pdf-lib');
  if (args[0] === '--set' && args[1]) {
    mkdirSync(args[1], { recursive: true });
    for (const [name, bytes] of Object.entries(await indexSet(PDFLib))) writeFileSync(join(args[1], name), bytes);
    return;
  }
  if (!args[0]) {
    console.error('usage: make-index.mjs <out.pdf> | --set <folder>');
    process.exit(2);
  }
  mkdirSync(dirname(args[0]), { recursive: true });
  writeFileSync(args[0], await index4(PDFLib));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) await main(process.argv.slice(2));

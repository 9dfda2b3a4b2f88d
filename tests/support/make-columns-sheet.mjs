// Writes a one-sheet drawing (792 × 612 points) whose document defines three custom columns: "Cost"
// (a number in dollars), "Trade" (a choice) and "Total" (a formula: the area times the cost).
//   node tests/support/make-columns-sheet.mjs <out.pdf>
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, PDFName, PDFHexString, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-columns-sheet.mjs <out.pdf>');
  process.exit(2);
}
const columns = [
  { key: 'cost', name: 'Cost', type: 'number', unit: '$' },
  { key: 'trade', name: 'Trade', type: 'choice', options: ['Electrical', 'Plumbing'] },
  { key: 'total', name: 'Total', type: 'formula', formula: 'area * [Cost]', unit: '$', decimals: 2 },
];
const doc = await PDFDocument.create();
const page = doc.addPage([792, 612]);
page.drawRectangle({ x: 100, y: 100, width: 180, height: 144, borderColor: rgb(0, 0, 0), borderWidth: 2 });
doc.catalog.set(PDFName.of('QuovaColumns'), PDFHexString.fromText(JSON.stringify(columns)));
writeFileSync(out, await doc.save({ useObjectStreams: false }));

// A drawing set whose files carry their sheet numbers as page labels (the label of the first sheet is
// what renaming a set from its sheets reads):
//
//   node tests/support/make-labelled-set.mjs <folder> <name>=<label>[:<title>] ...
//
// writes one two-sheet PDF per name (subfolders in a name are created); a name without "=" gets no
// labels. Each file's first sheet carries one markup.
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { drawingPdf } from './make-sets.mjs';

const [folder, ...entries] = process.argv.slice(2);
if (!folder || !entries.length) {
  console.error('usage: make-labelled-set.mjs <folder> <name>=<label>[:<title>] ...');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const PDFLib = require('pdf-lib');
const { PDFDocument, PDFName, PDFString } = PDFLib;
for (const entry of entries) {
  const [name, spec] = entry.split('=');
  const [label, title] = (spec || '').split(':');
  const bytes = await drawingPdf(PDFLib, [{ number: label, title }, { number: '', title }]);
  const doc = await PDFDocument.load(bytes);
  if (label) {
    const prefix = doc.context.obj({ P: PDFString.of(label) });
    doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: [0, prefix] }));
  }
  const file = join(folder, name);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, await doc.save({ useObjectStreams: false }));
}

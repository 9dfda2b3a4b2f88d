// Labels a PDF's sheets with their numbers, as the sheets list's labels name them:
//   node label-sheets.mjs FILE NUMBER...   (the first number for the first sheet, and so on)
import { createRequire } from 'module';
import { readFileSync, writeFileSync } from 'fs';
import { dirname, join } from 'path';
import { fileURLToPath } from 'url';

const require = createRequire(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'engine', 'package.json'));
const lib = require('pdf-lib');
const [file, ...numbers] = process.argv.slice(2);
if (!file || !numbers.length) {
  console.error('usage: label-sheets.mjs FILE NUMBER...');
  process.exit(2);
}
const doc = await lib.PDFDocument.load(readFileSync(file));
const nums = numbers.flatMap((n, i) => [i, doc.context.obj({ P: lib.PDFHexString.fromText(n) })]);
doc.catalog.set(lib.PDFName.of('PageLabels'), doc.context.obj({ Nums: doc.context.obj(nums) }));
writeFileSync(file, await doc.save({ useObjectStreams: false }));

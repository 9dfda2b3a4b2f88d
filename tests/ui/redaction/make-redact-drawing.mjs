// A drawing for the redaction window tests: one landscape sheet with the word SECRET beside the word
// KEEP in 36 pt Helvetica on the line y = 400 (SECRET from x = 100, KEEP from x = 320) and a line that
// crosses the sheet. With --picture it also holds a red picture of 40 × 20 pixels drawn over
// x 60–300, y 300–380 (under the text, above the line's start). With --embedded the words are in DejaVu
// Sans, embedded whole (Debian's fonts-dejavu-core), instead of Helvetica.
//
//   node tests/ui/redaction/make-redact-drawing.mjs <out.pdf> [--picture] [--embedded]
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, PDFName, rgb } = require('pdf-lib');

const out = process.argv[2];
if (!out) {
  console.error('usage: make-redact-drawing.mjs <out.pdf>');
  process.exit(2);
}
const doc = await PDFDocument.create();
let font;
if (process.argv.includes('--embedded')) {
  doc.registerFontkit(require('@pdf-lib/fontkit'));
  font = await doc.embedFont(readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'), { subset: false });
} else {
  font = await doc.embedFont(StandardFonts.Helvetica);
}
const page = doc.addPage([792, 612]);
page.drawText('SECRET', { x: 100, y: 400, size: 36, font });
page.drawText('KEEP', { x: 320, y: 400, size: 36, font });
page.drawLine({ start: { x: 60, y: 200 }, end: { x: 700, y: 480 }, thickness: 2, color: rgb(0.15, 0.2, 0.35) });
if (process.argv.includes('--picture')) {
  const ctx = doc.context;
  const red = new Uint8Array(40 * 20 * 3);
  for (let k = 0; k < red.length; k += 3) red[k] = 230;
  const image = ctx.register(ctx.flateStream(red, { Type: 'XObject', Subtype: 'Image', Width: 40, Height: 20, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }));
  page.node.normalize();
  page.node.Resources().set(PDFName.of('XObject'), ctx.obj({ Red: image }));
  page.node.addContentStream(ctx.register(ctx.flateStream(new TextEncoder().encode('q 240 0 0 80 60 300 cm /Red Do Q\n'))));
}
writeFileSync(out, await doc.save({ useObjectStreams: false }));

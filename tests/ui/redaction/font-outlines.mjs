// Which letters the font program embedded in a drawing made with make-redact-drawing.mjs --embedded
// still draws: one line "L:1" (an outline) or "L:0" (none) a letter asked for. The letters' glyphs are
// DejaVu Sans's own numbers, which the drawing's codes and its redacted copies keep.
//
//   node tests/ui/redaction/font-outlines.mjs <drawing.pdf> <letters>
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', '..', 'engine', 'package.json'));
const { PDFDocument, PDFDict, PDFName, decodePDFRawStream } = require('pdf-lib');
const fontkit = require('@pdf-lib/fontkit');

const [file, letters] = process.argv.slice(2);
if (!file || !letters) {
  console.error('usage: font-outlines.mjs <drawing.pdf> <letters>');
  process.exit(2);
}
const pdf = await PDFDocument.load(readFileSync(file), { updateMetadata: false });
let program = null;
for (const [, o] of pdf.context.enumerateIndirectObjects()) {
  const stream = o instanceof PDFDict && o.lookup(PDFName.of('Type'))?.asString?.() === '/FontDescriptor' ? o.lookup(PDFName.of('FontFile2')) : null;
  if (stream) program = fontkit.create(Buffer.from(decodePDFRawStream(stream).decode()));
}
if (!program) {
  console.error('no embedded TrueType program');
  process.exit(1);
}
const dejavu = fontkit.create(readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'));
for (const letter of letters) {
  const gid = dejavu.glyphForCodePoint(letter.codePointAt(0)).id;
  const drawn = gid < program.numGlyphs && program.getGlyph(gid).path.commands.length > 0;
  console.log(`${letter}:${drawn ? 1 : 0}`);
}

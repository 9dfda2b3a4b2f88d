// Writes src/core/standardFontWidths.mjs: the advance of every character the twelve standard fonts
// encode (their standard encoding, as pdf-lib's metrics give it), in thousandths of the size, so that
// the engine places a run's letters without loading pdf-lib. Run again when pdf-lib is updated:
// `node tools/writeStandardFontWidths.mjs` (the engine's tests check the table against pdf-lib).
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { STANDARD_FONTS } from '../src/core/letterPlaces.mjs';

const require = createRequire(import.meta.url);
const { StandardFontEmbedder } = require('pdf-lib');

export function widthsOf(font) {
  const embedder = StandardFontEmbedder.for(font);
  let chars = '';
  const widths = [];
  for (let cp = 0; cp < 0x10000; cp++) {
    if (cp >= 0xd800 && cp < 0xe000) continue;
    if (!embedder.encoding.canEncodeUnicodeCodePoint(cp)) continue;
    const char = String.fromCodePoint(cp);
    chars += char;
    widths.push(embedder.widthOfTextAtSize(char, 1000));
  }
  return [chars, widths];
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const lines = STANDARD_FONTS.map((font) => `  ${JSON.stringify(font)}: ${JSON.stringify(widthsOf(font))},`);
  const text = `// Made by tools/writeStandardFontWidths.mjs from pdf-lib's metrics: for each standard font, the characters
// it encodes and their advances in thousandths of the size. Not edited by hand.
export const STANDARD_FONT_WIDTHS = {
${lines.join('\n')}
};
`;
  writeFileSync(new URL('../src/core/standardFontWidths.mjs', import.meta.url), text);
}

// Where the letters of a run of a sheet's text are drawn along it. pdf.js gives a run's whole width
// only; the sheet draws each letter at its font's own width, so a box or a selection that splits the
// width evenly parts from the letters. Used by the text hits' boxes, the sheet references' boxes and the
// text a band marks up.

import { STANDARD_FONT_WIDTHS } from './standardFontWidths.mjs';

// The standard fonts whose widths a run's characters may be drawn with (a font a drawing does not embed
// is drawn with these widths).
export const STANDARD_FONTS = [
  'Helvetica', 'Helvetica-Bold', 'Helvetica-Oblique', 'Helvetica-BoldOblique',
  'Times-Roman', 'Times-Bold', 'Times-Italic', 'Times-BoldItalic',
  'Courier', 'Courier-Bold', 'Courier-Oblique', 'Courier-BoldOblique',
];

// Where each character of a run ({ str, width, transform } as pdf.js gives it) begins along it:
// `glyphWidth(char, font)` gives a character's advance in a standard font in thousandths of the size
// (NaN when the font has no such character). The run's characters share its width in proportion to
// their widths in the standard font whose width for the whole run comes nearest to it, which is the font
// a drawing that does not embed its font is drawn with. Answers positions 0 … width (one more than the
// characters), evenly spaced without `glyphWidth` or a run of one character.
export function runAdvances(item, glyphWidth) {
  const chars = item.str.length;
  const width = Number(item.width) || 0;
  const even = () => Array.from({ length: chars + 1 }, (_, k) => (width * k) / Math.max(1, chars));
  if (!glyphWidth || chars < 2 || !(width > 0)) return even();
  const t = item.transform || [1, 0, 0, 1, 0, 0];
  const size = Math.hypot(t[0], t[1]) || 1;
  let best = null;
  for (const font of STANDARD_FONTS) {
    const widths = [];
    for (let k = 0; k < chars; k++) widths.push(glyphWidth(item.str[k], font));
    if (!widths.every((w) => Number.isFinite(w) && w >= 0)) continue;
    const total = widths.reduce((a, b) => a + b, 0);
    if (!(total > 0)) continue;
    const miss = Math.abs((total * size) / 1000 - width);
    if (!best || miss < best.miss) best = { widths, total, miss };
  }
  if (!best) return even();
  const out = [0];
  let at = 0;
  for (const w of best.widths) out.push(((at += w) / best.total) * width);
  return out;
}

// `glyphWidth` for runAdvances: a character's advance in a standard font, in thousandths of the size
// (NaN where the font does not encode it), from pdf-lib's metrics as tools/writeStandardFontWidths.mjs wrote
// them down, so that no letter waits for pdf-lib to load.
const tables = new Map();
export function standardGlyphWidth(char, font) {
  let table = tables.get(font);
  if (!table) {
    const [chars, widths] = STANDARD_FONT_WIDTHS[font] || ['', []];
    table = new Map([...chars].map((c, k) => [c, widths[k]]));
    tables.set(font, table);
  }
  const w = table.get(char);
  return w === undefined ? NaN : w;
}

// The text of a sheet as pdf.js reads it, put together in lines, and the box around a run of a line's
// characters in the page's coordinates: what the sheet references and the search read.

import * as G from '../geometry/geometry.mjs';

// The pdf.js text items of one page as lines: { text, at } where at[k] locates character k of the text
// ({ item, offset }) or is null for a space put between two items.
export function textLines(items) {
  const lines = [];
  let line = null;
  let last = null;
  const frame = (item) => {
    const t = item.transform || [1, 0, 0, 1, 0, 0];
    const scale = Math.hypot(t[0], t[1]) || 1;
    return { t, u: [t[0] / scale, t[1] / scale], size: Number(item.height) || Math.hypot(t[2], t[3]) || scale };
  };
  for (const item of items || []) {
    if (typeof item?.str !== 'string') continue;
    const f = frame(item);
    let joins = false;
    let gap = 0;
    if (line && last && !last.item.hasEOL) {
      // The same direction, on the same baseline, going on to the right.
      const [ux, uy] = last.f.u;
      const dx = f.t[4] - last.end[0];
      const dy = f.t[5] - last.end[1];
      const along = dx * ux + dy * uy;
      const across = -dx * uy + dy * ux;
      const sameDirection = Math.abs(f.u[0] - ux) < 1e-3 && Math.abs(f.u[1] - uy) < 1e-3;
      joins = sameDirection && Math.abs(across) <= last.f.size / 2 && along > -last.f.size / 2 && along < last.f.size * 3;
      gap = along;
    }
    if (!joins) {
      line = { text: '', at: [] };
      lines.push(line);
    } else if (gap > last.f.size * 0.15 && !/\s$/.test(line.text) && !/^\s/.test(item.str)) {
      line.text += ' ';
      line.at.push(null);
    }
    for (let k = 0; k < item.str.length; k++) {
      line.text += item.str[k];
      line.at.push({ item, offset: k });
    }
    const width = Number(item.width) || 0;
    last = { item, f, end: [f.t[4] + f.u[0] * width, f.t[5] + f.u[1] * width] };
  }
  return lines.filter((l) => l.text.trim());
}

// The standard fonts whose widths a run's characters may be drawn with (a font a drawing does not embed
// is drawn with these widths).
const STANDARD_FONTS = [
  'Helvetica', 'Helvetica-Bold', 'Helvetica-Oblique', 'Helvetica-BoldOblique',
  'Times-Roman', 'Times-Bold', 'Times-Italic', 'Times-BoldItalic',
  'Courier', 'Courier-Bold', 'Courier-Oblique', 'Courier-BoldOblique',
];

// Where each character of a run begins along it, as the sheet draws it: `glyphWidth(char, font)` gives a
// character's advance in a standard font in thousandths of the size (NaN when the font has no such
// character). pdf.js gives a run's whole width only; the run's characters share it in proportion to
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

// The box around characters [from, to) of a line, in the page's coordinates; `glyphWidth` as
// runAdvances has it.
export function boxOf(line, from, to, glyphWidth = null) {
  let box = null;
  const advances = new Map();
  for (let k = from; k < to; k++) {
    const at = line.at[k];
    if (!at) continue;
    const { item, offset } = at;
    const t = item.transform || [1, 0, 0, 1, 0, 0];
    const scale = Math.hypot(t[0], t[1]) || 1;
    const u = [t[0] / scale, t[1] / scale];
    const v = [-u[1], u[0]];
    const size = Number(item.height) || Math.hypot(t[2], t[3]) || scale;
    if (!advances.has(item)) advances.set(item, runAdvances(item, glyphWidth));
    const along = advances.get(item);
    for (const s of [along[offset], along[offset + 1]]) {
      for (const h of [-0.25 * size, 0.95 * size]) {
        const x = t[4] + u[0] * s + v[0] * h;
        const y = t[5] + u[1] * s + v[1] * h;
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
      }
    }
  }
  return box && box.map(G.round2);
}

// `glyphWidth` for runAdvances and boxOf from pdf-lib's metrics of the standard fonts.
export function standardGlyphWidths(lib) {
  const fonts = new Map();
  const cache = new Map();
  return (char, font) => {
    const key = `${font}\u0000${char}`;
    if (cache.has(key)) return cache.get(key);
    if (!fonts.has(font)) fonts.set(font, lib.StandardFontEmbedder.for(font));
    const embedder = fonts.get(font);
    let w = NaN;
    try {
      if (embedder.encoding.canEncodeUnicodeCodePoint(char.codePointAt(0))) w = embedder.widthOfTextAtSize(char, 1000);
    } catch { w = NaN; }
    cache.set(key, w);
    return w;
  };
}

// The text of a sheet as pdf.js reads it, put together in lines, and the box around a run of a line's
// characters in the page's coordinates: what the sheet references and the search read.

import * as G from '../geometry/geometry.mjs';
import { runAdvances } from '../core/letterPlaces.mjs';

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

// The box around characters [from, to) of a line, in the page's coordinates; `glyphWidth` as
// runAdvances (core/letterPlaces.mjs) has it.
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

// One stamp on many sheets, and stamps filled in again. Each sheet chosen gets its own copy of a stamp
// (the stamp markup selected on the drawing, or a library or own stamp entry): an ordinary stamp markup
// whose fields are filled for that sheet (its name and number among them), at the selected stamp's
// place or in a corner or the middle of the sheet. All the copies are one undo step.

import { isObject } from '../core/bridge.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { libs } from '../core/libs.mjs';
import { round2 } from '../geometry/geometry.mjs';
import { stampSize } from '../geometry/stampShape.mjs';
import { fieldValues, filledLines } from './stamps.mjs';

export const STAMP_ALL_POSITIONS = ['same', 'bottomRight', 'bottomLeft', 'topRight', 'topLeft', 'centre'];

// The rectangle of a stamp w × h on a sheet W × H at `position`, `margin` points from the edges; `same`
// keeps the rectangle `at` (a position "same" without one goes bottom right).
export function stampAllRect(position, margin, [w, h], [W, H], at) {
  if (position === 'same' && Array.isArray(at)) return at.map(round2);
  const m = Number.isFinite(margin) ? margin : 36;
  let x0;
  let y0;
  switch (position) {
    case 'bottomLeft': x0 = m; y0 = m; break;
    case 'topRight': x0 = W - m - w; y0 = H - m - h; break;
    case 'topLeft': x0 = m; y0 = H - m - h; break;
    case 'centre': x0 = (W - w) / 2; y0 = (H - h) / 2; break;
    default: x0 = W - m - w; y0 = m;
  }
  return [x0, y0, x0 + w, y0 + h].map(round2);
}

export function install(ctx) {
  let measure = null;
  const measurer = async () => {
    if (!measure) measure = helveticaMeasure(await libs.pdfLib()).measure;
    return measure;
  };
  const sheetLabel = (page) => {
    const rec = ctx.pageRecord(page) || {};
    return typeof rec.label === 'string' && rec.label ? rec.label : `Sheet ${page + 1}`;
  };
  const sheetSize = (page) => {
    const rec = ctx.pageRecord(page) || {};
    return [Number.isFinite(rec.width) ? rec.width : 612, Number.isFinite(rec.height) ? rec.height : 792];
  };
  // The stamp's lines and size with its fields filled for `page`.
  async function filledFor(stamp, page) {
    const values = fieldValues(ctx.now(), ctx.author, ctx.documentName || '', sheetLabel(page), page);
    const lines = filledLines(stamp, values);
    const title = typeof stamp.title === 'string' ? stamp.title : '';
    return { title, lines, size: stampSize(title, lines, await measurer()) };
  }

  return {
    calls: {
      // Adds a copy of `source` ({ id } of a stamp markup, or { entry } of a stamp tool entry) to each
      // sheet of options.pages (all sheets when absent); the selected stamp's own sheet is skipped. JSON
      // text of { added, reason? }.
      async stampToSheets(source, options) {
        ctx.document.requireEditable();
        const n = ctx.model.pages.length;
        let stamp;
        let style;
        let subject;
        let from = null;
        if (isObject(source) && typeof source.id === 'string') {
          from = ctx.model.markups.find((m) => m.id === source.id && m.type === 'stamp');
          if (!from) throw new Error('The selected stamp is no longer on the drawing.');
          stamp = isObject(from.stamp) ? from.stamp : { title: from.subject || 'Stamp' };
          style = from.style;
          subject = from.subject;
        } else if (isObject(source) && isObject(source.entry) && isObject(source.entry.preset) && isObject(source.entry.preset.stamp)) {
          stamp = source.entry.preset.stamp;
          style = source.entry.style;
          subject = source.entry.preset.subject;
        } else {
          throw new Error('stampToSheets needs a stamp: a stamp markup or a stamp entry.');
        }
        const o = isObject(options) ? options : {};
        const wanted = Array.isArray(o.pages) ? o.pages : ctx.model.pages.map((p, i) => i);
        const pages = [...new Set(wanted.filter((i) => Number.isInteger(i) && i >= 0 && i < n))].sort((a, b) => a - b)
          .filter((i) => !from || i !== from.page);
        if (!pages.length) return JSON.stringify({ added: 0, reason: from ? 'The selected stamp\'s own sheet is the only one chosen.' : 'No sheet was chosen.' });
        const position = STAMP_ALL_POSITIONS.includes(o.position) ? o.position : 'bottomRight';
        const records = [];
        for (const page of pages) {
          const { title, lines, size } = await filledFor(stamp, page);
          const at = from && position === 'same' ? from.geometry?.rect : null;
          const rect = stampAllRect(position === 'same' && !at ? 'bottomRight' : position, o.margin, size, sheetSize(page), at);
          records.push(ctx.newRecord('stamp', page, { rect }, {
            subject: typeof subject === 'string' && subject ? subject : 'Stamp',
            contents: [title, ...lines].filter(Boolean).join('\n'),
            stamp: { ...stamp },
            stampLines: lines,
            ...(isObject(style) ? { style: { ...style } } : {}),
          }));
        }
        ctx.commit(records, [], 'Apply Stamp to Every Sheet');
        return JSON.stringify({ added: records.length });
      },
      // Fills the selected stamps' fields in again, now (one undo step); answers how many.
      async restamp() {
        ctx.document.requireEditable();
        const chosen = new Set(ctx.selection);
        const puts = [];
        for (const m of ctx.model.markups) {
          if (!chosen.has(m.id) || m.type !== 'stamp' || m.locked || !isObject(m.stamp)) continue;
          const { title, lines } = await filledFor(m.stamp, m.page);
          puts.push(ctx.derive(ctx.touched({ ...m, stampLines: lines, contents: [title, ...lines].filter(Boolean).join('\n') })));
        }
        if (puts.length) ctx.commit(puts, [], 'Update Fields');
        return puts.length;
      },
    },
    messages: [],
  };
}

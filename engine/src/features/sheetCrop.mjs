// Sheets cropped: the crop box of each sheet set from margins trimmed off what it shows, from a size
// centred on it, or removed. Margins are as the sheet reads (its top is the edge shown at the top,
// whatever its turn). The crop tool's rectangle is turned into such margins by cropMargins. Each crop
// is one undo step, told with the "pages" message (reason "crop").

import { isObject } from '../core/bridge.mjs';
import { normRect } from '../geometry/geometry.mjs';
import { rebuildSheets } from '../pdf/sheetRebuild.mjs';

const cropTurn = (rotate) => ((Math.round(Number(rotate) || 0) % 360) + 360) % 360;

// Which edge of the unturned box [x0, y0, x1, y1] (index 0 … 3) shows as the sheet's top, bottom, left
// and right at each turn (the page turned clockwise as shown).
const CROP_EDGES = {
  0: { top: 3, bottom: 1, left: 0, right: 2 },
  90: { top: 0, bottom: 2, left: 1, right: 3 },
  180: { top: 1, bottom: 3, left: 2, right: 0 },
  270: { top: 2, bottom: 0, left: 3, right: 1 },
};
const cropEdgesOf = (rotate) => CROP_EDGES[Math.round(cropTurn(rotate) / 90) * 90 % 360];

// The margins as the sheet reads that the rectangle `rect` leaves of the visible box `box` (both in
// the page's own space): the parts of the box outside the rectangle, none below 0.
export function marginsOfRect(box, rotate, rect) {
  const b = normRect(box);
  const r = normRect(rect);
  const edges = cropEdgesOf(rotate);
  // How far each of the rectangle's edges lies inside the box's same edge.
  const inside = [r[0] - b[0], r[1] - b[1], b[2] - r[2], b[3] - r[3]].map((v) => Math.max(0, Math.round(v * 100) / 100));
  return { top: inside[edges.top], bottom: inside[edges.bottom], left: inside[edges.left], right: inside[edges.right] };
}

// The crop box of a sheet whose visible box is `box` (media box `media`) under `spec` ({ margins },
// { size: [w, h] } as the sheet reads, centred on what it shows, or { reset: true }): [x0, y0, x1, y1],
// or null for no crop box. A spec that leaves nothing of the sheet throws with `name` in its sentence.
export function croppedBox(box, media, rotate, spec, name) {
  if (!isObject(spec)) throw new Error('cropPages needs a crop: margins, a size or reset.');
  if (spec.reset === true) return null;
  const b = normRect(box);
  const nothing = () => new Error(`${Array.isArray(spec.size) ? 'The size leaves' : 'The margins leave'} nothing of sheet ${name}.`);
  const num = (v) => (Number.isFinite(v) ? v : NaN);
  let out;
  if (isObject(spec.margins)) {
    const m = spec.margins;
    const edges = cropEdgesOf(rotate);
    const by = [0, 0, 0, 0];
    for (const key of ['top', 'bottom', 'left', 'right']) {
      const v = m[key] === undefined ? 0 : num(m[key]);
      if (Number.isNaN(v)) throw new Error(`The ${key} margin must be a number.`);
      by[edges[key]] = v;
    }
    out = [b[0] + by[0], b[1] + by[1], b[2] - by[2], b[3] - by[3]];
  } else if (Array.isArray(spec.size) && spec.size.length === 2) {
    const [w, h] = spec.size.map(num);
    if (Number.isNaN(w) || Number.isNaN(h)) throw new Error('The crop size must be two numbers.');
    const quarter = cropTurn(rotate) % 180 !== 0;
    const [ow, oh] = quarter ? [h, w] : [w, h];
    const cx = (b[0] + b[2]) / 2;
    const cy = (b[1] + b[3]) / 2;
    out = [cx - ow / 2, cy - oh / 2, cx + ow / 2, cy + oh / 2];
  } else {
    throw new Error('cropPages needs a crop: margins, a size or reset.');
  }
  // What is left is also kept within the paper.
  const m = normRect(media);
  out = [Math.max(out[0], m[0]), Math.max(out[1], m[1]), Math.min(out[2], m[2]), Math.min(out[3], m[3])];
  if (!(out[2] - out[0] >= 1 && out[3] - out[1] >= 1)) throw nothing();
  return out.map((v) => Math.round(v * 1000) / 1000);
}

export function install(ctx) {
  const { model } = ctx;
  // Each page's visible box and turn as pdf.js read them, in the file's page order.
  let boxes = [];
  ctx.on('reset', () => { boxes = []; });
  ctx.on('opened', async ({ pdf, current }) => {
    const read = [];
    try {
      for (let k = 0; k < pdf.numPages; k++) {
        const page = await pdf.getPage(k + 1);
        read.push({ view: [...page.view], rotate: page.rotate || 0 });
      }
    } catch {
      return;
    }
    if (current()) boxes = read;
  });

  return {
    calls: {
      // JSON text of { top, bottom, left, right }: the margins in points that the rectangle `rect`
      // (the page's own space, as the crop tool gives it) leaves on sheet `page`.
      cropMargins(page, rect) {
        ctx.document.requireOpen();
        if (!Number.isInteger(page) || page < 0 || page >= model.pages.length) throw new Error(`There is no sheet ${page}.`);
        if (!Array.isArray(rect) || rect.length !== 4 || !rect.every(Number.isFinite)) throw new Error('cropMargins needs a rectangle [x0, y0, x1, y1].');
        const at = boxes[ctx.document.pdfPage(page)];
        if (!at) throw new Error('The sheet has not been read yet.');
        return JSON.stringify(marginsOfRect(at.view, at.rotate, rect));
      },
      // Sets the crop box of the sheets `pages` (indexes, or 'all') by `spec`; one undo step. JSON text
      // of { cropped }.
      async cropPages(pages, spec) {
        ctx.document.requireEditable();
        const gen = ctx.document.generation;
        await ctx.document.loaded;
        if (gen !== ctx.document.generation) throw new Error('Another document was opened.');
        const n = model.pages.length;
        const list = pages === 'all' ? model.pages.map((p, i) => i)
          : [...new Set((Array.isArray(pages) ? pages : []).filter((i) => Number.isInteger(i) && i >= 0 && i < n))].sort((a, b) => a - b);
        if (!list.length) throw new Error('cropPages needs the sheets to crop.');
        // Every sheet's box is worked out before anything changes: one that is refused changes none.
        const order = model.pages.map((p, i) => i);
        const current = ctx.view.current();
        await rebuildSheets(ctx, 'Crop Pages', (pdf, lib) => {
          const all = pdf.getPages();
          const planned = list.map((i) => {
            const page = all[i];
            const c = page.getCropBox();
            const mb = page.getMediaBox();
            const media = [mb.x, mb.y, mb.x + mb.width, mb.y + mb.height];
            return croppedBox([c.x, c.y, c.x + c.width, c.y + c.height], media, page.getRotation().angle, spec, i + 1);
          });
          const changed = [];
          for (const [k, i] of list.entries()) {
            const page = all[i];
            const box = planned[k];
            if (box === null) page.node.delete(lib.PDFName.of('CropBox'));
            else page.setCropBox(box[0], box[1], box[2] - box[0], box[3] - box[1]);
            changed.push(page.ref);
          }
          return changed;
        }, { order, current, reason: 'crop', resized: list, undoOrder: order, undoReason: 'crop', undoResized: list });
        return JSON.stringify({ cropped: list.length });
      },
    },
    messages: ['cropDrawn', 'cropCancelled'],
  };
}

// Where the selected markups sit: their bounding box on the sheet, in points from the sheet's top left
// corner, and its size in the units of the scale each markup is measured in.

import * as G from '../geometry.mjs';
import * as M from '../measure.mjs';

export function install(ctx) {
  const { model } = ctx;

  // The box around the markups of `ids` (those that exist): { x, y, w, h, locked, scaled }, or null.
  function selectionGeometry(ids) {
    const records = (Array.isArray(ids) ? ids : []).map((id) => model.get(id)).filter(Boolean);
    let box = null;
    for (const r of records) {
      const b = G.bbox(r.geometry);
      if (!b) continue;
      box = box ? G.unionRect(box, b) : b;
    }
    if (!box) return null;
    const first = records[0];
    const height = Number(model.pages[first.page]?.height) || 0;
    const x = box[0];
    const y = height ? height - box[3] : box[1];
    const w = box[2] - box[0];
    const h = box[3] - box[1];
    const scale = M.scaleFrom(JSON.parse(ctx.api.markupScale(first.id))) || M.PAPER_SCALE;
    const length = (v) => M.formatLength(v * scale.perPoint, scale);
    return {
      x, y, w, h,
      locked: records.some((r) => r.locked === true),
      scale: scale.name,
      scaled: { x: length(x), y: length(y), w: length(w), h: length(h) },
    };
  }

  return {
    calls: {
      selectionGeometry(ids) {
        ctx.document.requireOpen();
        return JSON.stringify(selectionGeometry(ids));
      },
    },
    messages: [],
  };
}

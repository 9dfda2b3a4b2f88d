// Where the selected markups sit: their bounding box on the sheet, in points from the sheet's top left
// corner, and its size in the units of the scale each markup is measured in; and moving or sizing that
// box from a typed value.

import * as G from '../geometry/geometry.mjs';
import * as M from '../markup/measure.mjs';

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

  // Sets one of x, y, w, h of the box around `ids` from typed text: the markups move, or are scaled
  // about the box's top left corner, as one. Answers "" when done, or why the value was refused.
  function setSelectionGeometry(change, ids) {
    const keys = isObjectLike(change) ? Object.keys(change).filter((k) => ['x', 'y', 'w', 'h'].includes(k)) : [];
    if (keys.length !== 1) return 'Give one of x, y, w or h.';
    const key = keys[0];
    const records = (Array.isArray(ids) ? ids : []).map((id) => model.get(id)).filter((r) => r && G.bbox(r.geometry));
    if (!records.length) return 'Nothing is selected.';
    if (records.some((r) => r.locked === true)) return 'A selected markup is locked.';
    const geo = selectionGeometry(records.map((r) => r.id));
    const scale = M.scaleFrom(JSON.parse(ctx.api.markupScale(records[0].id))) || M.PAPER_SCALE;
    const value = parseLength(change[key], scale);
    if (value === null) return `"${String(change[key])}" is not a length.`;
    if ((key === 'w' || key === 'h') && !(value > 0)) return 'A size must be more than zero.';
    const height = Number(model.pages[records[0].page]?.height) || 0;
    // The box in the sheet's own coordinates (y upwards).
    const top = height ? height - geo.y : geo.y + geo.h;
    const from = [geo.x, top - geo.h, geo.x + geo.w, top];
    let to = [...from];
    if (key === 'x') to = [value, from[1], value + geo.w, from[3]];
    if (key === 'y') { const t = height ? height - value : value + geo.h; to = [from[0], t - geo.h, from[2], t]; }
    if (key === 'w') to = [from[0], from[1], from[0] + value, from[3]];
    if (key === 'h') to = [from[0], from[3] - value, from[2], from[3]];
    const puts = records.map((r) => ctx.derive(ctx.touched({ ...r, geometry: G.fitTo(r.geometry, from, to) })));
    ctx.commit(puts, [], key === 'x' || key === 'y' ? 'Move' : 'Resize');
    return '';
  }

  return {
    calls: {
      setSelectionGeometry(change, ids) {
        ctx.document.requireEditable();
        return setSelectionGeometry(change, ids);
      },
      selectionGeometry(ids) {
        ctx.document.requireOpen();
        return JSON.stringify(selectionGeometry(ids));
      },
    },
    messages: [],
  };
}

const isObjectLike = (v) => !!v && typeof v === 'object' && !Array.isArray(v);

const UNIT_WORDS = { in: 'in', inch: 'in', inches: 'in', '"': 'in', ft: 'ft', foot: 'ft', feet: 'ft', "'": 'ft', yd: 'yd', mm: 'mm', cm: 'cm', m: 'm', pt: 'pt' };

// A typed length in points: a plain number is points; a number with a unit ("3.5 m", "120 mm", "6 in")
// or feet and inches ("12'-6\"", "12' 6 1/2\"", "6\"") is a length in the sheet's scale. Null when unreadable.
export function parseLength(text, scale) {
  if (typeof text !== 'string' && typeof text !== 'number') return null;
  const s = String(text).trim();
  if (!s) return null;
  const number = '(\\d+(?:\\.\\d+)?|\\.\\d+)';
  if (new RegExp(`^-?${number}$`).test(s)) return Number(s);
  const world = (v, unit) => M.convert(v, unit, scale.worldUnit) / scale.perPoint;
  const feetInches = new RegExp(`^${number}\\s*'(?:\\s*-?\\s*${number}(?:\\s+(\\d+)/(\\d+))?\\s*"?)?$`).exec(s);
  if (feetInches) {
    const inches = (feetInches[2] ? Number(feetInches[2]) : 0) + (feetInches[3] ? Number(feetInches[3]) / Number(feetInches[4] || 1) : 0);
    if (feetInches[4] === '0') return null;
    return world(Number(feetInches[1]) + inches / 12, 'ft');
  }
  const inchesOnly = new RegExp(`^${number}(?:\\s+(\\d+)/(\\d+))?\\s*"$`).exec(s);
  if (inchesOnly) {
    if (inchesOnly[3] === '0') return null;
    return world(Number(inchesOnly[1]) + (inchesOnly[2] ? Number(inchesOnly[2]) / Number(inchesOnly[3]) : 0), 'in');
  }
  const withUnit = new RegExp(`^${number}\\s*([a-z]+)$`, 'i').exec(s);
  if (withUnit) {
    const unit = UNIT_WORDS[withUnit[2].toLowerCase()];
    if (!unit) return null;
    return world(Number(withUnit[1]), unit);
  }
  return null;
}

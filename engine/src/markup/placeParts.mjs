// A placed drawing or group from the tool chest ("place" entries): the markups it holds, its "parts",
// put down together so that the middle of their bounds lands where the sheet was clicked.

import { DRAW_TOOLS } from './toolCatalog.mjs';
import { bbox, geometryProblem, round2, translate, unionRect } from '../geometry/geometry.mjs';

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// What a part keeps of the markup it was made from.
const KEPT = ['subject', 'contents', 'label', 'layer'];

// The parts of a preset that can be drawn, as { type, geometry, style, ...kept }: a part of a drawing
// tool's type whose geometry holds together. Anything else in the list is left out.
export function usableParts(preset) {
  const parts = isObject(preset) && Array.isArray(preset.parts) ? preset.parts : [];
  const out = [];
  for (const part of parts) {
    if (!isObject(part) || typeof part.type !== 'string' || !(part.type in DRAW_TOOLS)) continue;
    if (!isObject(part.geometry) || geometryProblem(part.type, part.geometry)) continue;
    const box = bbox(part.geometry);
    if (!box || !box.every(Number.isFinite)) continue;
    const kept = { type: part.type, geometry: structuredClone(part.geometry), style: isObject(part.style) ? { ...part.style } : null };
    for (const key of KEPT) if (typeof part[key] === 'string') kept[key] = part[key];
    out.push(kept);
  }
  return out;
}

// The usable parts moved so that the middle of their joint bounds is at `point`.
export function placedAt(parts, point) {
  if (!parts.length) return [];
  const box = parts.map((p) => bbox(p.geometry)).reduce((a, b) => unionRect(a, b));
  const dx = round2(point[0] - (box[0] + box[2]) / 2);
  const dy = round2(point[1] - (box[1] + box[3]) / 2);
  return parts.map((p) => ({ ...p, geometry: translate(p.geometry, dx, dy) }));
}

// The click of the armed place tool on sheet `page`: the preset's parts become markups there, one undo
// step, kept together as a group when there are several, and selected. Nothing to place, or a drawing
// that can't take markups, is told in a "[place]" log line; the answer is the new ids, or null.
export function placeGroup(ctx, page, point, preset) {
  const refuse = (reason) => { ctx.post({ type: 'log', text: `[place] not placed: ${reason}` }); return null; };
  try {
    ctx.document.requireEditable();
  } catch (e) {
    return refuse(e.message);
  }
  const parts = placedAt(usableParts(preset), point);
  if (!parts.length) return refuse('the entry holds no markups that can be drawn');
  const group = parts.length > 1 ? `g-${ctx.newId()}` : undefined;
  const records = parts.map(({ type, geometry, style, ...kept }) => ctx.newRecord(type, page, geometry, {
    ...kept, ...(style ? { style } : {}), ...(group ? { group } : {}),
  }));
  ctx.commit(records, [], parts.length > 1 ? 'Place Group' : 'Place');
  ctx.select(records.map((r) => r.id));
  return records.map((r) => r.id);
}

// A revision tag as it is drawn: the revision's number inside a triangle, a circle or a hexagon that
// fills the tag's box. Both the stage and the written annotation draw it from the tag's record alone.

import { ellipsePath } from './shapePaths.mjs';

// The shapes a tag can take, in the order the shell offers them.
export const TAG_SHAPES = ['triangle', 'circle', 'hexagon'];
// The side of a new tag's box, in points.
export const TAG_SIZE = 24;

function outline(shape, [x1, y1, x2, y2]) {
  const cx = (x1 + x2) / 2;
  const cy = (y1 + y2) / 2;
  const rx = (x2 - x1) / 2;
  if (shape === 'circle') return ellipsePath([x1, y1, x2, y2]);
  if (shape === 'hexagon') {
    const q = rx / 2;
    return [['M', x1, cy], ['L', x1 + q, y2], ['L', x2 - q, y2], ['L', x2, cy], ['L', x2 - q, y1], ['L', x1 + q, y1], ['Z']];
  }
  return [['M', x1, y1], ['L', x2, y1], ['L', cx, y2], ['Z']];
}

// The tag's shape key: one of TAG_SHAPES, a triangle when it names none.
export function tagShape(rev) {
  const shape = rev && typeof rev === 'object' ? rev.shape : undefined;
  return TAG_SHAPES.includes(shape) ? shape : 'triangle';
}

// Paths and text runs (as geometry.shapeOf answers them) of the tag `record` in its box `rect`.
export function revisionTagShape(record, rect, measureText) {
  const st = record.style || {};
  const rev = record.rev && typeof record.rev === 'object' ? record.rev : {};
  const shape = tagShape(rev);
  const stroke = st.stroke ?? '#E00000';
  const width = Number.isFinite(st.width) ? st.width : 1.5;
  const opacity = Number.isFinite(st.opacity) ? st.opacity : 1;
  const items = [{ stroke, fill: st.fill ?? '#FFFFFF', width, opacity, fillOpacity: opacity, path: outline(shape, rect) }];
  const number = typeof rev.number === 'string' ? rev.number : '';
  const texts = [];
  if (number) {
    const [x1, y1, x2, y2] = rect;
    const room = (x2 - x1) * (shape === 'triangle' ? 0.5 : 0.7);
    let size = Math.max(4, Math.min(st.fontSize || 10, (y2 - y1) * 0.45));
    const natural = measureText(number, size, 'Helvetica-Bold');
    if (natural > room && natural > 0) size = Math.max(4, size * (room / natural));
    const w = measureText(number, size, 'Helvetica-Bold');
    const cy = shape === 'triangle' ? y1 + (y2 - y1) / 3 : (y1 + y2) / 2;
    texts.push({ x: (x1 + x2) / 2 - w / 2, y: cy - size * 0.35, size, text: number, color: st.color || stroke, opacity, font: 'Helvetica-Bold' });
  }
  return { items, texts };
}

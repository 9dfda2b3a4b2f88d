// What a placed stamp and a placed picture draw, the same on the stage and in the written appearance.
// A stamp is its framed title in bold capitals with the lines under it (the subtitle and the fields,
// filled when it was placed); a picture ("snapshot") is its image filling its rectangle.

import { normRect, rectPath, ellipsePath } from './shapePaths.mjs';

const TITLE_SIZE = 18;
const LINE_SIZE = 9;
const LINE_GAP = 1.3;
const TITLE_FONT = 'Helvetica-Bold';

// The padding inside the frame for a title of that size.
const padOf = (size) => size * 0.45;

// The lines a stamp shows under its title.
export function stampLines(record) {
  return Array.isArray(record.stampLines) ? record.stampLines.filter((l) => typeof l === 'string' && l) : [];
}

// The natural size of a stamp: its title and lines at their sizes inside the padding.
export function stampSize(title, lines, measureText) {
  const pad = padOf(TITLE_SIZE);
  let w = measureText(title || ' ', TITLE_SIZE, TITLE_FONT);
  for (const l of lines) w = Math.max(w, measureText(l, LINE_SIZE));
  const h = TITLE_SIZE + lines.length * LINE_SIZE * LINE_GAP;
  return [Math.ceil(w + 2 * pad), Math.ceil(h + 2 * pad)];
}

// A rectangle with round corners of radius `r`.
function roundedPath(rect, r) {
  const [x1, y1, x2, y2] = normRect(rect);
  const k = 0.5522847498 * r;
  return [
    ['M', x1 + r, y1], ['L', x2 - r, y1], ['C', x2 - r + k, y1, x2, y1 + r - k, x2, y1 + r],
    ['L', x2, y2 - r], ['C', x2, y2 - r + k, x2 - r + k, y2, x2 - r, y2],
    ['L', x1 + r, y2], ['C', x1 + r - k, y2, x1, y2 - r + k, x1, y2 - r],
    ['L', x1, y1 + r], ['C', x1, y1 + r - k, x1 + r - k, y1, x1 + r, y1], ['Z'],
  ];
}

function framePath(shape, rect) {
  const [x1, y1, x2, y2] = normRect(rect);
  if (shape === 'oval') return ellipsePath(rect);
  if (shape === 'rounded') return roundedPath(rect, Math.min(8, (x2 - x1) / 4, (y2 - y1) / 4));
  return rectPath(rect);
}

// The shape of a stamp markup in `rect`: its frame (unless it has no border) and its text, scaled down
// to fit when the rectangle is smaller than the stamp's natural size.
export function stampShape(record, rect, measureText) {
  const st = record.style || {};
  const stamp = record.stamp && typeof record.stamp === 'object' ? record.stamp : {};
  const colour = st.color || st.stroke || '#E00000';
  const width = Number.isFinite(st.width) ? st.width : 2;
  const opacity = Number.isFinite(st.opacity) ? st.opacity : 1;
  const [x1, y1, x2, y2] = normRect(rect);
  const title = typeof stamp.title === 'string' ? stamp.title : '';
  const lines = stampLines(record);
  const items = [];
  if (stamp.border !== false) {
    const inset = width / 2;
    const r = [x1 + inset, y1 + inset, x2 - inset, y2 - inset];
    const shape = stamp.shape === 'oval' ? 'oval' : stamp.shape === 'rounded' ? 'rounded' : 'rect';
    items.push({ stroke: colour, fill: null, width, opacity, path: framePath(shape, r) });
  }
  const [nw, nh] = stampSize(title, lines, measureText);
  const k = Math.min(1, (x2 - x1) / nw, (y2 - y1) / nh);
  const titleSize = TITLE_SIZE * k;
  const lineSize = LINE_SIZE * k;
  const cx = (x1 + x2) / 2;
  const blockHeight = titleSize + lines.length * lineSize * LINE_GAP;
  let y = (y1 + y2) / 2 + blockHeight / 2 - titleSize * 0.8;
  const texts = [];
  if (title) texts.push({ x: cx - measureText(title, titleSize, TITLE_FONT) / 2, y, size: titleSize, text: title, color: colour, opacity, font: TITLE_FONT });
  for (const line of lines) {
    y -= (texts.length === 1 ? titleSize * 0.2 : 0) + lineSize * LINE_GAP;
    texts.push({ x: cx - measureText(line, lineSize) / 2, y, size: lineSize, text: line, color: colour, opacity });
  }
  return { items, texts };
}

// The shape of a picture: nothing stroked, its image over the rectangle.
export function pictureShape(record, rect) {
  const href = typeof record.image === 'string' ? record.image : '';
  return { items: [], texts: [], images: href ? [{ href, rect: normRect(rect) }] : [] };
}

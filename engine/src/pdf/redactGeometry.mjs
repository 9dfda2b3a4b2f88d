// The plane geometry of applying redactions (redactApply.mjs): PDF matrices as [a b c d e f], boxes as
// [x0 y0 x1 y1], and when a glyph's or a drawing's box meets a mark.

export const RA_ID = [1, 0, 0, 1, 0, 0];
export const raMul = (a, b) => [
  a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
  a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
  a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5],
];
export const raApply = (m, x, y) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
export function raInverse(m) {
  const det = m[0] * m[3] - m[1] * m[2];
  if (!det) return null;
  return [m[3] / det, -m[1] / det, -m[2] / det, m[0] / det, (m[2] * m[5] - m[3] * m[4]) / det, (m[1] * m[4] - m[0] * m[5]) / det];
}
export function raBox(points) {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const p of points) {
    x0 = Math.min(x0, p[0]);
    y0 = Math.min(y0, p[1]);
    x1 = Math.max(x1, p[0]);
    y1 = Math.max(y1, p[1]);
  }
  return [x0, y0, x1, y1];
}
// Whether two ranges share more than a point; a range of no length meets what holds it strictly.
const raOverlap1 = (a0, a1, b0, b1) => (a0 === a1 ? a0 > b0 && a0 < b1 : a0 < b1 && a1 > b0);
export const boxesMeet = (a, r) => raOverlap1(a[0], a[2], r[0], r[2]) && raOverlap1(a[1], a[3], r[1], r[3]);
export const raInside = (p, r) => p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];

// A glyph is taken out when its box and a mark share more than a sliver of it (15% of its width and of
// its height), so that a neighbour the mark's edge only grazes keeps its place.
export function glyphMeets(box, rects) {
  const w = box[2] - box[0];
  const h = box[3] - box[1];
  return rects.some((r) => {
    const ow = Math.min(box[2], r[2]) - Math.max(box[0], r[0]);
    const oh = Math.min(box[3], r[3]) - Math.max(box[1], r[1]);
    if (ow <= 0 || oh <= 0) return false;
    return ow >= 0.15 * w && oh >= 0.15 * h;
  });
}

// The path primitives every drawn shape is made of, in PDF user space (points, y up): a normalized
// rectangle, and the paths of a rectangle, an ellipse and a polygon. A path is a list of segments:
// ['M', x, y], ['L', x, y], ['C', x1, y1, x2, y2, x, y], ['Z']. The markup shapes (geometry.mjs) and
// the shapes drawn for a record alone (stamps, revision tags) build on these.

export function normRect(r) {
  return [Math.min(r[0], r[2]), Math.min(r[1], r[3]), Math.max(r[0], r[2]), Math.max(r[1], r[3])];
}

const K = 0.5522847498;

export function ellipsePath(r) {
  const [x1, y1, x2, y2] = normRect(r);
  const cx = (x1 + x2) / 2;
  const cy = (y1 + y2) / 2;
  const rx = (x2 - x1) / 2;
  const ry = (y2 - y1) / 2;
  return [
    ['M', cx + rx, cy],
    ['C', cx + rx, cy + K * ry, cx + K * rx, cy + ry, cx, cy + ry],
    ['C', cx - K * rx, cy + ry, cx - rx, cy + K * ry, cx - rx, cy],
    ['C', cx - rx, cy - K * ry, cx - K * rx, cy - ry, cx, cy - ry],
    ['C', cx + K * rx, cy - ry, cx + rx, cy - K * ry, cx + rx, cy],
    ['Z'],
  ];
}

export function rectPath(r) {
  const [x1, y1, x2, y2] = normRect(r);
  return [['M', x1, y1], ['L', x2, y1], ['L', x2, y2], ['L', x1, y2], ['Z']];
}

export function polyPath(pts, closed) {
  const segs = pts.map(([x, y], i) => [i ? 'L' : 'M', x, y]);
  if (closed) segs.push(['Z']);
  return segs;
}

// The points drawing snaps to, found fast: a sheet's line segments (and the points of its text, images
// and markups) held in a uniform grid of square cells in page space, so that a look-up near the
// pointer reads only the few cells within reach, however many lines the sheet has.
//
// A look-up answers the nearest point of the best kind within a radius: a point that matters (an
// endpoint, a corner, a midpoint, an intersection of two lines, a centre) wins over a mere point on a
// line, whatever their distances; among points of the same standing the nearest wins.

// The line work of a pdf.js operator list: its path segments in page space (curves as their chords),
// and the unit squares of its images placed by the current transform. `OPS` is pdf.js's table of
// operator codes; `base` the transform the list starts under (identity by default).
export function lineworkOf(opList, OPS, base = [1, 0, 0, 1, 0, 0]) {
  const segments = [];
  const images = [];
  const stack = [];
  let ctm = base.slice();
  const fns = opList?.fnArray || [];
  const args = opList?.argsArray || [];
  for (let i = 0; i < fns.length; i += 1) {
    const fn = fns[i];
    const a = args[i];
    if (fn === OPS.save) stack.push(ctm);
    else if (fn === OPS.restore) ctm = stack.pop() || ctm;
    else if (fn === OPS.transform) ctm = snapGridMultiply(ctm, a);
    else if (fn === OPS.paintFormXObjectBegin) {
      stack.push(ctm);
      if (Array.isArray(a?.[0]) || ArrayBuffer.isView(a?.[0])) ctm = snapGridMultiply(ctm, a[0]);
    } else if (fn === OPS.paintFormXObjectEnd) ctm = stack.pop() || ctm;
    else if (fn === OPS.constructPath) snapGridPath(a?.[0] || [], a?.[1] || [], ctm, OPS, segments);
    else if (fn === OPS.paintImageXObject || fn === OPS.paintInlineImageXObject || fn === OPS.paintImageMaskXObject) {
      images.push([apply(ctm, 0, 0), apply(ctm, 1, 0), apply(ctm, 1, 1), apply(ctm, 0, 1)]);
    }
  }
  return { segments, images };
}

function snapGridMultiply(m, n) {
  return [
    n[0] * m[0] + n[1] * m[2], n[0] * m[1] + n[1] * m[3],
    n[2] * m[0] + n[3] * m[2], n[2] * m[1] + n[3] * m[3],
    n[4] * m[0] + n[5] * m[2] + m[4], n[4] * m[1] + n[5] * m[3] + m[5],
  ];
}

function apply(m, x, y) { return [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]]; }

// One constructPath: its sub-operators and their flat coordinates.
function snapGridPath(ops, coords, ctm, OPS, out) {
  let j = 0;
  let start = null;  // the subpath's first point, in the path's own space
  let at = null;     // the current point, in page space
  const to = (x, y) => {
    const p = apply(ctm, x, y);
    if (at && (at[0] !== p[0] || at[1] !== p[1])) out.push([at[0], at[1], p[0], p[1]]);
    at = p;
  };
  for (const op of ops) {
    if (op === OPS.moveTo) { start = [coords[j], coords[j + 1]]; at = apply(ctm, start[0], start[1]); j += 2; }
    else if (op === OPS.lineTo) { to(coords[j], coords[j + 1]); j += 2; }
    else if (op === OPS.curveTo) { to(coords[j + 4], coords[j + 5]); j += 6; }
    else if (op === OPS.curveTo2 || op === OPS.curveTo3) { to(coords[j + 2], coords[j + 3]); j += 4; }
    else if (op === OPS.rectangle) {
      const [x, y, w, h] = [coords[j], coords[j + 1], coords[j + 2], coords[j + 3]];
      j += 4;
      start = [x, y];
      at = apply(ctm, x, y);
      to(x + w, y); to(x + w, y + h); to(x, y + h); to(x, y);
    } else if (op === OPS.closePath && start) to(start[0], start[1]);
  }
}

// The grid itself. Segments are [x1, y1, x2, y2]; points are { x, y, kind }.
export class SnapGrid {
  constructor(segments = [], points = [], cell = 0) {
    this.segments = segments;
    this.points = points;
    let minX = Infinity; let minY = Infinity; let maxX = -Infinity; let maxY = -Infinity;
    const grow = (x, y) => { minX = Math.min(minX, x); minY = Math.min(minY, y); maxX = Math.max(maxX, x); maxY = Math.max(maxY, y); };
    for (const s of segments) { grow(s[0], s[1]); grow(s[2], s[3]); }
    for (const p of points) grow(p.x, p.y);
    if (minX === Infinity) { minX = 0; minY = 0; maxX = 1; maxY = 1; }
    this.minX = minX; this.minY = minY;
    const w = Math.max(maxX - minX, 1); const h = Math.max(maxY - minY, 1);
    // About two items a cell on average, and no finer than a tenth of a point.
    const count = Math.max(segments.length + points.length, 1);
    this.cell = cell > 0 ? cell : Math.max(Math.sqrt((w * h) / count) * 1.4, 0.1);
    this.cols = Math.min(Math.floor(w / this.cell) + 1, 4096);
    this.rows = Math.min(Math.floor(h / this.cell) + 1, 4096);
    this.cell = Math.max(this.cell, w / this.cols, h / this.rows);
    this.segCells = new Map();
    this.pointCells = new Map();
    segments.forEach((s, i) => this.#walk(s, i));
    points.forEach((p, i) => this.#add(this.pointCells, this.#key(this.#col(p.x), this.#row(p.y)), i));
    this.seen = new Uint32Array(segments.length);
    this.stamp = 0;
  }

  #col(x) { return Math.min(Math.max(Math.floor((x - this.minX) / this.cell), 0), this.cols - 1); }
  #row(y) { return Math.min(Math.max(Math.floor((y - this.minY) / this.cell), 0), this.rows - 1); }
  #key(c, r) { return r * this.cols + c; }
  #add(map, key, i) { const list = map.get(key); if (list) list.push(i); else map.set(key, [i]); }

  // Every cell the segment's box covers (a long diagonal line sits in a few extra cells: cheap and
  // never misses one).
  #walk(s, i) {
    const c0 = this.#col(Math.min(s[0], s[2])); const c1 = this.#col(Math.max(s[0], s[2]));
    const r0 = this.#row(Math.min(s[1], s[3])); const r1 = this.#row(Math.max(s[1], s[3]));
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) { this.#walkLine(s, i); return; }
    for (let r = r0; r <= r1; r += 1) for (let c = c0; c <= c1; c += 1) this.#add(this.segCells, this.#key(c, r), i);
  }

  // A long segment: the cells along it, a cell's width at a time, with their neighbours across.
  #walkLine(s, i) {
    const len = Math.hypot(s[2] - s[0], s[3] - s[1]);
    const steps = Math.ceil(len / this.cell) + 1;
    const keys = new Set();
    for (let k = 0; k <= steps; k += 1) {
      const t = k / steps;
      const c = this.#col(s[0] + (s[2] - s[0]) * t); const r = this.#row(s[1] + (s[3] - s[1]) * t);
      for (let dr = -1; dr <= 1; dr += 1) for (let dc = -1; dc <= 1; dc += 1) {
        const cc = c + dc; const rr = r + dr;
        if (cc >= 0 && rr >= 0 && cc < this.cols && rr < this.rows) keys.add(this.#key(cc, rr));
      }
    }
    for (const key of keys) this.#add(this.segCells, key, i);
  }

  // The segments and points whose cells lie within `radius` of (x, y).
  near(x, y, radius) {
    this.stamp += 1;
    if (this.stamp === 0xffffffff) { this.seen.fill(0); this.stamp = 1; }
    const segs = []; const pts = [];
    const c0 = this.#col(x - radius); const c1 = this.#col(x + radius);
    const r0 = this.#row(y - radius); const r1 = this.#row(y + radius);
    for (let r = r0; r <= r1; r += 1) {
      for (let c = c0; c <= c1; c += 1) {
        const key = this.#key(c, r);
        for (const i of this.segCells.get(key) || []) {
          if (this.seen[i] !== this.stamp) { this.seen[i] = this.stamp; segs.push(this.segments[i]); }
        }
        for (const i of this.pointCells.get(key) || []) pts.push(this.points[i]);
      }
    }
    return { segments: segs, points: pts };
  }

  // The point (x, y) snaps to within `radius`: { x, y, kind, distance }, or null. Kinds: "endpoint",
  // "midpoint", "intersection" and the points' own kinds; "on line" for the nearest point of a line.
  snap(x, y, radius) {
    const { segments, points } = this.near(x, y, radius);
    let best = null;
    let bestOnLine = null;
    const offer = (px, py, kind) => {
      const d = Math.hypot(px - x, py - y);
      if (d > radius) return;
      if (kind === 'on line') { if (!bestOnLine || d < bestOnLine.distance) bestOnLine = { x: px, y: py, kind, distance: d }; }
      else if (!best || d < best.distance) best = { x: px, y: py, kind, distance: d };
    };
    for (const p of points) offer(p.x, p.y, p.kind);
    const close = [];
    for (const s of segments) {
      const [ax, ay, bx, by] = s;
      offer(ax, ay, 'endpoint');
      offer(bx, by, 'endpoint');
      offer((ax + bx) / 2, (ay + by) / 2, 'midpoint');
      const q = nearestOnSegment(s, x, y);
      if (Math.hypot(q[0] - x, q[1] - y) <= radius) { offer(q[0], q[1], 'on line'); close.push(s); }
    }
    // Crossings of the lines within reach; a crowded spot keeps only the first few lines.
    const n = Math.min(close.length, 48);
    for (let i = 0; i < n; i += 1) {
      for (let j = i + 1; j < n; j += 1) {
        const p = crossing(close[i], close[j]);
        if (p) offer(p[0], p[1], 'intersection');
      }
    }
    return best || bestOnLine;
  }
}

export function nearestOnSegment(s, x, y) {
  const [ax, ay, bx, by] = s;
  const dx = bx - ax; const dy = by - ay;
  const len2 = dx * dx + dy * dy;
  const t = len2 ? Math.min(Math.max(((x - ax) * dx + (y - ay) * dy) / len2, 0), 1) : 0;
  return [ax + dx * t, ay + dy * t];
}

// Where two segments cross, or null (parallel lines, or a crossing off either of them).
export function crossing(s, t) {
  const [ax, ay, bx, by] = s;
  const [cx, cy, dx, dy] = t;
  const rX = bx - ax; const rY = by - ay; const qX = dx - cx; const qY = dy - cy;
  const den = rX * qY - rY * qX;
  if (Math.abs(den) < 1e-12) return null;
  const u = ((cx - ax) * qY - (cy - ay) * qX) / den;
  const v = ((cx - ax) * rY - (cy - ay) * rX) / den;
  if (u < -1e-9 || u > 1 + 1e-9 || v < -1e-9 || v > 1 + 1e-9) return null;
  return [ax + rX * u, ay + rY * u];
}

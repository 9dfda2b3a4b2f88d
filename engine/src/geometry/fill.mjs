// Dynamic fill: the region of a rendered sheet around a point, closed by the drawing's lines, and its
// outline. Works on RGBA pixels ({ width, height, data }); points are pixels, y down.

const INK = 160;  // pixels darker than this (0 to 255) are the drawing's lines

// Marks the lines of the drawing: 1 where a pixel is ink. Transparent pixels are paper: the luminance
// (weights in thousandths) is mixed with white by the pixel's alpha, in whole numbers.
function inkOf({ width, height, data }) {
  const ink = new Uint8Array(width * height);
  const opaqueLimit = INK * 1000;
  const mixedLimit = INK * 1000 * 255;
  // Opaque white pixels, most of a sheet, are read four bytes at once, and passed over four pixels at a
  // time (as signed words, white is -1).
  const words = data.byteOffset % 4 === 0 ? new Int32Array(data.buffer, data.byteOffset, ink.length) : null;
  const n = ink.length;
  for (let i = 0; i < n; i++) {
    if (words) {
      if (i + 4 <= n && (words[i] & words[i + 1] & words[i + 2] & words[i + 3]) === -1) { i += 3; continue; }
      if (words[i] === -1) continue;
    }
    const p = 4 * i;
    const a = data[p + 3];
    const lum = 299 * data[p] + 587 * data[p + 1] + 114 * data[p + 2];
    if (a === 255 ? lum < opaqueLimit : lum * a + 255000 * (255 - a) < mixedLimit) ink[i] = 1;
  }
  return ink;
}

// Four bytes of `bytes` as one word, to pass over runs of 0 four at a time; null where its bytes do not
// start on a word.
const wordsOf = (bytes) => (bytes.byteOffset % 4 === 0 ? new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2) : null);

// The first index from `i` up to `end` where `bytes` is not 0, else `end` (`words`: wordsOf(bytes)).
function nextMarked(bytes, words, i, end) {
  while (i < end && (i & 3) && !bytes[i]) i++;
  if (words) while (i + 4 <= end && !words[i >> 2]) i += 4;
  while (i < end && !bytes[i]) i++;
  return i;
}

// Grows a mask by r pixels each way (a square), in two passes.
function dilate(mask, width, height, r) {
  if (r < 1) return mask;
  // Along the rows: each run of marked pixels, widened by r each way.
  const rows = new Uint8Array(mask.length);
  const marks = wordsOf(mask);
  for (let y = 0; y < height; y++) {
    const o = y * width;
    for (let x = 0; x < width;) {
      x = nextMarked(mask, marks, o + x, o + width) - o;
      if (x >= width) break;
      let end = x;
      while (end < width && mask[o + end]) end++;
      rows.fill(1, o + Math.max(0, x - r), o + Math.min(width, end + r));
      x = end;
    }
  }
  // Down and up the columns: a marked pixel marks the r pixels above it unless the pixel above is marked
  // too (whose reach covers them), and the r below it the same way. Rows of unmarked pixels, most of a
  // sheet, are passed over four at a time.
  const out = rows.slice();
  const n = rows.length;
  const whole = n >> 2;
  const words = wordsOf(rows);
  const reach = (i) => {
    const y = Math.floor(i / width);
    if (y > 0 && !rows[i - width]) for (let k = 1, j = i - width; k <= r && j >= 0; k++, j -= width) out[j] = 1;
    if (y < height - 1 && !rows[i + width]) for (let k = 1, j = i + width; k <= r && j < n; k++, j += width) out[j] = 1;
  };
  for (let w = 0; w < whole; w++) {
    if (words && !words[w]) continue;
    for (let i = w * 4; i < w * 4 + 4; i++) if (rows[i]) reach(i);
  }
  for (let i = whole * 4; i < n; i++) if (rows[i]) reach(i);
  return out;
}

// The outer outline of a 4-connected region, along the pixels' edges, as its corners.
function traceOutline(region, width, height) {
  let start = -1;
  for (let i = 0; i < region.length; i++) if (region[i]) { start = i; break; }
  if (start < 0) return [];
  const inside = (x, y) => x >= 0 && y >= 0 && x < width && y < height && region[y * width + x] === 1;
  const sx = start % width;
  const sy = (start - sx) / width;
  // Directions east, south, west, north; the region stays on the right.
  const DX = [1, 0, -1, 0];
  const DY = [0, 1, 0, -1];
  let x = sx;
  let y = sy;
  let d = 0;
  const corners = [[x, y]];
  const limit = 4 * (width + 1) * (height + 1);
  for (let steps = 0; steps < limit; steps++) {
    x += DX[d];
    y += DY[d];
    if (x === sx && y === sy) break;
    // The pixels ahead of the vertex, to the left and to the right of the way on.
    const ahead = [[[x, y - 1], [x, y]], [[x, y], [x - 1, y]], [[x - 1, y], [x - 1, y - 1]], [[x - 1, y - 1], [x, y - 1]]][d];
    const left = inside(...ahead[0]);
    const right = inside(...ahead[1]);
    let next = d;
    if (!right) next = (d + 1) % 4;
    else if (left) next = (d + 3) % 4;
    if (next !== d) corners.push([x, y]);
    d = next;
  }
  return corners;
}

function distToLine(p, a, b) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const len = Math.hypot(dx, dy);
  if (!len) return Math.hypot(p[0] - a[0], p[1] - a[1]);
  return Math.abs(dy * (p[0] - a[0]) - dx * (p[1] - a[1])) / len;
}

// Fewer corners for the same outline, none further than `eps` from it (Douglas and Peucker).
export function simplify(points, eps) {
  if (points.length < 4) return points;
  const keep = new Uint8Array(points.length);
  keep[0] = 1;
  keep[points.length - 1] = 1;
  const stack = [[0, points.length - 1]];
  while (stack.length) {
    const [i, j] = stack.pop();
    let best = -1;
    let far = eps;
    for (let k = i + 1; k < j; k++) {
      const dist = distToLine(points[k], points[i], points[j]);
      if (dist > far) { far = dist; best = k; }
    }
    if (best >= 0) {
      keep[best] = 1;
      stack.push([i, best], [best, j]);
    }
  }
  return points.filter((p, k) => keep[k]);
}

// The region around `seed` ([x, y] in pixels) that the drawing's lines close, with gaps in them up to
// `gap` pixels wide closed. Answers { ok: true, outline, pixels } with the outline's corners in pixels,
// or { ok: false, reason } in words for the user.
export function fillRegion(raster, seed, { gap = 0 } = {}) {
  const { width, height } = raster;
  const sx = Math.floor(seed[0]);
  const sy = Math.floor(seed[1]);
  if (!(sx >= 0 && sy >= 0 && sx < width && sy < height)) return { ok: false, reason: 'The point is not on the sheet.' };
  const ink = inkOf(raster);
  const r = Math.ceil(gap / 2);
  const walls = dilate(ink, width, height, r);
  if (walls[sy * width + sx]) return { ok: false, reason: 'That point is on a line of the drawing: click inside a closed region.' };
  const region = new Uint8Array(width * height);
  const stack = new Int32Array(width * height);
  let top = 0;
  let pixels = 0;
  stack[top++] = sy * width + sx;
  region[sy * width + sx] = 1;
  while (top) {
    const i = stack[--top];
    pixels++;
    const x = i % width;
    const y = (i - x) / width;
    if (x === 0 || y === 0 || x === width - 1 || y === height - 1) {
      return { ok: false, reason: 'The region is not closed: the fill runs out to the edge of the sheet. Close the gap, or widen the fill gap.' };
    }
    for (const j of [i - 1, i + 1, i - width, i + width]) {
      if (!region[j] && !walls[j]) { region[j] = 1; stack[top++] = j; }
    }
  }
  // The walls were thickened to close gaps: the region grows back to the lines as drawn.
  let filled = region;
  if (r) {
    const grown = dilate(region, width, height, r);
    filled = new Uint8Array(region.length);
    for (let i = 0; i < region.length; i++) filled[i] = grown[i] && !ink[i] ? 1 : 0;
    filled = largestAround(filled, width, sy * width + sx);
  }
  const outline = simplify(traceOutline(filled, width, height), 0.75);
  if (outline.length < 3) return { ok: false, reason: 'The region is too small to measure.' };
  return { ok: true, outline, pixels };
}

// The part of a mask 4-connected to pixel `at`.
function largestAround(mask, width, at) {
  const out = new Uint8Array(mask.length);
  const stack = new Int32Array(mask.length);
  let top = 0;
  stack[top++] = at;
  out[at] = 1;
  while (top) {
    const i = stack[--top];
    const x = i % width;
    if (x > 0 && mask[i - 1] && !out[i - 1]) { out[i - 1] = 1; stack[top++] = i - 1; }
    if (x < width - 1 && mask[i + 1] && !out[i + 1]) { out[i + 1] = 1; stack[top++] = i + 1; }
    if (i >= width && mask[i - width] && !out[i - width]) { out[i - width] = 1; stack[top++] = i - width; }
    if (i + width < mask.length && mask[i + width] && !out[i + width]) { out[i + width] = 1; stack[top++] = i + width; }
  }
  return out;
}

// The first index from `i` up to `end` where `bytes` is 0, else `end` (`words`: wordsOf(bytes)); runs of
// 1 are passed over four at a time.
function nextUnmarked(bytes, words, i, end) {
  while (i < end && (i & 3) && bytes[i]) i++;
  if (words) while (i + 4 <= end && words[i >> 2] === 0x01010101) i += 4;
  while (i < end && bytes[i]) i++;
  return i;
}

// The runs of marked pixels of each row of a `bw` × `bh` mask: per row [start, end, start, end …].
function rowRuns(mask, bw, bh) {
  const words = wordsOf(mask);
  const out = new Array(bh);
  for (let y = 0; y < bh; y++) {
    const o = y * bw;
    const e = o + bw;
    const runs = [];
    for (let i = o; i < e;) {
      i = nextMarked(mask, words, i, e);
      if (i >= e) break;
      const from = i;
      i = nextUnmarked(mask, words, i, e);
      runs.push(from - o, i - o);
    }
    out[y] = runs;
  }
  return out;
}

// Calls `fn(x)` for each pixel of the runs `a` that none of the runs `b` holds (both as rowRuns gives them).
function eachOutside(a, b, fn) {
  let j = 0;
  for (let k = 0; k < a.length; k += 2) {
    const end = a[k + 1];
    for (let x = a[k]; x < end;) {
      while (j < b.length && b[j + 1] <= x) j += 2;
      if (j < b.length && b[j] <= x) { x = b[j + 1]; continue; }
      const stop = j < b.length ? Math.min(end, b[j]) : end;
      for (; x < stop; x++) fn(x);
    }
  }
}

// A region grown back by up to `r` pixels to the lines as drawn: across, then up and down, each edge
// pixel walks on while it meets no ink (`inkAt(x, y)`), so the region never crosses a line. The edges
// are read from the runs of each row.
function grownToLines(part, bw, bh, r, inkAt) {
  const wide = part.slice();
  const partRuns = rowRuns(part, bw, bh);
  for (let y = 0; y < bh; y++) {
    const o = y * bw;
    const runs = partRuns[y];
    for (let n = 0; n < runs.length; n += 2) {
      const first = runs[n];
      const last = runs[n + 1] - 1;
      for (let k = 1; k <= r && first - k >= 0 && !inkAt(first - k, y); k++) wide[o + first - k] = 1;
      for (let k = 1; k <= r && last + k < bw && !inkAt(last + k, y); k++) wide[o + last + k] = 1;
    }
  }
  const tall = wide.slice();
  const wideRuns = rowRuns(wide, bw, bh);
  const none = [];
  for (let y = 0; y < bh; y++) {
    const o = y * bw;
    eachOutside(wideRuns[y], y > 0 ? wideRuns[y - 1] : none, (x) => {
      for (let k = 1; k <= r && y - k >= 0 && !inkAt(x, y - k); k++) tall[o + x - k * bw] = 1;
    });
    eachOutside(wideRuns[y], y < bh - 1 ? wideRuns[y + 1] : none, (x) => {
      for (let k = 1; k <= r && y + k < bh && !inkAt(x, y + k); k++) tall[o + x + k * bw] = 1;
    });
  }
  return tall;
}

// Every region of a rendered sheet that the drawing's lines close, found in one labelling pass over the
// runs of free pixels of each row, with gaps up to `gap` pixels wide closed as a dynamic fill closes
// them. Regions that run out to the edge of the sheet, those under `minPixels`, and a region whose box
// holds another's (the one around a plan, inside a sheet's frame) are left out. Answers a list of
// { outline, pixels, mask, box } (mask: 1 where a pixel of the box is the region as drawn, row by row;
// box: [x1, y1, x2, y2] in pixels).
export function closedRegions(raster, { gap = 0, minPixels = 1 } = {}) {
  const { width, height } = raster;
  const ink = inkOf(raster);
  const r = Math.ceil(gap / 2);
  const walls = dilate(ink, width, height, r);
  const wallWords = wordsOf(walls);
  // The runs of free pixels, row by row: [start, end) and row.
  let starts = new Int32Array(1024);
  let ends = new Int32Array(1024);
  let rows = new Int32Array(1024);
  let n = 0;
  const rowFirst = new Int32Array(height + 1);
  for (let y = 0; y < height; y++) {
    rowFirst[y] = n;
    const o = y * width;
    let x = 0;
    while (x < width) {
      while (x < width && walls[o + x]) x++;
      if (x >= width) break;
      const from = x;
      x = nextMarked(walls, wallWords, o + x, o + width) - o;
      if (n === starts.length) {
        const grow = (a) => { const b = new Int32Array(a.length * 2); b.set(a); return b; };
        starts = grow(starts);
        ends = grow(ends);
        rows = grow(rows);
      }
      starts[n] = from;
      ends[n] = x;
      rows[n] = y;
      n++;
    }
  }
  rowFirst[height] = n;
  // Runs that touch in neighbouring rows are one region (4-connected).
  const parent = new Int32Array(n);
  for (let i = 0; i < n; i++) parent[i] = i;
  const find = (i) => {
    while (parent[i] !== i) { parent[i] = parent[parent[i]]; i = parent[i]; }
    return i;
  };
  for (let y = 1; y < height; y++) {
    let a = rowFirst[y - 1];
    let b = rowFirst[y];
    const aEnd = rowFirst[y];
    const bEnd = rowFirst[y + 1];
    while (a < aEnd && b < bEnd) {
      if (starts[a] < ends[b] && starts[b] < ends[a]) {
        const ra = find(a);
        const rb = find(b);
        if (ra !== rb) parent[Math.max(ra, rb)] = Math.min(ra, rb);
      }
      if (ends[a] < ends[b]) a++;
      else b++;
    }
  }
  const regions = new Map();
  for (let i = 0; i < n; i++) {
    const root = find(i);
    let g = regions.get(root);
    if (!g) { g = { root, pixels: 0, box: [width, height, -1, -1], open: false, runs: [] }; regions.set(root, g); }
    g.pixels += ends[i] - starts[i];
    g.runs.push(i);
    const y = rows[i];
    if (starts[i] < g.box[0]) g.box[0] = starts[i];
    if (ends[i] - 1 > g.box[2]) g.box[2] = ends[i] - 1;
    if (y < g.box[1]) g.box[1] = y;
    if (y > g.box[3]) g.box[3] = y;
    if (starts[i] === 0 || ends[i] === width || y === 0 || y === height - 1) g.open = true;
  }
  const closed = [...regions.values()].filter((g) => !g.open && g.pixels >= minPixels);
  const holds = (a, b) => a !== b && a.box[0] <= b.box[0] && a.box[1] <= b.box[1] && a.box[2] >= b.box[2] && a.box[3] >= b.box[3];
  const kept = closed.filter((a) => !closed.some((b) => holds(a, b)));
  return kept.map(({ pixels, box, runs }) => {
    // The region grows back to the lines as drawn, within its box widened by the gap.
    const bx1 = Math.max(0, box[0] - r);
    const by1 = Math.max(0, box[1] - r);
    const bw = Math.min(width - 1, box[2] + r) - bx1 + 1;
    const bh = Math.min(height - 1, box[3] + r) - by1 + 1;
    let part = new Uint8Array(bw * bh);
    for (const i of runs) part.fill(1, (rows[i] - by1) * bw + starts[i] - bx1, (rows[i] - by1) * bw + ends[i] - bx1);
    if (r) part = grownToLines(part, bw, bh, r, (x, y) => ink[(y + by1) * width + x + bx1] === 1);
    const outline = simplify(traceOutline(part, bw, bh), 0.75).map(([x, y]) => [x + bx1, y + by1]);
    return { outline, pixels, mask: part, box: [bx1, by1, bx1 + bw - 1, by1 + bh - 1] };
  }).filter((region) => region.outline.length >= 3);
}

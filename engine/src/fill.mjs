// Dynamic fill: the region of a rendered sheet around a point, closed by the drawing's lines, and its
// outline. Works on RGBA pixels ({ width, height, data }); points are pixels, y down.

const INK = 160;  // pixels darker than this (0 to 255) are the drawing's lines

// Marks the lines of the drawing: 1 where a pixel is ink.
function inkOf({ width, height, data }) {
  const ink = new Uint8Array(width * height);
  for (let i = 0, p = 0; i < ink.length; i++, p += 4) {
    const a = data[p + 3] / 255;
    // Transparent pixels are paper.
    const lum = (0.299 * data[p] + 0.587 * data[p + 1] + 0.114 * data[p + 2]) * a + 255 * (1 - a);
    if (lum < INK) ink[i] = 1;
  }
  return ink;
}

// Grows a mask by r pixels each way (a square), in two passes.
function dilate(mask, width, height, r) {
  if (r < 1) return mask;
  const rows = new Uint8Array(mask.length);
  for (let y = 0; y < height; y++) {
    const o = y * width;
    let last = -Infinity;
    for (let x = 0; x < width; x++) {
      if (mask[o + x]) last = x;
      if (x - last <= r) rows[o + x] = 1;
    }
    last = Infinity;
    for (let x = width - 1; x >= 0; x--) {
      if (mask[o + x]) last = x;
      if (last - x <= r) rows[o + x] = 1;
    }
  }
  const out = new Uint8Array(mask.length);
  for (let x = 0; x < width; x++) {
    let last = -Infinity;
    for (let y = 0; y < height; y++) {
      if (rows[y * width + x]) last = y;
      if (y - last <= r) out[y * width + x] = 1;
    }
    last = Infinity;
    for (let y = height - 1; y >= 0; y--) {
      if (rows[y * width + x]) last = y;
      if (last - y <= r) out[y * width + x] = 1;
    }
  }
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
  const stack = [at];
  out[at] = 1;
  while (stack.length) {
    const i = stack.pop();
    const x = i % width;
    for (const j of [x > 0 ? i - 1 : -1, x < width - 1 ? i + 1 : -1, i - width, i + width]) {
      if (j >= 0 && j < mask.length && mask[j] && !out[j]) { out[j] = 1; stack.push(j); }
    }
  }
  return out;
}

// Every region of a rendered sheet that the drawing's lines close, found in one labelling pass, with
// gaps up to `gap` pixels wide closed as a dynamic fill closes them. Regions that run out to the edge
// of the sheet, and those under `minPixels`, are left out. Answers a list of { outline, pixels, mask,
// box } (mask: 1 where a pixel of the raster is the region as drawn, box: [x1, y1, x2, y2] of it).
export function closedRegions(raster, { gap = 0, minPixels = 1 } = {}) {
  const { width, height } = raster;
  const ink = inkOf(raster);
  const r = Math.ceil(gap / 2);
  const walls = dilate(ink, width, height, r);
  const label = new Int32Array(width * height);
  const stack = new Int32Array(width * height);
  const found = [];
  let next = 0;
  for (let start = 0; start < label.length; start++) {
    if (walls[start] || label[start]) continue;
    next++;
    let top = 0;
    let pixels = 0;
    let open = false;
    let x1 = width;
    let y1 = height;
    let x2 = -1;
    let y2 = -1;
    stack[top++] = start;
    label[start] = next;
    while (top) {
      const i = stack[--top];
      pixels++;
      const x = i % width;
      const y = (i - x) / width;
      if (x < x1) x1 = x;
      if (x > x2) x2 = x;
      if (y < y1) y1 = y;
      if (y > y2) y2 = y;
      if (x === 0 || y === 0 || x === width - 1 || y === height - 1) open = true;
      if (x > 0 && !walls[i - 1] && !label[i - 1]) { label[i - 1] = next; stack[top++] = i - 1; }
      if (x < width - 1 && !walls[i + 1] && !label[i + 1]) { label[i + 1] = next; stack[top++] = i + 1; }
      if (y > 0 && !walls[i - width] && !label[i - width]) { label[i - width] = next; stack[top++] = i - width; }
      if (y < height - 1 && !walls[i + width] && !label[i + width]) { label[i + width] = next; stack[top++] = i + width; }
    }
    if (!open && pixels >= minPixels) found.push({ id: next, seed: start, pixels, box: [x1, y1, x2, y2] });
  }
  return found.map(({ id, seed, pixels, box }) => {
    // The region grows back to the lines as drawn, within its box widened by the gap.
    const bx1 = Math.max(0, box[0] - r);
    const by1 = Math.max(0, box[1] - r);
    const bw = Math.min(width - 1, box[2] + r) - bx1 + 1;
    const bh = Math.min(height - 1, box[3] + r) - by1 + 1;
    let part = new Uint8Array(bw * bh);
    for (let y = 0; y < bh; y++) {
      for (let x = 0; x < bw; x++) if (label[(y + by1) * width + x + bx1] === id) part[y * bw + x] = 1;
    }
    if (r) {
      const grown = dilate(part, bw, bh, r);
      const back = new Uint8Array(part.length);
      for (let y = 0; y < bh; y++) {
        for (let x = 0; x < bw; x++) back[y * bw + x] = grown[y * bw + x] && !ink[(y + by1) * width + x + bx1] ? 1 : 0;
      }
      const sx = seed % width - bx1;
      const sy = (seed - (seed % width)) / width - by1;
      part = largestAround(back, bw, sy * bw + sx);
    }
    const outline = simplify(traceOutline(part, bw, bh), 0.75).map(([x, y]) => [x + bx1, y + by1]);
    return { outline, pixels, mask: part, box: [bx1, by1, bx1 + bw - 1, by1 + bh - 1] };
  }).filter((region) => region.outline.length >= 3);
}

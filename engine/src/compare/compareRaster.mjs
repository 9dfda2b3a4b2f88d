// The pixel work of comparing two issues of a sheet: grey pictures of both, the plot shift that lines
// them up, the ink that only one of them has, and the regions that ink makes. Pure functions over
// { width, height, data } pictures (one byte per pixel, 0 black to 255 white); the compare module runs
// them on a worker of their own where it can (compareWorker.mjs), else in place.


// Per sensitivity: how dark a pixel must be to count as ink, and how far (pixels) a line of one issue
// may stand from the same line of the other and still count as the same line.
export const SENSITIVITY = {
  low: { ink: 110, slack: 2 },
  medium: { ink: 170, slack: 1 },
  high: { ink: 225, slack: 1 },
};


// Grey values from RGBA pixels (transparent counts as paper).
export function greyOf(rgba, width, height) {
  const out = new Uint8Array(width * height);
  for (let i = 0, p = 0; i < out.length; i++, p += 4) {
    const alpha = rgba[p + 3];
    // Opaque pixels, nearly all of a sheet drawn on white, in whole numbers.
    if (alpha === 255) {
      out[i] = (77 * rgba[p] + 150 * rgba[p + 1] + 29 * rgba[p + 2] + 128) >> 8;
      continue;
    }
    const a = alpha / 255;
    out[i] = Math.round((0.299 * rgba[p] + 0.587 * rgba[p + 1] + 0.114 * rgba[p + 2]) * a + 255 * (1 - a));
  }
  return out;
}

// 1 where a pixel is ink.
export function inkOf(grey, threshold) {
  const ink = new Uint8Array(grey.length);
  for (let i = 0; i < grey.length; i++) if (grey[i] < threshold) ink[i] = 1;
  return ink;
}

// A mask halved each way, a cell being ink when any of its four pixels is.
function halved({ mask, width, height }) {
  const w = Math.ceil(width / 2);
  const h = Math.ceil(height / 2);
  const out = new Uint8Array(w * h);
  for (let y = 0; y < height; y++) {
    const row = y * width;
    const to = (y >> 1) * w;
    for (let x = 0; x < width; x++) if (mask[row + x]) out[to + (x >> 1)] = 1;
  }
  return { mask: out, width: w, height: h };
}

// How many ink pixels of `a` meet ink of `b` moved by (dx, dy): b's pixel (x - dx, y - dy) lies under
// a's pixel (x, y).
function overlap(list, b, width, height, dx, dy) {
  let n = 0;
  for (let k = 0; k < list.length; k++) {
    const i = list[k];
    const x = (i % width) - dx;
    const y = ((i / width) | 0) - dy;
    if (x >= 0 && y >= 0 && x < width && y < height && b[y * width + x]) n++;
  }
  return n;
}

function inkList(mask) {
  let n = 0;
  for (let i = 0; i < mask.length; i++) n += mask[i];
  const list = new Uint32Array(n);
  for (let i = 0, k = 0; i < mask.length; i++) if (mask[i]) list[k++] = i;
  return list;
}

// The plot shift (pixels) that lines `b` up under `a`, searched up to `maxShift` pixels each way: first
// on coarse pictures over the whole range, then refined at each finer level. Ties keep the smaller shift.
export function alignShift(inkA, inkB, width, height, maxShift) {
  if (maxShift < 1) return { dx: 0, dy: 0 };
  // The pictures halved until a cell is about a quarter of the largest shift.
  const levels = [{ a: { mask: inkA, width, height }, b: { mask: inkB, width, height }, f: 1 }];
  while (levels.at(-1).f * 2 <= Math.max(1, maxShift / 4)) {
    const top = levels.at(-1);
    levels.push({ a: halved(top.a), b: halved(top.b), f: top.f * 2 });
  }
  let best = null;
  for (const { a, b, f } of levels.reverse()) {
    const list = inkList(a.mask);
    const reach = best ? 2 : Math.ceil(maxShift / f);
    const cx = best ? best.dx * 2 : 0;
    const cy = best ? best.dy * 2 : 0;
    let top = { dx: cx, dy: cy, score: -1 };
    for (let dy = cy - reach; dy <= cy + reach; dy++) {
      for (let dx = cx - reach; dx <= cx + reach; dx++) {
        if (Math.abs(dx * f) > maxShift || Math.abs(dy * f) > maxShift) continue;
        const score = overlap(list, b.mask, a.width, a.height, dx, dy);
        const nearer = Math.abs(dx) + Math.abs(dy) < Math.abs(top.dx) + Math.abs(top.dy);
        if (score > top.score || (score === top.score && nearer)) top = { dx, dy, score };
      }
    }
    best = top;
  }
  return { dx: best.dx, dy: best.dy };
}

// `mask` moved by (dx, dy): the pixel at (x, y) comes from (x - dx, y - dy).
export function shifted(mask, width, height, dx, dy) {
  if (!dx && !dy) return mask;
  const out = new Uint8Array(mask.length);
  for (let y = 0; y < height; y++) {
    const sy = y - dy;
    if (sy < 0 || sy >= height) continue;
    for (let x = 0; x < width; x++) {
      const sx = x - dx;
      if (sx >= 0 && sx < width) out[y * width + x] = mask[sy * width + sx];
    }
  }
  return out;
}

// The ink of each picture that has no ink of the other within `slack` pixels, with `b` moved by the
// shift { dx, dy } (its pixel (x - dx, y - dy) lies under a's pixel (x, y)): two lists of a's pixel
// indexes. Only pixels where the two differ are looked at closer.
export function unmatchedInk(inkA, inkB, width, height, { dx, dy }, slack) {
  const onlyA = [];
  const onlyB = [];
  const near = (mask, x, y, ox, oy) => {
    for (let j = -slack; j <= slack; j++) {
      const sy = y - oy + j;
      if (sy < 0 || sy >= height) continue;
      const row = sy * width;
      for (let i = -slack; i <= slack; i++) {
        const sx = x - ox + i;
        if (sx >= 0 && sx < width && mask[row + sx]) return true;
      }
    }
    return false;
  };
  const x0 = Math.max(0, dx);
  const x1 = Math.min(width, width + dx);
  for (let y = 0; y < height; y++) {
    const row = y * width;
    const sy = y - dy;
    const inside = sy >= 0 && sy < height;
    const rowB = sy * width - dx;
    for (let x = 0; x < width; x++) {
      const a = inkA[row + x];
      const b = inside && x >= x0 && x < x1 ? inkB[rowB + x] : 0;
      if (a === b) continue;
      if (a) {
        if (!near(inkB, x, y, dx, dy)) onlyA.push(row + x);
      } else if (!near(inkA, x, y, 0, 0)) {
        onlyB.push(row + x);
      }
    }
  }
  return { onlyA, onlyB };
}

// The regions the unmatched ink makes: the pixels (indexes) are gathered on a grid of `cell` pixels,
// neighbouring cells within `gap` cells join one region, and each region counts the pixels only `a`
// has and only `b` has. Answer: [{ x0, y0, x1, y1, onlyA, onlyB }] in pixels (x1, y1 exclusive), in
// reading order.
export function regionsOfPixels(onlyA, onlyB, width, height, { cell = 4, gap = 2 } = {}) {
  const gw = Math.ceil(width / cell);
  const gh = Math.ceil(height / cell);
  const counts = new Map();  // cell → [onlyA, onlyB]
  const count = (list, side) => {
    for (const i of list) {
      const c = ((((i / width) | 0) / cell) | 0) * gw + (((i % width) / cell) | 0);
      let n = counts.get(c);
      if (!n) counts.set(c, (n = [0, 0]));
      n[side]++;
    }
  };
  count(onlyA, 0);
  count(onlyB, 1);
  const seen = new Set();
  const out = [];
  for (const start of [...counts.keys()].sort((p, q) => p - q)) {
    if (seen.has(start)) continue;
    const region = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity, onlyA: 0, onlyB: 0 };
    const stack = [start];
    seen.add(start);
    while (stack.length) {
      const c = stack.pop();
      const cx = c % gw;
      const cy = (c / gw) | 0;
      const [na, nb] = counts.get(c);
      region.x0 = Math.min(region.x0, cx);
      region.y0 = Math.min(region.y0, cy);
      region.x1 = Math.max(region.x1, cx + 1);
      region.y1 = Math.max(region.y1, cy + 1);
      region.onlyA += na;
      region.onlyB += nb;
      for (let ny = Math.max(0, cy - gap); ny <= Math.min(gh - 1, cy + gap); ny++) {
        for (let nx = Math.max(0, cx - gap); nx <= Math.min(gw - 1, cx + gap); nx++) {
          const n = ny * gw + nx;
          if (counts.has(n) && !seen.has(n)) {
            seen.add(n);
            stack.push(n);
          }
        }
      }
    }
    out.push({
      x0: region.x0 * cell, y0: region.y0 * cell,
      x1: Math.min(width, region.x1 * cell), y1: Math.min(height, region.y1 * cell),
      onlyA: region.onlyA, onlyB: region.onlyB,
    });
  }
  return out.sort((p, q) => p.y0 - q.y0 || p.x0 - q.x0);
}

// The same from two masks of unmatched ink.
export function regionsOf(onlyA, onlyB, width, height, grid) {
  const list = (mask) => {
    const out = [];
    for (let i = 0; i < mask.length; i++) if (mask[i]) out.push(i);
    return out;
  };
  return regionsOfPixels(list(onlyA), list(onlyB), width, height, grid);
}

// Compares two grey pictures of one size: `a` is the open document's sheet, `b` the other issue's.
// job: { a, b, width, height, sensitivity, maxShift (pixels), minArea (square pixels) }.
// Answer: { shift: { dx, dy }, regions: [{ x0, y0, x1, y1, onlyA, onlyB }], align, diff (ms) } with the
// regions in a's pixels; `b` moved by the shift lines up under `a`.
export function comparePictures(job) {
  const clock = () => (globalThis.performance ? globalThis.performance.now() : Date.now());
  const { a, b, width, height } = job;
  const level = SENSITIVITY[job.sensitivity] || SENSITIVITY.medium;
  const t0 = clock();
  const inkA = inkOf(a, level.ink);
  const inkB = inkOf(b, level.ink);
  const shift = alignShift(inkA, inkB, width, height, Math.round(job.maxShift || 0));
  const t1 = clock();
  const { onlyA, onlyB } = unmatchedInk(inkA, inkB, width, height, shift, level.slack);
  const minArea = Number(job.minArea) > 0 ? Number(job.minArea) : 0;
  const regions = regionsOfPixels(onlyA, onlyB, width, height, job.grid).filter((r) => (r.x1 - r.x0) * (r.y1 - r.y0) >= minArea);
  const t2 = clock();
  return { shift, regions, align: t1 - t0, diff: t2 - t1 };
}

// The compare view's colours (RGBA) of two ink masks lined up: ink of `a` alone red, of `b` alone blue,
// of both dark grey, paper white. With the lists of unmatched ink (unmatchedInk), ink of one alone
// that has ink of the other nearby counts as both.
export function overlayColours(inkA, inkB, onlyA = null, onlyB = null) {
  const out = new Uint8ClampedArray(inkA.length * 4);
  const paint = (i, r, g, b) => {
    const p = i * 4;
    out[p] = r;
    out[p + 1] = g;
    out[p + 2] = b;
    out[p + 3] = 255;
  };
  const lists = onlyA && onlyB;
  for (let i = 0; i < inkA.length; i++) {
    const a = inkA[i];
    const b = inkB[i];
    if (a && b) paint(i, 40, 40, 40);
    else if (lists && (a || b)) paint(i, 40, 40, 40);
    else if (a) paint(i, 220, 30, 30);
    else if (b) paint(i, 30, 70, 220);
    else paint(i, 255, 255, 255);
  }
  if (lists) {
    for (const i of onlyA) paint(i, 220, 30, 30);
    for (const i of onlyB) paint(i, 30, 70, 220);
  }
  return out;
}

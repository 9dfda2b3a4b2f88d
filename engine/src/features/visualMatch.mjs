// Finding a boxed symbol on a sheet: the sheet and the symbol as grey images (one byte or float per
// pixel, 0 black to 255 white), matched by normalised cross-correlation, coarse to fine: every place
// is scored on images shrunk so that the symbol is about VISUAL_COARSE_SIDE pixels across, and the
// places that come near the threshold there are scored again at full size around where they were.
// The symbol may also be looked for turned by quarter turns and 10 % smaller or larger. Finds that
// overlap are one find, the best of them. The search of a document scores at full size on the sheets
// smoothed (see smoothed), its grey read from the drawn pixels only where it is scored.


// The symbol's shorter side at the coarse step (pixels).
const VISUAL_COARSE_SIDE = 6;
// A coarse score this far under the threshold still gets a look at full size.
const VISUAL_COARSE_SLACK = 0.2;
// A symbol with less contrast than this (standard deviation of its grey) has nothing to match.
const VISUAL_FLAT = 2;

// { w, h, data: Float32Array } of `w` × `h` from any array of grey values.
export function greyImage(w, h, data) {
  if (!Number.isInteger(w) || !Number.isInteger(h) || w < 1 || h < 1 || !data || data.length < w * h) {
    throw new Error('A grey image needs its width, its height and a value per pixel.');
  }
  return { w, h, data: data instanceof Float32Array ? data : Float32Array.from(data.slice(0, w * h)) };
}

// The image shrunk by the whole factor `f`, each pixel the mean of its f × f block.
export function shrink(img, f) {
  if (f <= 1) return img;
  const w = Math.max(1, Math.floor(img.w / f));
  const h = Math.max(1, Math.floor(img.h / f));
  const out = new Float32Array(w * h);
  const src = img.data;
  const cols = Math.min(img.w, w * f);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    for (let dy = 0; dy < f && y * f + dy < img.h; dy++) {
      const row = (y * f + dy) * img.w;
      for (let x = 0, sx = 0; x < w && sx < cols; x++) {
        let sum = 0;
        for (let dx = 0; dx < f; dx++, sx++) sum += src[row + sx];
        out[o + x] += sum;
      }
    }
  }
  const area = f * f;
  for (let k = 0; k < out.length; k++) out[k] /= area;
  return { w, h, data: out };
}

// The image turned clockwise by `quarters` quarter turns.
export function turn(img, quarters) {
  const q = ((quarters % 4) + 4) % 4;
  if (!q) return img;
  const w = q % 2 ? img.h : img.w;
  const h = q % 2 ? img.w : img.h;
  const out = new Float32Array(w * h);
  for (let y = 0; y < img.h; y++) {
    for (let x = 0; x < img.w; x++) {
      let nx, ny;
      if (q === 1) { nx = img.h - 1 - y; ny = x; }
      else if (q === 2) { nx = img.w - 1 - x; ny = img.h - 1 - y; }
      else { nx = y; ny = img.w - 1 - x; }
      out[ny * w + nx] = img.data[y * img.w + x];
    }
  }
  return { w, h, data: out };
}

// The image scaled by `s`, read bilinearly.
export function resize(img, s) {
  if (s === 1) return img;
  const w = Math.max(1, Math.round(img.w * s));
  const h = Math.max(1, Math.round(img.h * s));
  const out = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    const sy = Math.min(img.h - 1, Math.max(0, (y + 0.5) / s - 0.5));
    const y0 = Math.floor(sy);
    const y1 = Math.min(img.h - 1, y0 + 1);
    const fy = sy - y0;
    for (let x = 0; x < w; x++) {
      const sx = Math.min(img.w - 1, Math.max(0, (x + 0.5) / s - 0.5));
      const x0 = Math.floor(sx);
      const x1 = Math.min(img.w - 1, x0 + 1);
      const fx = sx - x0;
      const top = img.data[y0 * img.w + x0] * (1 - fx) + img.data[y0 * img.w + x1] * fx;
      const bottom = img.data[y1 * img.w + x0] * (1 - fx) + img.data[y1 * img.w + x1] * fx;
      out[y * w + x] = top * (1 - fy) + bottom * fy;
    }
  }
  return { w, h, data: out };
}

// The image smoothed by the binomial [1 4 6 4 1] / 16 across and down (the edges repeated). At the
// search's resolution a renderer draws every hairline at least a whole pixel wide and dark, so a plan's
// hairline crossing a symbol weighs as much as the symbol's own strokes, and where a stroke falls
// between two pixels changes its picture; smoothed, neither moves the score as much.
export function smoothed(img) {
  const { w, h, data } = img;
  const across = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    const o = y * w;
    for (let x = 0; x < w; x++) {
      const l2 = data[o + Math.max(0, x - 2)];
      const l1 = data[o + Math.max(0, x - 1)];
      const r1 = data[o + Math.min(w - 1, x + 1)];
      const r2 = data[o + Math.min(w - 1, x + 2)];
      across[o + x] = (l2 + 4 * l1 + 6 * data[o + x] + 4 * r1 + r2) / 16;
    }
  }
  const out = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    const u2 = Math.max(0, y - 2) * w;
    const u1 = Math.max(0, y - 1) * w;
    const o = y * w;
    const d1 = Math.min(h - 1, y + 1) * w;
    const d2 = Math.min(h - 1, y + 2) * w;
    for (let x = 0; x < w; x++) out[o + x] = (across[u2 + x] + 4 * across[u1 + x] + 6 * across[o + x] + 4 * across[d1 + x] + across[d2 + x]) / 16;
  }
  return { w, h, data: out };
}

// The symbol ready to be scored: its values less their mean, and their spread; null when it is flat.
function prepared(tpl) {
  const n = tpl.w * tpl.h;
  let mean = 0;
  for (let i = 0; i < n; i++) mean += tpl.data[i];
  mean /= n;
  const centred = new Float32Array(n);
  let ss = 0;
  for (let i = 0; i < n; i++) {
    centred[i] = tpl.data[i] - mean;
    ss += centred[i] * centred[i];
  }
  if (Math.sqrt(ss / n) < VISUAL_FLAT) return null;
  return { w: tpl.w, h: tpl.h, centred, norm: Math.sqrt(ss) };
}

// Every place of the image where the symbol scores at least `threshold`, each a local best:
// [{ x, y, w, h, score }] in the image's pixels.
export function scorePlaces(img, tpl, threshold) {
  const p = prepared(tpl);
  if (!p || p.w > img.w || p.h > img.h) return [];
  return placesOver(img, tables(img), p, threshold).map((c) => ({ x: c.x, y: c.y, w: p.w, h: p.h, score: c.score }));
}

// Finds that overlap are one: the best scoring of each group, in reading order.
export function mergeFinds(finds) {
  const kept = [];
  const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  for (const f of [...finds].sort((a, b) => b.score - a.score)) {
    if (!kept.some((k) => overlaps(k, f))) kept.push(f);
  }
  return kept.sort((a, b) => a.y - b.y || a.x - b.x);
}

// The image's sums and sums of squares over every rectangle, as two summed-area tables of
// (w + 1) × (h + 1).
function tables(img) {
  const W = img.w + 1;
  const s = new Float64Array(W * (img.h + 1));
  const s2 = new Float64Array(W * (img.h + 1));
  for (let y = 0; y < img.h; y++) {
    let row = 0;
    let row2 = 0;
    const o = y * img.w;
    const a = y * W;
    const b = a + W;
    for (let x = 0; x < img.w; x++) {
      const v = img.data[o + x];
      row += v;
      row2 += v * v;
      s[b + x + 1] = s[a + x + 1] + row;
      s2[b + x + 1] = s2[a + x + 1] + row2;
    }
  }
  return { W, s, s2 };
}

// The places of the image where the prepared symbol `p` scores at least `threshold`, each the best of
// its 3 × 3 neighbours: [{ x, y, score }]. Places whose pixels are flat are skipped unscored.
function placesOver(img, t, p, threshold) {
  const W = img.w - p.w + 1;
  const H = img.h - p.h + 1;
  if (W < 1 || H < 1) return [];
  const n = p.w * p.h;
  const flat = n * VISUAL_FLAT * VISUAL_FLAT;
  const scores = new Float32Array(W * H);
  const { s, s2 } = t;
  const TW = t.W;
  const data = img.data;
  const c = p.centred;
  for (let y = 0; y < H; y++) {
    const top = y * TW;
    const bottom = (y + p.h) * TW;
    for (let x = 0; x < W; x++) {
      const sum = s[bottom + x + p.w] - s[top + x + p.w] - s[bottom + x] + s[top + x];
      const variance = s2[bottom + x + p.w] - s2[top + x + p.w] - s2[bottom + x] + s2[top + x] - (sum * sum) / n;
      if (variance <= flat) continue;
      let cross = 0;
      for (let ty = 0, k = 0; ty < p.h; ty++) {
        const row = (y + ty) * img.w + x;
        for (let tx = 0; tx < p.w; tx++, k++) cross += data[row + tx] * c[k];
      }
      scores[y * W + x] = cross / (Math.sqrt(variance) * p.norm);
    }
  }
  const out = [];
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const v = scores[y * W + x];
      if (v < threshold) continue;
      let best = true;
      for (let dy = -1; dy <= 1 && best; dy++) {
        const ny = y + dy;
        if (ny < 0 || ny >= H) continue;
        for (let dx = -1; dx <= 1; dx++) {
          const nx = x + dx;
          if ((dx || dy) && nx >= 0 && nx < W && scores[ny * W + nx] > v) { best = false; break; }
        }
      }
      if (best) out.push({ x, y, score: v });
    }
  }
  return out;
}

// The score of the prepared symbol `p` at (x, y) of the image, its sums taken on the spot.
function scoreHere(img, p, x, y) {
  const n = p.w * p.h;
  const data = img.data;
  const c = p.centred;
  let sum = 0;
  let sum2 = 0;
  let cross = 0;
  for (let ty = 0, k = 0; ty < p.h; ty++) {
    const row = (y + ty) * img.w + x;
    for (let tx = 0; tx < p.w; tx++, k++) {
      const v = data[row + tx];
      sum += v;
      sum2 += v * v;
      cross += v * c[k];
    }
  }
  const variance = sum2 - (sum * sum) / n;
  if (variance <= n * VISUAL_FLAT * VISUAL_FLAT) return 0;
  return cross / (Math.sqrt(variance) * p.norm);
}

// A grey image as a sheet to search: its shrunk copies and its parts as they are.
function greySource(img) {
  return {
    w: img.w,
    h: img.h,
    coarse: (f) => shrink(img, f),
    patch: (x, y, w, h) => cropped(img, [x, y, x + w, y + h]),
  };
}

// The symbol `tpl` on the sheet `img`: [{ x, y, w, h, score, turn, scale }] in the sheet's pixels.
// o: { threshold (0.8), rotations, sizes }.
export function findSymbol(img, tpl, o = {}) {
  return findOn(greySource(img), tpl, tpl, o);
}

// The symbol turned by `q` quarter turns as the coarse step sees it, at every size of `scales` at once:
// each size shrunk by `f` and laid over the others, centred on the middle size (which fills in where a
// smaller one does not reach).
function coarseLook(rough, q, scales, f) {
  const turned = turn(rough, q);
  const mid = shrink(turned, f);
  if (scales.length === 1 && scales[0] === 1) return mid;
  const out = new Float32Array(mid.w * mid.h);
  for (const s of scales) {
    const img = s === 1 ? mid : shrink(resize(turned, s), f);
    const ox = Math.floor((mid.w - img.w) / 2);
    const oy = Math.floor((mid.h - img.h) / 2);
    for (let y = 0; y < mid.h; y++) {
      const sy = y - oy;
      for (let x = 0; x < mid.w; x++) {
        const sx = x - ox;
        out[y * mid.w + x] += sx >= 0 && sy >= 0 && sx < img.w && sy < img.h ? img.data[sy * img.w + sx] : mid.data[y * mid.w + x];
      }
    }
  }
  for (let k = 0; k < out.length; k++) out[k] /= scales.length;
  return { w: mid.w, h: mid.h, data: out };
}

// The symbol on the sheet `source` ({ w, h, coarse(f): the sheet shrunk by f, patch(x, y, w, h): a part
// of the sheet at full size }): `rough` is the symbol as the coarse step sees it, `fine` as the full
// size does. The sheet is shrunk once, for every turn and size, so that the smallest of them is about
// VISUAL_COARSE_SIDE pixels across, and each turn is looked for there once, its sizes laid over one
// another; each place that comes near the threshold there is scored again at full size, at every size,
// within one coarse pixel of where it was.
export function findOn(source, rough, fine, { threshold = 0.8, rotations = false, sizes = false } = {}) {
  const turns = rotations ? [0, 1, 2, 3] : [0];
  const scales = sizes ? [0.9, 1, 1.1] : [1];
  // Per turn, the symbol at each size as the full size scores it.
  const looks = [];
  for (const q of turns) {
    const turned = turn(fine, q);
    const sized = scales.map((s) => ({ s, p: prepared(resize(turned, s)) })).filter(({ p }) => p && p.w <= source.w && p.h <= source.h);
    if (sized.length) looks.push({ q, sized });
  }
  if (!looks.length) return [];
  const side = Math.min(...looks.flatMap(({ sized }) => sized.map(({ p }) => Math.min(p.w, p.h))));
  const f = Math.max(1, Math.floor(side / VISUAL_COARSE_SIDE));
  const finds = [];
  if (f === 1) {
    const img = source.patch(0, 0, source.w, source.h);
    const t = tables(img);
    for (const { q, sized } of looks) {
      for (const { s, p } of sized) {
        for (const c of placesOver(img, t, p, threshold)) finds.push({ x: c.x, y: c.y, w: p.w, h: p.h, score: c.score, turn: q * 90, scale: s });
      }
    }
    return mergeFinds(finds);
  }
  const coarse = source.coarse(f);
  const coarseTables = tables(coarse);
  for (const { q, sized } of looks) {
    const small = prepared(coarseLook(rough, q, sized.map(({ s }) => s), f));
    if (!small || small.w > coarse.w || small.h > coarse.h) continue;
    for (const c of placesOver(coarse, coarseTables, small, threshold - VISUAL_COARSE_SLACK)) {
      // The middle of the place, in the sheet's pixels.
      const mx = (c.x + small.w / 2) * f;
      const my = (c.y + small.h / 2) * f;
      for (const { s, p } of sized) {
        const x0 = Math.max(0, Math.round(mx - p.w / 2) - f);
        const y0 = Math.max(0, Math.round(my - p.h / 2) - f);
        const x1 = Math.min(source.w - p.w, Math.round(mx - p.w / 2) + f);
        const y1 = Math.min(source.h - p.h, Math.round(my - p.h / 2) + f);
        if (x1 < x0 || y1 < y0) continue;
        const part = source.patch(x0, y0, x1 - x0 + p.w, y1 - y0 + p.h);
        let best = null;
        for (let y = y0; y <= y1; y++) {
          for (let x = x0; x <= x1; x++) {
            const v = scoreHere(part, p, x - x0, y - y0);
            if (v >= threshold && (!best || v > best.score)) best = { x, y, w: p.w, h: p.h, score: v };
          }
        }
        if (best) finds.push({ ...best, turn: q * 90, scale: s });
      }
    }
  }
  return mergeFinds(finds);
}

// Whether this machine keeps the low byte of a word first (then a word of RGBA holds R in its low byte).
const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

// The grey of RGBA pixels (`rgba`, `w` × `h`), a byte a pixel.
export function greyBytes(rgba, w, h) {
  const n = w * h;
  const out = new Uint8Array(n);
  if (!LITTLE_ENDIAN || rgba.byteOffset % 4) {
    for (let k = 0, p = 0; k < n; k++, p += 4) out[k] = Math.round(0.299 * rgba[p] + 0.587 * rgba[p + 1] + 0.114 * rgba[p + 2]);
    return out;
  }
  // Most of a sheet is white paper: passed over four pixels at a time (as signed words, white is -1),
  // and only the other pixels worked out.
  out.fill(255);
  const words = new Int32Array(rgba.buffer, rgba.byteOffset, n);
  for (let k = 0; k < n; k++) {
    if (k + 4 <= n && (words[k] & words[k + 1] & words[k + 2] & words[k + 3]) === -1) { k += 3; continue; }
    const v = words[k];
    if (v === -1) continue;
    out[k] = 0.299 * (v & 0xFF) + 0.587 * ((v >>> 8) & 0xFF) + 0.114 * ((v >>> 16) & 0xFF) + 0.5;
  }
  return out;
}

// A drawn sheet as a sheet to search: shrunk for the coarse step, and smoothed (see smoothed) only in
// the parts scored at full size. `pixels`: RGBA, or grey a byte a pixel
// (greyBytes), `w` × `h`. raw(x, y, w, h): a part as it is, unsmoothed.
export function sheetSource(pixels, w, h) {
  const grey = pixels.length === w * h ? pixels : greyBytes(pixels, w, h);
  // The grey of the part, with the sheet's edge pixels repeated beyond it.
  const raw = (x0, y0, pw, ph) => {
    const data = new Float32Array(pw * ph);
    for (let y = 0; y < ph; y++) {
      const row = Math.min(h - 1, Math.max(0, y0 + y)) * w;
      for (let x = 0; x < pw; x++) data[y * pw + x] = grey[row + Math.min(w - 1, Math.max(0, x0 + x))];
    }
    return { w: pw, h: ph, data };
  };
  return {
    w,
    h,
    raw,
    coarse(f) {
      const cw = Math.max(1, Math.floor(w / f));
      const ch = Math.max(1, Math.floor(h / f));
      const out = new Float32Array(cw * ch);
      const cols = Math.min(w, cw * f);
      for (let y = 0; y < ch; y++) {
        const o = y * cw;
        for (let dy = 0; dy < f && y * f + dy < h; dy++) {
          const row = (y * f + dy) * w;
          for (let x = 0, sx = 0; x < cw && sx < cols; x++) {
            let sum = 0;
            for (let dx = 0; dx < f; dx++, sx++) sum += grey[row + sx];
            out[o + x] += sum;
          }
        }
      }
      const area = f * f;
      for (let k = 0; k < out.length; k++) out[k] /= area;
      return { w: cw, h: ch, data: out };
    },
    patch(x0, y0, pw, ph) {
      const m = 2;  // the reach of the smoothing
      return cropped(smoothed(raw(x0 - m, y0 - m, pw + 2 * m, ph + 2 * m)), [m, m, m + pw, m + ph]);
    },
  };
}

// The part of `img` inside the pixel box [x0, y0, x1, y1].
export function cropped(img, [x0, y0, x1, y1]) {
  const w = x1 - x0;
  const h = y1 - y0;
  const data = new Float32Array(w * h);
  for (let y = 0; y < h; y++) data.set(img.data.subarray((y0 + y) * img.w + x0, (y0 + y) * img.w + x0 + w), y * w);
  return { w, h, data };
}

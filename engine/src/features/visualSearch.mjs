// Finding a boxed symbol on a sheet: the sheet and the symbol as grey images (one byte or float per
// pixel, 0 black to 255 white), matched by normalised cross-correlation, coarse to fine: every place
// is scored on images shrunk so that the symbol is about VISUAL_COARSE_SIDE pixels across, and the
// places that come near the threshold there are scored again at full size around where they were.
// The symbol may also be looked for turned by quarter turns and 10 % smaller or larger. Finds that
// overlap are one find, the best of them.

import { libs } from '../core/libs.mjs';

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
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      let sum = 0;
      for (let dy = 0; dy < f; dy++) {
        const row = (y * f + dy) * img.w + x * f;
        for (let dx = 0; dx < f; dx++) sum += img.data[row + dx];
      }
      out[y * w + x] = sum / (f * f);
    }
  }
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

// Sums of the image and of its squares over every rectangle, from the two summed-area tables.
function summed(img) {
  const W = img.w + 1;
  const s = new Float64Array(W * (img.h + 1));
  const s2 = new Float64Array(W * (img.h + 1));
  for (let y = 0; y < img.h; y++) {
    let row = 0;
    let row2 = 0;
    for (let x = 0; x < img.w; x++) {
      const v = img.data[y * img.w + x];
      row += v;
      row2 += v * v;
      s[(y + 1) * W + x + 1] = s[y * W + x + 1] + row;
      s2[(y + 1) * W + x + 1] = s2[y * W + x + 1] + row2;
    }
  }
  const box = (t, x, y, w, h) => t[(y + h) * W + x + w] - t[y * W + x + w] - t[(y + h) * W + x] + t[y * W + x];
  return { sum: (x, y, w, h) => box(s, x, y, w, h), sum2: (x, y, w, h) => box(s2, x, y, w, h) };
}

// The normalised cross-correlation of the prepared symbol `p` with the image at (x, y), -1 … 1; 0 where
// the image is flat.
function scoreAt(img, sums, p, x, y) {
  const n = p.w * p.h;
  const sum = sums.sum(x, y, p.w, p.h);
  const variance = sums.sum2(x, y, p.w, p.h) - (sum * sum) / n;
  if (variance <= n * VISUAL_FLAT * VISUAL_FLAT) return 0;
  let cross = 0;
  for (let ty = 0; ty < p.h; ty++) {
    const row = (y + ty) * img.w + x;
    const trow = ty * p.w;
    for (let tx = 0; tx < p.w; tx++) cross += img.data[row + tx] * p.centred[trow + tx];
  }
  return cross / (Math.sqrt(variance) * p.norm);
}

// Every place of the image where the symbol scores at least `threshold`, each a local best:
// [{ x, y, w, h, score }] in the image's pixels.
export function scorePlaces(img, tpl, threshold) {
  const p = prepared(tpl);
  if (!p || p.w > img.w || p.h > img.h) return [];
  const sums = summed(img);
  const W = img.w - p.w + 1;
  const H = img.h - p.h + 1;
  const scores = new Float32Array(W * H);
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) scores[y * W + x] = scoreAt(img, sums, p, x, y);
  const out = [];
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const v = scores[y * W + x];
      if (v < threshold) continue;
      let best = true;
      for (let dy = -1; dy <= 1 && best; dy++) {
        for (let dx = -1; dx <= 1; dx++) {
          const nx = x + dx;
          const ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < W && ny < H && scores[ny * W + nx] > v) { best = false; break; }
        }
      }
      if (best) out.push({ x, y, w: p.w, h: p.h, score: v });
    }
  }
  return out;
}

// The best place within `reach` pixels of (x, y) at full size, if it scores at least `threshold`.
function refine(img, sums, p, x, y, reach, threshold) {
  let best = null;
  for (let yy = Math.max(0, y - reach); yy <= Math.min(img.h - p.h, y + reach); yy++) {
    for (let xx = Math.max(0, x - reach); xx <= Math.min(img.w - p.w, x + reach); xx++) {
      const v = scoreAt(img, sums, p, xx, yy);
      if (v >= threshold && (!best || v > best.score)) best = { x: xx, y: yy, w: p.w, h: p.h, score: v };
    }
  }
  return best;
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

// The symbol `tpl` on the sheet `img`: [{ x, y, w, h, score, turn, scale }] in the sheet's pixels.
// o: { threshold (0.8), rotations, sizes }.
export function findSymbol(img, tpl, { threshold = 0.8, rotations = false, sizes = false } = {}) {
  const turns = rotations ? [0, 1, 2, 3] : [0];
  const scales = sizes ? [0.9, 1, 1.1] : [1];
  const sums = summed(img);
  const finds = [];
  for (const q of turns) {
    for (const s of scales) {
      const variant = resize(turn(tpl, q), s);
      const p = prepared(variant);
      if (!p || p.w > img.w || p.h > img.h) continue;
      const f = Math.max(1, Math.floor(Math.min(p.w, p.h) / VISUAL_COARSE_SIDE));
      if (f === 1) {
        for (const place of scorePlaces(img, variant, threshold)) finds.push({ ...place, turn: q * 90, scale: s });
        continue;
      }
      const coarse = scorePlaces(shrink(img, f), shrink(variant, f), threshold - VISUAL_COARSE_SLACK);
      for (const c of coarse) {
        const fine = refine(img, sums, p, c.x * f, c.y * f, f, threshold);
        if (fine) finds.push({ ...fine, turn: q * 90, scale: s });
      }
    }
  }
  return mergeFinds(finds);
}

// ---- The search of the open document.


// Sheets are drawn in grey at this resolution (pixels per inch) to be searched.
export const VISUAL_DPI = 48;

// A canvas of the page, or of @napi-rs/canvas under Node.
async function visualCanvas(width, height) {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
  if (typeof document !== 'undefined' && document.createElement) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }
  const { createCanvas } = await import('@napi-rs/canvas');
  return createCanvas(width, height);
}

// Sheet `i` drawn in grey without its annotations: { img, viewport }.
async function greySheet(ctx, i) {
  const page = await ctx.document.pdf.getPage(ctx.document.pdfPage(i) + 1);
  const viewport = page.getViewport({ scale: VISUAL_DPI / 72 });
  const width = Math.max(1, Math.ceil(viewport.width));
  const height = Math.max(1, Math.ceil(viewport.height));
  const canvas = await visualCanvas(width, height);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.fillStyle = '#FFFFFF';
  g.fillRect(0, 0, width, height);
  await page.render({ canvasContext: g, viewport, annotationMode: libs.pdfjs.AnnotationMode.DISABLE }).promise;
  const rgba = g.getImageData(0, 0, width, height).data;
  const data = new Float32Array(width * height);
  for (let k = 0, p = 0; k < data.length; k++, p += 4) data[k] = 0.299 * rgba[p] + 0.587 * rgba[p + 1] + 0.114 * rgba[p + 2];
  return { img: { w: width, h: height, data }, viewport };
}

// The part of `img` inside the pixel box [x0, y0, x1, y1].
function cropped(img, [x0, y0, x1, y1]) {
  const w = x1 - x0;
  const h = y1 - y0;
  const data = new Float32Array(w * h);
  for (let y = 0; y < h; y++) data.set(img.data.subarray((y0 + y) * img.w + x0, (y0 + y) * img.w + x0 + w), y * w);
  return { w, h, data };
}

// A box of the page's points as pixels of `viewport`, kept on the picture: [x0, y0, x1, y1].
function pixelBox(viewport, rect, img) {
  const a = viewport.convertToViewportPoint(rect[0], rect[1]);
  const b = viewport.convertToViewportPoint(rect[2], rect[3]);
  const clampTo = (v, max) => Math.max(0, Math.min(max, Math.round(v)));
  return [clampTo(Math.min(a[0], b[0]), img.w), clampTo(Math.min(a[1], b[1]), img.h),
    clampTo(Math.max(a[0], b[0]), img.w), clampTo(Math.max(a[1], b[1]), img.h)];
}

const round2 = (v) => Math.round(v * 100) / 100;

// The calls of the visual search, for the search module, which owns the cancelling: `begin()` starts a
// search and answers its token, `live(token)` says whether no later search or cancelSearch has ended it.
export function visualCalls(ctx, { begin, live }) {
  let source = null;  // { rect, page } of the symbol searched for last

  // o: { threshold, rotations, sizes, scope: "document" | "sheet", rect: [x0, y0, x1, y1] in the
  // page's points, page }. Answer: JSON text of { hits, pagesSearched }; posts visualSearchProgress
  // after each sheet; stops between sheets when cancelled.
  async function run(o = {}) {
    const token = begin();
    const options = o && typeof o === 'object' ? o : {};
    await ctx.document.loaded;
    ctx.document.requireOpen();
    const rect = Array.isArray(options.rect) && options.rect.length === 4 && options.rect.every(Number.isFinite) ? options.rect : null;
    const page = Number.isInteger(options.page) ? options.page : 0;
    if (!rect) throw new Error('The visual search needs the box of the symbol.');
    ctx.document.requirePage(page);
    const threshold = Number.isFinite(options.threshold) ? Math.min(0.95, Math.max(0.6, options.threshold)) : 0.8;
    const first = await greySheet(ctx, page);
    const box = pixelBox(first.viewport, rect, first.img);
    if (box[2] - box[0] < 4 || box[3] - box[1] < 4) throw new Error('The box is too small to hold a symbol.');
    const symbol = cropped(first.img, box);
    source = { rect: rect.map(round2), page };
    const sheets = options.scope === 'document' ? [...Array(ctx.document.pageCount).keys()] : [page];
    const hits = [];
    let done = 0;
    for (const i of sheets) {
      if (!live(token)) throw new Error('cancelled');
      const sheet = i === page ? first : await greySheet(ctx, i);
      if (!live(token)) throw new Error('cancelled');
      for (const f of findSymbol(sheet.img, symbol, { threshold, rotations: !!options.rotations, sizes: !!options.sizes })) {
        const [ax, ay] = sheet.viewport.convertToPdfPoint(f.x, f.y + f.h);
        const [bx, by] = sheet.viewport.convertToPdfPoint(f.x + f.w, f.y);
        const name = ctx.model.pages[i]?.label || `Sheet ${i + 1}`;
        const score = Math.round(f.score * 100);
        hits.push({
          kind: 'visual', page: i, sheet: name, snippet: `${score} % match`, match: [0, 0],
          rect: [Math.min(ax, bx), Math.min(ay, by), Math.max(ax, bx), Math.max(ay, by)].map(round2),
          score: round2(f.score), turn: f.turn, scale: f.scale,
        });
      }
      done += 1;
      ctx.post({ type: 'visualSearchProgress', cancelled: false, done, total: sheets.length });
    }
    return JSON.stringify({ hits, pagesSearched: done });
  }

  // Lets the user drag a box round a symbol on a sheet, then looks for it as run() does. Answer: run's,
  // or null when the user chose another tool (Escape) or a later search took over.
  async function pick(o = {}) {
    const token = begin();
    await ctx.document.loaded;
    ctx.document.requireOpen();
    const box = await ctx.pickSymbolBox();
    if (!box || !live(token)) {
      ctx.post({ type: 'visualSearchPicked', cancelled: true });
      return null;
    }
    ctx.post({ type: 'visualSearchPicked', cancelled: false, page: box.page });
    return run({ ...(o && typeof o === 'object' ? o : {}), rect: box.rect, page: box.page });
  }

  // One Count per sheet with a point on the centre of each of its finds, as one undo step. `hits`: the
  // visual hits as the search gave them. Answer: JSON text of the new markups' ids.
  function placeCounts(hits) {
    ctx.document.requireEditable();
    const bySheet = new Map();
    for (const h of Array.isArray(hits) ? hits : []) {
      if (!h || h.kind !== 'visual' || !Number.isInteger(h.page) || h.page < 0 || h.page >= ctx.document.pageCount) continue;
      if (!Array.isArray(h.rect) || h.rect.length !== 4 || !h.rect.every(Number.isFinite)) continue;
      const [x0, y0, x1, y1] = h.rect;
      bySheet.set(h.page, [...(bySheet.get(h.page) || []), [round2((x0 + x1) / 2), round2((y0 + y1) / 2)]]);
    }
    const made = [...bySheet].sort((a, b) => a[0] - b[0]).map(([page, points]) => ctx.newRecord('measureCount', page, { points }));
    if (made.length) ctx.commit(made, [], 'Place Counts');
    return JSON.stringify(made.map((r) => r.id));
  }

  return {
    'visualSearch.placeCounts': placeCounts,
    // The finds become redaction marks through the redaction feature's own call.
    'visualSearch.markForRedaction': (hits, style) => ctx.api.redact.markHits(hits, style),
    'visualSearch.run': run,
    'visualSearch.pick': pick,
    'visualSearch.last': () => JSON.stringify(source ? { source } : {}),
  };
}

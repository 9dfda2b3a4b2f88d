// The visual search of the open document: each sheet drawn in grey and searched for the boxed symbol
// (visualMatch.mjs), on workers of their own while the next sheet is drawn.
import { libs } from '../core/libs.mjs';
import { findOn, greyBytes, sheetSource } from './visualMatch.mjs';

export { greyImage, shrink, turn, resize, smoothed, scorePlaces, mergeFinds, findSymbol } from './visualMatch.mjs';

// Sheets are drawn in grey at this resolution (pixels per inch) to be searched.
export const VISUAL_DPI = 48;

// A canvas of the page, or of @napi-rs/canvas under Node, for one search: the sheets of a size are drawn
// on one canvas in turn (their pixels are read out after each).
function canvases() {
  let kept = null;
  return async (width, height) => {
    if (!kept || kept.width !== width || kept.height !== height) kept = await visualCanvas(width, height);
    return kept;
  };
}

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

// Sheet `i` drawn without its annotations on a canvas of `canvasOf(width, height)`, as a sheet to search:
// { pixels, w, h, source, viewport }.
async function sheetToSearch(ctx, i, canvasOf) {
  const page = await ctx.document.pdf.getPage(ctx.document.pdfPage(i) + 1);
  const viewport = page.getViewport({ scale: VISUAL_DPI / 72 });
  const width = Math.max(1, Math.ceil(viewport.width));
  const height = Math.max(1, Math.ceil(viewport.height));
  const canvas = await canvasOf(width, height);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  // pdf.js paints the paper white before the drawing.
  await page.render({ canvasContext: g, viewport, annotationMode: libs.pdfjs.AnnotationMode.DISABLE }).promise;
  // Under Node the canvas hands its pixels over as they are (getImageData converts them once more),
  // and their grey, a quarter of them, goes to a worker without being copied again.
  const pixels = typeof canvas.data === 'function' ? greyBytes(canvas.data(), width, height) : g.getImageData(0, 0, width, height).data;
  return { pixels, w: width, h: height, source: sheetSource(pixels, width, height), viewport };
}

// At most this many workers search sheets while the page draws the next ones; a sheet waits to be drawn
// while every worker has one sheet searching and one more waiting, or while the sheets drawn and not yet
// searched hold VISUAL_PIXELS_IN_FLIGHT bytes of pixels (one sheet always goes).
const VISUAL_WORKERS = Math.max(1, Math.min(4, (globalThis.navigator?.hardwareConcurrency || 5) - 1));
const VISUAL_PIXELS_IN_FLIGHT = 64 * 1024 * 1024;

// A worker that searches sheets (visualWorker.mjs): { post(job, transfer), stop() }, its answers and
// failure to `heard(answer)` and `failed(error)`; null where none can start.
async function startMatcher(heard, failed) {
  const url = new URL('./visualWorker.mjs', import.meta.url);
  try {
    if (libs.inNode) {
      const { Worker } = await import('node:worker_threads');
      const worker = new Worker(url);
      worker.on('message', heard);
      worker.on('error', failed);
      worker.on('exit', (code) => { if (code) failed(new Error(`the worker stopped (${code})`)); });
      return { post: (job, transfer) => worker.postMessage(job, transfer), stop: () => worker.terminate() };
    }
    if (typeof Worker !== 'function') return null;
    const worker = new Worker(url, { type: 'module' });
    worker.onmessage = (e) => heard(e.data);
    worker.onerror = (e) => { e.preventDefault?.(); failed(new Error(e.message || 'the worker failed')); };
    return { post: (job, transfer) => worker.postMessage(job, transfer), stop: () => worker.terminate() };
  } catch {
    return null;
  }
}

// Searches drawn sheets on up to `count` workers, one sheet each at a time; in place where no worker
// starts or a worker fails. search(sheet, again, rough, fine, options) answers the finds (again(): the
// sheet drawn once more, for a worker that failed with its pixels); stop() ends the workers.
function matcherPool(count) {
  const idle = [];
  const all = [];
  const queue = [];  // searches waiting for a worker to be free: their resolve(worker)
  const waiting = new Map();  // job id → { resolve, inPlace }
  let next = 0;
  let started = 0;
  let starting = 0;
  let stopped = false;
  const free = (m) => {
    const wants = queue.shift();
    if (wants) wants(m);
    else idle.push(m);
  };
  const take = async () => {
    if (idle.length) return idle.pop();
    if (started >= count) return all.length || starting ? new Promise((resolve) => queue.push(resolve)) : null;
    started += 1;
    starting += 1;
    const m = { worker: null, job: null };
    m.worker = await startMatcher((answer) => {
      const w = waiting.get(answer?.id);
      if (!w) return;
      waiting.delete(answer.id);
      m.job = null;
      free(m);
      w.resolve(answer.ok ? answer.finds : w.inPlace());
    }, () => {
      if (stopped) return;  // ended with the search
      // A worker that fails is let go; its sheet is searched here.
      for (const list of [all, idle]) {
        const at = list.indexOf(m);
        if (at >= 0) list.splice(at, 1);
      }
      const w = m.job !== null ? waiting.get(m.job) : null;
      if (w) { waiting.delete(m.job); w.resolve(w.inPlace()); }
      m.worker?.stop();
      // Searches waiting for a worker go on here once none is left.
      if (!all.length && !starting) for (const wants of queue.splice(0)) wants(null);
    });
    starting -= 1;
    if (!m.worker) {
      if (!all.length && !starting) for (const wants of queue.splice(0)) wants(null);
      return null;
    }
    all.push(m);
    return m;
  };
  return {
    async search(sheet, again, rough, fine, options) {
      const inPlace = async () => findOn((sheet.source ?? (await again()).source), rough, fine, options);
      const m = await take();
      if (!m) return inPlace();
      const id = next++;
      const job = { id, pixels: sheet.pixels, w: sheet.w, h: sheet.h, rough, fine, options };
      return new Promise((resolve) => {
        waiting.set(id, { resolve, inPlace });
        m.job = id;
        try {
          m.worker.post(job, [sheet.pixels.buffer]);
          sheet.source = null;  // its pixels went with the job
        } catch {
          m.worker.post(job);  // pixels that cannot be handed over are copied
        }
      });
    },
    stop() {
      stopped = true;
      for (const m of [...all.splice(0), ...idle.splice(0)]) m.worker.stop();
    },
  };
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
    const canvasOf = canvases();
    const first = await sheetToSearch(ctx, page, canvasOf);
    const box = pixelBox(first.viewport, rect, first.source);
    if (box[2] - box[0] < 4 || box[3] - box[1] < 4) throw new Error('The box is too small to hold a symbol.');
    const [bw, bh] = [box[2] - box[0], box[3] - box[1]];
    const rough = first.source.raw(box[0], box[1], bw, bh);
    const fine = first.source.patch(box[0], box[1], bw, bh);
    source = { rect: rect.map(round2), page };
    const sheets = options.scope === 'document' ? [...Array(ctx.document.pageCount).keys()] : [page];
    const found = new Map();  // sheet → its hits
    let done = 0;
    const hitsOf = (i, viewport, finds) => finds.map((f) => {
      const [ax, ay] = viewport.convertToPdfPoint(f.x, f.y + f.h);
      const [bx, by] = viewport.convertToPdfPoint(f.x + f.w, f.y);
      const name = ctx.model.pages[i]?.label || `Sheet ${i + 1}`;
      const score = Math.round(f.score * 100);
      return {
        kind: 'visual', page: i, sheet: name, snippet: `${score} % match`, match: [0, 0],
        rect: [Math.min(ax, bx), Math.min(ay, by), Math.max(ax, bx), Math.max(ay, by)].map(round2),
        score: round2(f.score), turn: f.turn, scale: f.scale,
      };
    });
    const matchOptions = { threshold, rotations: !!options.rotations, sizes: !!options.sizes };
    // Each sheet is drawn here and searched on a worker while the next is drawn.
    const pool = matcherPool(Math.min(VISUAL_WORKERS, sheets.length > 1 ? sheets.length : 0));
    const searching = new Set();
    let inFlight = 0;  // bytes of the sheets drawn and not yet searched
    try {
      for (const i of sheets) {
        if (!live(token)) throw new Error('cancelled');
        while (searching.size > VISUAL_WORKERS || (searching.size && inFlight >= VISUAL_PIXELS_IN_FLIGHT)) await Promise.race(searching);
        const sheet = i === page ? first : await sheetToSearch(ctx, i, canvasOf);
        if (!live(token)) throw new Error('cancelled');
        const bytes = sheet.pixels.byteLength;
        inFlight += bytes;
        const job = pool.search(sheet, () => sheetToSearch(ctx, i, visualCanvas), rough, fine, matchOptions).then((finds) => {
          inFlight -= bytes;
          found.set(i, hitsOf(i, sheet.viewport, finds));
          done += 1;
          if (live(token)) ctx.post({ type: 'visualSearchProgress', cancelled: false, done, total: sheets.length });
        });
        searching.add(job);
        job.then(() => searching.delete(job), () => searching.delete(job));
      }
      await Promise.all(searching);
    } finally {
      pool.stop();
    }
    if (!live(token)) throw new Error('cancelled');
    const hits = sheets.flatMap((i) => found.get(i) || []);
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

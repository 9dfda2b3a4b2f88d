// Comparing one pair of sheets, two issues of a drawing: both drawn grey by pdf.js at the compare
// resolution (less for very large sheets), the other issue lined up under the first (plot shifts of up
// to 48 pt), and the regions where the ink of one has no counterpart in the other, in the first sheet's
// PDF points and classed added, removed or changed by which issue is the newer. The compare of the open
// document (features/compare.mjs) and the set's batch compare (compareFiles.mjs) both compare this way.
import { libs } from '../core/libs.mjs';
import { pairSheets } from '../sheetText/sheetNumbers.mjs';
import { greyPicture } from './sheetPicture.mjs';
import { comparePictures } from './compareRaster.mjs';

// The compare resolution, and the largest picture of one sheet (larger sheets are drawn smaller).
export const COMPARE_DPI = 100;
export const COMPARE_MAX_PIXELS = 24e6;
// How far an issue's plot may stand off the other's, and how far a cloud stands off its region (points).
export const PLOT_SHIFT_PT = 48;
const CLOUD_MARGIN_PT = 6;
// The markup layer of the clouds, their subject and their text by the kind of change.
export const COMPARE_LAYER = 'Compare';
export const KIND_TEXT = { added: 'Added', removed: 'Removed', changed: 'Changed' };

// The corners of the cloud around a region's rect [x0, y0, x1, y1] (points).
export function cloudPoints([x0, y0, x1, y1]) {
  const m = CLOUD_MARGIN_PT;
  return [[x0 - m, y0 - m], [x1 + m, y0 - m], [x1 + m, y1 + m], [x0 - m, y1 + m]];
}

const clock = () => (globalThis.performance ? globalThis.performance.now() : Date.now());
// Tenths (of milliseconds, of points); never minus zero.
export const tenths = (t) => Math.round(t * 10) / 10 + 0;

// The scale both sheets of a pair are drawn at: the compare resolution, less for very large sheets.
export function pairScale(pageA, pageB, dpi, maxPixels) {
  const a = pageA.getViewport({ scale: 1 });
  const b = pageB.getViewport({ scale: 1 });
  const w = Math.max(a.width, b.width);
  const h = Math.max(a.height, b.height);
  return Math.min(dpi / 72, Math.sqrt(maxPixels / (w * h)));
}

// Both sheets of a pair as grey pictures of one size.
export async function pairPictures(pageA, pageB, scale) {
  const va = pageA.getViewport({ scale });
  const vb = pageB.getViewport({ scale });
  const width = Math.ceil(Math.max(va.width, vb.width));
  const height = Math.ceil(Math.max(va.height, vb.height));
  const [a, b] = await Promise.all([greyPicture(pageA, va, width, height), greyPicture(pageB, vb, width, height)]);
  return { a, b, width, height, viewport: va };
}

// What a region is, by which issue has the ink: the newer issue's own ink was added, the older's removed.
export function kindOf(region, newer) {
  const onlyNewer = newer === 'other' ? region.onlyB : region.onlyA;
  const onlyOlder = newer === 'other' ? region.onlyA : region.onlyB;
  if (onlyNewer && onlyOlder) return 'changed';
  return onlyNewer ? 'added' : 'removed';
}

// The pairs of sheets to compare: [{ page, otherPage }] with `page` the first file's sheet.
// numbers: the sheet numbers of the first file's sheets and of the other file's pages (null where
// none). "all" pairs by sheet number when both files carry them, else page by page; "current" takes
// the current sheet's counterpart the same way.
export function comparePairs(map, current, numbers, otherNumbers) {
  const byNumber = numbers.some(Boolean) && otherNumbers.some(Boolean);
  let pairs;
  if (byNumber) {
    pairs = pairSheets(numbers, otherNumbers).matches.map((m) => ({ page: m.to, otherPage: m.from }));
  } else {
    pairs = [];
    for (let i = 0; i < Math.min(numbers.length, otherNumbers.length); i++) pairs.push({ page: i, otherPage: i });
  }
  if (map !== 'all') pairs = pairs.filter((p) => p.page === current);
  return pairs.sort((p, q) => p.page - q.page);
}

// Runs the pixel work of one pair on a worker of its own in the page, in place under Node or where no
// worker can be started. `running` gets the worker so that cancelling can end it.
export function pixelWork(job, running = () => {}) {
  if (libs.inNode || typeof Worker === 'undefined') return Promise.resolve(comparePictures(job));
  let worker;
  try {
    worker = new Worker(new URL('./compareWorker.mjs', import.meta.url), { type: 'module' });
  } catch {
    return Promise.resolve(comparePictures(job));
  }
  return new Promise((resolve, reject) => {
    const end = () => { worker.terminate(); running(null); };
    running({ stop: () => { end(); reject(new Error('cancelled')); } });
    worker.onmessage = (e) => {
      end();
      if (e.data && e.data.ok) resolve(e.data.result);
      else reject(new Error(`The sheets could not be compared: ${e.data?.error || 'the worker failed'}.`));
    };
    worker.onerror = (e) => {
      end();
      reject(new Error(`The sheets could not be compared: ${e.message || 'the worker failed'}.`));
    };
    worker.postMessage(job, [job.a.buffer, job.b.buffer]);
  });
}

// The pixel work of a run of many pairs: on one worker kept for the run (a worker's start loads its
// module again), the pairs in the order given (a pair may be handed over while the one before is still
// worked on), let go after a while without work. In place under Node or where no worker can be started.
const KEPT_WORKER_IDLE_MS = 20000;
let keptWorker = null;  // { worker, idle, waiting: [{ resolve, reject }] }
export function keptPixelWork(job) {
  if (libs.inNode || typeof Worker === 'undefined') return Promise.resolve(comparePictures(job));
  if (!keptWorker) {
    let worker;
    try {
      worker = new Worker(new URL('./compareWorker.mjs', import.meta.url), { type: 'module' });
    } catch {
      return Promise.resolve(comparePictures(job));
    }
    const kept = { worker, idle: null, waiting: [] };
    const release = () => {
      if (keptWorker === kept) keptWorker = null;
      kept.worker.terminate();
    };
    worker.onmessage = (e) => {
      const next = kept.waiting.shift();
      if (!kept.waiting.length) kept.idle = setTimeout(release, KEPT_WORKER_IDLE_MS);
      if (!next) return;
      if (e.data && e.data.ok) next.resolve(e.data.result);
      else next.reject(new Error(`The sheets could not be compared: ${e.data?.error || 'the worker failed'}.`));
    };
    worker.onerror = (e) => {
      release();
      for (const w of kept.waiting.splice(0)) w.reject(new Error(`The sheets could not be compared: ${e.message || 'the worker failed'}.`));
    };
    keptWorker = kept;
  }
  const kept = keptWorker;
  clearTimeout(kept.idle);
  return new Promise((resolve, reject) => {
    kept.waiting.push({ resolve, reject });
    kept.worker.postMessage(job, [job.a.buffer, job.b.buffer]);
  });
}

// Draws a pair of sheets and hands their pixel work over; answers a function that waits for that work
// and answers what compareSheetPair answers. Options as compareSheetPair's.
export async function startSheetPair(pageA, pageB, { page, otherPage }, options = {}) {
  const { sensitivity = 'medium', newer = 'open', minArea = 9, dpi = COMPARE_DPI, maxPixels = COMPARE_MAX_PIXELS } = options;
  const checked = options.checked || (() => {});
  const p0 = clock();
  const scale = pairScale(pageA, pageB, dpi, maxPixels);
  const pictures = await pairPictures(pageA, pageB, scale);
  checked();
  const p1 = clock();
  const job = {
    a: pictures.a, b: pictures.b, width: pictures.width, height: pictures.height, sensitivity,
    maxShift: Number(options.maxShift) > 0 ? Number(options.maxShift) : PLOT_SHIFT_PT * scale, minArea: minArea * scale * scale,
  };
  const working = options.keptWorker ? keptPixelWork(job) : pixelWork(job, options.running);
  working.catch(() => {});  // waited for by the answer
  return async () => {
    const result = await working;
    checked();
    const regions = result.regions
      .filter((r) => r.onlyA + r.onlyB >= Math.sqrt(minArea) * scale)
      .map((r) => {
        const [x0, y0] = pictures.viewport.convertToPdfPoint(r.x0, r.y1);
        const [x1, y1] = pictures.viewport.convertToPdfPoint(r.x1, r.y0);
        const rect = [Math.min(x0, x1), Math.min(y0, y1), Math.max(x0, x1), Math.max(y0, y1)].map((v) => Math.round(v * 100) / 100);
        return { page, otherPage, kind: kindOf(r, newer), rect };
      });
    const stat = {
      page, otherPage, regions: regions.length, w: pictures.width, h: pictures.height,
      shift: [tenths(result.shift.dx / scale), tenths(-result.shift.dy / scale)],
      render: tenths(p1 - p0), align: tenths(result.align), diff: tenths(result.diff), total: tenths(clock() - p0),
    };
    return { regions, stat };
  };
}

// Compares two pdf.js pages: `pageA` of the first file (its sheet `page`), `pageB` of the other (its
// page `otherPage`). options: { sensitivity, newer ('open': the first file is the newer issue), minArea
// (square points), dpi, maxPixels, checked (called between the steps; throws to stop), running (gets the
// worker), keptWorker (the pixel work on the worker kept for a run of many pairs), maxShift (the plot
// shift searched, pixels; 48 pt by default) }. Answer: { regions: [{ page, otherPage, kind, rect }], stat } with the rects in points.
export async function compareSheetPair(pageA, pageB, pair, options = {}) {
  return (await startSheetPair(pageA, pageB, pair, options))();
}

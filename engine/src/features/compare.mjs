// Comparing the open document with another issue of it. `compare.diff` renders each pair of sheets in
// grey at the compare resolution, lines the other issue's sheet up under the open one (plot shifts of up
// to 48 pt), and answers the regions where the ink of one has no counterpart in the other, classed
// added, removed or changed by which issue is the newer; `compare.cloud` draws a revision cloud around
// each region on the markup layer "Compare", one undo step, and `removeClouds` takes them off again.
// The compare view (`compare.open`, `setPage`, `status`, `close`) shows one pair lined up on the canvas
// "backdrop" over the stage: the open sheet's own ink in red, the other's in blue, both in dark grey.

import { isObject } from '../core/bridge.mjs';
import { readSheetNumbers } from '../sheetText/sheetNumbers.mjs';
import { makeCanvas, readOtherPdf } from '../compare/sheetPicture.mjs';
import { inkOf, alignShift, shifted, unmatchedInk, overlayColours, SENSITIVITY } from '../compare/compareRaster.mjs';
import {
  COMPARE_DPI, COMPARE_MAX_PIXELS, COMPARE_LAYER, KIND_TEXT, PLOT_SHIFT_PT, cloudPoints, comparePairs, compareSheetPair,
  kindOf, pairPictures, tenths as ms,
} from '../compare/compareSheets.mjs';

export { COMPARE_DPI, COMPARE_LAYER, PLOT_SHIFT_PT, comparePairs, kindOf };
// The compare view's picture: at most this many pixels across.
const VIEW_MAX_SIDE = 2000;

const clock = () => (globalThis.performance ? globalThis.performance.now() : Date.now());

// The counts of an answer's regions: { count, pages, added, removed, changed }.
export function reportOf(regions) {
  const list = Array.isArray(regions) ? regions.filter(isObject) : [];
  const out = { count: list.length, pages: new Set(list.map((r) => r.page)).size, added: 0, removed: 0, changed: 0 };
  for (const r of list) if (Object.hasOwn(out, r.kind) && r.kind !== 'count' && r.kind !== 'pages') out[r.kind]++;
  return out;
}

export function install(ctx, { dpi = COMPARE_DPI, maxPixels = COMPARE_MAX_PIXELS } = {}) {
  let last = { pairs: 0, ms: 0, stats: [] };
  let run = null;  // { cancelled, worker } of the diff under way
  let other = null;  // { url, pdf, numbers } of the other file last read
  let shown = null;  // the compare view: { url, page, otherPage, status, canvas, generation }

  const cancelledError = () => new Error('cancelled');

  async function otherFile(url) {
    if (typeof url !== 'string' || !url) throw new Error('Comparing needs the address of the other file.');
    if (other && other.url === url) return other;
    const pdf = await readOtherPdf(ctx.fetch, url);
    if (other) other.pdf.destroy();
    other = { url, pdf, numbers: null };
    return other;
  }

  ctx.on('reset', () => {
    if (run) run.cancelled = true;
    closeView(false);
  });

  // The open document's sheets' numbers, by sheet.
  async function openNumbers() {
    const pdf = ctx.document.pdf;
    const byPdfPage = await readSheetNumbers(pdf);
    return Array.from({ length: ctx.document.pageCount }, (_, i) => byPdfPage[ctx.document.pdfPage(i)] ?? null);
  }

  const pdfPageOf = (i) => ctx.document.pdf.getPage(ctx.document.pdfPage(i) + 1);

  async function diff(url, map, options) {
    ctx.document.requireOpen();
    if (run) throw new Error('A comparison is already running.');
    const o = isObject(options) ? options : {};
    const sensitivity = Object.hasOwn(SENSITIVITY, o.sensitivity) ? o.sensitivity : 'medium';
    const newer = o.newer === 'other' ? 'other' : 'open';
    const minArea = Number(o.minArea) >= 0 ? Number(o.minArea) : 9;
    const me = { cancelled: false, worker: null };
    run = me;
    const check = () => { if (me.cancelled) throw cancelledError(); };
    const t0 = clock();
    try {
      const file = await otherFile(url);
      check();
      if (!file.numbers) file.numbers = await readSheetNumbers(file.pdf);
      check();
      const pairs = comparePairs(map === 'all' ? 'all' : 'current', ctx.view.current(), await openNumbers(), file.numbers);
      const regions = [];
      const stats = [];
      const total = pairs.length;
      for (const [done, pair] of pairs.entries()) {
        check();
        ctx.post({ type: 'compareProgress', done, total, regions: regions.length });
        const pageA = await pdfPageOf(pair.page);
        const pageB = await file.pdf.getPage(pair.otherPage + 1);
        const { regions: found, stat } = await compareSheetPair(pageA, pageB, pair, {
          sensitivity, newer, minArea, dpi, maxPixels, checked: check, running: (w) => { me.worker = w; },
        });
        regions.push(...found);
        stats.push(stat);
      }
      ctx.post({ type: 'compareProgress', done: total, total, regions: regions.length });
      last = { pairs: pairs.length, ms: ms(clock() - t0), stats };
      return regions;
    } finally {
      if (run === me) run = null;
    }
  }

  function cloud(regions, style) {
    ctx.document.requireEditable();
    const s = isObject(style) ? style : {};
    const stroke = typeof s.stroke === 'string' && /^#[0-9A-Fa-f]{6}$/.test(s.stroke) ? s.stroke : '#E5007D';
    const width = Number(s.width) > 0 ? Number(s.width) : 1.5;
    const records = [];
    for (const r of Array.isArray(regions) ? regions : []) {
      if (!isObject(r) || !Number.isInteger(r.page) || r.page < 0 || r.page >= ctx.document.pageCount) continue;
      if (!Array.isArray(r.rect) || r.rect.length !== 4 || !r.rect.every(Number.isFinite)) continue;
      const made = ctx.newRecord('cloud', r.page, { points: cloudPoints(r.rect) }, {
        layer: COMPARE_LAYER, subject: 'Compare', contents: KIND_TEXT[r.kind] || KIND_TEXT.changed,
      });
      records.push(ctx.derive({ ...made, style: { ...made.style, stroke, width } }));
    }
    if (records.length) ctx.commit(records, [], 'Compare Clouds');
    return records.map((r) => r.id);
  }

  function removeClouds() {
    const ids = ctx.model.markups.filter((m) => m.type === 'cloud' && m.layer === COMPARE_LAYER && !m.locked).map((m) => m.id);
    if (ids.length) ctx.commit([], ids, 'Remove Compare Clouds');
    return ids.length;
  }

  function cancelDiff() {
    if (!run) return false;
    run.cancelled = true;
    if (run.worker) run.worker.stop();
    return true;
  }

  // ---- The compare view.

  function closeView(announce = true) {
    if (!shown) return;
    if (shown.canvas && shown.canvas.remove) shown.canvas.remove();
    shown = null;
    if (announce) ctx.post({ type: 'compare', active: false });
  }

  // The backdrop canvas of the page (made the first time), or a canvas of its own under Node.
  async function backdrop(width, height) {
    if (typeof document === 'undefined') return makeCanvas(width, height);
    let canvas = document.getElementById('backdrop');
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.id = 'backdrop';
      canvas.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;object-fit:contain;background:#FFFFFF;z-index:40;';
      document.body.appendChild(canvas);
    }
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  async function drawView() {
    const view = shown;
    const file = await otherFile(view.url);
    if (shown !== view) return;
    const page = ctx.view.current();
    const pageA = await pdfPageOf(page);
    const pageB = await file.pdf.getPage(view.otherPage + 1);
    const base = pageA.getViewport({ scale: 1 });
    // About the size it shows at: a picture much larger than the stage loses its thin lines when shown.
    const onStage = typeof window !== 'undefined' && window.innerWidth > 0
      ? Math.min(window.innerWidth / base.width, window.innerHeight / base.height) * (window.devicePixelRatio || 1)
      : Infinity;
    const scale = Math.min(dpi / 72, VIEW_MAX_SIDE / Math.max(base.width, base.height), Math.max(onStage, 0.25));
    const { a, b, width, height } = await pairPictures(pageA, pageB, scale);
    if (shown !== view) return;
    const level = SENSITIVITY.medium;
    const inkA = inkOf(a, level.ink);
    const inkB = inkOf(b, level.ink);
    const shift = alignShift(inkA, inkB, width, height, Math.round(PLOT_SHIFT_PT * scale));
    const movedB = shifted(inkB, width, height, shift.dx, shift.dy);
    // A line the two issues share, a pixel apart as two plots come out, is drawn as shared.
    const { onlyA, onlyB } = unmatchedInk(inkA, inkB, width, height, shift, level.slack);
    const canvas = await backdrop(width, height);
    const g = canvas.getContext('2d');
    const picture = g.createImageData(width, height);
    picture.data.set(overlayColours(inkA, movedB, onlyA, onlyB));
    g.putImageData(picture, 0, 0);
    if (shown !== view) return;
    view.canvas = canvas;
    view.status = { page, otherPage: view.otherPage, otherCount: file.pdf.numPages, shift: [ms(shift.dx / scale), ms(-shift.dy / scale)] };
    ctx.post({ type: 'compare', active: true, url: view.url, page, pageIndex: view.otherPage, pageCount: file.pdf.numPages });
  }

  async function open(url, page) {
    ctx.document.requireOpen();
    const file = await otherFile(url);
    const otherPage = Math.max(0, Math.min(file.pdf.numPages - 1, Number.isInteger(page) ? page : 0));
    if (shown && shown.canvas && shown.canvas.remove && shown.url !== url) shown.canvas.remove();
    shown = { url, otherPage, status: null, canvas: shown?.url === url ? shown.canvas : null };
    await drawView();
  }

  async function setPage(page) {
    if (!shown) throw new Error('No comparison is shown.');
    const file = await otherFile(shown.url);
    if (!Number.isInteger(page)) throw new Error('A sheet of the other file is named by its index.');
    shown = { ...shown, otherPage: Math.max(0, Math.min(file.pdf.numPages - 1, page)), status: null };
    await drawView();
  }

  return {
    calls: {
      'compare.diff': diff,
      'compare.cloud': cloud,
      'compare.lastDiff': () => ({ ...last, stats: last.stats.map((s) => ({ ...s })) }),
      'compare.report': reportOf,
      'compare.removeClouds': removeClouds,
      'compare.cancelDiff': cancelDiff,
      'compare.open': open,
      'compare.setPage': setPage,
      'compare.status': () => (shown && shown.status ? { ...shown.status } : null),
      'compare.close': () => closeView(true),
    },
    messages: ['compareProgress', 'compare'],
  };
}

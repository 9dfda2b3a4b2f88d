// Sheets onto paper: blank sheets inserted (of the current sheet's size and turn, or of a paper in an
// orientation), and sheets put onto another paper, their drawing scaled to fit it or kept at its size,
// centred or at the top left as the sheet reads. A resized sheet's drawing becomes one form XObject
// drawn onto the new paper; its annotations (the markups with them) move and scale with it, and so do
// its scale and scale regions, so that measurements read the same. A sheet whose drawing stays where it
// is (already on that paper) only has its boxes set to the paper's. Each call is one undo step, told
// with the "pages" message ("insert", "resize").

import { isObject } from '../core/bridge.mjs';
import { mapPoints, normRect, pointsOf } from '../geometry/geometry.mjs';
import { PAPER_SCALE, measureKind } from '../markup/measure.mjs';
import { rebuildSheets } from '../pdf/sheetRebuild.mjs';
import { liveChannelOf } from './liveChannel.mjs';
import { liveSheetsPdf, liveSheetsRequire } from './liveSheets.mjs';
import { deflater } from '../pdf/deflate.mjs';
import { textObject, textOf } from '../core/pdfText.mjs';

export const MAX_BLANK_SHEETS = 50;

// The boxes of a page besides its media box; a resized sheet has none of them.
const BOXES = ['CropBox', 'TrimBox', 'BleedBox', 'ArtBox'];

// Whether the map `at` of placement() leaves every point where it is.
export const staysPut = (at) => Math.abs(at.s - 1) < 1e-9 && Math.abs(at.dx) < 1e-9 && Math.abs(at.dy) < 1e-9;

// The paper of `key` in the engine's list, as [width, height] in points, portrait.
function paperSize(papers, key) {
  const paper = papers.find((p) => p.key === key);
  if (!paper) throw new Error(`There is no paper “${key}”.`);
  return paper.size;
}

const turned = (rotate) => ((Math.round(Number(rotate) || 0) % 360) + 360) % 360;

// Where a sheet goes on its new paper. `box`: the sheet's visible box [x0, y0, x1, y1] in its own
// space; `rotate`: its turn; `paper`: [w, h]; spec { orientation: same|portrait|landscape,
// content: fit|keep, position: centre|topLeft }. Answers the new page's size in its own (unturned)
// space and the map of the old space onto it: x' = s·x + dx, y' = s·y + dy.
export function placement(box, rotate, paper, spec) {
  const [x0, y0, x1, y1] = normRect(box);
  const bw = x1 - x0;
  const bh = y1 - y0;
  const r = turned(rotate);
  const quarter = r % 180 !== 0;
  const readsWide = quarter ? bh > bw : bw > bh;
  const small = Math.min(paper[0], paper[1]);
  const large = Math.max(paper[0], paper[1]);
  const wide = spec?.orientation === 'landscape' || (spec?.orientation !== 'portrait' && readsWide);
  // The paper as the sheet reads, then in the page's own space.
  const [readW, readH] = wide ? [large, small] : [small, large];
  const [width, height] = quarter ? [readH, readW] : [readW, readH];
  const s = spec?.content === 'keep' ? 1 : Math.min(width / bw, height / bh);
  let left = (width - s * bw) / 2;
  let bottom = (height - s * bh) / 2;
  if (spec?.position === 'topLeft') {
    // The corner that reads as the top left: x least and y greatest unturned, and so on round.
    left = r === 0 || r === 90 ? 0 : width - s * bw;
    bottom = r === 90 || r === 180 ? 0 : height - s * bh;
  }
  return { width, height, s, dx: left - s * x0, dy: bottom - s * y0 };
}

// The blank sheets' size, [w, h] in their own space, and their turn.
export function blankSize(o, papers, current) {
  if (o?.size === 'same' || o?.size === undefined) return { size: [current.w, current.h], rotate: turned(current.rotate) };
  const [a, b] = paperSize(papers, o.size);
  const small = Math.min(a, b);
  const large = Math.max(a, b);
  return { size: o.orientation === 'portrait' ? [small, large] : [large, small], rotate: 0 };
}

function joined(parts) {
  const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { all.set(p, at); at += p.length; }
  return all;
}

export function install(ctx) {
  const { model } = ctx;
  const papers = () => JSON.parse(ctx.api.paperSizes());

  async function settled() {
    const gen = ctx.document.generation;
    await ctx.document.loaded;
    if (gen !== ctx.document.generation) throw new Error('Another document was opened.');
    ctx.document.requireEditable();
  }

  // The scale measurements on sheet `i` are read in when the sheet has none of its own (those in its
  // scale regions have theirs).
  function inheritedScale(i) {
    const regions = (model.pages[i]?.viewports || []).map((v) => v.rect).filter(Array.isArray);
    for (const m of model.markups) {
      if (m.page !== i || !measureKind(m.type)) continue;
      const first = pointsOf(m.geometry || {})[0];
      if (first && regions.some((r) => first[0] >= r[0] && first[0] <= r[2] && first[1] >= r[1] && first[1] <= r[3])) continue;
      try {
        const scale = JSON.parse(ctx.api.markupScale(m.id));
        if (isObject(scale) && scale.perPoint > 0) return scale;
      } catch { /* the next one */ }
    }
    return PAPER_SCALE;
  }

  // Moves and scales what lies on `page` by the map `at` = { s, dx, dy }: its annotations, their
  // private geometry, and its scale regions with the scales (points scaled by s measure 1/s as much
  // each). Answers the existing objects it changed.
  function carry(lib, pdf, page, at, ownScale, sheet) {
    const { PDFArray, PDFDict, PDFName, PDFNumber, PDFRef } = lib;
    const N = (n) => PDFName.of(n);
    const c = pdf.context;
    const text = (t) => textObject(lib, t);
    const changed = [];
    const f = ([x, y]) => [at.s * x + at.dx, at.s * y + at.dy];
    const numbers = (arr) => {
      const out = [];
      for (let k = 0; k < arr.size(); k++) {
        const v = c.lookup(arr.get(k));
        out.push(v instanceof PDFNumber ? v.asNumber() : 0);
      }
      return out;
    };
    const pairs = (dict, key) => {
      const arr = c.lookup(dict.get(N(key)));
      if (!(arr instanceof PDFArray)) return;
      const v = numbers(arr);
      const out = [];
      for (let k = 0; k + 1 < v.length; k += 2) out.push(...f([v[k], v[k + 1]]));
      dict.set(N(key), c.obj(out));
    };
    const textAt = (dict, key) => textOf(lib, c.lookup(dict.get(N(key)))) ?? null;
    const annots = c.lookup(page.node.get(N('Annots')));
    if (annots instanceof PDFArray) {
      if (page.node.get(N('Annots')) instanceof PDFRef) changed.push(page.node.get(N('Annots')));
      for (let k = 0; k < annots.size(); k++) {
        const entry = annots.get(k);
        const dict = c.lookup(entry);
        if (!(dict instanceof PDFDict)) continue;
        if (entry instanceof PDFRef) changed.push(entry);
        const rect = c.lookup(dict.get(N('Rect')));
        if (rect instanceof PDFArray) {
          const [a, b, d, e] = numbers(rect);
          const p = f([a, b]);
          const q = f([d, e]);
          dict.set(N('Rect'), c.obj(normRect([p[0], p[1], q[0], q[1]])));
        }
        for (const key of ['QuadPoints', 'L', 'Vertices', 'CL']) pairs(dict, key);
        const ink = c.lookup(dict.get(N('InkList')));
        if (ink instanceof PDFArray) {
          const lines = [];
          for (let k2 = 0; k2 < ink.size(); k2++) {
            const v = numbers(c.lookup(ink.get(k2)));
            const line = [];
            for (let j = 0; j + 1 < v.length; j += 2) line.push(...f([v[j], v[j + 1]]));
            lines.push(line);
          }
          dict.set(N('InkList'), c.obj(lines));
        }
        const rd = c.lookup(dict.get(N('RD')));
        if (rd instanceof PDFArray) dict.set(N('RD'), c.obj(numbers(rd).map((v) => v * at.s)));
        const own = textAt(dict, 'QuovaMarkup');
        if (own) {
          try {
            const priv = JSON.parse(own);
            if (isObject(priv) && isObject(priv.geometry)) {
              priv.geometry = mapPoints(priv.geometry, f);
              dict.set(N('QuovaMarkup'), text(JSON.stringify(priv)));
            }
          } catch { /* kept as it is */ }
        }
      }
    }
    // The scales: each viewport's box moved, its measure scaled; a sheet whose measurements followed
    // another scale gets that one, scaled, as its own.
    const scaled = (scale) => ({ ...scale, perPoint: scale.perPoint / at.s });
    const vpEntry = page.node.get(N('VP'));
    const vp = c.lookup(vpEntry);
    if (vpEntry instanceof PDFRef) changed.push(vpEntry);
    let sheetWide = false;
    if (vp instanceof PDFArray) {
      for (let k = 0; k < vp.size(); k++) {
        const entry = vp.get(k);
        const v = c.lookup(entry);
        if (!(v instanceof PDFDict)) continue;
        if (entry instanceof PDFRef) changed.push(entry);
        const bbox = c.lookup(v.get(N('BBox')));
        if (bbox instanceof PDFArray) {
          const [a, b, d, e] = numbers(bbox);
          const p = f([a, b]);
          const q = f([d, e]);
          v.set(N('BBox'), c.obj(normRect([p[0], p[1], q[0], q[1]])));
        }
        const measure = c.lookup(v.get(N('Measure')));
        if (measure instanceof PDFDict) {
          for (const key of ['X', 'D']) {
            const list = c.lookup(measure.get(N(key)));
            const first = list instanceof PDFArray ? c.lookup(list.get(0)) : null;
            const factor = first instanceof PDFDict ? c.lookup(first.get(N('C'))) : null;
            if (factor instanceof PDFNumber) first.set(N('C'), c.obj(factor.asNumber() / at.s));
          }
        }
        const scaleText = textAt(v, 'QuovaScale');
        if (scaleText) {
          try {
            const p = JSON.parse(scaleText);
            if (isObject(p?.scale) && p.scale.perPoint > 0) {
              p.scale = scaled(p.scale);
              v.set(N('QuovaScale'), text(JSON.stringify(p)));
            }
            if (p.region !== true && measure instanceof PDFDict) sheetWide = true;
          } catch { /* kept as it is */ }
        }
      }
    }
    if (!sheetWide && !ownScale && at.s !== 1) {
      const scale = scaled(inheritedScale(sheet));
      const format = c.obj({ Type: 'NumberFormat', U: text(scale.worldUnit), C: scale.perPoint, D: 100 });
      const measure = c.obj({ Type: 'Measure', Subtype: 'RL', R: text(scale.name || ''), X: [format], D: [format], A: [format] });
      const [w, h] = [at.width, at.height];
      const viewport = c.obj({ Type: 'Viewport', BBox: [0, 0, w, h], Name: text(scale.name || '') });
      viewport.set(N('Measure'), measure);
      viewport.set(N('QuovaScale'), text(JSON.stringify({ scale, region: false })));
      if (vp instanceof PDFArray) vp.push(viewport);
      // A list of its own: the page's dictionary, which every reader of the sheet parses, stays small.
      else page.node.set(N('VP'), c.register(c.obj([viewport])));
    }
    return changed;
  }

  // The sheet's drawing as one form XObject, drawn by the map `at` onto a page of the new size.
  // `compressor()`: a promise of the function that compresses a stream (deflate.mjs). Answers, for a
  // drawing compressed again, the promise of its XObject in place (its reference is drawn already), so
  // that the sheets' drawings are compressed side by side.
  async function redraw(lib, pdf, page, box, at, compressor) {
    const { PDFArray, PDFName, PDFRawStream, PDFStream, PDFContentStream } = lib;
    const N = (n) => PDFName.of(n);
    const c = pdf.context;
    const contents = c.lookup(page.node.get(N('Contents')));
    const streams = contents instanceof PDFArray
      ? Array.from({ length: contents.size() }, (x, k) => c.lookup(contents.get(k))) : contents ? [contents] : [];
    const form = { Type: 'XObject', Subtype: 'Form', FormType: 1, BBox: box, Resources: page.node.Resources() ?? c.obj({}) };
    const ref = c.nextRef();
    let xobject = null;
    let packing = null;
    if (streams.length === 1 && streams[0] instanceof PDFRawStream) {
      // One stream: its bytes as they are, with their filters.
      const raw = streams[0];
      const dict = c.obj(form);
      for (const key of ['Filter', 'DecodeParms']) if (raw.dict.get(N(key))) dict.set(N(key), raw.dict.get(N(key)));
      xobject = PDFRawStream.of(dict, raw.contents);
    } else {
      // Several: one stream of them all, each on a line of its own, compressed again where the
      // drawing was.
      const parts = [];
      for (const s of streams) {
        if (s instanceof PDFRawStream) parts.push(s.dict.get(N('Filter')) ? lib.decodePDFRawStream(s).decode() : s.contents);
        else if (s instanceof PDFContentStream) parts.push(s.getUnencodedContents());
        else if (s instanceof PDFStream) parts.push(s.getContents());
        parts.push(Uint8Array.of(10));
      }
      const packed = streams.some((s) => s instanceof PDFRawStream && s.dict.get(N('Filter')));
      if (!packed) xobject = c.stream(joined(parts), form);
      else {
        const dict = c.obj({ ...form, Filter: 'FlateDecode' });
        const deflate = await compressor();
        packing = deflate(joined(parts)).then((bytes) => c.assign(ref, PDFRawStream.of(dict, bytes)));
      }
    }
    if (xobject) c.assign(ref, xobject);
    const n = (v) => (Math.abs(v) < 1e-9 ? '0' : String(Math.round(v * 1e6) / 1e6));
    const draw = c.register(c.stream(`q ${n(at.s)} 0 0 ${n(at.s)} ${n(at.dx)} ${n(at.dy)} cm /QvSheet Do Q`));
    page.node.set(N('Contents'), draw);
    page.node.set(N('Resources'), c.obj({ XObject: { QvSheet: ref } }));
    page.node.set(N('MediaBox'), c.obj([0, 0, at.width, at.height]));
    for (const key of BOXES) page.node.delete(N(key));
    return packing;
  }

  // A sheet that the map `at` leaves where it is (its visible box already the paper, at the origin)
  // keeps its drawing, its markups and its scales as they are: only its boxes become the paper's.
  // Answers whether the page changed.
  function boxesOnly(lib, pdf, page, at) {
    const N = (n) => lib.PDFName.of(n);
    const media = page.getMediaBox();
    const near = (a, b) => Math.abs(a - b) < 1e-9;
    const extra = BOXES.filter((key) => page.node.has(N(key)));
    if (near(media.x, 0) && near(media.y, 0) && near(media.width, at.width) && near(media.height, at.height) && !extra.length) return false;
    page.node.set(N('MediaBox'), pdf.context.obj([0, 0, at.width, at.height]));
    for (const key of extra) page.node.delete(N(key));
    return true;
  }

  return {
    calls: {
      // Inserts o.count (1 … 50) empty sheets at o.at: of the current sheet's size and turn
      // (o.size "same") or of the paper o.size in o.orientation. They have no scale of their own: they
      // measure in the scale of new documents. One undo step; "pages" with reason "insert".
      async insertBlankPage(o) {
        ctx.document.requireEditable();
        await settled();
        const n = model.pages.length;
        const count = Math.max(1, Math.min(MAX_BLANK_SHEETS, Number.isInteger(o?.count) ? o.count : 1));
        const at = Math.max(0, Math.min(n, Number.isInteger(o?.at) ? o.at : ctx.view.current() + 1));
        const current = JSON.parse(ctx.api.pageFrames())[ctx.view.current()] ?? { w: 612, h: 792, rotate: 0 };
        const { size, rotate } = blankSize(isObject(o) ? o : {}, papers(), current);
        // A connected drawing's blank sheets travel to its project as Insert Pages' do.
        if (liveChannelOf(ctx).current) {
          liveSheetsRequire(ctx, 'insert');
          const bytes = await liveSheetsPdf((pdf, lib) => {
            for (let k = 0; k < count; k++) {
              const page = pdf.addPage(size);
              if (rotate) page.setRotation(lib.degrees(rotate));
            }
          });
          await liveChannelOf(ctx).insertSheets(bytes, at - 1, null, { label: 'Insert Blank Page' });
          return JSON.stringify({ inserted: count, at });
        }
        const order = [...Array.from({ length: at }, (x, i) => i), ...Array(count).fill(null), ...Array.from({ length: n - at }, (x, i) => at + i)];
        await rebuildSheets(ctx, 'Insert Blank Page', (pdf, lib) => {
          for (let k = 0; k < count; k++) {
            const page = pdf.insertPage(at + k, size);
            if (rotate) page.setRotation(lib.degrees(rotate));
          }
        }, {
          order, current: at, reason: 'insert',
          undoOrder: order.map((k, i) => i).filter((i) => order[i] !== null), undoReason: 'delete',
        });
        return JSON.stringify({ inserted: count, at });
      },
      // Puts the sheets `pages` (indexes, or 'all') onto the paper spec.paper; JSON text of { resized }.
      async resizePages(pages, spec) {
        ctx.document.requireEditable();
        await settled();
        const n = model.pages.length;
        const list = pages === 'all' ? model.pages.map((p, i) => i)
          : [...new Set((Array.isArray(pages) ? pages : []).filter((i) => Number.isInteger(i) && i >= 0 && i < n))].sort((a, b) => a - b);
        if (!list.length) throw new Error('resizePages needs the sheets to resize.');
        liveSheetsRequire(ctx, 'resize');
        const paper = paperSize(papers(), typeof spec?.paper === 'string' ? spec.paper : 'archD');
        const own = [];
        for (const i of list) own.push(JSON.parse(await ctx.api.sheetScale(i)) !== null);
        const order = model.pages.map((p, i) => i);
        const current = ctx.view.current();
        let compressing = null;
        const compressor = () => (compressing ??= deflater());
        await rebuildSheets(ctx, 'Resize Pages', async (pdf, lib) => {
          const changed = [];
          const packing = [];
          const all = pdf.getPages();
          for (const [k, i] of list.entries()) {
            const page = all[i];
            const crop = page.getCropBox();
            const box = [crop.x, crop.y, crop.x + crop.width, crop.y + crop.height];
            const at = placement(box, page.getRotation().angle, paper, spec);
            if (staysPut(at)) {
              if (boxesOnly(lib, pdf, page, at)) changed.push(page.ref);
              continue;
            }
            packing.push(redraw(lib, pdf, page, box, at, compressor));
            changed.push(page.ref, ...carry(lib, pdf, page, at, own[k], i));
          }
          await Promise.all(packing);
          return changed;
        }, { order, current, reason: 'resize', resized: list, undoOrder: order, undoReason: 'resize', undoResized: list, inPlace: true });
        return JSON.stringify({ resized: list.length });
      },
    },
    messages: [],
  };
}

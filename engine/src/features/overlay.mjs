// Overlay Pages: two to four sheets, of this document or of other PDFs (read through their document
// URLs), drawn on top of each other, each in its colour, multiplied on white. `preview` answers a small
// picture and the overlay's name; `render` inserts the overlay as a new sheet ("Overlay of …", one undo
// step) or writes a PDF of it to "out" with the export flag, posting "overlayProgress" by phase;
// `cancel` stops either, which then rejects with "cancelled"; `release` drops what the previews keep.
// Sheets line up automatically (the comparison's plot-shift search, up to 48 pt), not at all (top left
// corners together) or by matching points picked on each.

import { libs } from '../core/libs.mjs';
import { inkOf, alignShift, SENSITIVITY } from '../compare/compareRaster.mjs';
import { makeCanvas, greyPicture, readOtherPdf } from '../compare/sheetPicture.mjs';
import { readOverlaySpec, pointTransform, invertTransform, composeOverlay, overlayLabel } from '../compare/overlayRaster.mjs';

// The preview's longest side (pixels), the render's resolution and largest picture.
const OVERLAY_PREVIEW_SIDE = 1000;
const OVERLAY_RENDER_DPI = 150;
const OVERLAY_MAX_PIXELS = 24e6;
const OVERLAY_SHIFT_PT = 48;

export function install(ctx) {
  const files = new Map();  // url → promise of the pdf.js document
  const pictures = new Map();  // the previews' grey pictures by source and scale
  let running = null;  // { cancelled } of the preview or render under way

  const cancelledError = () => new Error('cancelled');

  function otherPdf(url) {
    if (!files.has(url)) {
      const reading = readOtherPdf(ctx.fetch, url);
      reading.catch(() => files.delete(url));
      files.set(url, reading);
    }
    return files.get(url);
  }

  function release() {
    for (const reading of files.values()) reading.then((pdf) => pdf.destroy(), () => {});
    files.clear();
    pictures.clear();
  }

  ctx.on('reset', () => {
    if (running) running.cancelled = true;
    release();
  });

  async function pageOf(source) {
    if (source.url) {
      const pdf = await otherPdf(source.url);
      if (source.page >= pdf.numPages) throw new Error(`${source.file || 'The other file'} has no sheet ${source.page + 1}.`);
      return pdf.getPage(source.page + 1);
    }
    ctx.document.requireOpen();
    if (source.page >= ctx.document.pageCount) throw new Error(`This document has no sheet ${source.page + 1}.`);
    return ctx.document.pdf.getPage(ctx.document.pdfPage(source.page) + 1);
  }

  function nameOf(source) {
    if (source.url) return `${source.file || 'another file'} sheet ${source.page + 1}`;
    const label = ctx.model.pages?.[source.page]?.label;
    return typeof label === 'string' && label ? label : `Sheet ${source.page + 1}`;
  }

  // A source's grey picture at `scale`, with its viewport; the previews keep theirs.
  async function pictureOf(source, page, scale, keep) {
    const key = `${source.url || ''}#${source.page}@${scale}`;
    if (keep && pictures.has(key)) return pictures.get(key);
    const viewport = page.getViewport({ scale });
    const width = Math.max(1, Math.ceil(viewport.width));
    const height = Math.max(1, Math.ceil(viewport.height));
    const picture = { grey: await greyPicture(page, viewport, width, height), width, height, viewport };
    if (keep) pictures.set(key, picture);
    return picture;
  }

  // The grey picture cut or padded with paper to `width` × `height` from its top left corner.
  function framed(p, width, height) {
    if (p.width === width && p.height === height) return p.grey;
    const out = new Uint8Array(width * height).fill(255);
    for (let y = 0; y < Math.min(height, p.height); y++) {
      out.set(p.grey.subarray(y * p.width, y * p.width + Math.min(width, p.width)), y * width);
    }
    return out;
  }

  // The overlay's pixels: { rgba, width, height, label, base } with `base` the first sheet's size in points.
  async function draw(spec, { scaleFor, keep, progress, check }) {
    progress('open', 0, 1);
    const pages = [];
    for (const s of spec.sources) {
      pages.push(await pageOf(s));
      check();
    }
    const base = pages[0].getViewport({ scale: 1 });
    const scale = scaleFor(base.width, base.height);
    const shown = [];
    for (const [i, s] of spec.sources.entries()) {
      progress('render', i, spec.sources.length);
      shown.push(await pictureOf(s, pages[i], scale, keep));
      check();
    }
    progress('align', 0, 1);
    const first = shown[0];
    const { width, height } = first;
    const backs = shown.map(() => null);
    if (spec.align === 'auto') {
      const level = SENSITIVITY.medium;
      const inkA = inkOf(first.grey, level.ink);
      for (let i = 1; i < shown.length; i++) {
        const inkB = inkOf(framed(shown[i], width, height), level.ink);
        const { dx, dy } = alignShift(inkA, inkB, width, height, Math.round(OVERLAY_SHIFT_PT * scale));
        if (dx || dy) backs[i] = [1, 0, 0, 1, -dx, -dy];
        check();
      }
    } else if (spec.align !== 'none') {
      // Points in page coordinates of each sheet, as pixels of its picture.
      const px = shown.map((p, i) => spec.align.points[i].map(([x, y]) => p.viewport.convertToViewportPoint(x, y)));
      for (let i = 1; i < shown.length; i++) {
        const toFirst = pointTransform(px[i], px[0]);
        const back = toFirst && invertTransform(toFirst);
        if (!back) throw new Error(`The points picked on sheet ${i + 1} stand in one line.`);
        backs[i] = back;
      }
    }
    progress('compose', 0, 1);
    const layers = shown.map((p, i) => ({ grey: p.grey, width: p.width, height: p.height, color: spec.sources[i].color, back: backs[i] }));
    const rgba = composeOverlay(layers, width, height);
    check();
    return { rgba, width, height, base, label: overlayLabel(spec.sources.map(nameOf)) };
  }

  async function pngOf({ rgba, width, height }) {
    const canvas = await makeCanvas(width, height);
    const g = canvas.getContext('2d');
    const image = g.createImageData(width, height);
    image.data.set(rgba);
    g.putImageData(image, 0, 0);
    return canvas.toDataURL('image/png');
  }

  // One overlay at a time: a new one stops the one under way.
  function begin() {
    if (running) running.cancelled = true;
    const me = { cancelled: false };
    running = me;
    return {
      check: () => { if (me.cancelled) throw cancelledError(); },
      end: () => { if (running === me) running = null; },
    };
  }

  async function preview(specText) {
    const spec = readOverlaySpec(specText);
    const op = begin();
    try {
      const drawn = await draw(spec, {
        scaleFor: (w, h) => Math.min(OVERLAY_PREVIEW_SIDE / Math.max(w, h), OVERLAY_RENDER_DPI / 72),
        keep: true, progress: () => {}, check: op.check,
      });
      const png = await pngOf(drawn);
      op.check();
      return JSON.stringify({ png, label: drawn.label });
    } finally {
      op.end();
    }
  }

  // The phase the last render reached, as its progress messages told it.
  let lastRender = { phase: '', done: 0, total: 0 };

  async function render(specText) {
    const spec = readOverlaySpec(specText);
    if (!spec.insert && !spec.out) throw new Error('The overlay has nowhere to go.');
    if (spec.insert) ctx.document.requireEditable();
    const op = begin();
    const progress = (phase, done, total) => {
      lastRender = { phase, done, total };
      ctx.post({ type: 'overlayProgress', phase, done, total });
    };
    try {
      const drawn = await draw(spec, {
        scaleFor: (w, h) => Math.min(OVERLAY_RENDER_DPI / 72, Math.sqrt(OVERLAY_MAX_PIXELS / (w * h))),
        keep: false, progress, check: op.check,
      });
      progress('encode', 0, 1);
      const png = await pngOf(drawn);
      op.check();
      const lib = await libs.pdfLib();
      const pdf = await lib.PDFDocument.create();
      pdf.setTitle(drawn.label);
      const page = pdf.addPage([drawn.base.width, drawn.base.height]);
      const image = await pdf.embedPng(png);
      page.drawImage(image, { x: 0, y: 0, width: drawn.base.width, height: drawn.base.height });
      const bytes = await pdf.save({ useObjectStreams: false });
      op.check();
      progress('write', 0, 1);
      let sheet = null;
      if (spec.insert) {
        const first = spec.sources[0];
        const after = first.url ? ctx.view.current() : first.page;
        await ctx.api.insertPages(`data:application/pdf;base64,${base64Of(bytes)}`, { after });
        sheet = after + 1;
        ctx.api.setPageLabel(sheet, drawn.label);
      } else {
        const response = await ctx.fetch(`${spec.out}?export=1`, {
          method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store',
        });
        if (!(response.status >= 200 && response.status < 300)) {
          let text = '';
          try { text = (await response.text()).trim(); } catch { text = ''; }
          throw new Error(text || `The overlay could not be written (status ${response.status}).`);
        }
      }
      progress('done', 1, 1);
      return JSON.stringify({ label: drawn.label, sheet, bytes: bytes.length, width: drawn.width, height: drawn.height });
    } catch (e) {
      if (e && e.message === 'cancelled') progress('cancelled', 0, 1);
      throw e;
    } finally {
      op.end();
    }
  }

  // The picture of one source on which matching points are picked: drawn whole, at most `side` pixels
  // on its longer side, with the transform from the sheet's page coordinates to the picture's pixels
  // (the points handed back are mapped through its inverse) and the sheet's name.
  async function sourceImage(sourceText, side) {
    let given;
    try {
      given = typeof sourceText === 'string' ? JSON.parse(sourceText) : sourceText;
    } catch {
      throw new Error('The sheet could not be read.');
    }
    // Read as the overlay reads each of its sheets.
    const [source] = readOverlaySpec({ sources: [given, given], align: 'none' }).sources;
    const page = await pageOf(source);
    const base = page.getViewport({ scale: 1 });
    const longest = Number(side) > 0 ? Number(side) : 2400;
    const viewport = page.getViewport({ scale: longest / Math.max(base.width, base.height) });
    const w = Math.max(1, Math.ceil(viewport.width));
    const h = Math.max(1, Math.ceil(viewport.height));
    const canvas = await makeCanvas(w, h);
    const g = canvas.getContext('2d');
    g.fillStyle = '#FFFFFF';
    g.fillRect(0, 0, w, h);
    await page.render({ canvasContext: g, viewport, annotationMode: libs.pdfjs.AnnotationMode.DISABLE }).promise;
    return JSON.stringify({ png: canvas.toDataURL('image/png'), w, h, transform: [...viewport.transform], name: nameOf(source) });
  }

  return {
    calls: {
      'overlayPages.preview': preview,
      'overlayPages.render': render,
      'overlayPages.cancel': () => {
        if (!running) return false;
        running.cancelled = true;
        return true;
      },
      // JSON text of { phase, done, total }: where the last render is ("" before any).
      'overlayPages.progress': () => JSON.stringify(lastRender),
      'overlayPages.release': release,
      'overlayPages.sourceImage': sourceImage,
    },
    messages: ['overlayProgress'],
  };
}

function base64Of(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

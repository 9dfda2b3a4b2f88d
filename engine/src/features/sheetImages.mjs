// Sheets as pictures: the plan names one picture per chosen sheet after the file and the sheet; the
// run draws each sheet as it reads on screen, with or without its markups, with pdf.js at the asked
// resolution, capped at 16384 pixels a side and 150 million pixels in all, encodes it as PNG or JPEG in
// the page and sends its bytes to the entry's "to" with the "file" flag (a picture is no PDF: the
// document scheme writes it whole, without the safe replace). A PNG larger than one canvas should hold
// is drawn in bands and encoded band by band. Progress goes out as "docToolsProgress";
// sheetImages.cancel() stops a run after the picture in hand.
//
// The calls join the page tools' module (pageTools.mjs), which owns the progress messages.

import { isObject } from '../core/bridge.mjs';
import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { makeCanvas } from '../compare/sheetPicture.mjs';

export const MAX_SIDE = 16384;
export const MAX_PIXELS = 150e6;
// Pictures above this many pixels are drawn in bands of at most this many (PNG).
export const BAND_PIXELS = 64 * 1024 * 1024;

// The scale a sheet of w × h points is drawn at for `dpi`.
export function pictureScale(w, h, dpi) {
  return Math.min(dpi / 72, MAX_SIDE / Math.max(1, w, h), Math.sqrt(MAX_PIXELS / Math.max(1, w * h)));
}

// The pictures of the sheets `pages` (0-based, of `labels`): [{ name, page }], named "<base> <sheet>.png"
// after the sheet's label (its number where it has none; separators and control characters become
// "-"), never two of one name.
export function planPictures(o, labels) {
  const ext = o?.format === 'jpeg' ? 'jpg' : 'png';
  const base = typeof o?.base === 'string' ? o.base.trim() : '';
  const pages = (Array.isArray(o?.pages) ? o.pages : []).filter((i) => Number.isInteger(i) && i >= 0 && i < labels.length);
  const used = new Map();
  return pages.map((page) => {
    const sheet = String(labels[page] ?? '').trim().replace(/[/\\\u0000-\u001f\u007f]/g, '-') || String(page + 1);
    const stem = base ? `${base} ${sheet}` : sheet;
    let name = `${stem}.${ext}`;
    const seen = used.get(name.toLowerCase()) ?? 0;
    used.set(name.toLowerCase(), seen + 1);
    if (seen) name = `${stem} (${seen + 1}).${ext}`;
    return { name, page };
  });
}

// ---- PNG written from bands of pixels.

const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(parts) {
  let c = 0xffffffff;
  for (const p of parts) for (let i = 0; i < p.length; i++) c = crcTable[(c ^ p[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = new Uint8Array(8);
  const view = new DataView(head.buffer);
  view.setUint32(0, data.length);
  const name = new TextEncoder().encode(type);
  head.set(name, 4);
  const tail = new Uint8Array(4);
  new DataView(tail.buffer).setUint32(0, crc32([name, data]));
  return [head, data, tail];
}

// A PNG of width × height RGB pixels at `dpi`, the rows asked band by band: `band(y, rows)` answers
// RGBA pixels of `rows` rows from row y.
export async function pngFromBands(width, height, dpi, bandRows, band) {
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  const out = [];
  const reading = (async () => {
    const reader = stream.readable.getReader();
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      out.push(value);
    }
  })();
  for (let y = 0; y < height; y += bandRows) {
    const rows = Math.min(bandRows, height - y);
    const rgba = await band(y, rows);
    const filtered = new Uint8Array(rows * (1 + 3 * width));
    for (let r = 0, o = 0, i = 0; r < rows; r++) {
      filtered[o++] = 0;
      for (let x = 0; x < width; x++, i += 4) {
        filtered[o++] = rgba[i];
        filtered[o++] = rgba[i + 1];
        filtered[o++] = rgba[i + 2];
      }
    }
    await writer.write(filtered);
  }
  await writer.close();
  await reading;
  const ihdr = new Uint8Array(13);
  const v = new DataView(ihdr.buffer);
  v.setUint32(0, width);
  v.setUint32(4, height);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const phys = new Uint8Array(9);
  const perMetre = Math.round(dpi / 0.0254);
  new DataView(phys.buffer).setUint32(0, perMetre);
  new DataView(phys.buffer).setUint32(4, perMetre);
  phys[8] = 1;
  const idat = new Uint8Array(out.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of out) { idat.set(p, at); at += p.length; }
  const parts = [Uint8Array.of(137, 80, 78, 71, 13, 10, 26, 10), ...chunk('IHDR', ihdr), ...chunk('pHYs', phys), ...chunk('IDAT', idat),
    ...chunk('IEND', new Uint8Array(0))];
  const file = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  at = 0;
  for (const p of parts) { file.set(p, at); at += p.length; }
  return file;
}

// ---- Drawing.

async function encoded(canvas, format) {
  const type = format === 'jpeg' ? 'image/jpeg' : 'image/png';
  if (typeof canvas.encode === 'function') return new Uint8Array(format === 'jpeg' ? await canvas.encode('jpeg', 90) : await canvas.encode('png'));
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('The sheet could not be drawn as a picture.'))), type, 0.9);
  });
  return new Uint8Array(await blob.arrayBuffer());
}

// Rows y … y + rows of the sheet drawn at `viewport` on a white canvas `width` pixels wide.
async function drawRows(page, viewport, width, y, rows, markups) {
  const canvas = await makeCanvas(width, rows);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.fillStyle = '#FFFFFF';
  g.fillRect(0, 0, width, rows);
  const { AnnotationMode } = libs.pdfjs;
  await page.render({
    canvasContext: g, viewport, transform: y ? [1, 0, 0, 1, 0, -y] : undefined,
    annotationMode: markups ? AnnotationMode.ENABLE : AnnotationMode.DISABLE,
  }).promise;
  return { canvas, g };
}

// The picture of one sheet: { bytes, width, height }.
export async function sheetPicture(page, { dpi, format, markups }) {
  const shown = page.getViewport({ scale: 1 });
  const scale = pictureScale(shown.width, shown.height, dpi);
  const viewport = page.getViewport({ scale });
  const width = Math.max(1, Math.round(viewport.width));
  const height = Math.max(1, Math.round(viewport.height));
  const effectiveDpi = scale * 72;
  if (format !== 'jpeg' && width * height > BAND_PIXELS) {
    const bandRows = Math.max(1, Math.floor(BAND_PIXELS / width));
    const bytes = await pngFromBands(width, height, effectiveDpi, bandRows, async (y, rows) => {
      const { g } = await drawRows(page, viewport, width, y, rows, markups);
      return g.getImageData(0, 0, width, rows).data;
    });
    return { bytes, width, height };
  }
  const { canvas } = await drawRows(page, viewport, width, 0, height, markups);
  const bytes = await encoded(canvas, format);
  canvas.width = 0;
  canvas.height = 0;
  return { bytes, width, height };
}

// The calls, for the page tools' module.
export function sheetImageCalls(ctx) {
  let cancelled = false;
  const labelsOf = () => ctx.model.pages.map((p) => (isObject(p) && typeof p.label === 'string' ? p.label : ''));

  async function put(to, bytes, format) {
    const url = `${to}${to.includes('?') ? '&' : '?'}file=1`;
    const response = await ctx.fetch(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': format === 'jpeg' ? 'image/jpeg' : 'image/png' }, cache: 'no-store' });
    if (response.status >= 200 && response.status < 300) return null;
    let text = '';
    try { text = (await response.text()).trim(); } catch { text = ''; }
    return text || `status ${response.status}`;
  }

  return {
    // JSON text of [{ name, page }] for o { format, dpi, markups, pages, base }.
    'sheetImages.plan'(o) {
      ctx.document.requireOpen();
      return JSON.stringify(planPictures(isObject(o) ? o : {}, labelsOf()));
    },
    // Draws and writes each entry of o.pages (plan entries with "to"); JSON text of { cancelled, images }.
    async 'sheetImages.run'(o) {
      ctx.document.requireOpen();
      const entries = Array.isArray(o?.pages) ? o.pages.filter(isObject) : [];
      const format = o?.format === 'jpeg' ? 'jpeg' : 'png';
      const dpi = Number(o?.dpi) > 0 ? Number(o.dpi) : 150;
      const markups = o?.markups !== false;
      cancelled = false;
      await ctx.document.loaded;
      // The sheets as a save would write them now: in their order and turns, with the markups drawn
      // from their appearances.
      const bytes = await ctx.document.bytes();
      const pdf = await libs.pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0, ...pdfjsDataOptions() }).promise;
      let images = 0;
      try {
        for (const [i, entry] of entries.entries()) {
          if (cancelled) return JSON.stringify({ cancelled: true, images });
          const name = typeof entry.name === 'string' ? entry.name : 'Sheet.png';
          ctx.post({ type: 'docToolsProgress', done: i, total: entries.length, label: `Drawing “${name}”`, file: name });
          if (!Number.isInteger(entry.page) || entry.page < 0 || entry.page >= pdf.numPages || typeof entry.to !== 'string') {
            throw new Error(`“${name}” has no sheet to draw.`);
          }
          const page = await pdf.getPage(entry.page + 1);
          const picture = await sheetPicture(page, { dpi, format, markups });
          page.cleanup();
          const refused = await put(entry.to, picture.bytes, format);
          if (refused) throw new Error(`“${name}” could not be written: ${refused}`);
          images += 1;
        }
      } finally {
        pdf.destroy();
      }
      ctx.post({ type: 'docToolsProgress', done: entries.length, total: entries.length });
      return JSON.stringify({ cancelled: false, images });
    },
    'sheetImages.cancel'() { cancelled = true; },
  };
}

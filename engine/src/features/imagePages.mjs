// Pictures as new sheets: one sheet per picture, in the given order, at the given place, named after
// its file, as one undo step told with the "pages" message ("insert"). JPEG data goes in as it is; a
// PNG is drawn over white, so that its transparent parts read as paper. The shell hands in JPEG and PNG
// files only (it converts the others) through document addresses.

import { isObject } from '../core/bridge.mjs';
import { rebuildSheets } from '../pdf/sheetRebuild.mjs';
import { liveChannelOf } from './liveChannel.mjs';
import { liveSheetsPdf, liveSheetsRequire } from './liveSheets.mjs';
import { pageLabels } from './batch.mjs';

export const IMAGE_PAGES_DEFAULT_DPI = 150;
const IMAGE_PAGES_MAX_SIDE = 14400;   // the largest sheet side a PDF reader is asked to show, in points
const IMAGE_PAGES_MARGIN = 18;        // around a picture placed on a paper or on this sheet's size

// 'jpeg', 'png' or null, by the bytes.
export function pictureKind(bytes) {
  if (bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return 'jpeg';
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length > 8 && png.every((b, i) => bytes[i] === b)) return 'png';
  return null;
}

// The horizontal resolution the file states, in dots per inch: a JPEG's JFIF density, a PNG's pHYs
// chunk; null when it states none (or only an aspect ratio).
export function statedDpi(bytes, kind) {
  const u16 = (i) => (bytes[i] << 8) | bytes[i + 1];
  const u32 = (i) => ((bytes[i] << 24) >>> 0) + (bytes[i + 1] << 16) + (bytes[i + 2] << 8) + bytes[i + 3];
  if (kind === 'jpeg') {
    let i = 2;
    while (i + 4 <= bytes.length && bytes[i] === 0xff) {
      const marker = bytes[i + 1];
      const length = u16(i + 2);
      if (marker === 0xe0 && length >= 16 && i + 4 + 12 <= bytes.length
          && String.fromCharCode(...bytes.subarray(i + 4, i + 9)) === 'JFIF\0') {
        const units = bytes[i + 11];
        const x = u16(i + 12);
        if (!x || (units !== 1 && units !== 2)) return null;
        return units === 1 ? x : x * 2.54;
      }
      if (marker === 0xda) break;
      i += 2 + length;
    }
    return null;
  }
  if (kind === 'png') {
    let i = 8;
    while (i + 12 <= bytes.length) {
      const length = u32(i);
      const type = String.fromCharCode(...bytes.subarray(i + 4, i + 8));
      if (type === 'pHYs' && length >= 9 && i + 17 <= bytes.length) {
        const x = u32(i + 8);
        return bytes[i + 16] === 1 && x ? x * 0.0254 : null;
      }
      if (type === 'IDAT' || type === 'IEND') break;
      i += 12 + length;
    }
  }
  return null;
}

const positiveNumber = (v) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : null);

// The sheet for a picture of `px` × `py` pixels: its size [w, h] in points and where the picture goes
// on it ({ x, y, w, h }). o.fit: "picture" (the picture's size at `dpi`), "current" (the size of
// `current`, as it reads), or a paper's key (of `papers`, in o.orientation: "auto" as the picture is
// shaped, "portrait" or "landscape"). A sheet larger than a reader shows is made smaller, in shape.
export function imageSheet(px, py, dpi, o, { papers = [], current = null } = {}) {
  const fit = typeof o?.fit === 'string' ? o.fit : 'picture';
  const wide = px > py;
  let size;
  if (fit === 'picture') {
    size = [(px / dpi) * 72, (py / dpi) * 72];
  } else if (fit === 'current') {
    const turned = current && Math.abs(current.rotate || 0) % 180 === 90;
    size = current ? (turned ? [current.h, current.w] : [current.w, current.h]) : [612, 792];
  } else {
    const paper = papers.find((p) => p.key === fit);
    if (!paper) throw new Error(`There is no paper “${fit}”.`);
    const [a, b] = paper.size;
    const small = Math.min(a, b);
    const large = Math.max(a, b);
    const landscape = o?.orientation === 'landscape' || (o?.orientation !== 'portrait' && wide);
    size = landscape ? [large, small] : [small, large];
  }
  const shrink = Math.min(1, IMAGE_PAGES_MAX_SIDE / Math.max(size[0], size[1]));
  size = [Math.max(1, size[0] * shrink), Math.max(1, size[1] * shrink)];
  if (fit === 'picture') return { size, at: { x: 0, y: 0, w: size[0], h: size[1] } };
  const room = [Math.max(1, size[0] - 2 * IMAGE_PAGES_MARGIN), Math.max(1, size[1] - 2 * IMAGE_PAGES_MARGIN)];
  const s = Math.min(room[0] / px, room[1] / py);
  const w = px * s;
  const h = py * s;
  return { size, at: { x: (size[0] - w) / 2, y: (size[1] - h) / 2, w, h } };
}

// Where the new sheets go among `pages` (the model's page records): "end", an index, or
// { after: a sheet's "sheet" text }; anything else goes after the current sheet.
export function imagePagesAt(at, pages, current) {
  const n = pages.length;
  if (at === 'end') return n;
  if (Number.isInteger(at)) return Math.max(0, Math.min(n, at));
  if (isObject(at) && typeof at.after === 'string') {
    const i = pages.findIndex((p) => p && p.sheet === at.after);
    if (i >= 0) return i + 1;
  }
  return Math.max(0, Math.min(n, current + 1));
}

export function install(ctx) {
  const { model } = ctx;
  const papers = () => JSON.parse(ctx.api.paperSizes());

  async function readPicture(record, k) {
    const name = typeof record?.name === 'string' && record.name ? record.name : `Picture ${k + 1}`;
    if (typeof record?.source !== 'string') throw new Error(`“${name}” has no address.`);
    let response;
    try {
      response = await ctx.fetch(record.source, { cache: 'no-store' });
    } catch {
      throw new Error(`“${name}” could not be read.`);
    }
    if (!(response.status >= 200 && response.status < 300)) throw new Error(`“${name}” could not be read.`);
    const bytes = new Uint8Array(await response.arrayBuffer());
    const kind = pictureKind(bytes);
    if (!kind) throw new Error(`“${name}” is neither a JPEG nor a PNG picture.`);
    return { name, bytes, kind, dpi: positiveNumber(record.dpi) };
  }

  return {
    calls: {
      // Settles once the document opened again by a sheet edit, or its undo or redo, has been read.
      async pagesIdle() {
        await ctx.document.loaded;
        await new Promise((resolve) => setTimeout(resolve, 0));
        await ctx.document.loaded;
      },
      // Inserts one sheet per picture record ({ source, name, dpi? }) at o.at, sized by o.fit,
      // o.orientation and o.dpi (the resolution of pictures whose file states none); JSON text of
      // { inserted, at }.
      async insertImagePages(images, o) {
        ctx.document.requireEditable();
        if (!Array.isArray(images) || !images.length) throw new Error('insertImagePages needs the pictures to insert.');
        const options = isObject(o) ? o : {};
        const gen = ctx.document.generation;
        await ctx.document.loaded;
        if (gen !== ctx.document.generation) throw new Error('Another document was opened.');
        ctx.document.requireEditable();
        const pictures = [];
        for (const [k, record] of images.entries()) pictures.push(await readPicture(record, k));
        const fallback = Number.isInteger(options.dpi) ? Math.max(10, Math.min(4800, options.dpi)) : IMAGE_PAGES_DEFAULT_DPI;
        const n = model.pages.length;
        const at = imagePagesAt(options.at, model.pages, ctx.view.current());
        const frames = JSON.parse(ctx.api.pageFrames());
        const current = frames[ctx.view.current()] ?? null;
        const count = pictures.length;
        const order = [...Array.from({ length: at }, (x, i) => i), ...Array(count).fill(null), ...Array.from({ length: n - at }, (x, i) => at + i)];
        // The picture sheets, added to `pdf` at `from`.
        const draw = async (pdf, lib, from) => {
          for (const [k, picture] of pictures.entries()) {
            const image = picture.kind === 'jpeg' ? await pdf.embedJpg(picture.bytes) : await pdf.embedPng(picture.bytes);
            const dpi = picture.dpi ?? statedDpi(picture.bytes, picture.kind) ?? fallback;
            const { size, at: place } = imageSheet(image.width, image.height, dpi, options, { papers: papers(), current });
            const page = pdf.insertPage(from + k, size);
            if (picture.kind === 'png') page.drawRectangle({ x: place.x, y: place.y, width: place.w, height: place.h, color: lib.rgb(1, 1, 1) });
            page.drawImage(image, { x: place.x, y: place.y, width: place.w, height: place.h });
          }
        };
        // The sheets are named after their files; the others keep their names (`labels`, of the file
        // before the insert).
        const name = (pdf, lib, labels) => {
          const names = [...labels.slice(0, at), ...pictures.map((p) => p.name), ...labels.slice(at)];
          const c = pdf.context;
          const nums = [];
          // A sheet without a name keeps its number, which is no name.
          names.forEach((label, i) => nums.push(i, c.obj(label ? { P: lib.PDFHexString.fromText(label) } : { S: 'D', St: i + 1 })));
          const labelsRef = c.register(c.obj({ Nums: c.obj(nums) }));
          pdf.catalog.set(lib.PDFName.of('PageLabels'), labelsRef);
          return [c.trailerInfo.Root].filter(Boolean);
        };
        // A connected drawing's picture sheets travel to its project as Insert Pages' do; the names stay
        // in this copy.
        if (liveChannelOf(ctx).current) {
          liveSheetsRequire(ctx, 'insert');
          const bytes = await liveSheetsPdf((pdf, lib) => draw(pdf, lib, 0));
          await liveChannelOf(ctx).insertSheets(bytes, at - 1, null, {
            label: 'Insert Image Pages',
            // The file's page labels still number its sheets as they were before the insert.
            also: (pdf, lib) => name(pdf, lib, pageLabels(lib, pdf, n)),
          });
          return JSON.stringify({ inserted: count, at });
        }
        await rebuildSheets(ctx, 'Insert Image Pages', async (pdf, lib) => {
          const labels = pageLabels(lib, pdf, n);
          await draw(pdf, lib, at);
          return name(pdf, lib, labels);
        }, {
          order, current: at, reason: 'insert',
          undoOrder: order.map((k, i) => i).filter((i) => order[i] !== null), undoReason: 'delete',
        });
        return JSON.stringify({ inserted: count, at });
      },
    },
    messages: [],
  };
}

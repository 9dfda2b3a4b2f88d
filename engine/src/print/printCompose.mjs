// One file's print copy: the chosen sheets of a PDF, in the order given, with its markups and form
// fields drawn in or left out, at a custom scale or cut into tiles of a paper, and a markups summary
// at the end. Stateless: the print module composes the open document with it, and the set's print job
// each file of the set.
//
// composePrint(lib, bytes, options, extra) → { bytes: Uint8Array, pages }
//   bytes:   the file, with the markups as they are to print written into it
//   options: { pages: [0-based sheet], markups, forms, summary, scale?, tile?: { paper: [w, h], scale,
//              margin }, grayscale?, grayscaleDrawing?, raster?: { dpi }, dpi? } (the colour and picture
//              options are read here and drawn by printPictures.mjs)
//   extra:   { rows: the summary's rows (summaryPages.mjs), labels: { index: label }, title, progress(phase, done, total) }
// Errors are thrown as sentences for the user.

import { flattenAnnotations } from '../pdf/flatten.mjs';
import { addSummaryPages } from './summaryPages.mjs';

// The overlap of neighbouring tiles: half an inch.
export const TILE_OVERLAP = 36;

function isFiniteNumber(n) {
  return typeof n === 'number' && Number.isFinite(n);
}

// The options as composition uses them, or an error that says what is wrong.
export function readPrintOptions(options, pageCount) {
  if (!options || typeof options !== 'object' || Array.isArray(options)) throw new Error('The print options are not readable.');
  const pages = options.pages;
  if (!Array.isArray(pages)) throw new Error('The print options name no sheets.');
  for (const p of pages) {
    if (!Number.isInteger(p) || p < 0 || p >= pageCount) throw new Error(`There is no sheet ${Number.isInteger(p) ? p + 1 : String(p)} to print.`);
  }
  const summary = options.summary === true;
  if (!pages.length && !summary) throw new Error('No sheets were chosen to print.');
  const read = { pages, markups: options.markups !== false, forms: options.forms !== false, summary, scale: null, tile: null, ...pictureOptions(options) };
  if (options.tile !== undefined && options.tile !== null) {
    const t = options.tile;
    const paper = t && Array.isArray(t.paper) ? t.paper : null;
    const ok = paper && paper.length === 2 && paper.every((n) => isFiniteNumber(n) && n >= 72 && n <= 14400)
      && isFiniteNumber(t.scale) && t.scale >= 0.01 && t.scale <= 10
      && isFiniteNumber(t.margin) && t.margin >= 0 && 2 * t.margin + 2 * TILE_OVERLAP < Math.min(...paper);
    if (!ok) throw new Error('The tile options are not readable.');
    read.tile = { paper: [paper[0], paper[1]], scale: t.scale, margin: t.margin };
  } else if (options.scale !== undefined && options.scale !== null) {
    if (!isFiniteNumber(options.scale) || options.scale < 0.01 || options.scale > 10) throw new Error('The print scale must lie between 1% and 1000%.');
    read.scale = options.scale;
  }
  return read;
}

// The resolutions pictures may be drawn at.
const PICTURE_DPI_MIN = 18;
const PICTURE_DPI_MAX = 1200;
const readableDpi = (n) => isFiniteNumber(n) && n >= PICTURE_DPI_MIN && n <= PICTURE_DPI_MAX;

// The colour and picture options: { colour, raster, pictureDpi }; pictureDpi is null when the copy
// stays in vectors. A preview's "dpi" draws its pictures at that resolution.
export function pictureOptions(options) {
  const colour = options.grayscaleDrawing === true ? 'grayDrawing' : options.grayscale === true ? 'gray' : 'color';
  let raster = false;
  let dpi = 300;
  if (options.raster !== undefined && options.raster !== null && options.raster !== false) {
    const asked = options.raster === true ? 300 : options.raster?.dpi;
    if (!readableDpi(asked)) throw new Error('The picture options are not readable.');
    raster = true;
    dpi = asked;
  }
  if (options.dpi !== undefined && options.dpi !== null) {
    if (!readableDpi(options.dpi)) throw new Error('The picture options are not readable.');
    dpi = options.dpi;
  }
  return { colour, raster, pictureDpi: raster || colour !== 'color' ? dpi : null };
}

function boxOf(page) {
  const box = page.getCropBox();
  return { left: box.x, bottom: box.y, right: box.x + box.width, top: box.y + box.height, width: box.width, height: box.height };
}

// The matrix that shows a page's unturned content as the page is shown (its /Rotate, clockwise).
function turned(rotation, width, height) {
  switch (((rotation % 360) + 360) % 360) {
    case 90: return [0, -1, 1, 0, 0, width];
    case 180: return [-1, 0, 0, -1, width, height];
    case 270: return [0, 1, -1, 0, height, 0];
    default: return [1, 0, 0, 1, 0, 0];
  }
}

const f = (n) => (Number.isInteger(n) ? String(n) : n.toFixed(4).replace(/0+$/, '').replace(/\.$/, ''));

// How many tiles of `area` (their neighbours overlapping) a length needs.
export function tileCount(length, area) {
  if (length <= area) return 1;
  return Math.ceil((length - TILE_OVERLAP) / (area - TILE_OVERLAP));
}

function drawTiles(lib, out, embedded, shown, rotation, box, tile, label, font) {
  const [pw, ph] = tile.paper;
  const m = tile.margin;
  const aw = pw - 2 * m;
  const ah = ph - 2 * m;
  const sw = shown.width * tile.scale;
  const sh = shown.height * tile.scale;
  const cols = tileCount(sw, aw);
  const rows = tileCount(sh, ah);
  const step = [aw - TILE_OVERLAP, ah - TILE_OVERLAP];
  const t = turned(rotation, box.width, box.height);
  let n = 0;
  for (let r = 0; r < rows; r += 1) {
    for (let c = 0; c < cols; c += 1) {
      n += 1;
      const page = out.addPage([pw, ph]);
      const name = page.node.newXObject('QvSheet', embedded.ref);
      // The part of the sheet this tile shows: its left edge and top edge, from the sheet's lower left.
      const x0 = cols === 1 ? (sw - aw) / 2 : c * step[0];
      const top = rows === 1 ? sh + (ah - sh) / 2 : sh - r * step[1];
      const ops = [
        'q',
        `${f(m)} ${f(m)} ${f(aw)} ${f(ah)} re W n`,
        `1 0 0 1 ${f(m - x0)} ${f(m + ah - top)} cm`,
        `${f(tile.scale)} 0 0 ${f(tile.scale)} 0 0 cm`,
        `${t.map(f).join(' ')} cm`,
        `${name.toString()} Do`,
        'Q',
      ];
      // Crop marks at the corners of the area, in the margin; ticks where the neighbours' overlap begins.
      const mark = Math.min(12, m - 4);
      const lines = [];
      if (mark > 2) {
        for (const [x, y, dx, dy] of [[m, m, -1, -1], [m + aw, m, 1, -1], [m, m + ah, -1, 1], [m + aw, m + ah, 1, 1]]) {
          lines.push([x + dx * 2, y, x + dx * (2 + mark), y], [x, y + dy * 2, x, y + dy * (2 + mark)]);
        }
        const tick = mark / 2;
        if (c > 0) lines.push([m + TILE_OVERLAP, m - 2, m + TILE_OVERLAP, m - 2 - tick], [m + TILE_OVERLAP, m + ah + 2, m + TILE_OVERLAP, m + ah + 2 + tick]);
        if (c < cols - 1) lines.push([m + aw - TILE_OVERLAP, m - 2, m + aw - TILE_OVERLAP, m - 2 - tick], [m + aw - TILE_OVERLAP, m + ah + 2, m + aw - TILE_OVERLAP, m + ah + 2 + tick]);
        if (r > 0) lines.push([m - 2, m + ah - TILE_OVERLAP, m - 2 - tick, m + ah - TILE_OVERLAP], [m + aw + 2, m + ah - TILE_OVERLAP, m + aw + 2 + tick, m + ah - TILE_OVERLAP]);
        if (r < rows - 1) lines.push([m - 2, m + TILE_OVERLAP, m - 2 - tick, m + TILE_OVERLAP], [m + aw + 2, m + TILE_OVERLAP, m + aw + 2 + tick, m + TILE_OVERLAP]);
      }
      if (lines.length) {
        ops.push('q 0 G 0.5 w');
        for (const [x1, y1, x2, y2] of lines) ops.push(`${f(x1)} ${f(y1)} m ${f(x2)} ${f(y2)} l S`);
        ops.push('Q');
      }
      if (m >= 14 && rows * cols > 1) {
        // Which tile this is, small in the bottom margin.
        const text = `${label} · tile ${n} of ${rows * cols} (row ${r + 1}, column ${c + 1})`;
        const fontName = page.node.newFontDictionary('QvLabel', font.ref);
        ops.push(`BT 0.3 g ${fontName.toString()} 6 Tf ${f(m + 16)} ${f(Math.max(2, m / 2 - 3))} Td ${font.encodeText(text).toString()} Tj ET`);
      }
      page.node.addContentStream(out.context.register(out.context.stream(ops.join('\n'))));
    }
  }
  return rows * cols;
}

function showableLabel(font, text) {
  let out = '';
  for (const ch of text) {
    try { font.encodeText(ch); out += ch; } catch { out += '?'; }
  }
  return out;
}

export async function composePrint(lib, bytes, options, extra = {}) {
  const { rows = [], labels = {}, title = '', progress = () => {} } = extra;
  const src = await lib.PDFDocument.load(bytes, { updateMetadata: false });
  const o = readPrintOptions(options, src.getPageCount());
  progress('flatten', 0, o.pages.length);
  flattenAnnotations(lib, src, { pages: o.pages, markups: o.markups ? 'draw' : 'drop', forms: o.forms ? 'draw' : 'drop', others: 'drop', printing: true });
  const out = await lib.PDFDocument.create({ updateMetadata: false });
  const srcPages = src.getPages();
  if (!o.scale && !o.tile) {
    const copied = await out.copyPages(src, o.pages);
    copied.forEach((p, i) => {
      out.addPage(p);
      progress('sheets', i + 1, o.pages.length);
    });
  } else {
    const font = o.tile ? await out.embedFont(lib.StandardFonts.Helvetica) : null;
    let done = 0;
    for (const index of o.pages) {
      const page = srcPages[index];
      const box = boxOf(page);
      const embedded = await out.embedPage(page, box);
      const rotation = page.getRotation().angle;
      const quarter = (((rotation % 180) + 180) % 180) === 90;
      const shown = quarter ? { width: box.height, height: box.width } : { width: box.width, height: box.height };
      if (o.tile) {
        const label = showableLabel(font, labels[index] || `Sheet ${index + 1}`);
        drawTiles(lib, out, embedded, shown, rotation, box, o.tile, label, font);
      } else {
        // At the custom scale: a page the size of the scaled sheet, turned as the sheet is.
        const sheet = out.addPage([box.width * o.scale, box.height * o.scale]);
        sheet.setRotation(lib.degrees(rotation));
        sheet.drawPage(embedded, { x: 0, y: 0, xScale: o.scale, yScale: o.scale });
      }
      done += 1;
      progress('sheets', done, o.pages.length);
    }
  }
  if (o.summary) {
    progress('summary', 0, 1);
    await addSummaryPages(lib, out, rows, { subtitle: title });
    progress('summary', 1, 1);
  }
  if (title) out.setTitle(title);
  out.setProducer('Quova PDF');
  // Written in long stretches: a pause every few objects costs more than the writing on a copy of
  // thousands of tiles.
  const written = await out.save({ useObjectStreams: false, objectsPerTick: 5000 });
  return { bytes: written, pages: out.getPageCount() };
}

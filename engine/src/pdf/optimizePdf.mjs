// Making a PDF smaller, on pdf-lib's document of it: photos finer than the chosen resolution averaged
// down and stored as JPEG (through a canvas), black-and-white scans stored as CCITT G4, streams that
// are byte for byte the same kept once, objects nothing reaches from the trailer dropped, and on
// request page thumbnails, embedded files and other programs' private data (/PieceInfo) removed.
// Pictures with transparency, pictures under 150 KB, line work (image masks, one-bit pictures that
// are not scans) and JBIG2 scans are left as they are; a picture is replaced only by a smaller one.
//
// optimizeDocument(lib, doc, options, { progress(step, steps, label), stopped() }) → report
//   options: { pictureDpi, pictureQuality (0–1), dedupe, unused, thumbnails, embedded, privateData }
//   report:  { pictures: { recompressed, before, after, scans, scansBefore, scansAfter, bilevel },
//              images: { downsampled, recompressed, deduped }, fonts: { deduped }, dropped }
// pictureUses(lib, doc) → Map from an image's reference to its finest drawn scale { x, y } (points per
// pixel along each side), read from the pages' content streams and the forms they draw.

import { encodeG4 } from './ccitt.mjs';
import { makeCanvas } from '../compare/sheetPicture.mjs';

// A picture whose stream is smaller than this is left as it is.
export const SMALL_PICTURE = 150 * 1000;
// Black-and-white scans are never stored under this resolution.
export const SCAN_MIN_DPI = 200;
// A picture is averaged down only when it is finer than the asked resolution by more than this share.
const OPTIMIZE_SLACK = 1.05;

export class OptimizeStopped extends Error {
  constructor() { super('The reduce was stopped.'); }
}

// ---- Where pictures are drawn, and how large.

const OPTIMIZE_DELIMITERS = new Set([0x28, 0x29, 0x3C, 0x3E, 0x5B, 0x5D, 0x7B, 0x7D, 0x2F, 0x25]);
const OPTIMIZE_SPACE = new Set([0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20]);

// The tokens of a content stream that matter for placing pictures: numbers, names and operators;
// strings, arrays, dictionaries and inline pictures are skipped (an unbalanced one ends the reading).
export function* contentTokens(bytes) {
  const n = bytes.length;
  let i = 0;
  while (i < n) {
    const c = bytes[i];
    if (OPTIMIZE_SPACE.has(c)) { i++; continue; }
    if (c === 0x25) { while (i < n && bytes[i] !== 0x0A && bytes[i] !== 0x0D) i++; continue; }
    if (c === 0x28) {
      let depth = 0;
      for (; i < n; i++) {
        if (bytes[i] === 0x5C) { i++; continue; }
        if (bytes[i] === 0x28) depth++;
        else if (bytes[i] === 0x29 && --depth === 0) break;
      }
      i++;
      yield { kind: 'other' };
      continue;
    }
    if (c === 0x3C && bytes[i + 1] === 0x3C) { i += 2; yield { kind: 'open' }; continue; }
    if (c === 0x3E && bytes[i + 1] === 0x3E) { i += 2; yield { kind: 'close' }; continue; }
    if (c === 0x3C) { while (i < n && bytes[i] !== 0x3E) i++; i++; yield { kind: 'other' }; continue; }
    if (c === 0x5B) { i++; yield { kind: 'open' }; continue; }
    if (c === 0x5D) { i++; yield { kind: 'close' }; continue; }
    if (c === 0x29 || c === 0x3E || c === 0x7B || c === 0x7D) { i++; continue; }
    const start = i;
    i++;
    while (i < n && !OPTIMIZE_SPACE.has(bytes[i]) && !OPTIMIZE_DELIMITERS.has(bytes[i])) i++;
    const word = String.fromCharCode(...bytes.subarray(start, i));
    if (c === 0x2F) { yield { kind: 'name', value: word.slice(1) }; continue; }
    const number = Number(word);
    if (word !== '' && Number.isFinite(number) && /^[+-]?(\d+\.?\d*|\.\d+)$/.test(word)) { yield { kind: 'number', value: number }; continue; }
    if (word === 'ID') {
      // An inline picture's data runs to "EI" standing alone.
      let at = i + 1;
      while (at + 2 < n && !(bytes[at] === 0x45 && bytes[at + 1] === 0x49 && OPTIMIZE_SPACE.has(bytes[at - 1]) &&
             (at + 2 >= n || OPTIMIZE_SPACE.has(bytes[at + 2])))) at++;
      i = at + 2;
      yield { kind: 'op', value: 'EI' };
      continue;
    }
    yield { kind: 'op', value: word };
  }
}

const multiply = (m, n) => [
  m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],
  m[2] * n[0] + m[3] * n[2], m[2] * n[1] + m[3] * n[3],
  m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5],
];

function contentBytes(lib, doc, contents) {
  const streams = [];
  const take = (obj) => {
    const o = doc.context.lookup(obj);
    if (o instanceof lib.PDFArray) { for (let k = 0; k < o.size(); k++) take(o.get(k)); return; }
    if (o instanceof lib.PDFRawStream) streams.push(lib.decodePDFRawStream(o).decode());
    else if (o instanceof lib.PDFStream && typeof o.getContents === 'function') streams.push(o.getContents());
  };
  take(contents);
  const total = streams.reduce((s, b) => s + b.length + 1, 0);
  const out = new Uint8Array(total);
  let at = 0;
  for (const b of streams) { out.set(b, at); at += b.length; out[at++] = 0x0A; }
  return out;
}

function nameOf(lib, doc, dict, key) {
  const v = dict && doc.context.lookup(dict.get(lib.PDFName.of(key)));
  return v instanceof lib.PDFName ? v.decodeText() : null;
}

function numberOf(lib, doc, dict, key) {
  const v = dict && doc.context.lookup(dict.get(lib.PDFName.of(key)));
  return v instanceof lib.PDFNumber ? v.asNumber() : null;
}

export function pictureUses(lib, doc) {
  const uses = new Map();
  const visit = (contents, resources, ctm, depth, forms) => {
    if (depth > 8) return;
    const xobjects = resources ? doc.context.lookup(resources.get(lib.PDFName.of('XObject'))) : null;
    let bytes;
    try { bytes = contentBytes(lib, doc, contents); } catch { return; }
    const stack = [];
    let m = ctm;
    let operands = [];
    let nesting = 0;
    for (const t of contentTokens(bytes)) {
      if (t.kind === 'open') { nesting++; continue; }
      if (t.kind === 'close') { nesting = Math.max(0, nesting - 1); continue; }
      if (nesting) continue;
      if (t.kind !== 'op') { operands.push(t); continue; }
      if (t.value === 'q') stack.push(m);
      else if (t.value === 'Q') m = stack.length ? stack.pop() : ctm;
      else if (t.value === 'cm' && operands.length >= 6 && operands.slice(-6).every((o) => o.kind === 'number')) {
        m = multiply(operands.slice(-6).map((o) => o.value), m);
      } else if (t.value === 'Do' && operands.length && operands[operands.length - 1].kind === 'name' && xobjects instanceof lib.PDFDict) {
        const ref = xobjects.get(lib.PDFName.of(operands[operands.length - 1].value));
        const obj = doc.context.lookup(ref);
        const dict = obj instanceof lib.PDFStream ? obj.dict : null;
        const subtype = nameOf(lib, doc, dict, 'Subtype');
        if (subtype === 'Image' && ref instanceof lib.PDFRef) {
          const w = numberOf(lib, doc, dict, 'Width');
          const h = numberOf(lib, doc, dict, 'Height');
          if (w > 0 && h > 0) {
            const x = Math.hypot(m[0], m[1]) / w;
            const y = Math.hypot(m[2], m[3]) / h;
            const was = uses.get(ref.toString());
            uses.set(ref.toString(), { ref, x: Math.max(x, was ? was.x : 0), y: Math.max(y, was ? was.y : 0) });
          }
        } else if (subtype === 'Form' && !forms.has(ref)) {
          const own = doc.context.lookup(dict.get(lib.PDFName.of('Matrix')));
          const matrix = own instanceof lib.PDFArray && own.size() === 6 ? own.asArray().map((v) => doc.context.lookup(v).asNumber?.() ?? 0) : [1, 0, 0, 1, 0, 0];
          const inner = doc.context.lookup(dict.get(lib.PDFName.of('Resources')));
          forms.add(ref);
          visit(ref, inner instanceof lib.PDFDict ? inner : resources, multiply(matrix, m), depth + 1, forms);
          forms.delete(ref);
        }
      }
      operands = [];
    }
  };
  for (const page of doc.getPages()) {
    const resources = page.node.Resources();
    const contents = page.node.get(lib.PDFName.of('Contents'));
    if (contents) visit(contents, resources, [1, 0, 0, 1, 0, 0], 0, new Set());
  }
  return uses;
}

// ---- Pixels in and out.

async function jpegFrom(canvas, quality) {
  // @napi-rs/canvas under Node: its asynchronous encode can lose the canvas to the collector midway.
  if (typeof canvas.encodeSync === 'function') return new Uint8Array(canvas.encodeSync('jpeg', Math.round(quality * 100)));
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('A picture could not be encoded.'))), 'image/jpeg', quality);
  });
  return new Uint8Array(await blob.arrayBuffer());
}

// The RGBA pixels of a JPEG.
async function jpegPixels(data, width, height) {
  let image;
  if (typeof createImageBitmap === 'function' && typeof Blob === 'function' && typeof document !== 'undefined') {
    image = await createImageBitmap(new Blob([data], { type: 'image/jpeg' }));
  } else {
    const { loadImage } = await import('@napi-rs/canvas');
    image = await loadImage(Buffer.from(data));
  }
  const canvas = await makeCanvas(width, height);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.drawImage(image, 0, 0, width, height);
  if (typeof image.close === 'function') image.close();
  return g.getImageData(0, 0, width, height).data;
}

// RGBA pixels averaged down from w × h to tw × th: each new pixel the mean of the pixels it covers.
export function averagedDown(rgba, w, h, tw, th) {
  const out = new Uint8ClampedArray(tw * th * 4);
  for (let ty = 0; ty < th; ty++) {
    const y0 = Math.floor((ty * h) / th);
    const y1 = Math.max(y0 + 1, Math.floor(((ty + 1) * h) / th));
    for (let tx = 0; tx < tw; tx++) {
      const x0 = Math.floor((tx * w) / tw);
      const x1 = Math.max(x0 + 1, Math.floor(((tx + 1) * w) / tw));
      let r = 0, g = 0, b = 0, count = 0;
      for (let y = y0; y < y1; y++) {
        let p = (y * w + x0) * 4;
        for (let x = x0; x < x1; x++, p += 4) { r += rgba[p]; g += rgba[p + 1]; b += rgba[p + 2]; count++; }
      }
      const o = (ty * tw + tx) * 4;
      out[o] = r / count;
      out[o + 1] = g / count;
      out[o + 2] = b / count;
      out[o + 3] = 255;
    }
  }
  return out;
}

function filtersOf(lib, doc, dict) {
  const f = doc.context.lookup(dict.get(lib.PDFName.of('Filter')));
  if (f instanceof lib.PDFName) return [f.decodeText()];
  if (f instanceof lib.PDFArray) return f.asArray().map((v) => doc.context.lookup(v)).map((v) => (v instanceof lib.PDFName ? v.decodeText() : '?'));
  return [];
}

// The number of colour components of a picture's colour space: 1, 3, or null for any other.
function componentsOf(lib, doc, dict) {
  const cs = doc.context.lookup(dict.get(lib.PDFName.of('ColorSpace')));
  if (cs instanceof lib.PDFName) return { DeviceGray: 1, DeviceRGB: 3 }[cs.decodeText()] || null;
  if (cs instanceof lib.PDFArray && cs.size() === 2 && doc.context.lookup(cs.get(0)) === lib.PDFName.of('ICCBased')) {
    const profile = doc.context.lookup(cs.get(1));
    const n = profile instanceof lib.PDFStream ? numberOf(lib, doc, profile.dict, 'N') : null;
    return n === 1 || n === 3 ? n : null;
  }
  return null;
}

// The decoded pixels of a picture as RGBA, or null for one that is not read here.
async function rgbaOf(lib, doc, stream, width, height, components, filters) {
  if (filters.length === 1 && filters[0] === 'DCTDecode') return jpegPixels(stream.contents, width, height);
  if (filters.some((f) => f === 'DCTDecode' || f === 'JPXDecode' || f === 'JBIG2Decode' || f === 'CCITTFaxDecode' || f === '?')) return null;
  const parms = doc.context.lookup(stream.dict.get(lib.PDFName.of('DecodeParms')));
  if (parms) return null;  // predictors are not undone here: the picture stays as it is
  const raw = filters.length ? lib.decodePDFRawStream(stream).decode() : stream.contents;
  if (raw.length < width * height * components) return null;
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let p = 0, s = 0; p < width * height; p++, s += components) {
    const o = p * 4;
    rgba[o] = raw[s];
    rgba[o + 1] = components === 3 ? raw[s + 1] : raw[s];
    rgba[o + 2] = components === 3 ? raw[s + 2] : raw[s];
    rgba[o + 3] = 255;
  }
  return rgba;
}

// The black pixels of a one-bit picture (as its bytes give them, 0 is black unless /Decode turns it).
function bitsOf(lib, doc, stream, width, height) {
  const raw = lib.decodePDFRawStream(stream).decode();
  const row = Math.ceil(width / 8);
  if (raw.length < row * height) return null;
  const decode = doc.context.lookup(stream.dict.get(lib.PDFName.of('Decode')));
  const inverted = decode instanceof lib.PDFArray && decode.size() === 2 && doc.context.lookup(decode.get(0)).asNumber?.() === 1;
  const black = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const bit = (raw[y * row + (x >> 3)] >> (7 - (x & 7))) & 1;
      black[y * width + x] = inverted ? bit : 1 - bit;
    }
  }
  return black;
}

function isTrue(lib, doc, dict, key) {
  const v = doc.context.lookup(dict.get(lib.PDFName.of(key)));
  return v instanceof lib.PDFBool && v.asBoolean();
}

// ---- The whole run.

function allStreams(lib, doc) {
  return doc.context.enumerateIndirectObjects().filter(([, obj]) => obj instanceof lib.PDFRawStream);
}

// Every reference reachable from the trailer's entries.
function reachable(lib, doc) {
  const seen = new Set();
  const pending = [];
  const trailer = doc.context.trailerInfo;
  for (const v of [trailer.Root, trailer.Info, trailer.Encrypt, trailer.ID]) if (v) pending.push(v);
  while (pending.length) {
    const v = pending.pop();
    if (v instanceof lib.PDFRef) {
      const key = v.toString();
      if (seen.has(key)) continue;
      seen.add(key);
      const obj = doc.context.lookup(v);
      if (obj) pending.push(obj);
    } else if (v instanceof lib.PDFDict) {
      for (const [, value] of v.entries()) pending.push(value);
    } else if (v instanceof lib.PDFArray) {
      for (const value of v.asArray()) pending.push(value);
    } else if (v instanceof lib.PDFStream) {
      pending.push(v.dict);
    }
  }
  return seen;
}

// Every reference in the document's objects passed through `map` (to redirect duplicates).
function redirect(lib, doc, map) {
  const swap = (v) => (v instanceof lib.PDFRef && map.has(v.toString()) ? map.get(v.toString()) : v);
  const walk = (obj) => {
    if (obj instanceof lib.PDFDict) {
      for (const [key, value] of obj.entries()) {
        const to = swap(value);
        if (to !== value) obj.set(key, to);
        else walk(value);
      }
    } else if (obj instanceof lib.PDFArray) {
      for (let k = 0; k < obj.size(); k++) {
        const value = obj.get(k);
        const to = swap(value);
        if (to !== value) obj.set(k, to);
        else walk(value);
      }
    } else if (obj instanceof lib.PDFStream) {
      walk(obj.dict);
    }
  };
  for (const [, obj] of doc.context.enumerateIndirectObjects()) walk(obj);
  const t = doc.context.trailerInfo;
  for (const key of ['Root', 'Info']) if (t[key]) t[key] = swap(t[key]);
}

async function digestOf(bytes) {
  const hash = await globalThis.crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('');
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

const FONT_FILES = new Set(['FontFile', 'FontFile2', 'FontFile3']);

// Streams that are the same dictionary and the same bytes, kept once. Answers the counts of pictures and
// font programs that were duplicates.
async function dedupe(lib, doc) {
  const fontFiles = new Set();
  for (const [, obj] of doc.context.enumerateIndirectObjects()) {
    if (!(obj instanceof lib.PDFDict) || nameOf(lib, doc, obj, 'Type') !== 'FontDescriptor') continue;
    for (const key of FONT_FILES) {
      const ref = obj.get(lib.PDFName.of(key));
      if (ref instanceof lib.PDFRef) fontFiles.add(ref.toString());
    }
  }
  const groups = new Map();
  const map = new Map();
  let images = 0;
  let fonts = 0;
  for (const [ref, stream] of allStreams(lib, doc)) {
    const head = new TextEncoder().encode(stream.dict.toString());
    const key = `${await digestOf(head)}:${await digestOf(stream.contents)}`;
    const list = groups.get(key) || [];
    const same = list.find(([, other]) => sameBytes(other.contents, stream.contents) && other.dict.toString() === stream.dict.toString());
    if (!same) {
      list.push([ref, stream]);
      groups.set(key, list);
      continue;
    }
    map.set(ref.toString(), same[0]);
    if (nameOf(lib, doc, stream.dict, 'Subtype') === 'Image') images++;
    else if (fontFiles.has(ref.toString())) fonts++;
  }
  if (map.size) {
    redirect(lib, doc, map);
    for (const key of map.keys()) {
      const [num, gen] = key.split(' ');
      doc.context.delete(lib.PDFRef.of(Number(num), Number(gen)));
    }
  }
  return { images, fonts };
}

function discard(lib, doc, options) {
  const catalog = doc.catalog;
  if (options.thumbnails) for (const page of doc.getPages()) page.node.delete(lib.PDFName.of('Thumb'));
  if (options.embedded) {
    const names = doc.context.lookup(catalog.get(lib.PDFName.of('Names')));
    if (names instanceof lib.PDFDict) names.delete(lib.PDFName.of('EmbeddedFiles'));
    catalog.delete(lib.PDFName.of('AF'));
  }
  if (options.privateData) {
    for (const [, obj] of doc.context.enumerateIndirectObjects()) {
      const dict = obj instanceof lib.PDFStream ? obj.dict : obj instanceof lib.PDFDict ? obj : null;
      if (dict) dict.delete(lib.PDFName.of('PieceInfo'));
    }
  }
}

// A picture replaced by `data` with the dictionary entries of its new encoding; what described the old
// encoding goes.
function replaced(lib, doc, ref, old, data, entries) {
  const dict = old.dict.clone(doc.context);
  for (const key of ['Filter', 'DecodeParms', 'Decode', 'Length', 'DL']) dict.delete(lib.PDFName.of(key));
  for (const [key, value] of Object.entries(entries)) dict.set(lib.PDFName.of(key), doc.context.obj(value));
  doc.context.assign(ref, lib.PDFRawStream.of(dict, data));
}

export async function optimizeDocument(lib, doc, options = {}, { progress = () => {}, stopped = () => false } = {}) {
  const report = {
    pictures: { recompressed: 0, before: 0, after: 0, scans: 0, scansBefore: 0, scansAfter: 0, bilevel: 0 },
    images: { downsampled: 0, recompressed: 0, deduped: 0 },
    fonts: { deduped: 0 },
    dropped: 0,
  };
  const check = () => { if (stopped()) throw new OptimizeStopped(); };
  discard(lib, doc, options);
  // Duplicates first, so that a picture drawn from two copies is made smaller once.
  progress(0, 1, 'Removing duplicates');
  if (options.dedupe) {
    const d = await dedupe(lib, doc);
    report.images.deduped = d.images;
    report.fonts.deduped = d.fonts;
  }
  check();
  const dpi = Number(options.pictureDpi) > 0 ? Number(options.pictureDpi) : 0;
  const quality = Number(options.pictureQuality) > 0 && Number(options.pictureQuality) <= 1 ? Number(options.pictureQuality) : 0.8;
  const uses = pictureUses(lib, doc);
  const pictures = [...uses.values()];
  const steps = pictures.length + 1;
  for (let k = 0; k < pictures.length; k++) {
    check();
    progress(k, steps, `Picture ${k + 1} of ${pictures.length}`);
    const { ref, x, y } = pictures[k];
    const stream = doc.context.lookup(ref);
    if (!(stream instanceof lib.PDFRawStream)) continue;
    const dict = stream.dict;
    const width = numberOf(lib, doc, dict, 'Width');
    const height = numberOf(lib, doc, dict, 'Height');
    const bits = numberOf(lib, doc, dict, 'BitsPerComponent');
    const filters = filtersOf(lib, doc, dict);
    const size = stream.contents.length;
    if (!(width > 0 && height > 0) || isTrue(lib, doc, dict, 'ImageMask')) continue;
    if (dict.get(lib.PDFName.of('SMask')) || dict.get(lib.PDFName.of('Mask')) || dict.get(lib.PDFName.of('SMaskInData'))) continue;
    if (bits === 1 && filters.includes('JBIG2Decode')) { report.pictures.bilevel++; continue; }
    if (size < SMALL_PICTURE) continue;
    // The picture's resolution where it is drawn largest.
    const ppi = Math.min(72 / x, 72 / y);
    if (bits === 1) {
      // A black-and-white scan: CCITT G4 at its own resolution (it is never made coarser than 200 dpi).
      if (filters.includes('CCITTFaxDecode') || filters.some((f) => f === 'DCTDecode' || f === 'JPXDecode' || f === '?')) continue;
      if (doc.context.lookup(dict.get(lib.PDFName.of('DecodeParms')))) continue;
      if (ppi < SCAN_MIN_DPI / OPTIMIZE_SLACK && !dpi) continue;
      const black = bitsOf(lib, doc, stream, width, height);
      if (!black) continue;
      const g4 = encodeG4(black, width, height);
      if (g4.length >= size) continue;
      replaced(lib, doc, ref, stream, g4, { Filter: 'CCITTFaxDecode', DecodeParms: { K: -1, Columns: width, Rows: height } });
      report.pictures.scans++;
      report.pictures.scansBefore += size;
      report.pictures.scansAfter += g4.length;
      continue;
    }
    if (!dpi || bits !== 8) continue;
    const components = componentsOf(lib, doc, dict);
    if (!components) continue;
    const finer = ppi > dpi * OPTIMIZE_SLACK;
    const isJpeg = filters.length === 1 && filters[0] === 'DCTDecode';
    // A JPEG at or under the resolution stays: encoding it again would only lose detail.
    if (!finer && isJpeg) continue;
    const rgba = await rgbaOf(lib, doc, stream, width, height, components, filters);
    if (!rgba) continue;
    const tw = finer ? Math.max(1, Math.round((width * x * dpi) / 72)) : width;
    const th = finer ? Math.max(1, Math.round((height * y * dpi) / 72)) : height;
    const pixels = finer ? averagedDown(rgba, width, height, tw, th) : rgba;
    const canvas = await makeCanvas(tw, th);
    const g = canvas.getContext('2d');
    const image = g.createImageData(tw, th);
    image.data.set(pixels);
    g.putImageData(image, 0, 0);
    const jpeg = await jpegFrom(canvas, quality);
    if (jpeg.length >= size) continue;
    // Gray pictures keep gray pixels; the canvas's JPEG has three components, so the space is RGB.
    replaced(lib, doc, ref, stream, jpeg, { Filter: 'DCTDecode', Width: tw, Height: th, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 });
    report.pictures.recompressed++;
    report.pictures.before += size;
    report.pictures.after += jpeg.length;
    if (finer) report.images.downsampled++;
    else report.images.recompressed++;
  }
  check();
  progress(pictures.length, steps, 'Dropping unused objects');
  if (options.unused) {
    const keep = reachable(lib, doc);
    for (const [ref] of doc.context.enumerateIndirectObjects()) {
      if (keep.has(ref.toString())) continue;
      doc.context.delete(ref);
      report.dropped++;
    }
  }
  progress(steps, steps, 'Writing');
  return report;
}

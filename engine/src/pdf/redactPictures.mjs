// The pictures under redaction marks (redactApply.mjs): their pixels under the marks painted in the
// marks' colour, read and written again through the page's own compression where it has one.

import { raApply, raBox, raInverse } from './redactGeometry.mjs';

export const RA_COMPONENTS = { DeviceGray: 1, DeviceRGB: 3, DeviceCMYK: 4, G: 1, RGB: 3, CMYK: 4 };

// The fill colour in a picture's components (0–255 each).
function raFillIn(comps, rgb) {
  const [r, g, b] = rgb.map((c) => Math.round(c * 255));
  if (comps === 1) return [Math.round(0.2126 * r + 0.7152 * g + 0.0722 * b)];
  if (comps === 3) return [r, g, b];
  const k = 255 - Math.max(r, g, b);
  const d = 255 - k || 1;
  return [Math.round(((255 - r - k) * 255) / d), Math.round(((255 - g - k) * 255) / d), Math.round(((255 - b - k) * 255) / d), k];
}

// Paints the pixels of picture `pic` ({ w, h, comps, data }, 8 bits a component) whose centres the marks
// cover, with `ctm` the picture's unit square on the sheet. Answers how many pixels were painted.
export function raPaintPixels(pic, ctm, rects, rgb) {
  const inv = raInverse(ctm);
  if (!inv) return 0;
  const fill = raFillIn(pic.comps, rgb);
  let painted = 0;
  for (const r of rects) {
    const uv = raBox([[r[0], r[1]], [r[2], r[1]], [r[0], r[3]], [r[2], r[3]]].map(([x, y]) => raApply(inv, x, y)));
    const i0 = Math.max(0, Math.floor(uv[0] * pic.w));
    const i1 = Math.min(pic.w - 1, Math.ceil(uv[2] * pic.w));
    const j0 = Math.max(0, Math.floor((1 - uv[3]) * pic.h));
    const j1 = Math.min(pic.h - 1, Math.ceil((1 - uv[1]) * pic.h));
    // Each pixel's centre on the sheet is raApply(ctm, u, v), worked out here in the same order.
    const { w, comps, data } = pic;
    if (ctm[1] === 0 && ctm[2] === 0) {
      painted += raPaintBlock(pic, ctm, r, fill, i0, i1, j0, j1);
      continue;
    }
    for (let j = j0; j <= j1; j++) {
      const v = 1 - (j + 0.5) / pic.h;
      const xv = ctm[2] * v;
      const yv = ctm[3] * v;
      for (let i = i0; i <= i1; i++) {
        const u = (i + 0.5) / w;
        const x = ctm[0] * u + xv + ctm[4];
        const y = ctm[1] * u + yv + ctm[5];
        if (!(x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3])) continue;
        const at = (j * w + i) * comps;
        for (let c = 0; c < comps; c++) data[at + c] = fill[c];
        painted++;
      }
    }
  }
  return painted;
}

// raPaintPixels for a picture drawn upright (no rotation or skew): a centre's x follows its column
// alone and its y its row alone, so the pixels inside `r` make one block, found once and painted a row
// at a time.
function raPaintBlock(pic, ctm, r, fill, i0, i1, j0, j1) {
  const { w, h, comps, data } = pic;
  let first = -1;
  let last = -2;
  for (let i = i0; i <= i1; i++) {
    const x = ctm[0] * ((i + 0.5) / w) + ctm[4];
    if (!(x >= r[0] && x <= r[2])) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return 0;
  const row = new Uint8Array((last - first + 1) * comps);
  for (let at = 0; at < row.length; at += comps) for (let c = 0; c < comps; c++) row[at + c] = fill[c];
  let painted = 0;
  for (let j = j0; j <= j1; j++) {
    const y = ctm[3] * (1 - (j + 0.5) / h) + ctm[5];
    if (!(y >= r[1] && y <= r[3])) continue;
    data.set(row, (j * w + first) * comps);
    painted += last - first + 1;
  }
  return painted;
}

// The bytes of a stream, decoded; null when its filters can't be undone here (pictures in JPEG, say).
export function raDecoded(lib, stream) {
  try {
    if (stream instanceof lib.PDFRawStream) return lib.decodePDFRawStream(stream).decode();
    if (typeof stream.getUnencodedContents === 'function') return stream.getUnencodedContents();
    return stream.getContents();
  } catch {
    return null;
  }
}

// What a picture is when it can be painted here ({ w, h, comps, flate }): 8 bits a component, a device
// or ICC colour space, no decode array and no predictor; else null. `flate`: its one filter is Flate.
export function raPictureShape(lib, stream) {
  const d = stream.dict;
  const N = lib.PDFName.of;
  const numOf = (k) => d.lookup(N(k))?.asNumber?.();
  const w = numOf('Width');
  const h = numOf('Height');
  if (numOf('BitsPerComponent') !== 8 || d.has(N('Decode')) || d.lookup(N('ImageMask'))?.asBoolean?.()) return null;
  const parms = d.lookup(N('DecodeParms'));
  if (parms instanceof lib.PDFDict && (parms.lookup(N('Predictor'))?.asNumber?.() ?? 1) > 1) return null;
  if (parms instanceof lib.PDFArray) return null;
  const cs = d.lookup(N('ColorSpace'));
  let comps = null;
  if (cs instanceof lib.PDFName) comps = RA_COMPONENTS[cs.asString().slice(1)] ?? null;
  else if (cs instanceof lib.PDFArray && cs.lookup(0)?.asString?.() === '/ICCBased') {
    const icc = cs.lookup(1);
    comps = icc?.dict?.lookup(N('N'))?.asNumber?.() ?? null;
  }
  if (!comps || !Number.isInteger(w) || !Number.isInteger(h) || w <= 0 || h <= 0) return null;
  const filter = d.lookup(N('Filter'));
  const names = filter instanceof lib.PDFArray ? filter.asArray().map((f) => d.context.lookup(f)?.asString?.()) : filter ? [filter.asString?.()] : [];
  const flate = names.length === 1 && names[0] === '/FlateDecode' && stream instanceof lib.PDFRawStream;
  return { w, h, comps, flate };
}

// Zlib streams through the page's own compression where it has one (much faster than pdf-lib's), else
// through pdf-lib. The chunks are read as they come and joined once (a Response's reading of them costs
// more); with `most`, no more than that many bytes are wanted: they go straight into a buffer of that
// size, and the reading stops once it is full.
async function raThrough(Kind, bytes, most = Infinity) {
  const cs = new Kind('deflate');
  const writer = cs.writable.getWriter();
  // A failure reaches the reader too, which answers it.
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  const reader = cs.readable.getReader();
  const out = Number.isFinite(most) ? new Uint8Array(most) : null;
  const parts = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (!out) {
      parts.push(value);
      length += value.length;
      continue;
    }
    const n = Math.min(value.length, most - length);
    out.set(n === value.length ? value : value.subarray(0, n), length);
    length += n;
    if (length === most) {
      reader.cancel().catch(() => {});
      break;
    }
  }
  if (out) return length === most ? out : out.subarray(0, length);
  if (parts.length === 1) return new Uint8Array(parts[0].buffer, parts[0].byteOffset, length);
  const joined = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    joined.set(part, at);
    at += part.length;
  }
  return joined;
}
const raNative = () => typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

// A picture's decoded bytes, no more than `most` where that spares work: { bytes, own }, where `own`
// says they are a buffer of their own (pdf-lib's may be the stream's own bytes).
async function raInflated(lib, stream, shape, most = Infinity) {
  if (shape.flate && raNative()) {
    try { return { bytes: await raThrough(DecompressionStream, stream.getContents(), most), own: true }; } catch { /* pdf-lib reads what it can */ }
  }
  return { bytes: raDecoded(lib, stream), own: false };
}

export async function raDeflatedStream(lib, pdf, data, dict) {
  if (!raNative()) return pdf.context.flateStream(data, dict);
  const packed = await raThrough(CompressionStream, data);
  return lib.PDFRawStream.of(pdf.context.obj({ ...dict, Filter: 'FlateDecode', Length: packed.length }), packed);
}

// Paints the pictures the rewriting set aside (each a copy under a new reference), all at once.
export async function raPaintPictures(lib, pdf, jobs, report, warn) {
  const N = lib.PDFName.of;
  // A picture's soft mask holds the shapes of what it shows (a signature, say): it is painted opaque
  // under the marks too, or left out when it can't be read.
  const maskOf = async (job) => {
    const mask = stream => stream instanceof lib.PDFRawStream || stream instanceof lib.PDFStream ? stream : null;
    const smask = mask(job.stream.dict.lookup(N('SMask')));
    if (!smask) return undefined;
    const shape = raPictureShape(lib, smask);
    const data = shape && shape.comps === 1 ? (await raInflated(lib, smask, shape, shape.w * shape.h)).bytes : null;
    if (!data || data.length < shape.w * shape.h) {
      warn('A picture\u2019s transparency under a mark could not be read, so the picture lost it.');
      return null;
    }
    const pic = { ...shape, data: new Uint8Array(data.subarray(0, shape.w * shape.h)) };
    raPaintPixels(pic, job.ctm, job.rects, [1, 1, 1]);
    const dict = {};
    for (const k of ['Type', 'Subtype', 'Width', 'Height', 'ColorSpace', 'BitsPerComponent']) {
      const v = smask.dict.get(N(k));
      if (v !== undefined) dict[k] = v;
    }
    return pdf.context.register(await raDeflatedStream(lib, pdf, pic.data, dict));
  };
  await Promise.all(jobs.map(async (job) => {
    const { stream, shape } = job;
    const maskRef = await maskOf(job);
    const size = shape.w * shape.h * shape.comps;
    const { bytes: data, own } = await raInflated(lib, stream, shape, size);
    const read = !!data && data.length >= size;
    // The pixels are painted in a buffer of their own: the stream's bytes may be shared.
    const pic = { ...shape, data: !read ? new Uint8Array(size) : own ? data.subarray(0, size) : data.slice(0, size) };
    if (!read) {
      // Nothing of a picture that can't be read stays: it becomes the fill.
      raPaintPixels(pic, [1, 0, 0, 1, 0, 0], [[-1, -1, 2, 2]], job.rgb);
      warn('A picture under a mark could not be read, so it was painted over whole.');
    } else if (!raPaintPixels(pic, job.ctm, job.rects, job.rgb)) {
      report.images--;
    }
    const dict = {};
    for (const k of ['Type', 'Subtype', 'Width', 'Height', 'ColorSpace', 'BitsPerComponent', 'Intent', 'Interpolate']) {
      const v = stream.dict.get(N(k));
      if (v !== undefined) dict[k] = v;
    }
    if (maskRef) dict.SMask = maskRef;
    pdf.context.assign(job.ref, await raDeflatedStream(lib, pdf, pic.data, dict));
  }));
}

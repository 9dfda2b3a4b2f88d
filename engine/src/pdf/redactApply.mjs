// Applying redaction marks to a document read by pdf-lib: what lies under the marks is taken out of the
// file, never only covered. Each sheet's content stream is read as operations (contentStream.mjs) and
// written again without the glyphs whose boxes meet a mark (the glyphs beside them keep their places
// through TJ offsets), with the covered pixels of pictures painted in the mark's colour, the paths inside
// a mark left out and those crossing its edge cut there, and shadings that spread under a mark left out.
// Nested drawings (form XObjects) are edited as copies; annotations and form fields under the marks are
// dropped. The marks' areas are then painted with their overlay texts. Stateless: the caller writes the
// file whole afterwards, so nothing of an earlier revision stays in it.

import { parseContent, binaryOf, bytesOf, writeOp, writeOperand, writeInlineImage, num, str, name } from './contentStream.mjs';
import { subsetRedactedFonts } from './fontSubset.mjs';
import { libs } from '../core/libs.mjs';
import { RA_ID, boxesMeet, glyphMeets, raApply, raBox, raInside, raInverse, raMul } from './redactGeometry.mjs';
import { RA_COMPONENTS, raDecoded, raDeflatedStream, raPaintPictures, raPaintPixels, raPictureShape } from './redactPictures.mjs';

const raArgs = (args) => args.map((a) => (a.t === 'num' ? a.v : 0));

// --- Paths --------------------------------------------------------------------------------------------

// A cubic Bézier as points (the end point last), for cutting.
function raFlatten(p0, p1, p2, p3, n = 12) {
  const out = [];
  for (let k = 1; k <= n; k++) {
    const t = k / n;
    const u = 1 - t;
    out.push([
      u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
      u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1],
    ]);
  }
  return out;
}

// The parts of segment a→b outside rectangle r, as [from, to] pairs.
function raSegmentOutside(a, b, r) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  let t0 = 0;
  let t1 = 1;
  const clip = (p, q) => {
    if (p === 0) return q >= 0;
    const t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
    return true;
  };
  const inside = clip(-dx, a[0] - r[0]) && clip(dx, r[2] - a[0]) && clip(-dy, a[1] - r[1]) && clip(dy, r[3] - a[1]);
  if (!inside || t1 - t0 <= 1e-9) return [[a, b]];
  const at = (t) => [a[0] + dx * t, a[1] + dy * t];
  const out = [];
  if (t0 > 1e-9) out.push([a, at(t0)]);
  if (t1 < 1 - 1e-9) out.push([at(t1), b]);
  return out;
}

// Sutherland–Hodgman: polygon `poly` within the half-plane where keep(p) holds, cut at `cross`.
function raClipHalf(poly, keep, cross) {
  const out = [];
  for (let i = 0; i < poly.length; i++) {
    const p = poly[i];
    const q = poly[(i + 1) % poly.length];
    const kp = keep(p);
    const kq = keep(q);
    if (kp) out.push(p);
    if (kp !== kq) out.push(cross(p, q));
  }
  return out;
}
const raCrossX = (x) => (p, q) => [x, p[1] + ((q[1] - p[1]) * (x - p[0])) / (q[0] - p[0])];
const raCrossY = (y) => (p, q) => [p[0] + ((q[0] - p[0]) * (y - p[1])) / (q[1] - p[1]), y];

// A polygon less rectangle r: its parts left of, right of, below and above r (four disjoint regions).
function raPolygonLess(poly, r) {
  const left = raClipHalf(poly, (p) => p[0] <= r[0], raCrossX(r[0]));
  const right = raClipHalf(poly, (p) => p[0] >= r[2], raCrossX(r[2]));
  let middle = raClipHalf(poly, (p) => p[0] >= r[0], raCrossX(r[0]));
  middle = raClipHalf(middle, (p) => p[0] <= r[2], raCrossX(r[2]));
  const below = raClipHalf(middle, (p) => p[1] <= r[1], raCrossY(r[1]));
  const above = raClipHalf(middle, (p) => p[1] >= r[3], raCrossY(r[3]));
  return [left, right, below, above].filter((p) => p.length >= 3);
}

// --- Fonts --------------------------------------------------------------------------------------------

const RA_STANDARD = new Set(['Courier', 'Courier-Bold', 'Courier-Oblique', 'Courier-BoldOblique', 'Helvetica',
  'Helvetica-Bold', 'Helvetica-Oblique', 'Helvetica-BoldOblique', 'Times-Roman', 'Times-Bold', 'Times-Italic',
  'Times-BoldItalic', 'Symbol', 'ZapfDingbats']);

// The metrics of the standard fonts, read once.
const raEmbedders = new Map();

// What the rewriting needs of a font: the width of a code (thousandths of the text size), how many bytes
// a code takes, its ascent and descent (fractions of the text size), and whether its letter shapes are
// embedded in the file.
function raFontOf(lib, dict) {
  const N = lib.PDFName.of;
  const numOf = (v, d) => (v instanceof lib.PDFNumber ? v.asNumber() : d);
  const arr = (v) => (v instanceof lib.PDFArray ? v.asArray().map((x) => dict.context.lookup(x)) : null);
  // dict: the font's dictionary; removed: the codes of it that redaction took out of the text.
  const font = { bytes: 1, width: () => 500, ascent: 0.8, descent: -0.2, embedded: false, guessed: false, dict, removed: new Set() };
  if (!(dict instanceof lib.PDFDict)) {
    font.guessed = true;
    return font;
  }
  const subtype = dict.lookup(N('Subtype'))?.asString?.() || '';
  let descriptorHolder = dict;
  if (subtype === '/Type0') {
    font.bytes = 2;
    const desc = arr(dict.lookup(N('DescendantFonts')))?.[0];
    const widths = new Map();
    let dw = 1000;
    if (desc instanceof lib.PDFDict) {
      descriptorHolder = desc;
      dw = numOf(desc.lookup(N('DW')), 1000);
      const w = arr(desc.lookup(N('W'))) || [];
      for (let k = 0; k < w.length && k < 200000;) {
        const first = numOf(w[k], 0);
        const next = w[k + 1];
        if (next instanceof lib.PDFArray) {
          arr(next).forEach((x, n) => widths.set(first + n, numOf(x, dw)));
          k += 2;
        } else {
          const last = Math.min(numOf(next, first), first + 65535);
          for (let c = first; c <= last; c++) widths.set(c, numOf(w[k + 2], dw));
          k += 3;
        }
      }
    }
    font.width = (code) => widths.get(code) ?? dw;
  } else {
    const first = numOf(dict.lookup(N('FirstChar')), 0);
    const widths = arr(dict.lookup(N('Widths')));
    const fd = dict.lookup(N('FontDescriptor'));
    const missing = fd instanceof lib.PDFDict ? numOf(fd.lookup(N('MissingWidth')), 0) : 0;
    const matrix = arr(dict.lookup(N('FontMatrix')));
    const scale = subtype === '/Type3' && matrix ? numOf(matrix[0], 0.001) * 1000 : 1;
    const base = (dict.lookup(N('BaseFont'))?.asString?.() || '').replace(/^\/([A-Z]{6}\+)?/, '');
    if (widths) {
      font.width = (code) => numOf(widths[code - first], missing) * scale;
    } else if (RA_STANDARD.has(base)) {
      if (!raEmbedders.has(base)) raEmbedders.set(base, lib.StandardFontEmbedder.for(base));
      const embedder = raEmbedders.get(base);
      const cache = new Map();
      font.width = (code) => {
        if (!cache.has(code)) {
          let w = 500;
          try { w = embedder.widthOfTextAtSize(String.fromCharCode(code), 1000); } catch { w = 500; }
          cache.set(code, w);
        }
        return cache.get(code);
      };
    } else {
      font.guessed = true;
    }
  }
  const fd = descriptorHolder.lookup(N('FontDescriptor'));
  if (fd instanceof lib.PDFDict) {
    const asc = numOf(fd.lookup(N('Ascent')), 0);
    const desc = numOf(fd.lookup(N('Descent')), 0);
    if (asc > 0) font.ascent = Math.min(asc / 1000, 1.5);
    if (desc < 0) font.descent = Math.max(desc / 1000, -1);
    font.embedded = ['FontFile', 'FontFile2', 'FontFile3'].some((k) => fd.has(N(k)));
  }
  return font;
}

// --- The content of one sheet or nested drawing -------------------------------------------------------

// A private copy of resources `res` (with its own XObject dictionary), so that new pictures and drawings
// are named in it and the ones replaced can be dropped from it without touching what other sheets share.
function raOwnResources(lib, pdf, res) {
  const N = lib.PDFName.of;
  const own = res instanceof lib.PDFDict ? res.clone(pdf.context) : pdf.context.obj({});
  const xo = own.lookup(N('XObject'));
  if (xo instanceof lib.PDFDict) own.set(N('XObject'), xo.clone(pdf.context));
  const fonts = own.lookup(N('Font'));
  if (fonts instanceof lib.PDFDict) own.set(N('Font'), fonts.clone(pdf.context));
  return own;
}

// Drops from `res` the pictures and drawings that content `text` no longer draws.
function raPruneXObjects(lib, res, text) {
  const N = lib.PDFName.of;
  const xo = res.lookup(N('XObject'));
  if (!(xo instanceof lib.PDFDict)) return;
  const used = new Set(parseContent(text).filter((o) => o.op === 'Do' && o.args[0]?.t === 'name').map((o) => o.args[0].v));
  for (const key of xo.keys()) if (!used.has(key.asString().slice(1))) xo.delete(key);
}

// The operators that build a path, clip with it or paint it.
const RA_PATH_OPS = new Set(['m', 'l', 'c', 'v', 'y', 're', 'h', 'W', 'W*', 'S', 's', 'f', 'F', 'f*', 'B', 'B*', 'b', 'b*', 'n']);

// The state one rewriting of a content stream carries.
function raGraphics() {
  return { ctm: RA_ID, clip: null, font: null, fs: 0, tc: 0, tw: 0, th: 1, tl: 0, rise: 0 };
}

// Rewrites one content stream. `env`: { lib, pdf, rects (page space), rgb (the fill, 0–1), report,
// resources (PDFDict or null), depth, fonts (a cache), counter (new resource names), warn(text) }.
// Answers the new text, or null when nothing under the marks was found in it.
function raRewrite(text, ctm0, env) {
  const { lib, rects, report } = env;
  const N = lib.PDFName.of;
  const ops = parseContent(text);
  const out = [];
  let changed = false;
  let gs = { ...raGraphics(), ctm: ctm0 };
  const stack = [];
  let tm = RA_ID;
  let tlm = RA_ID;
  let path = null;  // { start: index in out, subs: [[{x,y} ...]], closed: [bool], curves: bool, clip }
  const marked = [];  // open marked-content sequences: { at, op, tainted }

  const resource = (kind, key) => {
    const group = env.resources?.lookup(N(kind));
    return group instanceof lib.PDFDict ? group.lookup(N(key)) : undefined;
  };
  const register = (kind, prefix, ref) => {
    let group = env.resources.lookup(N(kind));
    if (!(group instanceof lib.PDFDict)) {
      group = env.pdf.context.obj({});
      env.resources.set(N(kind), group);
    }
    const key = `${prefix}${++env.counter.n}`;
    group.set(N(key), ref);
    return key;
  };
  const fontOf = (key) => {
    const dict = resource('Font', key);
    if (!env.fonts.has(dict || key)) env.fonts.set(dict || key, raFontOf(lib, dict));
    return env.fonts.get(dict || key);
  };
  const meets = (box) => rects.some((r) => boxesMeet(box, r));
  const raw = (op) => text.slice(op.start, op.end);

  // Shows the string operand `s` (a string token or a TJ array); answers the TJ array to write, or null
  // when no glyph of it is under a mark.
  const show = (items) => {
    const f = gs.font || { bytes: 1, width: () => 500, ascent: 0.8, descent: -0.2 };
    const result = [];
    let acc = '';
    let gap = 0;
    let dropped = 0;
    const flushText = () => {
      if (gap) result.push(num(gap));
      gap = 0;
      if (acc) result.push(str(acc));
      acc = '';
    };
    for (const item of items) {
      if (item.t === 'num') {
        gap += item.v;
        tm = raMul([1, 0, 0, 1, (-item.v / 1000) * gs.fs * gs.th, 0], tm);
        continue;
      }
      if (item.t !== 'str') continue;
      const s = item.v;
      for (let k = 0; k + f.bytes <= s.length; k += f.bytes) {
        const code = f.bytes === 2 ? (s.charCodeAt(k) << 8) | s.charCodeAt(k + 1) : s.charCodeAt(k);
        const w = f.width(code) / 1000;
        const space = f.bytes === 1 && code === 32 ? gs.tw : 0;
        const m = raMul([gs.fs * gs.th, 0, 0, gs.fs, 0, gs.rise], raMul(tm, gs.ctm));
        const box = raBox([raApply(m, 0, f.descent), raApply(m, w, f.descent), raApply(m, 0, f.ascent), raApply(m, w, f.ascent)]);
        const tx = (w * gs.fs + gs.tc + space) * gs.th;
        if (glyphMeets(box, rects)) {
          dropped++;
          if (f.embedded) f.removed.add(code);
          if (acc) flushText();
          gap += gs.fs ? -(tx / gs.th / gs.fs) * 1000 : 0;
        } else {
          if (gap) flushText();
          acc += s.slice(k, k + f.bytes);
        }
        tm = raMul([1, 0, 0, 1, tx, 0], tm);
      }
    }
    flushText();
    if (!dropped) return null;
    report.glyphs += dropped;
    if (f.embedded) env.embeddedFontsTouched.add(f);
    if (f.guessed) env.warn('The widths of a font could not be read, so text beside a mark may have shifted.');
    for (const m of marked) m.tainted = true;
    return { t: 'arr', v: result };
  };

  const nextLine = () => {
    tlm = raMul([1, 0, 0, 1, 0, -gs.tl], tlm);
    tm = tlm;
  };

  const pathPoint = (x, y) => raApply(gs.ctm, x, y);
  const current = () => {
    const sub = path.subs[path.subs.length - 1];
    return sub && sub.length ? sub[sub.length - 1] : [0, 0];
  };

  const paintPath = (op) => {
    const p = path;
    path = null;
    const all = p.subs.length === 1 ? p.subs[0] : p.subs.flat();
    const keep = () => {
      for (const s of p.text) out.push(s);
      out.push(p.clip ? `${p.clip} ${op}` : op);
    };
    if (p.clip) {
      const box = all.length ? raBox(all) : null;
      gs.clip = box && gs.clip ? [Math.max(box[0], gs.clip[0]), Math.max(box[1], gs.clip[1]), Math.min(box[2], gs.clip[2]), Math.min(box[3], gs.clip[3])] : box || gs.clip;
    }
    if (!all.length || op === 'n' || !meets(raBox(all))) return keep();
    changed = true;
    report.paths++;
    const clipText = p.clip ? [...p.text, `${p.clip} n`] : [];
    if (rects.some((r) => all.every((q) => raInside(q, r)))) {
      out.push(...clipText);
      return;
    }
    report.pathsCut++;
    const inv = raInverse(gs.ctm);
    if (!inv) return;
    const u = (q) => raApply(inv, q[0], q[1]).map((v) => writeOperand(num(v))).join(' ');
    const pieces = [...clipText];
    const fills = ['f', 'F', 'f*', 'B', 'B*', 'b', 'b*'].includes(op);
    const strokes = ['S', 's', 'B', 'B*', 'b', 'b*'].includes(op);
    if (fills) {
      let polys = p.subs.filter((s) => s.length >= 3);
      for (const r of rects) polys = polys.flatMap((poly) => (raBox(poly)[0] > r[2] || raBox(poly)[2] < r[0] || raBox(poly)[1] > r[3] || raBox(poly)[3] < r[1] ? [poly] : raPolygonLess(poly, r)));
      if (polys.length) {
        pieces.push(polys.map((poly) => `${u(poly[0])} m ${poly.slice(1).map((q) => `${u(q)} l`).join(' ')} h`).join(' '));
        pieces.push(op.endsWith('*') ? 'f*' : 'f');
      }
    }
    if (strokes) {
      let segs = [];
      p.subs.forEach((s, i) => {
        for (let k = 1; k < s.length; k++) segs.push([s[k - 1], s[k]]);
        if ((p.closed[i] || op === 's' || op === 'b' || op === 'b*') && s.length > 2) segs.push([s[s.length - 1], s[0]]);
      });
      for (const r of rects) segs = segs.flatMap(([a, b]) => raSegmentOutside(a, b, r));
      if (segs.length) {
        pieces.push(segs.map(([a, b]) => `${u(a)} m ${u(b)} l`).join(' '));
        pieces.push('S');
      }
    }
    if (pieces.length) out.push(pieces.join('\n'));
  };

  const doPicture = (op, stream, key) => {
    const corners = [[0, 0], [1, 0], [0, 1], [1, 1]].map(([x, y]) => raApply(gs.ctm, x, y));
    if (!meets(raBox(corners))) return out.push(raw(op));
    const shape = raPictureShape(lib, stream);
    changed = true;
    report.images++;
    if (!shape) {
      env.warn('A picture under a mark was in a form that can\u2019t be painted here, so it was removed whole.');
      return undefined;
    }
    // The pixels are painted once every sheet is rewritten, all pictures at once (raPaintPictures).
    const ref = env.pdf.context.nextRef();
    env.jobs.push({ ref, stream, shape, ctm: gs.ctm, rects, rgb: env.rgb });
    return out.push(`${writeOperand(name(register('XObject', 'RdI', ref)))} Do`);
  };

  const doForm = (op, stream, key) => {
    const N2 = (k) => stream.dict.lookup(N(k));
    const bbox = N2('BBox')?.asArray?.().map((x) => x.asNumber?.() ?? 0);
    const matrix = N2('Matrix')?.asArray?.().map((x) => x.asNumber?.() ?? 0);
    const m = matrix && matrix.length === 6 ? raMul(matrix, gs.ctm) : gs.ctm;
    const b = bbox && bbox.length === 4 ? bbox : [0, 0, 1, 1];
    const corners = [[b[0], b[1]], [b[2], b[1]], [b[0], b[3]], [b[2], b[3]]].map(([x, y]) => raApply(m, x, y));
    if (!meets(raBox(corners)) || env.depth > 12 || env.visiting.has(stream)) return out.push(raw(op));
    const bytes = raDecoded(lib, stream);
    if (!bytes) {
      changed = true;
      report.forms++;
      env.warn('A nested drawing under a mark could not be read, so it was removed whole.');
      return undefined;
    }
    const given = N2('Resources');
    const own = raOwnResources(lib, env.pdf, given instanceof lib.PDFDict ? given : env.resources);
    env.visiting.add(stream);
    const inner = raRewrite(binaryOf(bytes), m, { ...env, resources: own, depth: env.depth + 1 });
    env.visiting.delete(stream);
    if (inner === null) return out.push(raw(op));
    changed = true;
    report.forms++;
    raPruneXObjects(lib, own, inner);
    const dict = {};
    for (const [k, v] of stream.dict.entries()) {
      const kn = k.asString().slice(1);
      if (!['Length', 'Filter', 'DecodeParms', 'Resources'].includes(kn)) dict[kn] = v;
    }
    dict.Resources = own;
    const ref = env.pdf.context.register(env.pdf.context.flateStream(bytesOf(inner), dict));
    return out.push(`${writeOperand(name(register('XObject', 'RdF', ref)))} Do`);
  };

  const doInline = (op) => {
    const { dict, data } = op.image;
    const get = (...keys) => dict.find(([k]) => keys.includes(k))?.[1];
    const corners = [[0, 0], [1, 0], [0, 1], [1, 1]].map(([x, y]) => raApply(gs.ctm, x, y));
    if (!meets(raBox(corners))) return out.push(raw(op));
    changed = true;
    report.images++;
    const filter = get('F', 'Filter');
    const cs = get('CS', 'ColorSpace');
    const comps = cs?.t === 'name' ? RA_COMPONENTS[cs.v] : undefined;
    const w = get('W', 'Width')?.v;
    const h = get('H', 'Height')?.v;
    let bytes = null;
    if (!filter) bytes = bytesOf(data);
    else if (filter.t === 'name' && (filter.v === 'Fl' || filter.v === 'FlateDecode') && !get('DP', 'DecodeParms')) {
      try {
        bytes = lib.decodePDFRawStream(lib.PDFRawStream.of(env.pdf.context.obj({ Filter: 'FlateDecode' }), bytesOf(data))).decode();
      } catch { bytes = null; }
    }
    const ok = bytes && comps && get('BPC', 'BitsPerComponent')?.v === 8 && !get('D', 'Decode') && Number.isInteger(w) && Number.isInteger(h) && bytes.length >= w * h * comps;
    if (!ok) {
      env.warn('A picture under a mark was in a form that can\u2019t be painted here, so it was removed whole.');
      return undefined;
    }
    const pic = { w, h, comps, data: new Uint8Array(bytes) };
    raPaintPixels(pic, gs.ctm, rects, env.rgb);
    const kept = dict.filter(([k]) => !['F', 'Filter', 'DP', 'DecodeParms', 'L', 'Length'].includes(k));
    return out.push(writeInlineImage(kept, binaryOf(pic.data)));
  };

  for (const op of ops) {
    const a = op.args;
    const o = op.op;
    if (path && !RA_PATH_OPS.has(o)) {
      // A path left unpainted: written as it came.
      out.push(...path.text);
      path = null;
    }
    switch (o) {
      case 'q': stack.push(gs); gs = { ...gs }; out.push(raw(op)); break;
      case 'Q': if (stack.length) gs = stack.pop(); out.push(raw(op)); break;
      case 'cm': if (a.length === 6) gs.ctm = raMul(raArgs(a), gs.ctm); out.push(raw(op)); break;
      case 'BT': tm = RA_ID; tlm = RA_ID; out.push(raw(op)); break;
      case 'Tf': gs.font = a[0]?.t === 'name' ? fontOf(a[0].v) : null; gs.fs = a[1]?.t === 'num' ? a[1].v : 0; out.push(raw(op)); break;
      case 'Tc': gs.tc = raArgs(a)[0] ?? 0; out.push(raw(op)); break;
      case 'Tw': gs.tw = raArgs(a)[0] ?? 0; out.push(raw(op)); break;
      case 'Tz': gs.th = (raArgs(a)[0] ?? 100) / 100; out.push(raw(op)); break;
      case 'TL': gs.tl = raArgs(a)[0] ?? 0; out.push(raw(op)); break;
      case 'Ts': gs.rise = raArgs(a)[0] ?? 0; out.push(raw(op)); break;
      case 'Tm': if (a.length === 6) { tm = raArgs(a); tlm = tm; } out.push(raw(op)); break;
      case 'Td': case 'TD': {
        const [tx, ty] = raArgs(a);
        if (o === 'TD') gs.tl = -(ty ?? 0);
        tlm = raMul([1, 0, 0, 1, tx ?? 0, ty ?? 0], tlm);
        tm = tlm;
        out.push(raw(op));
        break;
      }
      case 'T*': nextLine(); out.push(raw(op)); break;
      case 'Tj': case 'TJ': case '\'': case '"': {
        let prefix = '';
        let items = a;
        if (o === '"') {
          const [aw, ac] = raArgs(a);
          gs.tw = aw ?? 0;
          gs.tc = ac ?? 0;
          prefix = `${writeOperand(num(gs.tw))} Tw ${writeOperand(num(gs.tc))} Tc T* `;
          items = a.slice(2);
        } else if (o === '\'') prefix = 'T* ';
        if (o === '\'' || o === '"') nextLine();
        if (o === 'TJ') items = a[0]?.t === 'arr' ? a[0].v : [];
        const rewritten = show(items.slice(0, o === 'TJ' ? undefined : 1));
        if (rewritten) {
          changed = true;
          out.push(`${prefix}${writeOp('TJ', [rewritten])}`);
        } else out.push(raw(op));
        break;
      }
      case 'BDC': case 'BMC':
        marked.push({ at: out.length, op, tainted: false });
        out.push(raw(op));
        break;
      case 'EMC': {
        const m = marked.pop();
        if (m && m.tainted && m.op.op === 'BDC' && m.op.args[1]?.t === 'dict') {
          // What a marked sequence says its text is goes with the text.
          const props = m.op.args[1].v.filter(([k]) => !['ActualText', 'Alt', 'E'].includes(k));
          out[m.at] = writeOp('BDC', [m.op.args[0], { t: 'dict', v: props }]);
        }
        out.push(raw(op));
        break;
      }
      case 'm': case 'l': case 'c': case 'v': case 'y': case 're': case 'h': {
        if (!path) path = { subs: [], closed: [], text: [], clip: null };
        path.text.push(raw(op));
        const v = raArgs(a);
        if (o === 'm') { path.subs.push([pathPoint(v[0], v[1])]); path.closed.push(false); }
        else if (o === 're') {
          const [x, y, w, h] = v;
          path.subs.push([pathPoint(x, y), pathPoint(x + w, y), pathPoint(x + w, y + h), pathPoint(x, y + h)]);
          path.closed.push(true);
          path.subs.push([pathPoint(x, y)]);
          path.closed.push(false);
        } else if (o === 'h') {
          if (path.closed.length) path.closed[path.closed.length - 1] = true;
        } else {
          if (!path.subs.length) { path.subs.push([[0, 0]]); path.closed.push(false); }
          const sub = path.subs[path.subs.length - 1];
          if (o === 'l') sub.push(pathPoint(v[0], v[1]));
          else {
            const p0 = current();
            const inv = raInverse(gs.ctm) || RA_ID;
            const u0 = raApply(inv, p0[0], p0[1]);
            const [c1, c2, e] = o === 'c' ? [[v[0], v[1]], [v[2], v[3]], [v[4], v[5]]]
              : o === 'v' ? [u0, [v[0], v[1]], [v[2], v[3]]] : [[v[0], v[1]], [v[2], v[3]], [v[2], v[3]]];
            sub.push(...raFlatten(u0, c1, c2, e).map(([x, y]) => pathPoint(x, y)));
          }
        }
        break;
      }
      case 'W': case 'W*':
        if (path) path.clip = o;
        else out.push(raw(op));
        break;
      case 'S': case 's': case 'f': case 'F': case 'f*': case 'B': case 'B*': case 'b': case 'b*': case 'n':
        if (path) paintPath(o);
        else out.push(raw(op));
        break;
      case 'sh': {
        const clip = gs.clip;
        if (!clip || meets(clip)) {
          changed = true;
          report.shadings++;
          if (!clip) env.warn('A shading that spread under a mark was removed whole.');
        } else out.push(raw(op));
        break;
      }
      case 'Do': {
        const key = a[0]?.t === 'name' ? a[0].v : null;
        const x = key ? resource('XObject', key) : undefined;
        const subtype = x?.dict?.lookup(N('Subtype'))?.asString?.();
        if (subtype === '/Image') doPicture(op, x, key);
        else if (subtype === '/Form') doForm(op, x, key);
        else out.push(raw(op));
        break;
      }
      case 'BI': doInline(op); break;
      default: out.push(raw(op));
    }
  }
  if (path) out.push(...path.text);
  return changed ? out.join('\n') : null;
}

// --- Pages, annotations and the document --------------------------------------------------------------

const raHexRgb = (hex) => {
  const m = /^#?([0-9A-Fa-f]{6})$/.exec(String(hex || ''));
  const v = m ? parseInt(m[1], 16) : 0;
  return [((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255];
};

// The overlay-text colour that reads on a fill: dark on a light fill, else white.
export function overlayTextColour(fill) {
  const [r, g, b] = raHexRgb(fill);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b > 0.55 ? '#16181D' : '#FFFFFF';
}

// The rectangles of a mark on its sheet: its lines, else its rectangle.
export function markRects(mark) {
  const g = mark?.geometry || {};
  const ok = (r) => Array.isArray(r) && r.length === 4 && r.every(Number.isFinite);
  const norm = (r) => [Math.min(r[0], r[2]), Math.min(r[1], r[3]), Math.max(r[0], r[2]), Math.max(r[1], r[3])];
  const lines = Array.isArray(g.lines) ? g.lines.filter(ok).map(norm) : [];
  if (lines.length) return lines;
  return ok(g.rect) ? [norm(g.rect)] : [];
}

function raPageContent(lib, page) {
  const contents = page.node.Contents();
  const streams = contents instanceof lib.PDFArray ? contents.asArray().map((r) => page.doc.context.lookup(r)) : [contents];
  const parts = [];
  for (const s of streams) {
    if (!s) continue;
    const bytes = raDecoded(lib, s);
    if (!bytes) return null;
    parts.push(binaryOf(bytes));
  }
  return parts.join('\n');
}

function raRemoveField(lib, pdf, ref, dict) {
  const N = lib.PDFName.of;
  const parentRef = dict.get(N('Parent'));
  const parent = parentRef ? pdf.context.lookup(parentRef) : null;
  const prune = (arrHolder, key) => {
    const arr = arrHolder?.lookup(N(key));
    if (!(arr instanceof lib.PDFArray)) return null;
    for (let i = arr.size() - 1; i >= 0; i--) if (arr.get(i) === ref) arr.remove(i);
    return arr;
  };
  if (parent instanceof lib.PDFDict) {
    const kids = prune(parent, 'Kids');
    if (kids && kids.size() === 0) raRemoveField(lib, pdf, parentRef, parent);
  } else {
    prune(pdf.catalog.lookup(N('AcroForm')), 'Fields');
  }
}

// Drops the annotations of a page under its marks (and every redaction annotation); answers the
// references of the removed ones.
function raAnnotations(lib, pdf, page, rects, report, { removeEmbeddedFiles }) {
  const N = lib.PDFName.of;
  const annots = page.node.lookup(N('Annots'));
  if (!(annots instanceof lib.PDFArray)) return;
  const removed = new Set();
  const entries = annots.asArray().map((ref) => ({ ref, dict: pdf.context.lookup(ref) }));
  for (const { ref, dict } of entries) {
    if (!(dict instanceof lib.PDFDict)) continue;
    const subtype = dict.lookup(N('Subtype'))?.asString?.();
    if (subtype === '/Redact') { removed.add(ref); continue; }
    if (subtype === '/Popup') continue;
    if (subtype === '/FileAttachment' && removeEmbeddedFiles) { removed.add(ref); report.embeddedFiles++; continue; }
    const r = dict.lookup(N('Rect'))?.asArray?.().map((x) => x.asNumber?.() ?? 0);
    if (!r || r.length !== 4) continue;
    const box = [Math.min(r[0], r[2]), Math.min(r[1], r[3]), Math.max(r[0], r[2]), Math.max(r[1], r[3])];
    if (!rects.some((m) => boxesMeet(box, m))) continue;
    removed.add(ref);
    if (subtype === '/Widget') {
      report.fields++;
      raRemoveField(lib, pdf, ref, dict);
    } else report.annotations++;
  }
  // A pop-up goes with the comment it belongs to.
  for (const { ref, dict } of entries) {
    if (dict instanceof lib.PDFDict && dict.lookup(N('Subtype'))?.asString?.() === '/Popup' && removed.has(dict.get(N('Parent')))) removed.add(ref);
  }
  if (!removed.size) return;
  const kept = annots.asArray().filter((ref) => !removed.has(ref));
  page.node.set(N('Annots'), pdf.context.obj(kept));
}

function raOutlineText(lib, v) {
  if (v instanceof lib.PDFString || v instanceof lib.PDFHexString) return v.decodeText();
  return '';
}

// Removes the bookmarks whose titles name one of the terms (with what they hold); answers how many.
function raBookmarks(lib, pdf, terms) {
  const N = lib.PDFName.of;
  const wanted = terms.filter((t) => typeof t === 'string' && t).map((t) => t.toLowerCase());
  const root = pdf.catalog.lookup(N('Outlines'));
  if (!wanted.length || !(root instanceof lib.PDFDict)) return 0;
  let removed = 0;
  const countAll = (item, depth = 0) => {
    let n = 0;
    for (let k = item.lookup(N('First')); k instanceof lib.PDFDict && depth < 64 && n < 100000; k = k.lookup(N('Next'))) n += 1 + countAll(k, depth + 1);
    return n;
  };
  const visit = (parent, depth) => {
    if (depth > 64) return;
    const kept = [];
    let guard = 0;
    for (let ref = parent.get(N('First')); ref && guard++ < 100000;) {
      const item = pdf.context.lookup(ref);
      if (!(item instanceof lib.PDFDict)) break;
      const next = item.get(N('Next'));
      const title = raOutlineText(lib, item.lookup(N('Title'))).toLowerCase();
      if (wanted.some((t) => title.includes(t))) removed += 1 + countAll(item);
      else {
        kept.push(ref);
        visit(item, depth + 1);
      }
      ref = next;
    }
    kept.forEach((ref, i) => {
      const item = pdf.context.lookup(ref);
      if (i > 0) item.set(N('Prev'), kept[i - 1]); else item.delete(N('Prev'));
      if (i < kept.length - 1) item.set(N('Next'), kept[i + 1]); else item.delete(N('Next'));
    });
    if (kept.length) {
      parent.set(N('First'), kept[0]);
      parent.set(N('Last'), kept[kept.length - 1]);
      parent.set(N('Count'), pdf.context.obj(kept.length));
    } else {
      parent.delete(N('First'));
      parent.delete(N('Last'));
      parent.delete(N('Count'));
    }
  };
  visit(root, 0);
  return removed;
}

function raEmbeddedFiles(lib, pdf) {
  const N = lib.PDFName.of;
  // Files associated with the document name the same file specifications.
  pdf.catalog.delete(N('AF'));
  for (const page of pdf.getPages()) page.node.delete(N('AF'));
  const names = pdf.catalog.lookup(N('Names'));
  if (!(names instanceof lib.PDFDict)) return 0;
  const tree = names.lookup(N('EmbeddedFiles'));
  if (!(tree instanceof lib.PDFDict)) return 0;
  const count = (node, depth) => {
    if (!(node instanceof lib.PDFDict) || depth > 32) return 0;
    const leaf = node.lookup(N('Names'));
    let n = leaf instanceof lib.PDFArray ? Math.floor(leaf.size() / 2) : 0;
    const kids = node.lookup(N('Kids'));
    if (kids instanceof lib.PDFArray) for (let i = 0; i < kids.size(); i++) n += count(kids.lookup(i), depth + 1);
    return n;
  };
  const n = count(tree, 0);
  names.delete(N('EmbeddedFiles'));
  return n;
}

// Leaves out of the file every object that nothing written refers to any more (the old content
// streams, pictures and annotations), so that the file written whole holds none of them.
function raDropUnreachable(lib, pdf) {
  const ctx = pdf.context;
  const seen = new Set();
  const walk = (o, depth) => {
    if (o === undefined || o === null || depth > 4096) return;
    if (o instanceof lib.PDFRef) {
      const key = o.tag;
      if (seen.has(key)) return;
      seen.add(key);
      walk(ctx.lookup(o), depth + 1);
    } else if (o instanceof lib.PDFDict) {
      for (const [, v] of o.entries()) walk(v, depth + 1);
    } else if (o instanceof lib.PDFArray) {
      for (const v of o.asArray()) walk(v, depth + 1);
    } else if (o.dict instanceof lib.PDFDict) {
      walk(o.dict, depth + 1);
    }
  };
  walk(ctx.trailerInfo.Root, 0);
  walk(ctx.trailerInfo.Info, 0);
  walk(ctx.trailerInfo.Encrypt, 0);
  for (const [ref] of ctx.enumerateIndirectObjects()) if (!seen.has(ref.tag)) ctx.delete(ref);
}

// Rewrites the content `text` of a sheet with `resources` for marks `rects` (sheet space) in the black
// fill: { text (null when nothing under the marks was found), report }.
export function rewriteContent(lib, pdf, text, rects, resources = pdf.context.obj({})) {
  const report = emptyReport();
  const warnings = new Set();
  const out = raRewrite(text, RA_ID, {
    lib, pdf, rects, rgb: [0, 0, 0], report, resources, depth: 0, fonts: new Map(), counter: { n: 0 },
    embeddedFontsTouched: new Set(), visiting: new Set(), warn: (w) => warnings.add(w), jobs: [],
  });
  report.warnings = [...warnings].sort();
  return { text: out, report };
}

export function emptyReport() {
  return { glyphs: 0, paths: 0, pathsCut: 0, shadings: 0, images: 0, forms: 0, annotations: 0, fields: 0,
    marks: 0, pages: 0, fontGlyphs: 0, fonts: 0, fontNames: [], bookmarks: 0, embeddedFiles: 0, warnings: [] };
}

// Applies `marks` (markup records of type "redact": page, geometry, style) to `pdf` (pdf-lib's document,
// changed in place). Options: removeMetadata, removeEmbeddedFiles, terms (the searched terms, whose
// bookmarks go), fontTools (answers a promise of the font subsetter: libs.fontTools). Answers the report
// (without "verification").
export async function redactDocument(lib, pdf, marks, { removeMetadata = false, removeEmbeddedFiles = false, terms = [], fontTools = libs.fontTools } = {}) {
  const N = lib.PDFName.of;
  const report = emptyReport();
  const warnings = new Set();
  const pages = pdf.getPages();
  const byPage = new Map();
  for (const m of marks) {
    const rects = markRects(m);
    if (!Number.isInteger(m.page) || m.page < 0 || m.page >= pages.length || !rects.length) continue;
    if (!byPage.has(m.page)) byPage.set(m.page, []);
    byPage.get(m.page).push({ mark: m, rects });
    report.marks++;
  }
  const font = byPage.size ? await pdf.embedFont(lib.StandardFonts.Helvetica) : null;
  const counter = { n: 0 };
  const embeddedFontsTouched = new Set();
  const jobs = [];
  // The fonts' metrics, by font dictionary: sheets share their fonts.
  const fontMetrics = new Map();
  // The rewritten content of each sheet, packed all together once every sheet is rewritten.
  const contents = [];
  for (const [index, list] of [...byPage.entries()].sort((a, b) => a[0] - b[0])) {
    const page = pages[index];
    report.pages++;
    page.node.normalize();
    const rects = list.flatMap((l) => l.rects);
    const resources = raOwnResources(lib, pdf, page.node.Resources());
    page.node.set(N('Resources'), resources);
    const text = raPageContent(lib, page);
    let content = text ?? '';
    if (text === null) {
      warnings.add('A sheet\u2019s content could not be read, so it was removed and only the marks\u2019 areas are shown.');
      content = '';
      report.paths++;
    } else {
      // Each mark paints its own colour into what it covers.
      const rewritten = raRewrite(text, RA_ID, {
        lib, pdf, rects, rgb: raHexRgb(list[0].mark.style?.fill || '#000000'), report, resources, depth: 0,
        fonts: fontMetrics, counter, embeddedFontsTouched, visiting: new Set(), warn: (w) => warnings.add(w), jobs,
      });
      if (rewritten !== null) content = rewritten;
    }
    raAnnotations(lib, pdf, page, rects, report, { removeEmbeddedFiles });
    // The marks' areas, painted over what stays, with their overlay texts.
    const fontKey = `RdH${++counter.n}`;
    let fonts = resources.lookup(N('Font'));
    if (!(fonts instanceof lib.PDFDict)) {
      fonts = pdf.context.obj({});
      resources.set(N('Font'), fonts);
    }
    fonts.set(N(fontKey), font.ref);
    const paint = [];
    for (const { mark, rects: rs } of list) {
      const st = mark.style || {};
      const [r, g, b] = raHexRgb(st.fill || '#000000');
      for (const q of rs) paint.push(`${[r, g, b].map((v) => writeOperand(num(v))).join(' ')} rg ${[q[0], q[1], q[2] - q[0], q[3] - q[1]].map((v) => writeOperand(num(v))).join(' ')} re f`);
      const overlay = typeof st.overlayText === 'string' ? st.overlayText.trim() : '';
      if (!overlay) continue;
      const box = markRects(mark).reduce((a, q) => [Math.min(a[0], q[0]), Math.min(a[1], q[1]), Math.max(a[2], q[2]), Math.max(a[3], q[3])]);
      let encoded;
      let width1;
      try {
        encoded = font.encodeText(overlay).toString();
        width1 = font.widthOfTextAtSize(overlay, 1);
      } catch {
        warnings.add('An overlay text has letters the overlay font lacks, so it was left out.');
        continue;
      }
      const size = Math.max(1, Math.min(12, (box[3] - box[1]) * 0.7, width1 ? (box[2] - box[0] - 2) / width1 : 12));
      const tc = raHexRgb(typeof st.color === 'string' ? st.color : overlayTextColour(st.fill || '#000000'));
      const x = box[0] + (box[2] - box[0] - width1 * size) / 2;
      const y = box[1] + (box[3] - box[1] - size * 0.7) / 2;
      paint.push(`BT ${tc.map((v) => writeOperand(num(v))).join(' ')} rg ${writeOperand(name(fontKey))} ${writeOperand(num(size))} Tf ${writeOperand(num(x))} ${writeOperand(num(y))} Td ${encoded} Tj ET`);
    }
    const whole = `q\n${content}\nQ\nq\n${paint.join('\n')}\nQ\n`;
    raPruneXObjects(lib, resources, whole);
    contents.push({ page, bytes: bytesOf(whole) });
  }
  await Promise.all([
    raPaintPictures(lib, pdf, jobs, report, (w) => warnings.add(w)),
    ...contents.map(async ({ page, bytes }) => page.node.set(N('Contents'), pdf.context.register(await raDeflatedStream(lib, pdf, bytes, {})))),
  ]);
  if (embeddedFontsTouched.size) {
    // The removed letters' shapes go from the font programs where no remaining text draws them.
    let fonts;
    try {
      fonts = subsetRedactedFonts(lib, pdf, embeddedFontsTouched, await fontTools(), (s) => raDecoded(lib, s));
    } catch {
      fonts = { subset: [], glyphs: 0, kept: [] };
      warnings.add('The embedded fonts could not be subset, so the removed letters\u2019 shapes stay in the embedded fonts; the removed text itself is gone.');
    }
    report.fontGlyphs = fonts.glyphs;
    report.fonts = fonts.subset.length;
    report.fontNames = fonts.subset;
    // Each font that keeps them is named, the first few of them.
    for (const { name: font, why } of fonts.kept.slice(0, 5)) {
      warnings.add(`The removed letters\u2019 shapes stay in the embedded font ${font} (${why}); the removed text itself is gone.`);
    }
    if (fonts.kept.length > 5) warnings.add(`The removed letters\u2019 shapes also stay in ${fonts.kept.length - 5} more embedded fonts.`);
  }
  if (removeMetadata) {
    pdf.context.trailerInfo.Info = undefined;
    pdf.catalog.delete(N('Metadata'));
    for (const page of pages) page.node.delete(N('Metadata'));
  }
  if (removeEmbeddedFiles) report.embeddedFiles += raEmbeddedFiles(lib, pdf);
  report.bookmarks = raBookmarks(lib, pdf, terms);
  raDropUnreachable(lib, pdf);
  report.warnings = [...warnings].sort();
  return report;
}

// What pdf.js still reads under the marks of the written copy: a list of { page, text }. A text item
// counts where one of its letters (its share of the item's width) lies inside a mark; the marks' own
// overlay texts don't.
export async function readableUnderMarks(pdfjs, bytes, marks, options = {}) {
  const task = pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, ...options });
  const doc = await task.promise;
  const found = [];
  try {
    const byPage = new Map();
    const overlays = new Set();
    for (const m of marks) {
      const rects = markRects(m);
      if (!Number.isInteger(m.page) || !rects.length) continue;
      byPage.set(m.page, [...(byPage.get(m.page) || []), ...rects]);
      if (typeof m.style?.overlayText === 'string' && m.style.overlayText.trim()) overlays.add(`${m.page}:${m.style.overlayText.trim()}`);
    }
    // The sheets are asked for together: pdf.js's worker reads one while the next is on its way.
    const read = await Promise.all([...byPage].filter(([index]) => index < doc.numPages).map(async ([index, rects]) => {
      const page = await doc.getPage(index + 1);
      return { index, rects, content: await page.getTextContent() };
    }));
    for (const { index, rects, content } of read) {
      for (const item of content.items) {
        const s = typeof item.str === 'string' ? item.str : '';
        if (!s.trim() || !item.transform || overlays.has(`${index}:${s.trim()}`)) continue;
        const [a, b, , d, e, f] = item.transform;
        const h = Math.hypot(b, d) || item.height || 1;
        const step = (item.width || Math.hypot(a, b) * s.length * 0.5) / s.length;
        const ux = Math.hypot(a, b) ? a / Math.hypot(a, b) : 1;
        const uy = Math.hypot(a, b) ? b / Math.hypot(a, b) : 0;
        const letters = [...s].filter((ch, k) => {
          if (!ch.trim()) return false;
          const cx = e + ux * step * (k + 0.5);
          const cy = f + uy * step * (k + 0.5) + h * 0.35;
          return rects.some((r) => cx > r[0] && cx < r[2] && cy > r[1] && cy < r[3]);
        });
        if (letters.length) found.push({ page: index, text: letters.join('') });
      }
    }
  } finally {
    await doc.destroy();
  }
  return found;
}

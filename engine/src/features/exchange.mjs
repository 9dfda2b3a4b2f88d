// Markups in and out of the document as files: Revu's markups summary (.bax, XML with each markup's PDF
// annotation dictionary compressed in hex) and our own form (.quova-markups.json, every field of each
// record). The shell names the file; the export's bytes go to the document scheme with the export flag.
//
// Calls:
//   exportMarkups(ids | null, { format: "bax" | "json" }) → { format, bytes, markups, skipped }; the
//     markups Revu's form cannot hold are left out and listed in "skipped" with a reason.
//   importMarkups(text, options) → JSON text of { added, skipped: [{ id?, reason }], sheets: [{ from, to,
//     by }], ids: [{ from, to }], error? }: one undo step. A source sheet goes to the sheet of the same
//     index when their sizes agree, else to the sheet with the same label ("by": "label"), else to the
//     sheet of the same index if there is one.
//   importDroppedMarkups(text, file): the same import for a file dropped on the drawing; posts
//     "markupsImported" with the result and the file's name.
//   exchange.comparable(m): a markup's text form without what an import gives anew (id, sheet, group).
//   exchange.toolDifferences(a, b): what differs between two tool entries, one short text each.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { isDrawnType, isoNow } from '../markup/annotations.mjs';
import { withoutDisplayKeys } from '../core/model.mjs';
import { bbox, geometryKind, geometryProblem, normRect } from '../geometry/geometry.mjs';
import { toolTitle } from '../markup/toolCatalog.mjs';
import { colourHex, latin1, MAX_FIELD_BYTES, parsePdfObject, parseXml, PdfName, PdfString, TOO_LARGE } from './toolsets.mjs';

export const MARKUPS_FORMAT = 'quova-markups';
const BAX_CLASS = 'Bluebeam.PDF.Annotations.Annotation';
const BAX_PRIVATE = 'QuovaMarkup';
// All compressed fields of one file together inflate to no more than this.
const BAX_INFLATE_BUDGET = 256 * 1024 * 1024;
// A dropped file larger than this is refused before it is read, as the shell's import refuses it.
const DROPPED_FILE_LIMIT = 64 * 1024 * 1024;

// The annotation kind each markup type is written as in a .bax; the types missing here are skipped.
const BAX_SUBTYPE = {
  rect: 'Square', ellipse: 'Circle', measureRadius: 'Circle', text: 'FreeText', callout: 'FreeText',
  highlight: 'Highlight', underline: 'Underline', strikeout: 'StrikeOut', note: 'Text',
  pen: 'Ink', measureCount: 'Ink', line: 'Line', arrow: 'Line', measureLength: 'Line',
  polyline: 'PolyLine', measurePolylength: 'PolyLine', measureAngle: 'PolyLine',
  polygon: 'Polygon', cloud: 'Polygon', measureArea: 'Polygon', measurePerimeter: 'Polygon',
  measureVolume: 'Polygon', dynamicfill: 'Polygon',
};
const BAX_INTENT = {
  measureLength: 'LineDimension', measurePolylength: 'PolyLineDimension', measureArea: 'PolygonDimension',
  cloud: 'PolygonCloud', callout: 'FreeTextCallout', arrow: 'LineArrow',
};
const BAX_ENDINGS = {
  none: 'None', openArrow: 'OpenArrow', closedArrow: 'ClosedArrow', circle: 'Circle', square: 'Square',
  diamond: 'Diamond', butt: 'Butt', slash: 'Slash',
};
const BAX_ENDINGS_BACK = Object.fromEntries(Object.entries(BAX_ENDINGS).map(([k, v]) => [v, k]));

// Why a markup of this type stays out of a .bax.
export function baxSkipReason(record) {
  if (!isDrawnType(record.type)) return 'markups read from the file but not drawn here have no Revu form';
  if (!BAX_SUBTYPE[record.type]) return `${toolTitle(record.type)} markups have no Revu form`;
  return null;
}

// ---- Writing PDF objects ----------------------------------------------------------------------------

class BaxRaw {
  constructor(text) { this.text = text; }
}

function baxNumber(n) {
  const v = Math.round(Number(n) * 10000) / 10000;
  return Number.isFinite(v) ? String(Object.is(v, -0) ? 0 : v) : '0';
}

function baxName(name) {
  return '/' + String(name).replace(/[^!-~]|[#()<>[\]{}/%]/g, (c) => `#${c.charCodeAt(0).toString(16).padStart(2, '0')}`);
}

function baxString(text) {
  const s = String(text ?? '');
  if (/^[\x20-\x7e]*$/.test(s)) return `(${s.replace(/[\\()]/g, (c) => `\\${c}`)})`;
  // Anything else as UTF-16 with its byte-order mark.
  let hex = 'FEFF';
  for (let i = 0; i < s.length; i++) hex += s.charCodeAt(i).toString(16).padStart(4, '0').toUpperCase();
  return `<${hex}>`;
}

function baxUtf8String(text) {
  const bytes = new TextEncoder().encode(String(text));
  return `<EFBBBF${baxHex(bytes).toUpperCase()}>`;
}

function baxObject(v) {
  if (v instanceof BaxRaw) return v.text;
  if (v instanceof PdfName) return baxName(v.name);
  if (typeof v === 'number') return baxNumber(v);
  if (typeof v === 'boolean') return v ? 'true' : 'false';
  if (typeof v === 'string') return baxString(v);
  if (Array.isArray(v)) return `[${v.map(baxObject).join(' ')}]`;
  if (v instanceof Map) return `<<${[...v].map(([k, x]) => `${baxName(k)} ${baxObject(x)}`).join('')}>>`;
  return 'null';
}

const BAX_HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));

function baxHex(bytes) {
  const parts = new Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) parts[i] = BAX_HEX[bytes[i]];
  return parts.join('');
}

// The value of each hexadecimal digit by its character code; -1 for any other character.
const BAX_DIGIT = new Int8Array(128).fill(-1);
for (let c = 0; c < 16; c++) BAX_DIGIT[c.toString(16).charCodeAt(0)] = BAX_DIGIT[c.toString(16).toUpperCase().charCodeAt(0)] = c;

function baxHexBytes(text) {
  const t = String(text).replace(/\s+/g, '');
  if (t.length < 2 || t.length % 2) return null;
  const out = new Uint8Array(t.length / 2);
  for (let i = 0; i < out.length; i++) {
    const hi = BAX_DIGIT[t.charCodeAt(2 * i)] ?? -1;
    const lo = BAX_DIGIT[t.charCodeAt(2 * i + 1)] ?? -1;
    if (hi < 0 || lo < 0) return null;
    out[i] = (hi << 4) | lo;
  }
  return out;
}

// ---- zlib data for the Raw fields ----------------------------------------------------------------
// Each markup's dictionary is compressed on its own, and an export holds thousands: a general deflater
// sets up some hundred kilobytes of tables per call. These fields are a few hundred bytes each, so a
// small one does: repeats found through a hash of three bytes, coded with the fixed Huffman codes.

const BAX_LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const BAX_LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const BAX_DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
  4097, 6145, 8193, 12289, 16385, 24577];
const BAX_DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
const BAX_HASH_BITS = 12;
const baxHead = new Int32Array(1 << BAX_HASH_BITS);

function baxCode(codes, index) {
  let i = 0;
  while (i + 1 < codes.length && codes[i + 1] <= index) i++;
  return i;
}

export function baxDeflate(data) {
  // Fixed codes spend at most 9 bits on a byte.
  const out = new Uint8Array(16 + Math.ceil((data.length * 9) / 8));
  let used = 0;
  out[used++] = 0x78;
  out[used++] = 0x9c;
  let acc = 0;
  let nbits = 0;
  const bits = (value, n) => {
    acc |= value << nbits;
    nbits += n;
    while (nbits >= 8) { out[used++] = acc & 0xff; acc >>>= 8; nbits -= 8; }
  };
  // Huffman codes go most significant bit first.
  const huff = (code, n) => {
    let r = 0;
    for (let i = 0; i < n; i++) r |= ((code >> i) & 1) << (n - 1 - i);
    bits(r, n);
  };
  const literal = (sym) => {
    if (sym < 144) huff(0x30 + sym, 8);
    else if (sym < 256) huff(0x190 + sym - 144, 9);
    else if (sym < 280) huff(sym - 256, 7);
    else huff(0xc0 + sym - 280, 8);
  };
  bits(1, 1);  // the last block
  bits(1, 2);  // fixed codes
  baxHead.fill(-1);
  const prev = new Int32Array(data.length);
  const hash = (i) => ((data[i] << 8) ^ (data[i + 1] << 4) ^ data[i + 2]) & ((1 << BAX_HASH_BITS) - 1);
  let i = 0;
  while (i < data.length) {
    let bestLength = 0;
    let bestDistance = 0;
    if (i + 2 < data.length) {
      const h = hash(i);
      let candidate = baxHead[h];
      for (let tries = 0; candidate >= 0 && tries < 32 && i - candidate <= 32768; tries++) {
        let n = 0;
        while (n < 258 && i + n < data.length && data[candidate + n] === data[i + n]) n++;
        if (n > bestLength) { bestLength = n; bestDistance = i - candidate; }
        candidate = prev[candidate];
      }
      prev[i] = baxHead[h];
      baxHead[h] = i;
    }
    if (bestLength >= 3) {
      const l = baxCode(BAX_LENGTH_BASE, bestLength);
      literal(257 + l);
      if (BAX_LENGTH_EXTRA[l]) bits(bestLength - BAX_LENGTH_BASE[l], BAX_LENGTH_EXTRA[l]);
      const d = baxCode(BAX_DIST_BASE, bestDistance);
      huff(d, 5);
      if (BAX_DIST_EXTRA[d]) bits(bestDistance - BAX_DIST_BASE[d], BAX_DIST_EXTRA[d]);
      for (let k = 1; k < bestLength; k++) {
        const j = i + k;
        if (j + 2 < data.length) {
          const h = hash(j);
          prev[j] = baxHead[h];
          baxHead[h] = j;
        }
      }
      i += bestLength;
    } else {
      literal(data[i]);
      i += 1;
    }
  }
  literal(256);
  if (nbits) out[used++] = acc & 0xff;
  let a = 1;
  let b = 0;
  for (let k = 0; k < data.length; k++) {
    a = (a + data[k]) % 65521;
    b = (b + a) % 65521;
  }
  out.set([(b >>> 8) & 0xff, b & 0xff, (a >>> 8) & 0xff, a & 0xff], used);
  return out.subarray(0, used + 4);
}

// The inflate of a Raw field: pdf-lib's decoder of compressed PDF streams, which works at once rather
// than through a stream of the web, and stops once more than `limit` bytes have come out.
let baxInflateContext = null;
const BAX_INFLATE_PIECE = 64 * 1024;
export async function baxInflate(bytes, limit = Infinity) {
  const lib = await libs.pdfLib();
  if (!baxInflateContext) baxInflateContext = (await lib.PDFDocument.create()).context;
  const stream = lib.decodePDFRawStream(lib.PDFRawStream.of(baxInflateContext.obj({ Filter: 'FlateDecode' }), bytes));
  const parts = [];
  let total = 0;
  for (;;) {
    // Pieces are copied: the decoder reuses and grows its buffer.
    const piece = stream.getBytes(BAX_INFLATE_PIECE).slice();
    total += piece.length;
    if (total > limit) throw new Error(TOO_LARGE);
    parts.push(piece);
    if (piece.length < BAX_INFLATE_PIECE) break;
  }
  if (parts.length === 1) return parts[0];
  const out = new Uint8Array(total);
  let at = 0;
  for (const piece of parts) { out.set(piece, at); at += piece.length; }
  return out;
}

function baxRgb(hex) {
  const m = /^#?([0-9a-f]{6})$/i.exec(String(hex ?? ''));
  if (!m) return null;
  const n = parseInt(m[1], 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255].map((x) => Math.round((x / 255) * 10000) / 10000);
}


// "D:YYYYMMDDHHmmSSZ" from an ISO time; none for a time that does not parse.
function pdfDate(iso) {
  const t = Date.parse(String(iso ?? ''));
  if (!Number.isFinite(t)) return null;
  return `D:${new Date(t).toISOString().replace(/[-:T]/g, '').replace(/\.\d{3}Z$/, 'Z')}`;
}

// An ISO time from a PDF date or an ISO text; none when it does not read as a time.
export function baxTime(text) {
  const s = String(text ?? '').trim();
  const m = /^D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?(Z|[+-]\d{2}'?\d{2}'?)?/.exec(s);
  if (m) {
    const [, y, mo = '01', d = '01', h = '00', mi = '00', se = '00', zone = 'Z'] = m;
    const z = zone === 'Z' ? 'Z' : `${zone.slice(0, 3)}:${zone.replace(/'/g, '').slice(3, 5) || '00'}`;
    const t = Date.parse(`${y}-${mo}-${d}T${h}:${mi}:${se}${z}`);
    return Number.isFinite(t) ? isoNow(new Date(t)) : null;
  }
  const t = Date.parse(s);
  return s && Number.isFinite(t) ? isoNow(new Date(t)) : null;
}

// The annotation dictionary of one markup, as written into the .bax's Raw field.
function baxDictionary(m) {
  const d = new Map();
  const subtype = BAX_SUBTYPE[m.type];
  const g = m.geometry || {};
  const style = isObject(m.style) ? m.style : {};
  d.set('Type', new PdfName('Annot'));
  d.set('Subtype', new PdfName(subtype));
  const box = normRect(Array.isArray(g.rect) ? g.rect : bbox(g) || [0, 0, 0, 0]);
  const pad = Math.max(0, Number(style.width) || 0) / 2;
  const kind = geometryKind(m.type);
  d.set('Rect', kind === 'rect' || kind === 'callout' ? box : [box[0] - pad, box[1] - pad, box[2] + pad, box[3] + pad]);
  d.set('NM', String(m.id));
  if (typeof m.subject === 'string') d.set('Subj', m.subject);
  if (typeof m.contents === 'string' && m.contents) d.set('Contents', m.contents);
  if (typeof m.author === 'string') d.set('T', m.author);
  const created = pdfDate(m.created);
  const modified = pdfDate(m.modified);
  if (created) d.set('CreationDate', created);
  if (modified) d.set('M', modified);
  const stroke = baxRgb(style.stroke);
  const fill = baxRgb(style.fill);
  if (m.type === 'highlight') {
    if (fill || stroke) d.set('C', fill || stroke);
  } else {
    if (stroke) d.set('C', stroke);
    if (fill) d.set('IC', fill);
  }
  if (typeof style.opacity === 'number') d.set('CA', style.opacity);
  const bs = new Map([['W', Number(style.width) || 0]]);
  if (Array.isArray(style.dash) && style.dash.length) {
    bs.set('S', new PdfName('D'));
    bs.set('D', style.dash.filter((x) => typeof x === 'number'));
  } else {
    bs.set('S', new PdfName('S'));
  }
  d.set('BS', bs);
  if (BAX_INTENT[m.type]) d.set('IT', new PdfName(BAX_INTENT[m.type]));
  if (m.type === 'cloud') d.set('BE', new Map([['S', new PdfName('C')], ['I', 1]]));
  if (Array.isArray(g.lines) && g.lines.length) {
    d.set('QuadPoints', g.lines.flatMap((l) => {
      const [x1, y1, x2, y2] = normRect(l);
      return [x1, y2, x2, y2, x1, y1, x2, y1];
    }));
  }
  if (kind === 'line' && Array.isArray(g.points)) {
    d.set('L', g.points.slice(0, 2).flat());
    d.set('LE', [new PdfName(BAX_ENDINGS[style.lineStart] || 'None'), new PdfName(BAX_ENDINGS[style.lineEnd] || 'None')]);
  } else if ((kind === 'open' || kind === 'closed') && Array.isArray(g.points)) {
    d.set('Vertices', g.points.flat());
  } else if (kind === 'paths' && Array.isArray(g.paths)) {
    d.set('InkList', g.paths.map((p) => p.flat()));
  } else if (kind === 'marks' && Array.isArray(g.points)) {
    d.set('InkList', g.points.map((p) => [p[0], p[1], p[0], p[1]]));
  } else if (kind === 'callout' && Array.isArray(g.points)) {
    d.set('CL', g.points.flat());
  }
  if (subtype === 'FreeText') {
    const colour = baxRgb(style.color) || [0, 0, 0];
    d.set('DA', `/Helv ${baxNumber(style.fontSize || 12)} Tf ${colour.map(baxNumber).join(' ')} rg`);
  }
  // What the PDF keys cannot hold, so that our own reader gets the record back whole.
  const { id, page, ...kept } = m;
  d.set(BAX_PRIVATE, new BaxRaw(baxUtf8String(JSON.stringify(kept))));
  return d;
}

function xmlEscape(s) {
  return String(s ?? '').replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]))
    // Characters XML 1.0 cannot carry at all.
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f]/g, '');
}

// The .bax text of these records with the sheets they are on; `pages` are the model's sheet records.
export async function baxText(records, pages) {
  const byPage = new Map();
  const skipped = [];
  for (const m of records) {
    const reason = baxSkipReason(m);
    if (reason) {
      skipped.push({ id: m.id, reason });
      continue;
    }
    if (!byPage.has(m.page)) byPage.set(m.page, []);
    byPage.get(m.page).push(m);
  }
  const encoder = new TextEncoder();
  const raws = new Map();
  for (const m of [...byPage.values()].flat()) raws.set(m.id, baxHex(baxDeflate(encoder.encode(baxObject(baxDictionary(m))))));
  const out = ['<?xml version="1.0" encoding="utf-8"?>', '<Document Version="1">'];
  for (const index of [...byPage.keys()].sort((a, b) => a - b)) {
    const p = pages[index] || {};
    out.push(`  <Page Index="${index}">`);
    out.push(`    <Label>${xmlEscape(typeof p.label === 'string' && p.label ? p.label : String(index + 1))}</Label>`);
    out.push(`    <Width>${baxNumber(p.width)}</Width>`, `    <Height>${baxNumber(p.height)}</Height>`);
    for (const m of byPage.get(index)) {
      const field = (name, value) => out.push(`      <${name}>${xmlEscape(value)}</${name}>`);
      out.push('    <Annotation>');
      field('Page', index + 1);
      field('ID', m.id);
      field('Type', toolTitle(m.type));
      field('TypeInternal', BAX_CLASS + BAX_SUBTYPE[m.type]);
      field('Subject', m.subject ?? '');
      field('Author', m.author ?? '');
      field('CreationDate', m.created ?? '');
      field('ModDate', m.modified ?? '');
      field('Color', isObject(m.style) ? m.style.stroke ?? '' : '');
      field('Contents', m.contents ?? '');
      field('Raw', raws.get(m.id));
      out.push('    </Annotation>');
    }
    out.push('  </Page>');
  }
  out.push('</Document>', '');
  return { text: out.join('\n'), skipped, written: records.length - skipped.length };
}

// Our own form: every field of each record, and the sheets they are on.
export function markupsJsonText(records, pages, now = new Date()) {
  const used = [...new Set(records.map((m) => m.page))].sort((a, b) => a - b);
  const sheets = used.map((index) => {
    const p = pages[index] || {};
    return { index, label: typeof p.label === 'string' ? p.label : '', width: p.width ?? null, height: p.height ?? null };
  });
  return JSON.stringify({ format: MARKUPS_FORMAT, version: 1, exported: isoNow(now), pages: sheets, markups: records });
}

// ---- Reading ------------------------------------------------------------------------------------------

function baxText1(v) {
  return v instanceof PdfString ? v.text : typeof v === 'string' ? v : '';
}

function baxNameOf(v) {
  return v instanceof PdfName ? v.name : '';
}

function baxNumbers(v) {
  return Array.isArray(v) && v.every((x) => typeof x === 'number' && Number.isFinite(x)) ? v : null;
}

function baxPairs(nums) {
  const out = [];
  for (let i = 0; i + 1 < nums.length; i += 2) out.push([nums[i], nums[i + 1]]);
  return out;
}

// Our type for an annotation kind and its intent.
function baxTypeOf(subtype, d) {
  const intent = baxNameOf(d.get('IT'));
  const cloudy = d.get('BE') instanceof Map && baxNameOf(d.get('BE').get('S')) === 'C';
  switch (subtype) {
    case 'Square': return cloudy ? null : 'rect';
    case 'Circle': return 'ellipse';
    case 'FreeText': return intent === 'FreeTextCallout' ? 'callout' : 'text';
    case 'Highlight': return 'highlight';
    case 'Underline': return 'underline';
    case 'StrikeOut': return 'strikeout';
    case 'Text': return 'note';
    case 'Ink': return 'pen';
    case 'Line': {
      if (intent === 'LineDimension' || d.has('Measure')) return 'measureLength';
      const ends = (Array.isArray(d.get('LE')) ? d.get('LE') : []).map(baxNameOf);
      return intent === 'LineArrow' || ends.some((e) => e === 'OpenArrow' || e === 'ClosedArrow') ? 'arrow' : 'line';
    }
    case 'PolyLine': return intent === 'PolyLineDimension' || d.has('Measure') ? 'measurePolylength' : 'polyline';
    case 'Polygon':
      if (intent === 'PolygonDimension' || d.has('Measure')) return 'measureArea';
      return intent === 'PolygonCloud' || cloudy ? 'cloud' : 'polygon';
    default: return null;
  }
}

function baxGeometry(type, d) {
  const rect = baxNumbers(d.get('Rect'));
  const kind = geometryKind(type);
  if (kind === 'rect') {
    const quads = baxNumbers(d.get('QuadPoints'));
    if (quads && quads.length >= 8 && quads.length % 8 === 0) {
      const lines = [];
      for (let i = 0; i < quads.length; i += 8) {
        const xs = [quads[i], quads[i + 2], quads[i + 4], quads[i + 6]];
        const ys = [quads[i + 1], quads[i + 3], quads[i + 5], quads[i + 7]];
        lines.push([Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)]);
      }
      return { rect: bbox({ points: lines.flatMap((l) => [[l[0], l[1]], [l[2], l[3]]]) }), lines };
    }
    return rect && rect.length === 4 ? { rect: normRect(rect) } : null;
  }
  if (kind === 'callout') {
    const cl = baxNumbers(d.get('CL'));
    if (!rect || rect.length !== 4 || !cl || cl.length < 4) return null;
    return { rect: normRect(rect), points: baxPairs(cl).slice(0, 2) };
  }
  if (kind === 'line') {
    const l = baxNumbers(d.get('L'));
    return l && l.length === 4 ? { points: baxPairs(l) } : null;
  }
  if (kind === 'open' || kind === 'closed') {
    const v = baxNumbers(d.get('Vertices'));
    return v ? { points: baxPairs(v) } : null;
  }
  if (kind === 'paths') {
    const ink = d.get('InkList');
    if (!Array.isArray(ink)) return null;
    const paths = ink.map(baxNumbers).filter(Boolean).map(baxPairs).filter((p) => p.length);
    return paths.length ? { paths } : null;
  }
  return null;
}

function baxStyle(type, d) {
  const style = {};
  const c = colourHex(d.get('C'));
  const ic = colourHex(d.get('IC'));
  if (type === 'highlight') {
    if (c) { style.fill = c; style.stroke = c; }
  } else {
    if (c) style.stroke = c;
    if (ic) style.fill = ic;
  }
  const bs = d.get('BS') instanceof Map ? d.get('BS') : null;
  const width = bs && typeof bs.get('W') === 'number' ? bs.get('W') : undefined;
  if (width !== undefined) style.width = width;
  if (bs && baxNameOf(bs.get('S')) === 'D') style.dash = baxNumbers(bs.get('D')) || [3];
  if (typeof d.get('CA') === 'number') style.opacity = Math.min(1, Math.max(0, d.get('CA')));
  const ends = Array.isArray(d.get('LE')) ? d.get('LE').map(baxNameOf) : null;
  if (ends && ends.length >= 2) {
    style.lineStart = BAX_ENDINGS_BACK[ends[0]] || 'none';
    style.lineEnd = BAX_ENDINGS_BACK[ends[1]] || 'none';
  }
  const da = baxText1(d.get('DA'));
  const size = /([-+]?[\d.]+)\s+Tf\b/.exec(da);
  if (size && Number(size[1]) > 0) style.fontSize = Number(size[1]);
  const rgb = /([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+rg\b/.exec(da);
  if (rgb) style.color = colourHex([Number(rgb[1]), Number(rgb[2]), Number(rgb[3])]);
  return style;
}

function baxPrivate(d) {
  try {
    const value = JSON.parse(baxText1(d.get(BAX_PRIVATE)) || 'null');
    return isObject(value) ? value : null;
  } catch {
    return null;
  }
}


// The sheets and markups of a .bax text: { pages, markups, skipped }. Throws when the text is no .bax.
export async function readBax(text, { inflate = baxInflate, budget = BAX_INFLATE_BUDGET } = {}) {
  let root;
  try {
    root = parseXml(String(text).replace(/^\uFEFF/, '').trimStart());
  } catch (e) {
    throw new Error(`This isn't a Revu markups file (${e.message}).`);
  }
  if (root.name !== 'Document') throw new Error("This isn't a Revu markups file.");
  let left = budget;
  const pages = [];
  const markups = [];
  const skipped = [];
  const child = (e, n) => e.children.find((c) => c.name === n);
  for (const page of root.children.filter((c) => c.name === 'Page')) {
    const index = Number(page.attributes.Index);
    const annotations = page.children.filter((c) => c.name === 'Annotation');
    if (!Number.isInteger(index) || index < 0) {
      for (const a of annotations) skipped.push({ id: child(a, 'ID')?.text.trim() || undefined, reason: 'its sheet has no index' });
      continue;
    }
    const number = (n) => {
      const v = Number(child(page, n)?.text.trim());
      return Number.isFinite(v) && v > 0 ? v : null;
    };
    pages.push({ index, label: child(page, 'Label')?.text.trim() ?? '', width: number('Width'), height: number('Height') });
    for (const a of annotations) {
      const field = (n) => child(a, n)?.text ?? '';
      const id = field('ID').trim() || undefined;
      const skip = (reason) => skipped.push({ id, reason });
      const bytes = baxHexBytes(field('Raw'));
      if (!bytes) { skip('it has no drawing data'); continue; }
      let d;
      try {
        let raw = bytes;
        if (bytes.length >= 2 && (bytes[0] & 0x0f) === 8 && ((bytes[0] << 8) | bytes[1]) % 31 === 0) {
          const limit = Math.min(MAX_FIELD_BYTES, left);
          raw = await inflate(bytes, limit);
          if (raw.length > limit) throw new Error(TOO_LARGE);
          left -= raw.length;
        }
        d = parsePdfObject(latin1(raw));
      } catch (e) {
        if (e?.message === TOO_LARGE) throw new Error('The markups file is too large to import.');
        skip("its drawing data couldn't be read");
        continue;
      }
      if (!(d instanceof Map)) { skip("its drawing data couldn't be read"); continue; }
      const own = baxPrivate(d);
      const subtype = baxNameOf(d.get('Subtype')) || field('TypeInternal').trim().split('.').pop().replace(/^Annotation/, '');
      const type = own && typeof own.type === 'string' && isDrawnType(own.type) ? own.type : baxTypeOf(subtype, d);
      if (!type) { skip(`${subtype || 'unnamed'} markups have no matching kind`); continue; }
      const ownGeometry = own && !geometryProblem(type, own.geometry) ? own.geometry : null;
      const geometry = ownGeometry || baxGeometry(type, d);
      if (!geometry || geometryProblem(type, geometry)) { skip("its shape couldn't be read"); continue; }
      const record = {
        ...(own || {}),
        id: id || baxText1(d.get('NM')) || undefined,
        type,
        page: index,
        geometry,
        style: { ...baxStyle(type, d), ...(own && isObject(own.style) ? own.style : {}) },
      };
      const text = (element, key) => {
        const e = child(a, element);
        return e ? e.text : baxText1(d.get(key));
      };
      if (!own) {
        record.subject = text('Subject', 'Subj');
        record.author = text('Author', 'T');
        record.contents = text('Contents', 'Contents');
        const created = baxTime(text('CreationDate', 'CreationDate')) || baxTime(baxText1(d.get('CreationDate')));
        const modified = baxTime(text('ModDate', 'M')) || baxTime(baxText1(d.get('M')));
        if (created) record.created = created;
        if (modified) record.modified = modified;
      }
      markups.push(record);
    }
  }
  return { pages, markups, skipped };
}

// The sheets and markups of our own form. Throws when the text is not one.
export function readMarkupsJson(text) {
  let value;
  try {
    value = JSON.parse(String(text).replace(/^\uFEFF/, ''));
  } catch (e) {
    throw new Error(`This isn't a Quova PDF markups file (${e.message}).`);
  }
  if (!isObject(value) || value.format !== MARKUPS_FORMAT || !Array.isArray(value.markups)) {
    throw new Error("This isn't a Quova PDF markups file.");
  }
  const pages = (Array.isArray(value.pages) ? value.pages : []).filter(isObject).map((p) => ({
    index: Number(p.index), label: typeof p.label === 'string' ? p.label : '',
    width: Number.isFinite(p.width) ? p.width : null, height: Number.isFinite(p.height) ? p.height : null,
  }));
  const markups = [];
  const skipped = [];
  for (const m of value.markups) {
    if (isObject(m) && typeof m.type === 'string' && Number.isInteger(m.page)) markups.push(m);
    else skipped.push({ id: isObject(m) && typeof m.id === 'string' ? m.id : undefined, reason: 'not readable' });
  }
  return { pages, markups, skipped };
}

// Where each source sheet goes in a document with these sheets: [{ from, to, by }] (by "index" or "label").
export function matchSheets(sources, targets) {
  const near = (a, b) => a == null || b == null || Math.abs(a - b) <= 1;
  const out = [];
  for (const s of sources) {
    const same = targets[s.index];
    if (same && near(s.width, same.width) && near(s.height, same.height)) {
      out.push({ from: s.index, to: s.index, by: 'index' });
      continue;
    }
    const label = s.label ? targets.findIndex((t) => typeof t.label === 'string' && t.label === s.label) : -1;
    if (label >= 0) out.push({ from: s.index, to: label, by: 'label' });
    else if (same) out.push({ from: s.index, to: s.index, by: 'index' });
  }
  return out;
}

// What an import gives anew is left out of the comparison: the record's id, sheet and group, and the
// change history the document keeps itself (an import is the imported markup's first event here).
export function comparable(m) {
  if (!isObject(m)) return 'null';
  const { id, page, group, history, changedAt, ...rest } = withoutDisplayKeys(m);
  const sorted = (v) => {
    if (Array.isArray(v)) return v.map(sorted);
    if (isObject(v)) return Object.fromEntries(Object.keys(v).sort().map((k) => [k, sorted(v[k])]));
    if (typeof v === 'number') return Math.round(v * 100) / 100;
    return v;
  };
  return JSON.stringify(sorted(rest));
}

// The differences between two tool entries ({ name, type, style, preset }), each as a short text.
export function toolDifferences(a, b) {
  if (!isObject(a) || !isObject(b)) return ['missing'];
  const out = [];
  if (a.type !== b.type) out.push(`type ${a.type} → ${b.type}`);
  for (const part of ['style', 'preset']) {
    const x = isObject(a[part]) ? a[part] : {};
    const y = isObject(b[part]) ? b[part] : {};
    for (const key of [...new Set([...Object.keys(x), ...Object.keys(y)])].sort()) {
      if (comparable({ v: x[key] }) !== comparable({ v: y[key] })) out.push(`${part}.${key}`);
    }
  }
  return out;
}

export function install(ctx) {
  const { model } = ctx;

  async function exportMarkups(ids, options) {
    await ctx.document.loaded;
    ctx.document.requireOpen();
    const format = isObject(options) && options.format === 'json' ? 'json' : 'bax';
    const wanted = Array.isArray(ids) ? new Set(ids.map(String)) : null;
    const records = model.markups.filter((m) => !wanted || wanted.has(m.id));
    let text;
    let skipped = [];
    if (format === 'json') {
      text = markupsJsonText(records, model.pages, ctx.now());
    } else {
      ({ text, skipped } = await baxText(records, model.pages));
    }
    const bytes = new TextEncoder().encode(text);
    const response = await ctx.fetch(`${ctx.document.url}?export=1`, {
      method: 'PUT', body: bytes, cache: 'no-store',
      headers: { 'Content-Type': format === 'json' ? 'application/json' : 'application/xml' },
    });
    if (!(response.status >= 200 && response.status < 300)) {
      let why = '';
      try { why = (await response.text()).trim(); } catch { why = ''; }
      throw new Error(why || `The markups file could not be written (status ${response.status}).`);
    }
    return { format, bytes: bytes.length, markups: records.length - skipped.length, skipped };
  }

  async function importMarkups(text, options) {
    const result = { added: 0, skipped: [], sheets: [], ids: [] };
    try {
      await ctx.document.loaded;
      ctx.document.requireEditable();
      const body = String(text ?? '').replace(/^\uFEFF/, '').trimStart();
      const source = body.startsWith('{') ? readMarkupsJson(body) : await readBax(body);
      result.skipped.push(...source.skipped);
      result.sheets = matchSheets(source.pages, model.pages);
      const to = new Map(result.sheets.map((s) => [s.from, s.to]));
      // A source sheet the file does not describe goes to the sheet of the same index.
      for (const m of source.markups) if (!to.has(m.page) && !source.pages.some((p) => p.index === m.page) && model.pages[m.page]) to.set(m.page, m.page);
      const groups = new Map();
      const puts = [];
      for (const m of source.markups) {
        const page = to.get(m.page);
        const reason = page === undefined ? "its sheet isn't in this document"
          : !isDrawnType(m.type) ? `${toolTitle(m.type)} markups can't be drawn here`
            : geometryProblem(m.type, m.geometry);
        if (reason) {
          result.skipped.push({ id: m.id, reason: reason.replace(/^The markup needs/, 'its shape needs') });
          continue;
        }
        const record = { ...m, id: ctx.newId(), page };
        if (typeof m.group === 'string' && m.group) {
          if (!groups.has(m.group)) groups.set(m.group, ctx.newId());
          record.group = groups.get(m.group);
        }
        puts.push(ctx.derive(record));
        if (typeof m.id === 'string') result.ids.push({ from: m.id, to: record.id });
      }
      if (puts.length) ctx.commit(puts, [], 'Import Markups');
      result.added = puts.length;
      if (!puts.length && !result.skipped.length && !source.markups.length) result.error = 'The file holds no markups.';
    } catch (e) {
      result.error = (e && e.message) || String(e);
    }
    void options;
    return JSON.stringify(result);
  }

  async function importDroppedMarkups(text, file) {
    const result = JSON.parse(await importMarkups(text, {}));
    ctx.post({ type: 'markupsImported', ...result, file: String(file ?? '') || undefined });
    return JSON.stringify(result);
  }

  // A markups file dropped on the drawing is imported.
  const page = globalThis.document;
  if (page && typeof page.addEventListener === 'function') {
    page.addEventListener('dragover', (event) => {
      if ([...(event.dataTransfer?.items || [])].some((i) => i.kind === 'file')) event.preventDefault();
    });
    page.addEventListener('drop', (event) => {
      const files = [...(event.dataTransfer?.files || [])];
      if (!files.length) return;
      // A file dropped on the drawing never replaces the page; only a markups file is taken.
      event.preventDefault();
      const file = files.find((f) => /\.(bax|json)$/i.test(f.name));
      if (!file) return;
      if (file.size > DROPPED_FILE_LIMIT) {
        ctx.post({ type: 'markupsImported', added: 0, skipped: [], sheets: [], error: `Couldn't read ${file.name}.`, file: file.name });
        return;
      }
      file.text().then((text) => importDroppedMarkups(text, file.name)).catch(() => {});
    });
  }

  return {
    calls: {
      exportMarkups,
      importMarkups,
      importDroppedMarkups,
      'exchange.comparable': comparable,
      'exchange.toolDifferences': toolDifferences,
    },
    messages: ['markupsImported'],
  };
}

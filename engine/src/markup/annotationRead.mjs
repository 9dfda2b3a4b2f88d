// Reading markups from a document's annotations (annotations.mjs tells the whole).

import { geometryKind, normRect, bbox } from '../geometry/geometry.mjs';
import { toolTitle } from './toolCatalog.mjs';
import { DISPLAY_KEYS } from '../core/model.mjs';
import { scaleFrom, ownMeasure } from './measure.mjs';
import { textOf } from '../core/pdfText.mjs';
import { FLAG_LOCKED, LE_STYLES, NOT_MARKUPS, PASSIVE_TYPES, PRIVATE, PRIVATE_COLUMNS, PRIVATE_SCALE, closeNumbers, isoNow, num, outlineOf, rgbToHex, sameColor, sameSecond } from './annotationBasics.mjs';

// ---- Reading.

export class Reader {
  constructor(lib, doc) {
    this.lib = lib;
    this.doc = doc;
    this.ctx = doc.context;
    const { PDFName } = lib;
    this.N = (s) => PDFName.of(s);
  }

  look(obj, key) {
    if (!obj) return undefined;
    const v = obj.get(this.N(key));
    return v === undefined ? undefined : this.ctx.lookup(v);
  }

  name(obj, key) {
    const v = this.look(obj, key);
    return v instanceof this.lib.PDFName ? v.decodeText() : undefined;
  }

  text(obj, key) {
    return textOf(this.lib, this.look(obj, key));
  }

  // A date string ("D:YYYYMMDDHHmmSSOHH'mm"), whichever encoding its text was written in.
  date(obj, key) {
    const text = this.text(obj, key);
    if (text === undefined || !/^[\x20-\x7E]*$/.test(text)) return undefined;
    try { return this.lib.PDFString.of(text.replace(/[()\\]/g, '')).decodeDate(); } catch { return undefined; }
  }

  number(obj, key) {
    const v = this.look(obj, key);
    return v instanceof this.lib.PDFNumber ? v.asNumber() : undefined;
  }

  numbers(obj, key) {
    const v = this.look(obj, key);
    return v instanceof this.lib.PDFArray ? this.arrayNumbers(v) : undefined;
  }

  arrayNumbers(arr) {
    const out = [];
    for (let i = 0; i < arr.size(); i++) {
      const x = this.ctx.lookup(arr.get(i));
      if (x instanceof this.lib.PDFNumber) out.push(x.asNumber());
    }
    return out;
  }
}

function pairs(nums) {
  const out = [];
  for (let i = 0; i + 1 < nums.length; i += 2) out.push([nums[i], nums[i + 1]]);
  return out;
}

function inset(rect, rd) {
  const r = normRect(rect);
  if (!rd || rd.length !== 4) return r;
  return [r[0] + rd[0], r[1] + rd[3], r[2] - rd[2], r[3] - rd[1]];
}

// The type of a markup from its annotation kind and intent.
function typeFrom(subtype, intent, dict, rd) {
  switch (subtype) {
    case 'Square': return 'rect';
    case 'Circle': return 'ellipse';
    case 'FreeText': return intent === 'FreeTextCallout' ? 'callout' : 'text';
    case 'Highlight': return 'highlight';
    case 'Text': return 'note';
    case 'Underline': return 'underline';
    case 'StrikeOut': return 'strikeout';
    case 'Redact': return 'redact';
    case 'Ink': return 'pen';
    case 'Line': {
      if (intent === 'LineDimension') return 'measureLength';
      const le = rd.numbersOrNames;
      return le && le.some((n) => n === 'OpenArrow' || n === 'ClosedArrow') ? 'arrow' : 'line';
    }
    case 'PolyLine': return intent === 'PolyLineDimension' ? 'measurePolylength' : 'polyline';
    case 'Polygon': {
      if (intent === 'PolygonDimension') return 'measureArea';
      if (intent === 'PolygonCloud' || dict.cloudy) return 'cloud';
      return 'polygon';
    }
    default: return PASSIVE_TYPES[subtype] || 'unknown';
  }
}

// The subtype each drawn type is written as.
export const SUBTYPE_OF = {
  rect: 'Square', ellipse: 'Circle', text: 'FreeText', highlight: 'Highlight', pen: 'Ink', measureCount: 'Ink',
  line: 'Line', arrow: 'Line', measureLength: 'Line', polyline: 'PolyLine', measurePolylength: 'PolyLine',
  polygon: 'Polygon', cloud: 'Polygon', measureArea: 'Polygon', measurePerimeter: 'Polygon',
  callout: 'FreeText', note: 'Text', edittext: 'FreeText', measureAngle: 'PolyLine', measureRadius: 'Circle', measureVolume: 'Polygon',
  dynamicfill: 'Polygon', underline: 'Underline', strikeout: 'StrikeOut',
  legend: 'FreeText',
  revtag: 'FreeText',
  stamp: 'Stamp',
  snapshot: 'Stamp',
  space: 'Polygon',
  redact: 'Redact',
};

// A stamp annotation the engine placed itself (its private record holds the stamp or the picture); other
// stamps are kept as they are.
const isOwnStamp = (record) => (record.stamp && typeof record.stamp === 'object') || typeof record.image === 'string';

export const TEXT_MARKUP_SUBTYPES = new Set(['Highlight', 'Underline', 'StrikeOut', 'Redact']);

// One quadrilateral per line of marked text: QuadPoints in the order readers expect (top left, top right,
// bottom left, bottom right).
export function quadPoints(lines) {
  return lines.flatMap((l) => {
    const [x1, y1, x2, y2] = normRect(l);
    return [x1, y2, x2, y2, x1, y1, x2, y1];
  });
}

export function isDrawnType(type) {
  return type in SUBTYPE_OF;
}

function refId(ref) {
  return ref.generationNumber ? `${ref.objectNumber}R${ref.generationNumber}` : `${ref.objectNumber}R`;
}

// Reads every markup of a pdf-lib document. Returns the records in page and annotation order, where
// each came from, the pdf.js ids of the annotations the engine now draws itself, the sheets' scales
// and whether the file carries signatures.
export function readDocument(lib, doc) {
  const rd = new Reader(lib, doc);
  const { PDFArray, PDFDict, PDFRef } = lib;
  const pages = doc.getPages();
  const markups = [];
  const origin = new Map();
  const drawnIds = [];
  const usedIds = new Set();
  const scales = [];
  const byRef = new Map();  // "num gen" -> record, to attach replies and popups

  const uniqueId = (id) => {
    let out = id;
    for (let k = 2; usedIds.has(out); k++) out = `${id}-${k}`;
    usedIds.add(out);
    return out;
  };

  pages.forEach((page, pageIndex) => {
    scales.push(readScales(rd, page));
    const annots = rd.look(page.node, 'Annots');
    if (!(annots instanceof PDFArray)) return;
    const replies = [];
    for (let k = 0; k < annots.size(); k++) {
      const entry = annots.get(k);
      const ref = entry instanceof PDFRef ? entry : null;
      const dict = rd.ctx.lookup(entry);
      if (!(dict instanceof PDFDict)) continue;
      const subtype = rd.name(dict, 'Subtype');
      if (!subtype || NOT_MARKUPS.has(subtype)) continue;
      if (dict.get(rd.N('IRT'))) { replies.push({ dict, ref }); continue; }
      const record = readMarkup(rd, dict, subtype, pageIndex);
      record.id = uniqueId(record.id || (ref ? `pdf-${ref.objectNumber}-${ref.generationNumber}` : `pdf-p${pageIndex}-${k}`));
      // Only annotations reachable by reference are redrawn by the engine; others stay as they are.
      const drawn = !!ref && isDrawnType(record.type) && (subtype !== 'Stamp' || isOwnStamp(record));
      const popup = dict.get(rd.N('Popup'));
      origin.set(record.id, {
        page: pageIndex,
        ref: ref ? { objectNumber: ref.objectNumber, generationNumber: ref.generationNumber } : null,
        drawn,
        popup: popup instanceof PDFRef ? { objectNumber: popup.objectNumber, generationNumber: popup.generationNumber } : null,
        replies: [],
      });
      if (drawn) drawnIds.push(refId(ref));
      if (ref) byRef.set(`${ref.objectNumber} ${ref.generationNumber}`, record);
      markups.push(record);
    }
    for (const { dict, ref } of replies) {
      const irt = dict.get(rd.N('IRT'));
      const parent = irt instanceof PDFRef ? byRef.get(`${irt.objectNumber} ${irt.generationNumber}`) : null;
      if (!parent || !ref) continue;
      origin.get(parent.id).replies.push({ objectNumber: ref.objectNumber, generationNumber: ref.generationNumber });
      if (parent.replies.fromFile) {
        const state = rd.text(dict, 'State');
        if (state && rd.text(dict, 'StateModel') !== 'Marked') parent.status = state;
        else parent.replies.push({ id: rd.text(dict, 'NM') || refId(ref), author: rd.text(dict, 'T') || '', contents: rd.text(dict, 'Contents') || '', created: dateText(rd.date(dict, 'CreationDate') || rd.date(dict, 'M')) });
      }
    }
  });
  for (const m of markups) delete m.replies.fromFile;
  return { markups, origin, drawnIds, scales, columns: readColumns(rd), signed: isSigned(rd), certified: isCertified(rd) };
}

// The document's custom columns, kept in the catalog.
function readColumns(rd) {
  const text = rd.text(rd.doc.catalog, PRIVATE_COLUMNS);
  if (!text) return [];
  try {
    const v = JSON.parse(text);
    return Array.isArray(v) ? v.filter((c) => c && typeof c === 'object' && typeof c.key === 'string') : [];
  } catch {
    return [];
  }
}

function dateText(d) {
  return d instanceof Date && !Number.isNaN(d.getTime()) ? isoNow(d) : '';
}

function readPrivate(rd, dict) {
  const text = rd.text(dict, PRIVATE);
  if (!text) return null;
  try {
    const v = JSON.parse(text);
    return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
  } catch {
    return null;
  }
}

function readMarkup(rd, dict, subtype, pageIndex) {
  const priv = readPrivate(rd, dict) || {};
  const intent = rd.name(dict, 'IT');
  const le = rd.look(dict, 'LE');
  const leNames = [];
  if (le instanceof rd.lib.PDFArray) {
    for (let i = 0; i < le.size(); i++) {
      const n = rd.ctx.lookup(le.get(i));
      leNames.push(n instanceof rd.lib.PDFName ? n.decodeText() : 'None');
    }
  } else if (le instanceof rd.lib.PDFName) {
    leNames.push(le.decodeText());  // a callout's one line ending, at its leader's tip
  }
  const be = rd.look(dict, 'BE');
  const cloudy = be instanceof rd.lib.PDFDict && rd.name(be, 'S') === 'C';
  let type = typeFrom(subtype, intent, { cloudy }, { numbersOrNames: leNames });
  // The private type wins when it is written with the same kind of annotation.
  if (typeof priv.type === 'string' && (SUBTYPE_OF[priv.type] === subtype || (!isDrawnType(priv.type) && !isDrawnType(type)))) type = priv.type;

  // Geometry from the standard keys.
  const rect = rd.numbers(dict, 'Rect') || [0, 0, 0, 0];
  let geometry;
  switch (geometryKind(type) || 'passive') {
    case 'rect': {
      if (TEXT_MARKUP_SUBTYPES.has(subtype)) {
        const q = rd.numbers(dict, 'QuadPoints');
        const quads = [];
        for (let i = 0; q && i + 8 <= q.length; i += 8) quads.push(bbox({ points: pairs(q.slice(i, i + 8)) }));
        geometry = { rect: quads.length ? bbox({ points: quads.flatMap((l) => [[l[0], l[1]], [l[2], l[3]]]) }) : normRect(rect) };
        // A free-hand highlight is one quadrilateral that is its rectangle; marked text keeps its lines.
        const p = priv.geometry;
        const asDrawn = p && !p.lines ? { rect: geometry.rect } : { ...geometry, lines: quads };
        if (quads.length > 1 || (p && p.lines) || (!p && subtype !== 'Highlight' && quads.length)) geometry = asDrawn;
      } else {
        geometry = { rect: inset(rect, rd.numbers(dict, 'RD')) };
      }
      break;
    }
    case 'callout': {
      const cl = pairs(rd.numbers(dict, 'CL') || []);
      geometry = { rect: inset(rect, rd.numbers(dict, 'RD')), points: cl.length >= 2 ? cl.slice(0, 2) : [] };
      break;
    }
    case 'line':
      if (subtype === 'Circle') {
        // A radius: the circle's centre, and the point on it to the right unless the record says which.
        const [x1, y1, x2, y2] = inset(rect, rd.numbers(dict, 'RD'));
        const c = [(x1 + x2) / 2, (y1 + y2) / 2];
        const r = (x2 - x1) / 2;
        geometry = { points: [c, [c[0] + r, c[1]]] };
        const p = priv.geometry?.points;
        if (Array.isArray(p) && p.length === 2 && p.every((q) => Array.isArray(q) && q.every(Number.isFinite))
          && Math.hypot(p[0][0] - c[0], p[0][1] - c[1]) <= 0.01 && Math.abs(Math.hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]) - r) <= 0.01) {
          geometry = { points: p };
        }
        break;
      }
      geometry = { points: pairs(rd.numbers(dict, 'L') || []) };
      break;
    case 'open':
    case 'closed':
      geometry = { points: pairs(rd.numbers(dict, 'Vertices') || []) };
      break;
    case 'paths':
    case 'marks': {
      const ink = rd.look(dict, 'InkList');
      const paths = [];
      if (ink instanceof rd.lib.PDFArray) {
        for (let i = 0; i < ink.size(); i++) {
          const p = rd.ctx.lookup(ink.get(i));
          if (p instanceof rd.lib.PDFArray) paths.push(pairs(rd.arrayNumbers(p)));
        }
      }
      geometry = type === 'measureCount' ? { points: paths.map((p) => p[0]).filter(Boolean) } : { paths: paths.filter((p) => p.length) };
      break;
    }
    default:
      geometry = { rect: normRect(rect) };
  }
  // The private copy keeps what the annotation cannot say (an area's cut-outs): it stands when its
  // outline is the annotation's.
  if (priv.geometry && closeNumbers(outlineOf(priv.geometry), geometry, 0.01)) geometry = priv.geometry;

  // Style: the standard keys, with the private style's own spelling where it says the same.
  const style = { ...(priv.style && typeof priv.style === 'object' ? priv.style : {}) };
  const stroke = rgbToHex(rd.numbers(dict, 'C'));
  const fill = rgbToHex(rd.numbers(dict, 'IC'));
  if (subtype === 'FreeText') {
    const da = rd.text(dict, 'DA') || '';
    const size = /([\d.]+)\s+Tf/.exec(da);
    const rg = /([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+rg/.exec(da);
    if (size && !(Number.isFinite(style.fontSize) && Math.abs(style.fontSize - Number(size[1])) < 0.002)) style.fontSize = Number(size[1]);
    const color = rg ? rgbToHex([Number(rg[1]), Number(rg[2]), Number(rg[3])]) : null;
    if (color && !sameColor(style.color, color)) style.color = color;
    if (stroke && !sameColor(style.stroke, stroke)) style.stroke = stroke;
  } else if (subtype === 'Highlight') {
    if (stroke && !sameColor(style.fill ?? style.stroke, stroke)) style.fill = stroke;
  } else if (stroke && !sameColor(style.stroke, stroke)) {
    style.stroke = stroke;
  }
  if (fill && !sameColor(style.fill, fill)) style.fill = fill;
  const ca = rd.number(dict, 'CA');
  if (ca !== undefined && !(Number.isFinite(style.opacity) && Math.abs(style.opacity - ca) < 0.002)) style.opacity = ca;
  const bs = rd.look(dict, 'BS');
  let width = bs instanceof rd.lib.PDFDict ? rd.number(bs, 'W') : undefined;
  if (width === undefined) {
    const border = rd.numbers(dict, 'Border');
    if (border && border.length >= 3) width = border[2];
  }
  if (width !== undefined && !(Number.isFinite(style.width) && Math.abs(style.width - width) < 0.002)) style.width = width;
  if (leNames.length) {
    const [start, end] = leNames.length === 2 ? leNames : ['None', leNames[0]];
    style.lineStart = LE_STYLES[start] || 'none';
    style.lineEnd = LE_STYLES[end] || 'none';
  }

  const flags = rd.number(dict, 'F') || 0;
  const created = rd.date(dict, 'CreationDate');
  const modified = rd.date(dict, 'M');
  const record = {};
  for (const [k, v] of Object.entries(priv)) if (!DISPLAY_KEYS.includes(k) && k !== 'geometry' && k !== 'style' && k !== 'measure') record[k] = v;
  Object.assign(record, {
    id: rd.text(dict, 'NM') || priv.id || '',
    type,
    page: pageIndex,
    subject: rd.text(dict, 'Subj') ?? priv.subject ?? toolTitle(type === 'unknown' ? subtype : type),
    author: rd.text(dict, 'T') ?? '',
    contents: rd.text(dict, 'Contents') ?? '',
    created: typeof priv.created === 'string' && sameSecond(priv.created, created) ? priv.created : dateText(created),
    modified: typeof priv.modified === 'string' && sameSecond(priv.modified, modified) ? priv.modified : dateText(modified),
    locked: !!(flags & FLAG_LOCKED),
    style,
    geometry,
  });
  const ownMeasureKeys = ownMeasure(priv.measure);
  if (Object.keys(ownMeasureKeys).length) record.measure = ownMeasureKeys;
  if (type === 'unknown' && !rd.text(dict, 'Subj') && !priv.subject) record.subject = '';
  if (!Array.isArray(record.replies)) record.replies = Object.assign([], { fromFile: true });
  if (!record.columns || typeof record.columns !== 'object') record.columns = {};
  if (record.page !== pageIndex) record.page = pageIndex;
  return record;
}

// The scale of a sheet and its scaled regions, from the page's viewports.
export function readScales(rd, page) {
  const out = { scale: null, viewports: [] };
  const vp = rd.look(page.node, 'VP');
  if (!(vp instanceof rd.lib.PDFArray)) return out;
  const box = page.getMediaBox();
  const pageArea = box.width * box.height;
  for (let i = 0; i < vp.size(); i++) {
    const v = rd.ctx.lookup(vp.get(i));
    if (!(v instanceof rd.lib.PDFDict)) continue;
    const measure = rd.look(v, 'Measure');
    if (!(measure instanceof rd.lib.PDFDict)) continue;
    const rect = normRect(rd.numbers(v, 'BBox') || [box.x, box.y, box.x + box.width, box.y + box.height]);
    let scale = null;
    let region = null;
    const text = rd.text(v, PRIVATE_SCALE);
    if (text) {
      try {
        const p = JSON.parse(text);
        scale = scaleFrom(p.scale);
        region = p.region === true;
      } catch { scale = null; }
    }
    if (!scale) {
      const x = rd.look(measure, 'X');
      const first = x instanceof rd.lib.PDFArray ? rd.ctx.lookup(x.get(0)) : null;
      const factor = first instanceof rd.lib.PDFDict ? rd.number(first, 'C') : undefined;
      const unit = first instanceof rd.lib.PDFDict ? (rd.text(first, 'U') || '').trim().toLowerCase() : '';
      const units = { ft: 'ft', feet: 'ft', "'": 'ft', in: 'in', '"': 'in', m: 'm', mm: 'mm', cm: 'cm', yd: 'yd' };
      if (factor > 0 && units[unit]) {
        scale = scaleFrom({ name: rd.text(measure, 'R') || rd.text(v, 'Name') || '', kind: 'file', worldUnit: units[unit], perPoint: factor });
      }
    }
    if (!scale) continue;
    if (region === null) region = (rect[2] - rect[0]) * (rect[3] - rect[1]) < 0.9 * pageArea;
    if (region) out.viewports.push({ rect, scale });
    else out.scale = scale;
  }
  return out;
}

function isSigned(rd) {
  const acro = rd.look(rd.doc.catalog, 'AcroForm');
  if (!(acro instanceof rd.lib.PDFDict)) return false;
  const seen = new Set();
  const walk = (arr, depth) => {
    if (!(arr instanceof rd.lib.PDFArray) || depth > 20) return false;
    for (let i = 0; i < arr.size(); i++) {
      const f = rd.ctx.lookup(arr.get(i));
      if (!(f instanceof rd.lib.PDFDict) || seen.has(f)) continue;
      seen.add(f);
      if (rd.name(f, 'FT') === 'Sig' && f.get(rd.N('V'))) return true;
      if (walk(rd.look(f, 'Kids'), depth + 1)) return true;
    }
    return false;
  };
  return walk(rd.look(acro, 'Fields'), 0);
}

// The permission level (P) of the file's certification: 1 allows no changes, 2 form filling and
// signing, 3 also annotations; 2 when the certification doesn't say; 0 for a file not certified.
function isCertified(rd) {
  const perms = rd.look(rd.doc.catalog, 'Perms');
  if (!(perms instanceof rd.lib.PDFDict) || !perms.get(rd.N('DocMDP'))) return 0;
  const sig = rd.look(perms, 'DocMDP');
  const refs = sig instanceof rd.lib.PDFDict ? rd.look(sig, 'Reference') : null;
  for (let i = 0; refs instanceof rd.lib.PDFArray && i < refs.size(); i++) {
    const ref = rd.ctx.lookup(refs.get(i));
    const params = ref instanceof rd.lib.PDFDict ? rd.look(ref, 'TransformParams') : null;
    const p = params instanceof rd.lib.PDFDict ? rd.look(params, 'P') : null;
    if (p instanceof rd.lib.PDFNumber && [1, 2, 3].includes(p.asNumber())) return p.asNumber();
  }
  return 2;
}

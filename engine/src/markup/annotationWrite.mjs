// Writing markups back as annotations, with their appearance streams (annotations.mjs tells the whole).

import { geometryKind, shapeOf, shapeBounds, normRect, unionRect, calloutLeader } from '../geometry/geometry.mjs';
import { DISPLAY_KEYS } from '../core/model.mjs';
import { ownMeasure } from './measure.mjs';
import { textObject, textOf, textOptions } from '../core/pdfText.mjs';
import { FLAG_LOCKED, FLAG_PRINT, LE_NAMES, PRIVATE, PRIVATE_COLUMNS, PRIVATE_SCALE, hexToRgb, num } from './annotationBasics.mjs';
import { Reader, SUBTYPE_OF, TEXT_MARKUP_SUBTYPES, isDrawnType, quadPoints, readScales } from './annotationRead.mjs';

// ---- Writing.

// A text that the standard Helvetica can show: characters it lacks become "?".
function sanitize(embedder, text) {
  let out = '';
  for (const ch of String(text)) {
    const cp = ch.codePointAt(0);
    out += embedder.encoding.canEncodeUnicodeCodePoint(cp) ? ch : '?';
  }
  return out;
}

function colorOps(hex, stroking) {
  const c = hexToRgb(hex);
  if (!c) return '';
  return `${c.map(num).join(' ')} ${stroking ? 'RG' : 'rg'}\n`;
}

function pathOps(segs) {
  let s = '';
  for (const seg of segs) {
    switch (seg[0]) {
      case 'M': s += `${num(seg[1])} ${num(seg[2])} m\n`; break;
      case 'L': s += `${num(seg[1])} ${num(seg[2])} l\n`; break;
      case 'C': s += `${seg.slice(1).map(num).join(' ')} c\n`; break;
      case 'Z': s += 'h\n'; break;
      default: break;
    }
  }
  return s;
}

// The standard fonts a text run may ask for besides Helvetica, with their resource names.
const OTHER_FONTS = {
  'Helvetica-Bold': 'HeBo', 'Helvetica-Oblique': 'HeOb', 'Helvetica-BoldOblique': 'HeBO',
  'Times-Roman': 'TiRo', 'Times-Bold': 'TiBo', 'Times-Italic': 'TiIt', 'Times-BoldItalic': 'TiBI',
  Courier: 'Cour', 'Courier-Bold': 'CoBo', 'Courier-Oblique': 'CoOb', 'Courier-BoldOblique': 'CoBO',
  Symbol: 'Symb', ZapfDingbats: 'ZaDb',
};
// Fonts with an encoding of their own: written without WinAnsiEncoding.
const SYMBOLIC_FONTS = new Set(['Symbol', 'ZapfDingbats']);

// The content of an appearance stream for a shape, and the graphics states it needs. `fonts` gives the
// embedder of each other standard font a run names ({ 'Times-Roman': embedder ... }).
export function appearanceOps(shape, embedder, fonts = {}) {
  let ops = '';
  const states = new Map();
  const stateFor = (stroke, fill, multiply) => {
    const key = `${num(stroke)}/${num(fill)}/${multiply ? 'M' : ''}`;
    if (!states.has(key)) states.set(key, { name: `GS${states.size}`, stroke, fill, multiply });
    return states.get(key).name;
  };
  for (const it of shape.items) {
    const doStroke = !!it.stroke && it.width > 0;
    const doFill = !!it.fill;
    if (!doStroke && !doFill) continue;
    ops += 'q\n';
    const so = Number.isFinite(it.opacity) ? it.opacity : 1;
    const fo = Number.isFinite(it.fillOpacity) ? it.fillOpacity : so;
    if (so < 1 || fo < 1 || it.multiply) ops += `/${stateFor(so, fo, it.multiply)} gs\n`;
    if (doStroke) {
      ops += colorOps(it.stroke, true);
      ops += `${num(it.width)} w\n`;
      if (it.round) ops += '1 J 1 j\n';
      if (Array.isArray(it.dash) && it.dash.length) ops += `[${it.dash.map(num).join(' ')}] 0 d\n`;
    }
    if (doFill) ops += colorOps(it.fill, false);
    ops += pathOps(it.path);
    // A shape with cut-outs fills by the even-odd rule, so that its holes stay open.
    const star = it.evenOdd ? '*' : '';
    ops += doStroke && doFill ? `B${star}\n` : doStroke ? 'S\n' : `f${star}\n`;
    ops += 'Q\n';
  }
  for (const t of shape.texts) {
    if (!t.text) continue;
    const other = t.font && OTHER_FONTS[t.font] && fonts[t.font];
    const e = other || embedder;
    const hex = e.encodeText(sanitize(e, t.text)).toString();
    ops += 'q\n';
    if (Number.isFinite(t.opacity) && t.opacity < 1) ops += `/${stateFor(t.opacity, t.opacity, false)} gs\n`;
    ops += `BT\n/${other ? OTHER_FONTS[t.font] : 'Helv'} ${num(t.size)} Tf\n${colorOps(t.color, false)}${num(t.x)} ${num(t.y)} Td\n${hex} Tj\nET\nQ\n`;
  }
  return { ops, states: [...states.values()] };
}

// Measures runs in the standard fonts (Helvetica unless a run names another).
export function helveticaMeasure(lib) {
  const embedder = lib.StandardFontEmbedder.for(lib.StandardFonts.Helvetica);
  const others = {};
  const embedderOf = (font) => {
    if (!font || !OTHER_FONTS[font]) return embedder;
    if (!others[font]) others[font] = lib.StandardFontEmbedder.for(font);
    return others[font];
  };
  return {
    embedder,
    measure: (text, size, font) => {
      const e = embedderOf(font);
      try { return e.widthOfTextAtSize(sanitize(e, text), size); } catch { return String(text).length * size * 0.5; }
    },
  };
}

function pdfDate(iso) {
  const t = Date.parse(iso);
  return Number.isFinite(t) ? new Date(t) : new Date();
}

// The private JSON of a record: everything but what the engine derives again.
function privateOf(record) {
  const out = {};
  for (const [k, v] of Object.entries(record)) {
    if (DISPLAY_KEYS.includes(k) || k === 'measure') continue;
    out[k] = v;
  }
  // Of the measure, what the user set (depth, slopes ...); the rest is worked out again on reading.
  const own = ownMeasure(record.measure);
  if (Object.keys(own).length) out.measure = own;
  return JSON.stringify(out);
}

// Writes into a pdf-lib document and keeps the set of objects it changed, added or removed, so that a
// save can append just those.
class Writer {
  constructor(lib, doc) {
    this.lib = lib;
    this.doc = doc;
    this.ctx = doc.context;
    this.N = (s) => lib.PDFName.of(s);
    const { embedder, measure } = helveticaMeasure(lib);
    this.embedder = embedder;
    this.measure = measure;
    this.fontRefs = {};
    this.text = textOptions(lib, doc);
    this.changes = new Set();
    // The compressed bytes of the appearance texts written so far (see flated).
    this.packed = new Map();
    // Work the write started that finishes later (an embedded font's streams): the file is put together
    // once it is done.
    this.pending = [];
  }

  register(obj) {
    const ref = this.ctx.register(obj);
    this.changes.add(ref);
    return ref;
  }

  assign(ref, obj) {
    this.ctx.assign(ref, obj);
    this.changes.add(ref);
  }

  remove(ref) {
    this.ctx.delete(ref);
    this.changes.add(ref);
  }

  // An object that was changed where it is (a page, the catalog, an annotation's keys).
  touch(ref) {
    if (ref) this.changes.add(ref);
  }

  font(name = 'Helvetica') {
    if (!this.fontRefs[name]) {
      this.fontRefs[name] = this.register(this.ctx.obj({
        Type: 'Font', Subtype: 'Type1', BaseFont: name, ...(SYMBOLIC_FONTS.has(name) ? {} : { Encoding: 'WinAnsiEncoding' }),
      }));
    }
    return this.fontRefs[name];
  }

  str(text) { return textObject(this.lib, String(text ?? ''), this.text); }

  // The image object of a picture's PNG, from the decoded pictures the writer was given (see
  // writeDocument's `pictures`); null for a picture not decoded.
  picture(href) {
    const png = this.pictures ? this.pictures(href) : null;
    if (!png) return null;
    const { ctx } = this;
    const common = { Type: 'XObject', Subtype: 'Image', Width: png.width, Height: png.height, BitsPerComponent: png.bitsPerComponent };
    const mask = png.alphaChannel ? this.register(ctx.flateStream(png.alphaChannel, { ...common, ColorSpace: 'DeviceGray', Decode: [0, 1] })) : undefined;
    return this.register(ctx.flateStream(png.rgbChannel, { ...common, ColorSpace: 'DeviceRGB', ...(mask ? { SMask: mask } : {}) }));
  }

  appearance(record) {
    const shape = shapeOf(record, this.measure);
    let box = shapeBounds(shape, this.measure);
    if (geometryKind(record.type) === 'rect' && record.geometry?.rect) {
      const r = normRect(record.geometry.rect);
      box = record.type === 'text' || record.type === 'highlight' || record.type === 'note' || record.type === 'legend' || record.type === 'revtag' ? r : box;
      if (record.type === 'stamp' || record.type === 'snapshot') box = r;
      if (record.type === 'edittext') box = unionRect(r, box);
    }
    if (!box) box = [0, 0, 1, 1];
    box = [box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1].map((v) => Math.round(v * 1000) / 1000);
    const named = [...new Set(shape.texts.map((t) => t.font).filter((f) => OTHER_FONTS[f]))];
    const fonts = Object.fromEntries(named.map((f) => [f, this.lib.StandardFontEmbedder.for(f)]));
    const { ops: drawn, states } = appearanceOps(shape, this.embedder, fonts);
    const resources = {};
    let ops = drawn;
    for (const [k, im] of (shape.images || []).entries()) {
      const picture = this.picture(im.href);
      if (!picture) continue;
      const [x1, y1, x2, y2] = im.rect;
      resources.XObject = { ...(resources.XObject || {}), [`Im${k}`]: picture };
      ops += `q\n${num(x2 - x1)} 0 0 ${num(y2 - y1)} ${num(x1)} ${num(y1)} cm\n/Im${k} Do\nQ\n`;
    }
    if (shape.texts.length) {
      resources.Font = { Helv: this.font() };
      for (const f of named) resources.Font[OTHER_FONTS[f]] = this.font(f);
    }
    if (states.length) {
      resources.ExtGState = Object.fromEntries(states.map((s) => [s.name, {
        Type: 'ExtGState', CA: s.stroke, ca: s.fill, ...(s.multiply ? { BM: 'Multiply' } : {}),
      }]));
    }
    const stream = this.flated(ops, {
      Type: 'XObject', Subtype: 'Form', BBox: box, Matrix: [1, 0, 0, 1, 0, 0], Resources: resources,
    });
    return { ref: this.register(stream), box };
  }

  // A stream of `text` compressed with Flate, with `dict`. Markups alike (one stamp on every sheet) draw
  // the same text: it is compressed once a write, and each gets its own stream of the same bytes.
  flated(text, dict) {
    const packed = this.packed.get(text);
    if (packed) return this.ctx.stream(packed, { ...dict, Filter: 'FlateDecode' });
    const stream = this.ctx.flateStream(text, dict);
    this.packed.set(text, stream.getContents());
    return stream;
  }

  measureDict(scale) {
    if (!scale) return null;
    const unit = scale.display === 'ftin' ? 'ft' : scale.display;
    const perPoint = scale.perPoint * (scale.worldUnit === unit ? 1 : convertFactor(scale.worldUnit, unit));
    return this.ctx.obj({
      Type: 'Measure', Subtype: 'RL', R: this.str(scale.name || ''),
      X: [{ Type: 'NumberFormat', U: this.str(unit), C: perPoint, D: 100 }],
      D: [{ Type: 'NumberFormat', U: this.str(unit), C: 1, D: 100 }],
      A: [{ Type: 'NumberFormat', U: this.str(`sq ${unit}`), C: 1, D: 100 }],
    });
  }

  // The annotation dictionary of a drawn markup; `own` is the record's private JSON (privateOf).
  annotation(record, pageRef, scale, keep, own = privateOf(record)) {
    const st = record.style || {};
    const g = record.geometry;
    const subtype = SUBTYPE_OF[record.type];
    const { ref: apRef, box } = this.appearance(record);
    const width = Number.isFinite(st.width) ? st.width : 1.5;
    const entries = {
      Type: 'Annot',
      Subtype: subtype,
      Rect: box,
      P: pageRef,
      NM: this.str(record.id),
      Contents: this.str(record.contents || ''),
      T: this.str(record.author || ''),
      Subj: this.str(record.subject || ''),
      M: this.lib.PDFString.fromDate(pdfDate(record.modified)),
      CreationDate: this.lib.PDFString.fromDate(pdfDate(record.created)),
      F: FLAG_PRINT | (record.locked ? FLAG_LOCKED : 0),
      CA: Number.isFinite(st.opacity) ? st.opacity : 1,
      BS: { Type: 'Border', W: subtype === 'Highlight' ? 0 : width, S: Array.isArray(st.dash) && st.dash.length ? 'D' : 'S', ...(Array.isArray(st.dash) && st.dash.length ? { D: st.dash } : {}) },
      AP: { N: apRef },
    };
    const stroke = hexToRgb(subtype === 'Highlight' ? (st.fill ?? st.stroke ?? '#FFE600') : st.stroke);
    if (stroke) entries.C = stroke;
    const fill = hexToRgb(st.fill);
    if (fill && subtype !== 'Highlight' && subtype !== 'FreeText') entries.IC = fill;
    const kind = geometryKind(record.type);
    if (kind === 'rect' && (subtype === 'Square' || subtype === 'Circle')) {
      const r = normRect(g.rect);
      entries.RD = [r[0] - box[0], box[3] - r[3], box[2] - r[2], r[1] - box[1]].map((v) => Math.max(0, v));
    }
    if (record.type === 'measureRadius') {
      const [c, e] = g.points;
      const rad = Math.hypot(e[0] - c[0], e[1] - c[1]);
      const r = [c[0] - rad, c[1] - rad, c[0] + rad, c[1] + rad];
      entries.Rect = unionRect(box, r);
      const b = entries.Rect;
      entries.RD = [r[0] - b[0], b[3] - r[3], b[2] - r[2], r[1] - b[1]].map((v) => Math.max(0, v));
    }
    if (subtype === 'Stamp') entries.Rect = normRect(g.rect);
    if (subtype === 'Text') {
      entries.Rect = normRect(g.rect);
      entries.Name = 'Comment';
      entries.Open = false;
    }
    if (TEXT_MARKUP_SUBTYPES.has(subtype)) {
      entries.QuadPoints = quadPoints(Array.isArray(g.lines) && g.lines.length ? g.lines : [g.rect]);
      if (subtype === 'Highlight') entries.Rect = normRect(g.rect);
    }
    if (subtype === 'Redact' && typeof st.overlayText === 'string' && st.overlayText) {
      entries.OverlayText = this.str(st.overlayText);
      const c = hexToRgb(st.color || '#FFFFFF');
      entries.DA = this.lib.PDFString.of(`/Helv 10 Tf ${c.map(num).join(' ')} rg`);
    }
    if (subtype === 'FreeText') {
      const c = hexToRgb(st.color || st.stroke || '#000000');
      entries.DA = this.lib.PDFString.of(`/Helv ${num(st.fontSize || 12)} Tf ${c.map(num).join(' ')} rg`);
      if (record.type === 'callout' || record.type === 'edittext') {
        // The box is the text's (a callout's leader, or new text longer than the old, lies outside it
        // within Rect).
        const r = normRect(g.rect);
        const b = unionRect(box, r);
        entries.Rect = b;
        entries.RD = [r[0] - b[0], b[3] - r[3], b[2] - r[2], r[1] - b[1]].map((v) => Math.max(0, v));
        if (record.type === 'callout') {
          entries.CL = calloutLeader(g).flat();
          entries.IT = 'FreeTextCallout';
          entries.LE = LE_NAMES[st.lineEnd] || 'None';
        }
      } else {
        entries.Rect = normRect(g.rect);
        entries.RD = [0, 0, 0, 0];
      }
    }
    if (subtype === 'Line') {
      entries.L = g.points.slice(0, 2).flat();
      entries.LE = [LE_NAMES[st.lineStart] || 'None', LE_NAMES[st.lineEnd && st.lineEnd !== 'none' ? st.lineEnd : (record.type === 'arrow' ? 'openArrow' : 'none')] || 'None'];
      if (record.type === 'measureLength') { entries.IT = 'LineDimension'; entries.Cap = true; }
    }
    if (st.cloud === true && (record.type === 'rect' || record.type === 'polygon')) entries.BE = { S: 'C', I: 1 };
    if (subtype === 'PolyLine' || subtype === 'Polygon') {
      entries.Vertices = g.points.flat();
      if (subtype === 'PolyLine') entries.LE = [LE_NAMES[st.lineStart] || 'None', LE_NAMES[st.lineEnd] || 'None'];
      if (record.type === 'cloud') { entries.BE = { S: 'C', I: 1 }; entries.IT = 'PolygonCloud'; }
      if (record.type === 'measureArea' || record.type === 'measurePerimeter') entries.IT = 'PolygonDimension';
      if (record.type === 'measurePolylength') entries.IT = 'PolyLineDimension';
    }
    if (subtype === 'Ink') {
      entries.InkList = record.type === 'measureCount' ? g.points.map((p) => [p[0], p[1]]) : g.paths.map((p) => p.flat());
    }
    const dict = this.ctx.obj(entries);
    dict.set(this.N(PRIVATE), this.str(own));
    if (record.measure || /^measure/.test(record.type)) {
      const m = this.measureDict(scale);
      if (m) dict.set(this.N('Measure'), m);
    }
    for (const k of keep) {
      if (k.value) dict.set(this.N(k.key), k.value);
    }
    return dict;
  }
}

function convertFactor(from, to) {
  const M = { in: 0.0254, ft: 0.3048, yd: 0.9144, mm: 0.001, cm: 0.01, m: 1, pt: 0.0254 / 72 };
  return M[from] / M[to];
}

function toRef(lib, r) {
  return r ? lib.PDFRef.of(r.objectNumber, r.generationNumber) : null;
}

const refKey = (r) => `${r.objectNumber} ${r.generationNumber}`;

// What a markup's annotation is made from. While it is what it was when the annotation was read or last
// written, the annotation keeps its object and its bytes. `own`: the record's private JSON (privateOf).
export function markupSignature(record, scale, own = privateOf(record)) {
  return `${own}\n${/^measure/.test(record.type) && scale ? JSON.stringify(scale) : ''}`;
}

// Notes in `origin` what each read markup's annotation was made from, as the engine holds the record.
export function signOrigin(origin, records, scaleFor) {
  for (const r of records) {
    const o = origin.get(r.id);
    if (o) o.sig = markupSignature(r, scaleFor ? scaleFor(r) : null);
  }
}

// Writes the model into a pdf-lib document loaded from the bytes that `origin` describes. Only what
// differs from the document is written: markups whose records are unchanged keep their annotations,
// and pages, the catalog and popups are changed only where their values change.
// `pictures(href)`, when given, answers a picture's decoded PNG ({ width, height, bitsPerComponent,
// rgbChannel, alphaChannel }) for the appearance of a placed picture.
// state: { markups, origin, pages: [{ label, rotate }], scales: [{ scale, viewports }], columns,
//          labelsEdited, rotations: bool, scaleFor(record), incremental: bool, pageOrder }
// `pageOrder`, when given, puts the pages in a new order first: for each new position, the index of the
// page in `doc`; everything else in `state` is in the new order.
// `incremental` leaves replaced appearance streams in place (the appended save keeps the original bytes
// anyway, and another annotation may share them).
// Returns where each markup now lives (`origin`) and the objects written, added or removed (`changes`).
export function writeDocument(lib, doc, state) {
  const w = new Writer(lib, doc);
  w.pictures = state.pictures || null;
  const { PDFDict } = lib;
  const ctx = doc.context;
  if (state.pageOrder) writePageOrder(w, doc, state.pageOrder);
  const pages = doc.getPages();
  const origin = state.origin || new Map();
  const live = new Set(state.markups.map((m) => m.id));
  const scaleOf = (m) => (state.scaleFor ? state.scaleFor(m) : null);

  // Every annotation object that belongs to a markup the engine read: its own, its popup, its replies.
  const owned = new Set();
  const primary = new Set();
  for (const o of origin.values()) {
    if (o.ref) { owned.add(refKey(o.ref)); primary.add(refKey(o.ref)); }
    if (o.popup) owned.add(refKey(o.popup));
    for (const r of o.replies || []) owned.add(refKey(r));
  }

  const perPage = pages.map(() => []);
  for (const m of state.markups) {
    if (Number.isInteger(m.page) && m.page >= 0 && m.page < pages.length) perPage[m.page].push(m);
  }

  const written = new Map();
  pages.forEach((page, i) => {
    const groups = [];
    for (const m of perPage[i]) {
      const o = origin.get(m.id);
      const oldRef = toRef(lib, o?.ref);
      const popup = toRef(lib, o?.popup);
      const replies = (o?.replies || []).map((r) => toRef(lib, r));
      const prev = oldRef ? ctx.lookup(oldRef) : null;
      const passive = !!o && !o.drawn;
      const own = privateOf(m);
      const sig = markupSignature(m, scaleOf(m), own);
      const unchanged = !!o && o.sig === sig && o.page === i && prev instanceof PDFDict;
      let ref = oldRef;
      if (unchanged) {
        // Left as it is.
      } else if (!passive && isDrawnType(m.type)) {
        const keep = [];
        if (prev instanceof PDFDict) {
          for (const k of ['Popup', 'StructParent', 'OC']) keep.push({ key: k, value: prev.get(w.N(k)) });
          if (!state.incremental) dropAppearance(w, prev);
        }
        const dict = w.annotation(m, page.ref, scaleOf(m), keep, own);
        if (prev instanceof PDFDict) w.assign(oldRef, dict);
        else ref = w.register(dict);
      } else if (prev instanceof PDFDict) {
        updatePassive(w, prev, oldRef, m, page.ref);
      } else {
        continue;  // nothing to write for a record that has no annotation and no drawing
      }
      const secondaries = [];
      let popupOf = o?.popup || null;
      if (!popup && m.type === 'note' && !unchanged) {
        // A new note gets the pop-up window that readers open to show its text.
        const r = normRect(m.geometry.rect);
        const p = w.register(ctx.obj({ Type: 'Annot', Subtype: 'Popup', Rect: [r[2] + 4, r[3] - 120, r[2] + 224, r[3]], Parent: ref, Open: false, F: 0 }));
        ctx.lookup(ref).set(w.N('Popup'), p);
        secondaries.push(p);
        popupOf = { objectNumber: p.objectNumber, generationNumber: p.generationNumber };
      }
      if (popup && ctx.lookup(popup) instanceof PDFDict) {
        const p = ctx.lookup(popup);
        if (!unchanged && p.get(w.N('Parent')) !== ref) {
          p.set(w.N('Parent'), ref);
          w.touch(popup);
        }
        secondaries.push(popup);
      }
      for (const r of replies) if (r && ctx.lookup(r) instanceof PDFDict) secondaries.push(r);
      groups.push({ ref, secondaries });
      written.set(m.id, {
        page: i,
        ref: { objectNumber: ref.objectNumber, generationNumber: ref.generationNumber },
        drawn: !passive && isDrawnType(m.type),
        popup: popupOf,
        replies: o?.replies || [],
        sig,
      });
    }
    writeAnnots(w, page, groups, owned, primary);
  });

  // Annotations of deleted markups go away with their popups and replies.
  for (const [id, o] of origin) {
    if (live.has(id)) continue;
    for (const r of [o.ref, o.popup, ...(o.replies || [])]) {
      if (!r) continue;
      const ref = toRef(lib, r);
      const d = ctx.lookup(ref);
      if (d === undefined) continue;
      if (d instanceof PDFDict && !state.incremental) dropAppearance(w, d);
      w.remove(ref);
    }
  }

  const rd = new Reader(lib, doc);
  writeScales(w, rd, pages, state.scales || []);
  writeColumns(w, rd, doc, state.columns);
  if (state.labelsEdited) writeLabels(w, doc, state.pages);
  // What feature modules write themselves (the outline, the links).
  if (state.writeOutline) state.writeOutline(w, doc);
  if (state.writeLinks) state.writeLinks(w, doc);
  if (state.writeForm) state.writeForm(w, doc);
  if (state.writeRevisions) state.writeRevisions(w, doc);
  if (state.writeSheetTitles) state.writeSheetTitles(w, doc);
  if (state.writeTextLayer) state.writeTextLayer(w, doc);
  if (state.rotations) {
    pages.forEach((page, i) => {
      const r = state.pages[i]?.rotate;
      if (!Number.isInteger(r)) return;
      const angle = ((r % 360) + 360) % 360;
      if (page.getRotation().angle === angle) return;
      page.setRotation(lib.degrees(angle));
      w.touch(page.ref);
    });
  }
  return { origin: written, changes: w.changes, pending: w.pending };
}

// Values a page takes from the nodes above it in the page tree when it has none of its own.
const INHERITED = ['Resources', 'MediaBox', 'CropBox', 'Rotate'];

// Puts the pages in the order `order` (for each new position, the page's index now): the page tree
// becomes one node holding every page in that order. A page that took a value from a node in between
// gets it as its own first, so it looks the same; nodes in between are dropped.
function writePageOrder(w, doc, order) {
  const { PDFDict, PDFRef, PDFArray } = w.lib;
  const pages = doc.getPages();
  const n = pages.length;
  if (order.length !== n || new Set(order).size !== n || !order.every((k) => Number.isInteger(k) && k >= 0 && k < n)) {
    throw new Error('The order of the sheets does not match the file\'s pages.');
  }
  if (order.every((k, i) => k === i)) return;
  const rootRef = doc.catalog.get(w.N('Pages'));
  const root = w.ctx.lookup(rootRef);
  if (!(rootRef instanceof PDFRef) || !(root instanceof PDFDict)) throw new Error('The file\'s page tree can\'t be reordered.');
  // The nodes in between, to drop once no page hangs from them.
  const between = new Set();
  const walk = (node) => {
    const kids = w.ctx.lookup(node.get(w.N('Kids')));
    if (!(kids instanceof PDFArray)) return;
    for (let k = 0; k < kids.size(); k++) {
      const ref = kids.get(k);
      const kid = w.ctx.lookup(ref);
      if (kid instanceof PDFDict && w.ctx.lookup(kid.get(w.N('Type')))?.toString() === '/Pages' && ref instanceof PDFRef) {
        between.add(ref);
        walk(kid);
      }
    }
  };
  walk(root);
  for (const page of pages) {
    let changed = false;
    for (const key of INHERITED) {
      if (page.node.get(w.N(key)) !== undefined) continue;
      const value = page.node.getInheritableAttribute(w.N(key));
      if (value === undefined) continue;
      page.node.set(w.N(key), value);
      changed = true;
    }
    if (page.node.get(w.N('Parent')) !== rootRef) {
      page.node.set(w.N('Parent'), rootRef);
      changed = true;
    }
    if (changed) w.touch(page.ref);
  }
  root.set(w.N('Kids'), w.ctx.obj(order.map((k) => pages[k].ref)));
  root.set(w.N('Count'), w.ctx.obj(n));
  w.touch(rootRef);
  for (const ref of between) w.remove(ref);
  // pdf-lib lists the pages from the tree again.
  doc.pageCache.invalidate();
}

// The metadata of an annotation the engine does not draw follow the record; keys that already say the
// same are left alone.
function updatePassive(w, d, ref, m, pageRef) {
  let changed = false;
  const setText = (key, text) => {
    if (textOf(w.lib, w.ctx.lookup(d.get(w.N(key)))) === text) return;
    d.set(w.N(key), w.str(text));
    changed = true;
  };
  setText('Contents', m.contents || '');
  setText('T', m.author || '');
  setText('Subj', m.subject || '');
  setText('NM', m.id);
  setText(PRIVATE, privateOf(m));
  if (d.get(w.N('P')) !== pageRef) {
    d.set(w.N('P'), pageRef);
    changed = true;
  }
  const f = w.ctx.lookup(d.get(w.N('F')));
  const flags = f && typeof f.asNumber === 'function' ? f.asNumber() : 0;
  const wanted = m.locked ? (flags | FLAG_LOCKED) : (flags & ~FLAG_LOCKED);
  if (wanted !== flags) {
    d.set(w.N('F'), w.ctx.obj(wanted));
    changed = true;
  }
  if (changed) w.touch(ref);
}

// The page's annotation array: entries of other kinds stay where they are, the markups' own entries
// take the places markups had, in the model's order, and new ones follow at the end. An array that
// comes out the same is not written.
function writeAnnots(w, page, groups, owned, primary) {
  const { PDFArray, PDFRef } = w.lib;
  const value = page.node.get(w.N('Annots'));
  const old = w.ctx.lookup(value);
  const before = old instanceof PDFArray ? old.asArray() : [];
  const wanted = new Set(groups.flatMap((g) => g.secondaries.map(refKey)));
  const inPlace = new Set(before.filter((e) => e instanceof PDFRef && wanted.has(refKey(e))).map(refKey));
  const out = [];
  let next = 0;
  const emit = (g) => {
    out.push(g.ref);
    for (const s of g.secondaries) if (!inPlace.has(refKey(s))) out.push(s);
  };
  for (const e of before) {
    const k = e instanceof PDFRef ? refKey(e) : null;
    if (!k || !owned.has(k)) out.push(e);
    else if (primary.has(k)) { if (next < groups.length) emit(groups[next++]); }
    else if (inPlace.has(k)) out.push(e);
  }
  while (next < groups.length) emit(groups[next++]);
  if (out.length === before.length && out.every((e, k) => e === before[k])) return;
  if (value instanceof PDFRef && old instanceof PDFArray) {
    w.assign(value, w.ctx.obj(out));
    return;
  }
  if (out.length) page.node.set(w.N('Annots'), w.ctx.obj(out));
  else page.node.delete(w.N('Annots'));
  w.touch(page.ref);
}

// Removes the appearance streams of an annotation that is about to be replaced.
function dropAppearance(w, dict) {
  const ap = w.ctx.lookup(dict.get(w.N('AP')));
  if (!(ap instanceof w.lib.PDFDict)) return;
  for (const k of ['N', 'R', 'D']) {
    const v = ap.get(w.N(k));
    if (v instanceof w.lib.PDFRef) w.ctx.delete(v);
  }
}

// The sheets' scales, on the pages whose viewports no longer say what the model holds.
function writeScales(w, rd, pages, scales) {
  const { PDFArray, PDFDict } = w.lib;
  pages.forEach((page, i) => {
    const s = scales[i] || { scale: null, viewports: [] };
    if (JSON.stringify(readScales(rd, page)) === JSON.stringify({ scale: s.scale || null, viewports: s.viewports || [] })) return;
    const old = w.ctx.lookup(page.node.get(w.N('VP')));
    const kept = [];
    if (old instanceof PDFArray) {
      for (let k = 0; k < old.size(); k++) {
        const v = w.ctx.lookup(old.get(k));
        // Viewports with a measure were read into the sheet's scales and are written again from them.
        if (v instanceof PDFDict && v.get(w.N('Measure'))) continue;
        kept.push(old.get(k));
      }
    }
    const box = page.getMediaBox();
    const entries = [];
    const add = (rect, scale, region) => {
      const d = w.ctx.obj({ Type: 'Viewport', BBox: rect, Name: w.str(scale.name || '') });
      d.set(w.N('Measure'), w.measureDict(scale));
      d.set(w.N(PRIVATE_SCALE), w.str(JSON.stringify({ scale, region })));
      entries.push(d);
    };
    if (s.scale) add([box.x, box.y, box.x + box.width, box.y + box.height], s.scale, false);
    for (const v of s.viewports || []) add(v.rect, v.scale, true);
    const all = [...kept, ...entries];
    if (all.length) page.node.set(w.N('VP'), w.ctx.obj(all));
    else page.node.delete(w.N('VP'));
    w.touch(page.ref);
  });
}

// The document's custom columns, in the catalog, when they differ from what it holds.
function writeColumns(w, rd, doc, columns) {
  const text = Array.isArray(columns) && columns.length ? JSON.stringify(columns) : null;
  const now = doc.catalog.get(w.N(PRIVATE_COLUMNS)) === undefined ? null : rd.text(doc.catalog, PRIVATE_COLUMNS);
  if (text === now) return;
  if (text) doc.catalog.set(w.N(PRIVATE_COLUMNS), w.str(text));
  else doc.catalog.delete(w.N(PRIVATE_COLUMNS));
  w.touch(w.ctx.trailerInfo.Root);
}

// The page labels, into the catalog's number tree object when it has its own, else into the catalog.
function writeLabels(w, doc, pageRecords) {
  const nums = [];
  pageRecords.forEach((p, i) => {
    nums.push(i);
    nums.push(w.ctx.obj({ P: w.str(typeof p.label === 'string' && p.label ? p.label : String(i + 1)) }));
  });
  const tree = w.ctx.obj({ Nums: nums });
  const value = doc.catalog.get(w.N('PageLabels'));
  if (value instanceof w.lib.PDFRef && w.ctx.lookup(value) instanceof w.lib.PDFDict) {
    w.assign(value, tree);
    return;
  }
  doc.catalog.set(w.N('PageLabels'), tree);
  w.touch(w.ctx.trailerInfo.Root);
}

// The appearance stream a save writes for `record` (the one the window draws), added to `doc`: its ref,
// with a box in the page's space.
export function recordAppearance(lib, doc, record) {
  return new Writer(lib, doc).appearance(record).ref;
}

// Taking letter shapes out of the font programs embedded in a file, once redaction has removed every
// use of them: HarfBuzz's subsetter (built to WebAssembly) writes the font again with the glyphs that
// stay, keeping every glyph's number, so the codes in content streams and the CID-to-glyph maps stay
// valid.
import { parseContent, binaryOf } from './contentStream.mjs';

const RETAIN_GIDS = 0x2;
const PASSTHROUGH_UNRECOGNIZED = 0x20;
const NOTDEF_OUTLINE = 0x40;
const GLYPH_NAMES = 0x80;
const NO_PRUNE_UNICODE_RANGES = 0x100;
const SET_DROP_TABLE = 3;

const tag = (s) => ((s.charCodeAt(0) << 24) | (s.charCodeAt(1) << 16) | (s.charCodeAt(2) << 8) | s.charCodeAt(3)) >>> 0;

// The subsetter over the module's exports (an instance of hb-subset.wasm).
export function subsetterOf(exports) {
  if (typeof exports._initialize === 'function') exports._initialize();
  // Answers the font `bytes` (an sfnt: TrueType, or OpenType with CFF outlines) written again with only
  // the glyphs `keep` (glyph numbers) and those they are built of; every other glyph stays in its place,
  // empty. Null when the subsetter cannot read the font. After a fault inside the subsetter (its memory
  // used up, say) it is `broken` and answers null: its state can't be trusted.
  const subset = (bytes, keep) => {
    if (subset.broken) return null;
    try {
      return subsetOnce(bytes, keep);
    } catch {
      subset.broken = true;
      return null;
    }
  };
  subset.broken = false;
  return subset;

  function subsetOnce(bytes, keep) {
    const x = exports;
    const at = x.malloc(bytes.byteLength);
    if (!at) return null;
    new Uint8Array(x.memory.buffer).set(bytes, at);
    const blob = x.hb_blob_create(at, bytes.byteLength, 2 /* writable */, 0, 0);
    const face = x.hb_face_create(blob, 0);
    x.hb_blob_destroy(blob);
    const input = x.hb_subset_input_create_or_fail();
    let result = null;
    try {
      if (!input) return null;
      x.hb_subset_input_set_flags(input, RETAIN_GIDS | PASSTHROUGH_UNRECOGNIZED | NOTDEF_OUTLINE | GLYPH_NAMES | NO_PRUNE_UNICODE_RANGES);
      const glyphs = x.hb_subset_input_glyph_set(input);
      for (const g of keep) x.hb_set_add(glyphs, g);
      // The character map keeps the letters of the glyphs kept. The layout tables go, so that no
      // substitution keeps a removed glyph (a file's text is laid out already).
      const drop = x.hb_subset_input_set(input, SET_DROP_TABLE);
      for (const t of ['GSUB', 'GPOS', 'GDEF', 'morx', 'mort', 'kerx', 'kern', 'JSTF', 'BASE']) x.hb_set_add(drop, tag(t));
      const out = x.hb_subset_or_fail(face, input);
      if (!out) return null;
      const outBlob = x.hb_face_reference_blob(out);
      const length = x.hb_blob_get_length(outBlob);
      const data = x.hb_blob_get_data(outBlob, 0);
      if (length > 0 && data) result = new Uint8Array(x.memory.buffer, data, length).slice();
      x.hb_blob_destroy(outBlob);
      x.hb_face_destroy(out);
      return result;
    } finally {
      if (input) x.hb_subset_input_destroy(input);
      x.hb_face_destroy(face);
      x.free(at);
    }
  }
}

// --- Which glyphs the file still uses -------------------------------------------------------------------

const MAX_DEPTH = 32;

// The codes that fonts of `pdf` still show, by font dictionary: { uses: Map(dict → Set of code strings),
// unknown: Set of font dictionaries some use of which could not be read (a stream whose filters can't be
// undone here, drawings nested too deep, or the form fields' fonts, which can draw any letter later) }.
// Every sheet, nested drawing, comment appearance, pattern and Type 3 glyph is looked at; a content
// stream is read only when its resources hold a font that `relevant(dict)` asks about. The nested
// drawings and patterns a stream's resources hold are all looked at, drawn or not (what they show can
// only keep more glyphs).
export function fontUses(lib, pdf, decode, relevant = () => true) {
  const N = lib.PDFName.of;
  const ctx = pdf.context;
  const uses = new Map();
  const unknown = new Set();
  const done = new Map();  // stream (or a sheet's contents) → the resources it was looked at with
  const deref = (v) => (v instanceof lib.PDFRef ? ctx.lookup(v) : v);
  const group = (res, kind) => {
    const g = res instanceof lib.PDFDict ? deref(res.get(N(kind))) : null;
    return g instanceof lib.PDFDict ? g : null;
  };
  const fontsOf = (res) => {
    const fonts = group(res, 'Font');
    const out = [];
    if (fonts) for (const [, v] of fonts.entries()) { const d = deref(v); if (d instanceof lib.PDFDict) out.push(d); }
    return out;
  };
  const isStream = (o) => o && o.dict instanceof lib.PDFDict && !(o instanceof lib.PDFDict);
  const once = (key, res) => {
    const seen = done.get(key) || new Set();
    if (seen.has(res)) return false;
    seen.add(res);
    done.set(key, seen);
    return true;
  };

  // What `streams` (one stream, or a sheet's parts: one content stream cut in pieces) draw with `res`.
  const look = (key, streams, res, depth) => {
    if (!once(key, res)) return;
    const fonts = fontsOf(res);
    if (depth > MAX_DEPTH) { fonts.forEach((d) => unknown.add(d)); return; }
    if (fonts.some(relevant)) {
      const parts = [];
      for (const s of streams) {
        const bytes = decode(s);
        if (!bytes) { fonts.forEach((d) => unknown.add(d)); break; }
        parts.push(binaryOf(bytes));
      }
      if (parts.length === streams.length) readText(parts.join('\n'), res);
    }
    for (const font of fonts) {
      if (font.lookup(N('Subtype'))?.asString?.() !== '/Type3') continue;
      const procs = deref(font.get(N('CharProcs')));
      const own = deref(font.get(N('Resources'))) || res;
      if (procs instanceof lib.PDFDict) for (const [, v] of procs.entries()) { const p = deref(v); if (isStream(p)) look(p, [p], own, depth + 1); }
    }
    // Nested drawings, and tiling patterns, which draw with content of their own.
    for (const kind of ['XObject', 'Pattern']) {
      const g = group(res, kind);
      if (!g) continue;
      for (const [, v] of g.entries()) {
        const o = deref(v);
        if (!isStream(o)) continue;
        if (kind === 'XObject' && o.dict.lookup(N('Subtype'))?.asString?.() !== '/Form') continue;
        look(o, [o], deref(o.dict.get(N('Resources'))) || res, depth + 1);
      }
    }
  };
  const readText = (text, res) => {
    const fonts = group(res, 'Font');
    let font = null;
    const stack = [];
    const show = (s) => {
      if (font && s?.t === 'str') uses.get(font).add(s.v);
    };
    for (const op of parseContent(text)) {
      const a = op.args;
      switch (op.op) {
        case 'q': stack.push(font); break;
        case 'Q': if (stack.length) font = stack.pop(); break;
        case 'Tf': {
          const d = a[0]?.t === 'name' && fonts ? deref(fonts.get(N(a[0].v))) : null;
          font = d instanceof lib.PDFDict ? d : null;
          if (font && !uses.has(font)) uses.set(font, new Set());
          break;
        }
        case 'Tj': case '\'': show(a[0]); break;
        case '"': show(a[2]); break;
        case 'TJ': if (a[0]?.t === 'arr') a[0].v.forEach(show); break;
        default: break;
      }
    }
  };
  const appearance = (ap, depth) => {
    const a = deref(ap);
    if (isStream(a)) look(a, [a], deref(a.dict.get(N('Resources'))), depth);
    else if (a instanceof lib.PDFDict && depth < MAX_DEPTH) for (const [, v] of a.entries()) appearance(v, depth + 1);
  };

  for (const page of pdf.getPages()) {
    const res = page.node.Resources();
    const c = deref(page.node.get(N('Contents')));
    const parts = c instanceof lib.PDFArray ? c.asArray().map(deref).filter(isStream) : isStream(c) ? [c] : [];
    look(c || page.node, parts, res, 0);
    const annots = deref(page.node.get(N('Annots')));
    if (annots instanceof lib.PDFArray) {
      for (const v of annots.asArray()) {
        const annot = deref(v);
        const ap = annot instanceof lib.PDFDict ? deref(annot.get(N('AP'))) : null;
        if (ap instanceof lib.PDFDict) for (const [, s] of ap.entries()) appearance(s, 1);
      }
    }
  }
  const acro = deref(pdf.catalog.get(N('AcroForm')));
  if (acro instanceof lib.PDFDict) fontsOf(deref(acro.get(N('DR')))).forEach((d) => unknown.add(d));
  return { uses, unknown };
}

// --- The fonts whose programs can be subset ---------------------------------------------------------------

// A font's name as the file gives it, in plain letters (it is shown to the user).
const baseName = (lib, dict) => {
  const name = (dict.lookup(lib.PDFName.of('BaseFont'))?.asString?.() || '').slice(1).replace(/[^\x21-\x7e]/g, '?').slice(0, 64);
  return name || 'without a name';
};

// How a font dictionary's codes name glyphs of its program: { program (the stream's reference), kind
// ('TrueType': a FontFile2 program; 'OpenType': a FontFile3 one), cff (its outlines are CFF), simple (a
// one-byte font: gids(s, font) also takes fontkit's reading of the program), name, gids(code string) →
// glyph numbers }, or { kept: why, name } when its letter shapes can't be taken out here, or null when
// no program is embedded.
export function programOf(lib, pdf, dict, decode) {
  const N = lib.PDFName.of;
  const ctx = pdf.context;
  const subtype = dict.lookup(N('Subtype'))?.asString?.();
  const name = baseName(lib, dict);
  let holder = dict;
  if (subtype === '/Type0') {
    const desc = dict.lookup(N('DescendantFonts'));
    holder = desc instanceof lib.PDFArray ? desc.lookup(0) : null;
    if (!(holder instanceof lib.PDFDict)) return null;
  }
  const fd = holder.lookup(N('FontDescriptor'));
  if (!(fd instanceof lib.PDFDict)) return null;
  const file2 = fd.get(N('FontFile2'));
  const file3 = fd.get(N('FontFile3'));
  if (fd.get(N('FontFile'))) return { kept: 'a Type 1 font', name };
  if (!file2 && !file3) return null;
  if (subtype !== '/Type0') {
    if (subtype === '/TrueType' && file2 instanceof lib.PDFRef && winAnsi(lib, dict, fd)) {
      return { program: file2, kind: 'TrueType', simple: true, name, gids: winAnsiGlyphs };
    }
    return { kept: file2 ? 'a TrueType font with one-byte codes in its own encoding' : 'a compact (CFF) font with one-byte codes', name };
  }
  const encoding = dict.lookup(N('Encoding'))?.asString?.();
  if (encoding !== '/Identity-H' && encoding !== '/Identity-V') return { kept: 'a font with its own character map', name };
  const cidType = holder.lookup(N('Subtype'))?.asString?.();
  const ref = file2 || file3;
  if (!(ref instanceof lib.PDFRef)) return { kept: 'a font whose program can\u2019t be read', name };
  const sub = ctx.lookup(ref)?.dict?.lookup(N('Subtype'))?.asString?.();
  const cids = (s) => {
    const out = [];
    for (let k = 0; k + 1 < s.length; k += 2) out.push((s.charCodeAt(k) << 8) | s.charCodeAt(k + 1));
    return out;
  };
  // TrueType outlines, in a TrueType program or an OpenType one.
  if (cidType === '/CIDFontType2' && (file2 || sub === '/OpenType')) {
    const map = holder.lookup(N('CIDToGIDMap'));
    let table = null;
    if (map && !(map instanceof lib.PDFName && map.asString() === '/Identity')) {
      table = map.dict ? decode(map) : null;
      if (!table) return { kept: 'a font whose glyph map can\u2019t be read', name };
    }
    const gid = table ? (cid) => (2 * cid + 1 < table.length ? (table[2 * cid] << 8) | table[2 * cid + 1] : 0) : (cid) => cid;
    return { program: ref, kind: file2 ? 'TrueType' : 'OpenType', name, gids: (s) => cids(s).map(gid) };
  }
  if (file3 && cidType === '/CIDFontType0' && (sub === '/OpenType' || sub === undefined)) {
    // Its CFF outlines name glyphs by CID only when the font is CID-keyed; the caller checks that, and
    // that a program without a kind (as pdf-lib writes OpenType) is one.
    return { program: ref, kind: 'OpenType', cff: true, name, gids: cids };
  }
  return { kept: file3 ? 'a compact (CFF) font without an OpenType wrapper' : 'a font of a kind not subset here', name };
}

// Whether a simple font's codes are WinAnsi's letters, as a nonsymbolic font that names that encoding
// (without differences) has them.
function winAnsi(lib, dict, fd) {
  const N = lib.PDFName.of;
  const flags = fd.lookup(N('Flags'))?.asNumber?.() ?? 0;
  if (flags & 4) return false;  // symbolic: its codes name glyphs through the font's own map
  const enc = dict.lookup(N('Encoding'));
  if (enc instanceof lib.PDFName) return enc.asString() === '/WinAnsiEncoding';
  return enc instanceof lib.PDFDict && !enc.has(N('Differences')) && enc.lookup(N('BaseEncoding'))?.asString?.() === '/WinAnsiEncoding';
}

const WIN_ANSI = new TextDecoder('windows-1252');
// The glyphs a WinAnsi code string may draw in `font` (fontkit's reading of the program, through its
// Unicode map). A code's letter is read as Windows' code page; a viewer that goes through the letter's
// name may also take the plain space and hyphen (codes 0xA0 and 0xAD) and, for codes WinAnsi leaves
// unused, the bullet, so those are counted too: a glyph any of them draws stays. Null when a code's own
// letter has no glyph in the map (a viewer may then find one another way, which must stay).
// `ownLetterOnly`: only the code's own letter's glyph, where it has one.
function winAnsiGlyphs(s, font, ownLetterOnly = false) {
  const out = [];
  for (let k = 0; k < s.length; k++) {
    const code = s.charCodeAt(k) & 0xff;
    const letters = [WIN_ANSI.decode(new Uint8Array([code])).codePointAt(0)];
    if (!ownLetterOnly) {
      if (code === 0xa0) letters.push(0x20);
      if (code === 0xad) letters.push(0x2d);
      if (code === 0x7f || (code >= 0x80 && code <= 0x9f && letters[0] < 0x100)) letters.push(0x2022);
    }
    for (const [n, u] of letters.entries()) {
      const gid = font.glyphForCodePoint(u)?.id;
      if (gid) out.push(gid);
      else if (n === 0 && !ownLetterOnly) return null;
    }
  }
  return out;
}

// --- Writing the programs again ------------------------------------------------------------------------

// Takes out of the embedded font programs of `pdf` the glyphs that only removed text used. `touched`: the
// fonts whose text redaction cut ({ dict, removed: Set of codes }); tools: { subset, fontkit }
// (libs.fontTools()); decode(stream) → its bytes or null. A program several fonts or sheets share keeps
// every glyph any of them still shows. Answers { subset: [font names], glyphs (taken out), kept: [{ name,
// why }] } (fonts whose removed letters' shapes stay).
export function subsetRedactedFonts(lib, pdf, touched, tools, decode) {
  const ctx = pdf.context;
  const result = { subset: [], glyphs: 0, kept: [] };
  const programs = new Map();  // program's reference tag → { ref, kind, names, removed: Set of gids, keep, blocked }
  // The programs' bytes and fontkit's reading of them (null when it can't read them), by reference tag.
  const bytesOf = new Map();
  const programBytes = (ref) => {
    if (!bytesOf.has(ref.tag)) { const st = ctx.lookup(ref); bytesOf.set(ref.tag, st ? decode(st) : null); }
    return bytesOf.get(ref.tag);
  };
  const readOf = new Map();
  const read = (ref) => {
    if (!readOf.has(ref.tag)) {
      let font = null;
      try { font = programBytes(ref) ? tools.fontkit.create(programBytes(ref)) : null; } catch { font = null; }
      readOf.set(ref.tag, font);
    }
    return readOf.get(ref.tag);
  };
  // The glyphs a code string of a font draws; null when they can't be known.
  const glyphsOf = (info, s, ownLetterOnly = false) => {
    if (!info.simple) return info.gids(s);
    const font = read(info.program);
    try {
      // fontkit reads a table when it is first asked for, so a broken one shows here.
      const unicode = font?.cmap?.tables?.some?.((t) => t.platformID === 3 && t.encodingID === 1);
      return unicode ? info.gids(s, font, ownLetterOnly) : null;
    } catch {
      return null;
    }
  };
  const keptNames = new Set();
  for (const f of touched) {
    if (!(f.dict instanceof lib.PDFDict) || !f.removed.size) continue;
    const info = programOf(lib, pdf, f.dict, decode);
    if (!info) continue;
    if (info.kept) {
      if (!keptNames.has(info.name)) result.kept.push({ name: info.name, why: info.kept });
      keptNames.add(info.name);
      continue;
    }
    const key = info.program.tag;
    if (!programs.has(key)) programs.set(key, { ref: info.program, kind: info.kind, cff: !!info.cff, names: new Set(), removed: new Set(), keep: new Set([0]), blocked: null });
    const p = programs.get(key);
    p.names.add(info.name);
    for (const code of f.removed) {
      const s = f.bytes === 2 ? String.fromCharCode(code >> 8, code & 0xff) : String.fromCharCode(code);
      // Only a code's own letter counts as removed, not the others a viewer might take for it.
      const gids = glyphsOf(info, s, true);
      if (!gids) { p.blocked = 'a TrueType font with one-byte codes its Unicode map does not cover'; break; }
      for (const g of gids) p.removed.add(g);
    }
  }
  if (!programs.size) return result;

  const tags = new Set(programs.keys());
  const { uses, unknown } = fontUses(lib, pdf, decode, (dict) => tags.has(fontFileOf(lib, dict)));
  for (const dict of new Set([...uses.keys(), ...unknown])) {
    const info = programOf(lib, pdf, dict, decode);
    const p = info?.program ? programs.get(info.program.tag) : null;
    if (!p) {
      // A font of a kind not subset here that shares a program with one that is.
      for (const q of programs.values()) if (!q.blocked && fontFileOf(lib, dict) === q.ref.tag) q.blocked = info?.kept || 'a font shared with another kind of font';
      continue;
    }
    if (unknown.has(dict)) { p.blocked = 'a font the form fields can draw with'; continue; }
    for (const s of uses.get(dict) || []) {
      const gids = glyphsOf(info, s);
      if (!gids) { p.blocked = 'a TrueType font with one-byte codes its Unicode map does not cover'; break; }
      for (const g of gids) p.keep.add(g);
    }
  }

  for (const p of programs.values()) {
    const names = [...p.names].sort();
    const keep = (why) => names.forEach((name) => result.kept.push({ name, why }));
    if (p.blocked) { keep(p.blocked); continue; }
    const gone = [...p.removed].filter((g) => !p.keep.has(g));
    if (!gone.length) continue;  // every removed letter still shows elsewhere
    const stream = ctx.lookup(p.ref);
    const bytes = programBytes(p.ref);
    if (!bytes) { keep('a font whose program can\u2019t be read'); continue; }
    if (p.cff) {
      if (binaryOf(bytes.subarray(0, 4)) !== 'OTTO') { keep('a compact (CFF) font without an OpenType wrapper'); continue; }
      let cidKeyed = true;
      try { cidKeyed = !!read(p.ref)['CFF ']?.isCIDFont; } catch { cidKeyed = true; }
      if (cidKeyed) { keep('a CID-keyed compact (CFF) font'); continue; }
    }
    const out = tools.subset(bytes, p.keep);
    if (!out) { keep('a font the subsetter could not read'); continue; }
    const dict = {};
    for (const [k, v] of stream.dict.entries()) {
      if (!['/Length', '/Filter', '/DecodeParms', '/Length1', '/Length2', '/Length3'].includes(k.asString())) dict[k.asString().slice(1)] = v;
    }
    if (p.kind === 'TrueType') dict.Length1 = out.length;
    ctx.assign(p.ref, ctx.flateStream(out, dict));
    result.subset.push(...names);
    result.glyphs += gone.length;
  }
  result.subset = [...new Set(result.subset)].sort();
  result.kept.sort((a, b) => a.name.localeCompare(b.name));
  return result;
}

// The tag of the reference to the font program of a font dictionary (its own or its descendant's), or null.
function fontFileOf(lib, dict) {
  const N = lib.PDFName.of;
  let holder = dict;
  const desc = dict.lookup(N('DescendantFonts'));
  if (desc instanceof lib.PDFArray) holder = desc.lookup(0);
  const fd = holder instanceof lib.PDFDict ? holder.lookup(N('FontDescriptor')) : null;
  if (!(fd instanceof lib.PDFDict)) return null;
  const ref = fd.get(N('FontFile2')) || fd.get(N('FontFile3')) || fd.get(N('FontFile'));
  return ref instanceof lib.PDFRef ? ref.tag : null;
}

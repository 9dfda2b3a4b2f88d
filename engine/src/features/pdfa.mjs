// Archive copies (PDF/A-2b, or PDF/A-3b with the attached files kept): a run makes the copy from the
// document as a save would write it now, keeps it and answers a report of what it changed; a write
// PUTs what was kept to a file the shell registered (its safe replace). The open document is never
// changed.
//
// The copy: markups drawn into the sheets (flatten.mjs), hidden annotations and pop-ups dropped, notes
// given an icon appearance, scripts and actions removed, links other than web addresses and places in
// the document dropped, attachments dropped (part 2) or kept as associated files (part 3), fonts that
// are not embedded embedded from metric-compatible faces (the Liberation Sans pdf.js carries for
// Helvetica and Arial, URW's base 35 for Times, Courier, Symbol and ZapfDingbats) with the file's own
// widths, an sRGB output intent and archive metadata agreeing with the document information. What it
// can't make conform (an encrypted file, any other font that is not embedded, a form field with no
// appearance) gives a report with "refused" and the reason, and nothing is kept.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { flattenAnnotations } from '../pdf/flatten.mjs';

const PDFA_FLAG_HIDDEN = 2;
const PDFA_FLAG_PRINT = 4;
const PDFA_FLAG_NO_VIEW = 32;
// Annotations an archive copy can't hold: their content plays or runs.
const PDFA_FORBIDDEN_ANNOTATIONS = new Set(['Sound', 'Movie', 'Screen', '3D', 'RichMedia', 'TrapNet', 'Projection']);

export class PdfAStopped extends Error {
  constructor() { super('The PDF/A copy was stopped.'); }
}

// ---------------------------------------------------------------------------------------------------
// The sRGB colour profile (ICC version 2, display class, matrix and tone curves): the IEC 61966-2.1
// primaries adapted to D50 and the sRGB transfer curve sampled at 1024 points.

function srgbTransfer(v) {
  return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
}

export function srgbProfile() {
  const tags = [];
  const text = (s) => { const b = new Uint8Array(8 + s.length + 1); b.set([0x74, 0x65, 0x78, 0x74]); for (let i = 0; i < s.length; i += 1) b[8 + i] = s.charCodeAt(i); return b; };
  const desc = (s) => {
    // textDescriptionType: ASCII, then empty Unicode and ScriptCode parts.
    const b = new Uint8Array(12 + s.length + 1 + 8 + 3 + 67);
    const v = new DataView(b.buffer);
    b.set([0x64, 0x65, 0x73, 0x63]);
    v.setUint32(8, s.length + 1);
    for (let i = 0; i < s.length; i += 1) b[12 + i] = s.charCodeAt(i);
    return b;
  };
  const xyz = (x, y, z) => {
    const b = new Uint8Array(20);
    const v = new DataView(b.buffer);
    b.set([0x58, 0x59, 0x5a, 0x20]);
    [x, y, z].forEach((n, i) => v.setInt32(8 + 4 * i, Math.round(n * 65536)));
    return b;
  };
  const curve = (() => {
    const n = 1024;
    const b = new Uint8Array(12 + 2 * n);
    const v = new DataView(b.buffer);
    b.set([0x63, 0x75, 0x72, 0x76]);
    v.setUint32(8, n);
    for (let i = 0; i < n; i += 1) v.setUint16(12 + 2 * i, Math.round(srgbTransfer(i / (n - 1)) * 65535));
    return b;
  })();
  tags.push(['desc', desc('sRGB IEC61966-2.1')], ['cprt', text('No copyright, use freely')], ['wtpt', xyz(0.9642, 1, 0.8249)],
    ['rXYZ', xyz(0.4360, 0.2225, 0.0139)], ['gXYZ', xyz(0.3851, 0.7169, 0.0971)], ['bXYZ', xyz(0.1431, 0.0606, 0.7141)],
    ['rTRC', curve], ['gTRC', curve], ['bTRC', curve]);
  const tableSize = 4 + 12 * tags.length;
  let offset = 128 + tableSize;
  const placed = new Map();
  const entries = tags.map(([sig, data]) => {
    if (!placed.has(data)) { placed.set(data, offset); offset += data.length + ((4 - (data.length % 4)) % 4); }
    return [sig, placed.get(data), data.length];
  });
  const out = new Uint8Array(offset);
  const v = new DataView(out.buffer);
  const ascii = (at, s) => { for (let i = 0; i < s.length; i += 1) out[at + i] = s.charCodeAt(i); };
  v.setUint32(0, offset);
  v.setUint32(8, 0x02100000);
  ascii(12, 'mntr'); ascii(16, 'RGB '); ascii(20, 'XYZ ');
  [2026, 1, 1, 0, 0, 0].forEach((n, i) => v.setUint16(24 + 2 * i, n));
  ascii(36, 'acsp');
  [0.9642, 1, 0.8249].forEach((n, i) => v.setInt32(68 + 4 * i, Math.round(n * 65536)));
  v.setUint32(128, tags.length);
  entries.forEach(([sig, at, length], i) => { ascii(132 + 12 * i, sig); v.setUint32(136 + 12 * i, at); v.setUint32(140 + 12 * i, length); });
  for (const [data, at] of placed) out.set(data, at);
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Fonts.

// The substitute for a font that is not embedded, by its name: { family, face, file, kind, std }, or
// null when there is none. `std` names the standard font whose metrics fill in missing widths.
export function pdfaSubstitute(baseFont) {
  const raw = String(baseFont || '').replace(/^[A-Z]{6}\+/, '');
  const name = raw.toLowerCase().replace(/[\s_]/g, '');
  const bold = /bold|black|heavy/.test(name);
  const italic = /italic|oblique/.test(name);
  const family = name.replace(/[-,].*$/, '').replace(/(mt|ps|psmt)$/, '');
  const style = bold && italic ? 3 : bold ? 1 : italic ? 2 : 0;
  const sans = ['helvetica', 'arial'];
  const serif = ['times', 'timesroman', 'timesnewroman'];
  const mono = ['courier', 'couriernew'];
  if (sans.includes(family)) {
    return { face: `LiberationSans-${['Regular', 'Bold', 'Italic', 'BoldItalic'][style]}`, kind: 'ttf',
      std: ['Helvetica', 'Helvetica-Bold', 'Helvetica-Oblique', 'Helvetica-BoldOblique'][style] };
  }
  if (serif.includes(family)) {
    return { face: `NimbusRoman-${['Regular', 'Bold', 'Italic', 'BoldItalic'][style]}`, kind: 'otf',
      std: ['Times-Roman', 'Times-Bold', 'Times-Italic', 'Times-BoldItalic'][style] };
  }
  if (mono.includes(family)) {
    return { face: `NimbusMonoPS-${['Regular', 'Bold', 'Italic', 'BoldItalic'][style]}`, kind: 'otf',
      std: ['Courier', 'Courier-Bold', 'Courier-Oblique', 'Courier-BoldOblique'][style] };
  }
  if (family === 'symbol') return { face: 'StandardSymbolsPS', kind: 'otf', std: 'Symbol', symbolic: true };
  if (family === 'zapfdingbats') return { face: 'D050000L', kind: 'otf', std: 'ZapfDingbats', symbolic: true };
  return null;
}

// The bytes of a substitute face: Liberation Sans from pdf.js's standard fonts, URW's faces from the
// fonts copied beside the engine (in Node, from the system's fonts).
async function pdfaFaceBytes(sub) {
  if (libs.inNode) {
    const fs = await import('node:fs/promises');
    const path = sub.kind === 'ttf'
      ? new URL(`../../node_modules/pdfjs-dist/standard_fonts/${sub.face}.ttf`, import.meta.url)
      : `/usr/share/fonts/opentype/urw-base35/${sub.face}.otf`;
    return new Uint8Array(await fs.readFile(path));
  }
  const url = sub.kind === 'ttf'
    ? new URL(`../../vendor/pdfjs/standard_fonts/${sub.face}.ttf`, import.meta.url)
    : new URL(`../../vendor/fonts/urw/${sub.face}.otf`, import.meta.url);
  const response = await fetch(url.href);
  if (!response.ok) throw new Error(`The font ${sub.face} could not be read (status ${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// The CFF table of an OpenType font, or null.
export function cffTable(bytes) {
  const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 12) return null;
  const count = v.getUint16(4);
  for (let i = 0; i < count; i += 1) {
    const at = 12 + 16 * i;
    if (at + 16 > bytes.length) return null;
    const tag = String.fromCharCode(...bytes.subarray(at, at + 4));
    if (tag !== 'CFF ') continue;
    const offset = v.getUint32(at + 8);
    const length = v.getUint32(at + 12);
    if (offset + length > bytes.length) return null;
    return bytes.slice(offset, offset + length);
  }
  return null;
}

function pdfaIsEmbedded(lib, ctx, descriptor) {
  if (!(descriptor instanceof lib.PDFDict)) return false;
  return ['FontFile', 'FontFile2', 'FontFile3'].some((k) => ctx.lookup(descriptor.get(lib.PDFName.of(k))));
}

// Every font of the document: { ref, dict, name, embedded, simple }.
function pdfaFonts(lib, doc) {
  const ctx = doc.context;
  const out = [];
  for (const [ref, obj] of ctx.enumerateIndirectObjects()) {
    if (!(obj instanceof lib.PDFDict)) continue;
    if (ctx.lookup(obj.get(lib.PDFName.of('Type'))) !== lib.PDFName.of('Font')) continue;
    const subtype = ctx.lookup(obj.get(lib.PDFName.of('Subtype')));
    const kind = subtype instanceof lib.PDFName ? subtype.decodeText() : '';
    if (kind === 'CIDFontType0' || kind === 'CIDFontType2') continue;  // read through their Type0 font
    const base = ctx.lookup(obj.get(lib.PDFName.of('BaseFont')));
    const name = base instanceof lib.PDFName ? base.decodeText() : '(unnamed)';
    let embedded = kind === 'Type3';
    if (kind === 'Type0') {
      const descendants = ctx.lookup(obj.get(lib.PDFName.of('DescendantFonts')));
      const first = descendants instanceof lib.PDFArray ? ctx.lookup(descendants.get(0)) : null;
      embedded = first instanceof lib.PDFDict && pdfaIsEmbedded(lib, ctx, ctx.lookup(first.get(lib.PDFName.of('FontDescriptor'))));
    } else if (!embedded) {
      embedded = pdfaIsEmbedded(lib, ctx, ctx.lookup(obj.get(lib.PDFName.of('FontDescriptor'))));
    }
    out.push({ ref, dict: obj, name, embedded, simple: kind === 'Type1' || kind === 'TrueType' || kind === 'MMType1' });
  }
  return out;
}

// Widths from the standard font's metrics for the codes of the font's encoding (WinAnsi, or the
// font's own for Symbol and ZapfDingbats).
function pdfaStandardWidths(lib, std) {
  const embedder = lib.StandardFontEmbedder.for(std);
  const widths = new Array(256).fill(0);
  for (const [code, name] of Object.values(embedder.encoding.unicodeMappings)) {
    if (code >= 0 && code < 256) widths[code] = embedder.font.getWidthOfGlyph(name) || 0;
  }
  widths[32] ||= embedder.font.getWidthOfGlyph('space') || 250;
  return { embedder, first: 32, widths: widths.slice(32) };
}

async function pdfaEmbedFont(lib, doc, font, sub, faces) {
  const ctx = doc.context;
  const N = (s) => lib.PDFName.of(s);
  if (!faces.has(sub.face)) faces.set(sub.face, await pdfaFaceBytes(sub));
  const bytes = faces.get(sub.face);
  const dict = font.dict;
  const metrics = lib.StandardFontEmbedder.for(sub.std);
  if (!ctx.lookup(dict.get(N('Widths')))) {
    const { first, widths } = pdfaStandardWidths(lib, sub.std);
    dict.set(N('FirstChar'), ctx.obj(first));
    dict.set(N('LastChar'), ctx.obj(first + widths.length - 1));
    dict.set(N('Widths'), ctx.obj(widths));
  }
  let descriptor = ctx.lookup(dict.get(N('FontDescriptor')));
  if (!(descriptor instanceof lib.PDFDict)) {
    const m = metrics.font;
    descriptor = ctx.obj({
      Type: 'FontDescriptor', FontName: sub.face, Flags: sub.symbolic ? 4 : 32, FontBBox: m.FontBBox, ItalicAngle: m.ItalicAngle || 0,
      Ascent: m.Ascender || m.FontBBox[3], Descent: m.Descender || m.FontBBox[1], CapHeight: m.CapHeight || m.FontBBox[3], StemV: m.StdVW || 80,
    });
    dict.set(N('FontDescriptor'), ctx.register(descriptor));
  }
  descriptor.set(N('FontName'), N(sub.face));
  if (sub.kind === 'ttf') {
    const stream = ctx.flateStream(bytes, { Length1: bytes.length });
    descriptor.set(N('FontFile2'), ctx.register(stream));
    dict.set(N('Subtype'), N('TrueType'));
  } else {
    const cff = cffTable(bytes);
    if (!cff) throw new Error(`The font ${sub.face} has no outlines to embed.`);
    descriptor.set(N('FontFile3'), ctx.register(ctx.flateStream(cff, { Subtype: 'Type1C' })));
    dict.set(N('Subtype'), N('Type1'));
  }
  dict.set(N('BaseFont'), N(sub.face));
  if (!sub.symbolic && !ctx.lookup(dict.get(N('Encoding')))) dict.set(N('Encoding'), N('WinAnsiEncoding'));
}

// ---------------------------------------------------------------------------------------------------
// Metadata.

const pdfaXml = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function pdfaIsoDate(d) {
  return d.toISOString().replace(/\.\d{3}Z$/, 'Z');
}

export function pdfaXmp({ part, title, author, subject, keywords, creator, producer, created, modified }) {
  const alt = (tag, value) => (value ? `<${tag}><rdf:Alt><rdf:li xml:lang="x-default">${pdfaXml(value)}</rdf:li></rdf:Alt></${tag}>` : '');
  return `<?xpacket begin="\uFEFF" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="" xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:pdf="http://ns.adobe.com/pdf/1.3/">
<pdfaid:part>${part}</pdfaid:part>
<pdfaid:conformance>B</pdfaid:conformance>
<dc:format>application/pdf</dc:format>
${alt('dc:title', title)}
${author ? `<dc:creator><rdf:Seq><rdf:li>${pdfaXml(author)}</rdf:li></rdf:Seq></dc:creator>` : ''}
${alt('dc:description', subject)}
${keywords ? `<pdf:Keywords>${pdfaXml(keywords)}</pdf:Keywords>` : ''}
${creator ? `<xmp:CreatorTool>${pdfaXml(creator)}</xmp:CreatorTool>` : ''}
<pdf:Producer>${pdfaXml(producer)}</pdf:Producer>
<xmp:CreateDate>${pdfaIsoDate(created)}</xmp:CreateDate>
<xmp:ModifyDate>${pdfaIsoDate(modified)}</xmp:ModifyDate>
<xmp:MetadataDate>${pdfaIsoDate(modified)}</xmp:MetadataDate>
</rdf:Description>
</rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>`;
}

// ---------------------------------------------------------------------------------------------------
// The copy.

function pdfaText(lib, ctx, value) {
  const v = ctx.lookup(value);
  if (v instanceof lib.PDFString || v instanceof lib.PDFHexString) return v.decodeText();
  return undefined;
}

// The name an embedded file is listed under (its file entry's UF or F).
function pdfaFileName(lib, ctx, spec, fallback) {
  const dict = ctx.lookup(spec);
  if (!(dict instanceof lib.PDFDict)) return fallback;
  return pdfaText(lib, ctx, dict.get(lib.PDFName.of('UF'))) || pdfaText(lib, ctx, dict.get(lib.PDFName.of('F'))) || fallback;
}

// The name tree's leaves: [[key, value], …].
function pdfaNameLeaves(lib, ctx, node, out = [], depth = 0) {
  const dict = ctx.lookup(node);
  if (!(dict instanceof lib.PDFDict) || depth > 32) return out;
  const names = ctx.lookup(dict.get(lib.PDFName.of('Names')));
  if (names instanceof lib.PDFArray) {
    for (let i = 0; i + 1 < names.size(); i += 2) out.push([pdfaText(lib, ctx, names.get(i)) ?? '', names.get(i + 1)]);
  }
  const kids = ctx.lookup(dict.get(lib.PDFName.of('Kids')));
  if (kids instanceof lib.PDFArray) for (let i = 0; i < kids.size(); i += 1) pdfaNameLeaves(lib, ctx, kids.get(i), out, depth + 1);
  return out;
}

// A small form that draws a note's icon: a yellow sheet with three lines.
function pdfaNoteIcon(lib, ctx) {
  const ops = '1 0.85 0.2 rg 0 0 0 RG 1 w 0.5 0.5 19 19 re B 4 14 m 16 14 l 4 10 m 16 10 l 4 6 m 12 6 l S';
  return ctx.register(ctx.stream(ops, { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 20, 20] }));
}

function pdfaEmptyAppearance(lib, ctx) {
  return ctx.register(ctx.stream('', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 1, 1] }));
}

const PDFA_LINK_KINDS = { Launch: 'a link that starts a program', GoToR: 'a link to another file', GoToE: 'a link into an attached file',
  JavaScript: 'a link that runs a script', Named: 'a link to a reader command', SubmitForm: 'a link that sends the form',
  ResetForm: 'a link that resets the form', ImportData: 'a link that imports data', Sound: 'a link that plays a sound',
  Movie: 'a link that plays a movie', Rendition: 'a link that plays media', Hide: 'a link that hides annotations' };

// Makes the archive copy in `doc` (a pdf-lib document) in place. Answers the report; a refusal is
// { refused } and leaves the document half-done (the caller throws it away).
export async function makePdfA(lib, doc, options, hooks = {}) {
  const ctx = doc.context;
  const N = (s) => lib.PDFName.of(s);
  const stopped = hooks.stopped || (() => false);
  const progress = hooks.progress || (() => {});
  const part = options.attachments === true ? 3 : 2;
  const report = {
    part, fonts: { embedded: [] }, markupsFlattened: 0, annotations: { notes: 0, hidden: 0 }, links: { dropped: 0, notes: [] },
    attachments: { dropped: [], kept: [] }, javascript: 0, actions: { removed: 0 }, warnings: [],
  };
  const check = () => { if (stopped()) throw new PdfAStopped(); };
  const catalog = doc.catalog;

  // Fonts first: a font that can't be embedded refuses the copy before anything is done.
  progress(1, 5, 'Checking the fonts');
  const fonts = pdfaFonts(lib, doc);
  const missing = [];
  for (const font of fonts.filter((f) => !f.embedded)) {
    const sub = font.simple ? pdfaSubstitute(font.name) : null;
    if (!sub) missing.push(font.name);
    else font.sub = sub;
  }
  if (missing.length) {
    const names = [...new Set(missing)];
    return { refused: `${names.length === 1 ? 'The font' : 'The fonts'} ${names.join(', ')} ${names.length === 1 ? 'is' : 'are'} not embedded and this computer has no substitute to embed.`, part };
  }
  const faces = new Map();
  for (const font of fonts.filter((f) => f.sub)) {
    check();
    await pdfaEmbedFont(lib, doc, font, font.sub, faces);
    report.fonts.embedded.push({ name: font.name, as: font.sub.face });
  }

  // Scripts and actions of the document.
  progress(2, 5, 'Removing scripts and actions');
  const names = ctx.lookup(catalog.get(N('Names')));
  if (names instanceof lib.PDFDict) {
    const scripts = names.get(N('JavaScript'));
    if (scripts) {
      report.javascript += Math.max(pdfaNameLeaves(lib, ctx, scripts).length, 1);
      names.delete(N('JavaScript'));
    }
  }
  const open = ctx.lookup(catalog.get(N('OpenAction')));
  if (open instanceof lib.PDFDict) {
    const s = ctx.lookup(open.get(N('S')));
    if (s !== N('GoTo')) {
      if (s === N('JavaScript')) report.javascript += 1;
      else report.actions.removed += 1;
      catalog.delete(N('OpenAction'));
    }
  }
  const acroForm = ctx.lookup(catalog.get(N('AcroForm')));
  if (acroForm instanceof lib.PDFDict) {
    acroForm.delete(N('XFA'));
    acroForm.delete(N('NeedAppearances'));
  }
  catalog.delete(N('NeedsRendering'));

  // Attachments: the document's, and those of file attachment annotations.
  const attachedSpecs = [];
  if (names instanceof lib.PDFDict && names.get(N('EmbeddedFiles'))) {
    const leaves = pdfaNameLeaves(lib, ctx, names.get(N('EmbeddedFiles')));
    if (part === 2) {
      for (const [key, spec] of leaves) report.attachments.dropped.push(pdfaFileName(lib, ctx, spec, key));
      names.delete(N('EmbeddedFiles'));
    } else {
      for (const [key, spec] of leaves) attachedSpecs.push({ spec, name: pdfaFileName(lib, ctx, spec, key) });
    }
  }

  // Annotations, sheet by sheet.
  progress(3, 5, 'Drawing the markups into the sheets');
  const pages = doc.getPages();
  let noteIcon = null;
  let emptyAppearance = null;
  let noAppearance = 0;
  for (let index = 0; index < pages.length; index += 1) {
    check();
    const node = pages[index].node;
    if (node.get(N('AA'))) { node.delete(N('AA')); report.actions.removed += 1; }
    const annots = ctx.lookup(node.get(N('Annots')));
    if (!(annots instanceof lib.PDFArray)) continue;
    const toFlatten = [];
    const keptAside = [];
    for (let i = 0; i < annots.size(); i += 1) {
      const ref = annots.get(i);
      const annot = ctx.lookup(ref);
      if (!(annot instanceof lib.PDFDict)) continue;
      const subtype = ctx.lookup(annot.get(N('Subtype')));
      const kind = subtype instanceof lib.PDFName ? subtype.decodeText() : '';
      const flagsObj = ctx.lookup(annot.get(N('F')));
      const flags = flagsObj instanceof lib.PDFNumber ? flagsObj.asNumber() : 0;
      if (kind === 'Popup') continue;
      if (flags & (PDFA_FLAG_HIDDEN | PDFA_FLAG_NO_VIEW)) { report.annotations.hidden += 1; continue; }
      if (annot.get(N('AA'))) { annot.delete(N('AA')); report.actions.removed += 1; }
      annot.delete(N('Popup'));
      const visible = (flags | PDFA_FLAG_PRINT) & ~(1 | PDFA_FLAG_HIDDEN | PDFA_FLAG_NO_VIEW);
      if (PDFA_FORBIDDEN_ANNOTATIONS.has(kind)) {
        report.warnings.push(`A ${kind} annotation on sheet ${index + 1} was dropped.`);
        continue;
      }
      if (kind === 'Link') {
        const action = ctx.lookup(annot.get(N('A')));
        const s = action instanceof lib.PDFDict ? ctx.lookup(action.get(N('S'))) : null;
        const sName = s instanceof lib.PDFName ? s.decodeText() : '';
        if (action && sName !== 'URI' && sName !== 'GoTo') {
          report.links.dropped += 1;
          report.links.notes.push(`${PDFA_LINK_KINDS[sName] || `a ${sName || 'broken'} link`} on sheet ${index + 1}`);
          continue;
        }
        if (action instanceof lib.PDFDict) action.delete(N('Next'));
        emptyAppearance ||= pdfaEmptyAppearance(lib, ctx);
        if (!ctx.lookup(annot.get(N('AP')))) annot.set(N('AP'), ctx.obj({ N: emptyAppearance }));
        annot.set(N('F'), ctx.obj(visible));
        keptAside.push(ref);
        continue;
      }
      if (kind === 'Widget') {
        const action = ctx.lookup(annot.get(N('A')));
        if (action instanceof lib.PDFDict) {
          if (ctx.lookup(action.get(N('S'))) === N('JavaScript')) report.javascript += 1;
          else report.actions.removed += 1;
          annot.delete(N('A'));
        }
        if (!ctx.lookup(annot.get(N('AP')))) {
          return { refused: `A form field on sheet ${index + 1} has no appearance to keep.`, part };
        }
        annot.set(N('F'), ctx.obj(visible));
        keptAside.push(ref);
        continue;
      }
      if (kind === 'Text') {
        noteIcon ||= pdfaNoteIcon(lib, ctx);
        annot.set(N('AP'), ctx.obj({ N: noteIcon }));
        annot.set(N('F'), ctx.obj(visible | 8 | 16));  // no zoom, no rotate: an icon
        report.annotations.notes += 1;
        keptAside.push(ref);
        continue;
      }
      if (kind === 'FileAttachment') {
        const spec = annot.get(N('FS'));
        const name = pdfaFileName(lib, ctx, spec, 'attachment');
        if (part === 3 && ctx.lookup(annot.get(N('AP')))) {
          attachedSpecs.push({ spec, name });
          annot.set(N('F'), ctx.obj(visible));
          keptAside.push(ref);
          continue;
        }
        report.attachments.dropped.push(name);
        annot.delete(N('FS'));
      }
      toFlatten.push(ref);
    }
    node.set(N('Annots'), ctx.obj(toFlatten));
    const { drawn, dropped } = flattenAnnotations(lib, doc, { pages: [index], markups: 'draw', forms: 'keep', others: 'keep', printing: false });
    report.markupsFlattened += drawn;
    noAppearance += dropped;
    const after = ctx.lookup(node.get(N('Annots')));
    const left = after instanceof lib.PDFArray ? after.asArray() : [];
    if (left.length || keptAside.length) node.set(N('Annots'), ctx.obj([...left, ...keptAside]));
    else node.delete(N('Annots'));
  }
  if (noAppearance) report.warnings.push(`${noAppearance} markup${noAppearance === 1 ? '' : 's'} with nothing to show left out.`);

  // Whatever else still carries actions to run: outline items that start programs, triggers of fields.
  progress(4, 5, 'Writing the archive information');
  for (const [, obj] of ctx.enumerateIndirectObjects()) {
    if (!(obj instanceof lib.PDFDict)) continue;
    if (obj.get(N('AA'))) { obj.delete(N('AA')); report.actions.removed += 1; }
    const action = ctx.lookup(obj.get(N('A')));
    if (action instanceof lib.PDFDict && ctx.lookup(obj.get(N('Subtype'))) !== N('Link')) {
      const s = ctx.lookup(action.get(N('S')));
      if (s !== N('GoTo') && s !== N('URI')) {
        if (s === N('JavaScript')) report.javascript += 1;
        else report.actions.removed += 1;
        obj.delete(N('A'));
      }
    }
  }
  if (catalog.get(N('AA'))) { catalog.delete(N('AA')); report.actions.removed += 1; }

  // Attachments kept: associated files of the document.
  if (part === 3 && attachedSpecs.length) {
    const af = [];
    for (const { spec, name } of attachedSpecs) {
      const dict = ctx.lookup(spec);
      if (!(dict instanceof lib.PDFDict)) continue;
      if (!dict.get(N('AFRelationship'))) dict.set(N('AFRelationship'), N('Unspecified'));
      if (!dict.get(N('UF'))) dict.set(N('UF'), lib.PDFHexString.fromText(name));
      const ef = ctx.lookup(dict.get(N('EF')));
      const file = ef instanceof lib.PDFDict ? ctx.lookup(ef.get(N('F'))) : null;
      if (file instanceof lib.PDFStream) {
        if (!file.dict.get(N('Subtype'))) file.dict.set(N('Subtype'), N('application/octet-stream'));
        const params = ctx.lookup(file.dict.get(N('Params')));
        if (!(params instanceof lib.PDFDict)) file.dict.set(N('Params'), ctx.obj({ ModDate: lib.PDFString.fromDate(new Date()) }));
        else if (!params.get(N('ModDate'))) params.set(N('ModDate'), lib.PDFString.fromDate(new Date()));
      }
      af.push(spec instanceof lib.PDFRef ? spec : ctx.register(dict));
      report.attachments.kept.push(name);
    }
    catalog.set(N('AF'), ctx.obj(af));
  } else if (part === 3) {
    report.part = 2;
  }
  const finalPart = report.part;

  // The colour profile, the metadata and the document information agreeing with it.
  const profile = ctx.register(ctx.flateStream(srgbProfile(), { N: 3 }));
  catalog.set(N('OutputIntents'), ctx.obj([ctx.obj({
    Type: 'OutputIntent', S: 'GTS_PDFA1', OutputConditionIdentifier: lib.PDFString.of('sRGB IEC61966-2.1'),
    Info: lib.PDFString.of('sRGB IEC61966-2.1'), RegistryName: lib.PDFString.of('http://www.color.org'), DestOutputProfile: profile,
  })]));
  const now = hooks.now ? hooks.now() : new Date();
  now.setMilliseconds(0);
  const created = doc.getCreationDate() || now;
  created.setMilliseconds(0);
  const producer = 'Quova PDF';
  const title = doc.getTitle();
  const author = doc.getAuthor();
  const subject = doc.getSubject();
  const keywords = doc.getKeywords();
  const creator = doc.getCreator();
  doc.setProducer(producer);
  doc.setCreationDate(created);
  doc.setModificationDate(now);
  // The information dictionary holds only what the metadata repeats.
  const info = ctx.lookup(ctx.trailerInfo.Info);
  if (info instanceof lib.PDFDict) {
    for (const key of info.keys()) {
      if (!['Title', 'Author', 'Subject', 'Keywords', 'Creator', 'Producer', 'CreationDate', 'ModDate'].includes(key.decodeText())) info.delete(key);
    }
    info.delete(N('Trapped'));
  }
  const xmp = pdfaXmp({ part: finalPart, title, author, subject, keywords, creator, producer, created, modified: now });
  const xmpBytes = new TextEncoder().encode(xmp);
  catalog.set(N('Metadata'), ctx.register(ctx.stream(xmpBytes, { Type: 'Metadata', Subtype: 'XML' })));
  catalog.delete(N('Perms'));
  // A file identifier, as archives need.
  const id = Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, '0')).join('');
  ctx.trailerInfo.ID = ctx.obj([lib.PDFHexString.of(id), lib.PDFHexString.of(id)]);
  pdfaDropUnreachable(lib, ctx);
  progress(5, 5, 'Writing the copy');
  return report;
}

// Drops every object that nothing reachable from the trailer refers to: what was taken out of the
// copy (scripts, actions, attachments, hidden annotations) goes from the file too.
function pdfaDropUnreachable(lib, ctx) {
  const reached = new Set();
  const queue = [ctx.trailerInfo.Root, ctx.trailerInfo.Info].filter(Boolean);
  while (queue.length) {
    const item = queue.pop();
    if (item instanceof lib.PDFRef) {
      const key = item.toString();
      if (reached.has(key)) continue;
      reached.add(key);
      const target = ctx.lookup(item);
      if (target) queue.push(target);
    } else if (item instanceof lib.PDFDict) {
      for (const [, v] of item.entries()) queue.push(v);
    } else if (item instanceof lib.PDFArray) {
      for (let i = 0; i < item.size(); i += 1) queue.push(item.get(i));
    } else if (item instanceof lib.PDFStream) {
      queue.push(item.dict);
    }
  }
  for (const [ref] of ctx.enumerateIndirectObjects()) if (!reached.has(ref.toString())) ctx.delete(ref);
}

export function install(ctx) {
  // The last run's copy: { bytes, rev, generation } while it matches the document.
  let kept = null;
  let stop = false;
  let running = false;

  async function put(url, bytes) {
    const response = await ctx.fetch(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
    if (response.status >= 200 && response.status < 300) return;
    let text = '';
    try { text = (await response.text()).trim(); } catch { text = ''; }
    throw new Error(text || `The PDF/A copy could not be written (status ${response.status}).`);
  }

  async function run(options) {
    ctx.document.requireOpen();
    const o = isObject(options) ? options : {};
    if (running) throw new Error('A PDF/A copy is being made already.');
    running = true;
    stop = false;
    kept = null;
    const generation = ctx.document.generation;
    try {
      const progress = (step, steps, label) => ctx.api.docTools.progress({ step, steps, label });
      progress(0, 5, 'Reading the file');
      // Of the drawing once its sheets and markups are read: its own reading passes the revision before.
      await ctx.document.loaded;
      if (ctx.document.generation !== generation) throw new Error('Another document was opened meanwhile.');
      const rev = ctx.model.rev;
      const encrypted = JSON.stringify({ refused: 'The file is encrypted; an archive copy must be readable without a password.', part: 2 });
      let bytes;
      try {
        bytes = await ctx.document.bytes();
      } catch (e) {
        // The document refuses to write an encrypted file's markups: no copy can be made of it either.
        if (/encrypted/i.test(String(e?.message))) return encrypted;
        throw e;
      }
      const lib = await libs.pdfLib();
      const doc = await lib.PDFDocument.load(bytes, { updateMetadata: false, ignoreEncryption: true });
      if (doc.isEncrypted) return encrypted;
      const report = await makePdfA(lib, doc, { attachments: o.attachments === true }, { progress, stopped: () => stop });
      if (report.refused) return JSON.stringify(report);
      const out = await doc.save({ useObjectStreams: false, updateFieldAppearances: false });
      if (stop) throw new PdfAStopped();
      kept = { bytes: out, rev, generation };
      return JSON.stringify({ ...report, after: out.length });
    } finally {
      running = false;
    }
  }

  async function write(url) {
    if (!kept) throw new Error('Check first: there is no PDF/A copy to write.');
    if (kept.generation !== ctx.document.generation || kept.rev !== ctx.model.rev) {
      kept = null;
      throw new Error('The drawing changed after the check; check again.');
    }
    if (typeof url !== 'string' || !url) throw new Error('pdfa.write needs the address of the file to write.');
    await put(url, kept.bytes);
    return kept.bytes.length;
  }

  ctx.on('reset', () => { kept = null; stop = true; });

  return {
    calls: {
      // JSON text of the report: { part, refused?, fonts, markupsFlattened, annotations, links,
      // attachments, javascript, actions, warnings, after }.
      'pdfa.run': run,
      // Writes the last run's copy to `url`; answers its size.
      'pdfa.write': write,
      'pdfa.cancel'() { stop = true; },
    },
    // Its progress goes out through the page tools, which own the document tools' "docToolsProgress".
    messages: [],
  };
}

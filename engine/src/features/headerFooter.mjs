// Running text on the sheets: six zones (left, centre and right of the header and of the footer), each a
// line with macros ({page} {pages} {label} {title} {date} {file} {bates} {bates:RS000123}) expanded for
// every sheet it goes on. The lines become text markups on the layer "Header/Footer" (one undo step),
// or are drawn into the sheets' content in a marked section of their own (one undo step too). Only
// what this module added is removed: the markups carry `headerFooter` in their record, and the content
// it drew is the content streams it marked. The preview draws the lines over the first sheet's picture.

import { isObject, messageOf } from '../core/bridge.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { libs } from '../core/libs.mjs';
import { round2 } from '../geometry/geometry.mjs';
import { rebuildSheets } from '../pdf/sheetRebuild.mjs';

export const HEADER_FOOTER_LAYER = 'Header/Footer';
export const HEADER_FOOTER_ZONES = ['headerLeft', 'headerCenter', 'headerRight', 'footerLeft', 'footerCenter', 'footerRight'];
// The first bytes of the content streams drawn into a sheet: the one that keeps the sheet's own drawing
// apart (a "q" before it) and the one with the lines (its balancing "Q", then the marked section).
const HF_OPEN = 'q % QuovaHeaderFooter\n';
const HF_MARK = 'Q\n/QuovaHeaderFooter BMC\n';
const HF_FONT = 'QuovaHF';

const hfInt = (value, fallback) => (Number.isFinite(Number(value)) && value !== null && value !== '' ? Math.trunc(Number(value)) : fallback);
const hfClamp = (value, lo, hi) => Math.min(hi, Math.max(lo, value));

// The spec (a dictionary, or its JSON text) as the engine uses it: text sizes 4 to 96 points (10 when unreadable), a margin of 0 to 288
// (36), Bates digits 1 to 15 (6) and a start of 0 or more (1), and the 0-based sheets of the range:
// "pages" { from, to } (1-based) kept within the sheet count with from ≤ to, every sheet without it.
export function readHeaderSpec(spec, pageCount) {
  let given = spec;
  if (typeof given === 'string') {
    try { given = JSON.parse(given); } catch { given = null; }
  }
  const s = isObject(given) ? given : {};
  const b = isObject(s.bates) ? s.bates : {};
  const zones = {};
  for (const key of HEADER_FOOTER_ZONES) zones[key] = typeof s[key] === 'string' ? s[key] : '';
  const n = Math.max(0, pageCount | 0);
  let first = 0;
  let last = n - 1;
  if (isObject(s.pages) && n > 0) {
    first = hfClamp(hfInt(s.pages.from, 1), 1, n) - 1;
    last = hfClamp(hfInt(s.pages.to, n), 1, n) - 1;
    if (first > last) [first, last] = [last, first];
  }
  return {
    zones,
    fontSize: hfClamp(hfInt(s.fontSize, 10), 4, 96),
    margin: hfClamp(Number.isFinite(Number(s.margin)) ? Number(s.margin) : 36, 0, 288),
    mode: s.mode === 'content' ? 'content' : 'markups',
    bates: {
      start: Math.max(0, hfInt(b.start, 1)),
      digits: hfClamp(hfInt(b.digits, 6), 1, 15),
      prefix: typeof b.prefix === 'string' ? b.prefix : '',
      suffix: typeof b.suffix === 'string' ? b.suffix : '',
    },
    pages: n > 0 ? Array.from({ length: last - first + 1 }, (x, i) => first + i) : [],
  };
}

const hfPad = (number, digits) => String(number).padStart(digits, '0');

// A zone's text for one sheet. `at`: { page (0-based), pages, label, title, date, file, index (the
// sheet's place among the sheets the lines go on, from 0) }; `bates` as readHeaderSpec gives it. The
// form {bates:RS000123} counts from its own number with its own width, prefix and suffix.
export function expandHeaderText(text, at, bates) {
  return String(text).replace(/\{(page|pages|label|title|date|file|bates)(?::([^}]*))?\}/g, (whole, name, form) => {
    switch (name) {
      case 'page': return String(at.page + 1);
      case 'pages': return String(at.pages);
      case 'label': return at.label;
      case 'title': return at.title;
      case 'date': return at.date;
      case 'file': return at.file;
      default: {
        if (form === undefined) return `${bates.prefix}${hfPad(bates.start + at.index, bates.digits)}${bates.suffix}`;
        const m = /^(\D*)(\d+)(.*)$/.exec(form);
        if (!m) return whole;
        const digits = hfClamp(m[2].length, 1, 15);
        return `${m[1]}${hfPad(Number(m[2].slice(-15)) + at.index, digits)}${m[3]}`;
      }
    }
  });
}

// Where a line of width `w` goes on a sheet W × H: its box [x0, y0, x1, y1] in the sheet's space, the
// margin from the edges, the header's top and the footer's bottom at the margin.
export function headerZoneRect(zone, w, size, margin, [W, H]) {
  const h = size + 8;
  const width = w + 8;
  const x0 = zone.endsWith('Left') ? margin : zone.endsWith('Right') ? W - margin - width : (W - width) / 2;
  const y0 = zone.startsWith('header') ? H - margin - h : margin;
  return [x0, y0, x0 + width, y0 + h].map(round2);
}

// A date as the lines show it: 2026-12-16.
const hfHow = (ctx) => {
  const order = ctx.model.pages.map((p, i) => i);
  return { order, current: ctx.view.current(), reason: 'content', undoOrder: order, undoReason: 'content' };
};

const HF_MARK_BYTES = new TextEncoder().encode('/QuovaHeaderFooter BMC');
function hfHasMark(bytes) {
  const first = HF_MARK_BYTES[0];
  for (let i = bytes.indexOf(first); i >= 0 && i + HF_MARK_BYTES.length <= bytes.length; i = bytes.indexOf(first, i + 1)) {
    let k = 1;
    while (k < HF_MARK_BYTES.length && bytes[i + k] === HF_MARK_BYTES[k]) k++;
    if (k === HF_MARK_BYTES.length) return true;
  }
  return false;
}

const hfDate = (ms) => {
  const d = new Date(ms);
  return `${d.getFullYear()}-${hfPad(d.getMonth() + 1, 2)}-${hfPad(d.getDate(), 2)}`;
};

export function install(ctx) {
  let measure = null;
  let title = '';
  // The sheets (0-based) whose content holds lines drawn by this module, as last read or written.
  let drawnPages = new Set();
  // The preview's requests: an answer to an older one is not drawn over a newer one.
  let previewTurn = 0;

  const measurer = async () => {
    if (!measure) measure = helveticaMeasure(await libs.pdfLib()).measure;
    return measure;
  };
  const ours = () => ctx.model.markups.filter((m) => isObject(m.headerFooter));
  const sheetSize = (page) => {
    const rec = ctx.pageRecord(page) || {};
    return [Number.isFinite(rec.width) ? rec.width : 612, Number.isFinite(rec.height) ? rec.height : 792];
  };
  const sheetLabel = (page) => {
    const rec = ctx.pageRecord(page) || {};
    return typeof rec.label === 'string' && rec.label ? rec.label : String(page + 1);
  };
  const fileName = () => {
    if (ctx.documentName) return ctx.documentName;
    const url = String(ctx.document.url || '');
    try { return decodeURIComponent(url.split(/[?#]/)[0].split('/').pop() || ''); } catch { return ''; }
  };

  // Every header and footer line on the sheets it goes on: { page, zone, text, rect, size }.
  async function lines(spec, only = null) {
    const n = ctx.model.pages.length;
    const read = readHeaderSpec(spec, n);
    const m = await measurer();
    const common = { pages: n, title: title || fileName().replace(/\.pdf$/i, ''), date: hfDate(ctx.now()), file: fileName() };
    const out = [];
    for (const [index, page] of read.pages.entries()) {
      if (only !== null && page !== only) continue;
      const at = { ...common, page, index, label: sheetLabel(page) };
      for (const zone of HEADER_FOOTER_ZONES) {
        const text = expandHeaderText(read.zones[zone], at, read.bates);
        if (!text.trim()) continue;
        out.push({ page, zone, text, size: read.fontSize, rect: headerZoneRect(zone, m(text, read.fontSize), read.fontSize, read.margin, sheetSize(page)) });
      }
    }
    return { read, out };
  }

  // The content streams of a pdf-lib page, as [ref, stream] pairs.
  function pageStreams(lib, pdf, page) {
    const { PDFArray, PDFRef, PDFName } = lib;
    const contents = page.node.get(PDFName.of('Contents'));
    const refs = contents instanceof PDFArray ? contents.asArray() : [contents];
    return refs.filter((r) => r instanceof PDFRef).map((r) => [r, pdf.context.lookup(r)]);
  }
  const streamText = (lib, stream) => {
    try {
      const bytes = stream instanceof lib.PDFRawStream ? (stream.dict.has(lib.PDFName.of('Filter')) ? null : stream.contents) : stream.getContents?.();
      return bytes ? new TextDecoder('latin1').decode(bytes.subarray(0, 64)) : '';
    } catch { return ''; }
  };
  const isOurStream = (lib, stream) => {
    const t = streamText(lib, stream);
    return t.startsWith(HF_OPEN) || t.startsWith(HF_MARK);
  };

  // Reads which sheets hold drawn lines from the file's bytes the document read its markups from, once
  // it has (asking pdf.js for them would make its worker read and keep the whole file too); a file
  // without the mark anywhere (the streams are written unfiltered) is not parsed.
  async function scanDrawn() {
    const generation = ctx.document.generation;
    const found = new Set();
    try {
      await ctx.document.loaded;
      const bytes = ctx.document.generation === generation ? await ctx.document.savedBytes({ keep: false }) : null;
      if (bytes && hfHasMark(bytes)) {
        const lib = await libs.pdfLib();
        const pdf = await lib.PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
        pdf.getPages().forEach((page, i) => {
          if (pageStreams(lib, pdf, page).some(([, s]) => isOurStream(lib, s))) found.add(i);
        });
      }
    } catch (e) {
      // A document opened since is scanned on its own.
      if (ctx.document.generation !== generation) return;
      ctx.post({ type: 'log', text: `headers and footers could not be read: ${messageOf(e)}` });
    }
    if (ctx.document.generation === generation) drawnPages = found;
  }

  ctx.on('reset', () => { drawnPages = new Set(); title = ''; });
  ctx.on('opened', async ({ pdf }) => {
    try {
      const meta = await pdf.getMetadata();
      title = typeof meta?.info?.Title === 'string' ? meta.info.Title.trim() : '';
    } catch { title = ''; }
    await scanDrawn();
  });

  // The lines drawn into the sheets' content: a font resource of their own and two marked streams.
  async function drawInto(pdf, lib, list) {
    const { PDFName, PDFRef, StandardFonts } = lib;
    const font = await pdf.embedFont(StandardFonts.Helvetica);
    const pages = pdf.getPages();
    const changed = [];
    const byPage = new Map();
    for (const l of list) byPage.set(l.page, [...(byPage.get(l.page) || []), l]);
    for (const [index, own] of byPage) {
      const page = pages[index];
      const crop = page.getCropBox();
      const ops = [HF_MARK];
      for (const l of own) {
        const safe = [...l.text].map((c) => { try { font.encodeText(c); return c; } catch { return '?'; } }).join('');
        ops.push(`BT /${HF_FONT} ${l.size} Tf 0.086 0.094 0.114 rg 1 0 0 1 ${round2(crop.x + l.rect[0] + 4)} ${round2(crop.y + l.rect[1] + 4 + l.size * 0.22)} Tm ${font.encodeText(safe).toString()} Tj ET\n`);
      }
      ops.push('EMC\n');
      const resources = page.node.get(PDFName.of('Resources'));
      if (resources instanceof PDFRef) changed.push(resources);
      const fonts = resources ? pdf.context.lookup(resources)?.get?.(PDFName.of('Font')) : null;
      if (fonts instanceof PDFRef) changed.push(fonts);
      page.node.setFontDictionary(PDFName.of(HF_FONT), font.ref);
      const open = pdf.context.register(pdf.context.stream(HF_OPEN));
      const lines = pdf.context.register(pdf.context.stream(ops.join('')));
      page.node.normalize();
      if (!page.node.wrapContentStreams(open, lines)) throw new Error('The sheet\'s content could not be extended.');
      changed.push(page.ref);
    }
    // pdf-lib writes an embedded font's objects only when flushed.
    await pdf.flush();
    return changed;
  }

  // Takes the marked streams out of every sheet's content; answers the sheets that had them.
  function takeOut(pdf, lib) {
    const { PDFArray, PDFName } = lib;
    const changed = [];
    const from = [];
    pdf.getPages().forEach((page, i) => {
      const streams = pageStreams(lib, pdf, page);
      const keep = streams.filter(([, s]) => !isOurStream(lib, s));
      if (keep.length === streams.length) return;
      page.node.set(PDFName.of('Contents'), PDFArray.withContext(pdf.context));
      const arr = page.node.get(PDFName.of('Contents'));
      for (const [r] of keep) arr.push(r);
      changed.push(page.ref);
      from.push(i);
    });
    return { changed, from };
  }

  return {
    calls: {
      'headers.apply': async (spec) => {
        ctx.document.requireEditable();
        // The markups read from the file are there before any is added beside them.
        await ctx.document.loaded;
        const { read, out } = await lines(spec);
        if (!out.length) throw new Error('There is no header or footer text to add.');
        const on = [...new Set(out.map((l) => l.page))];
        if (read.mode === 'content') {
          await rebuildSheets(ctx, 'Headers & Footers', (pdf, lib) => drawInto(pdf, lib, out), hfHow(ctx));
          on.forEach((p) => drawnPages.add(p));
          await scanDrawn();
          return JSON.stringify({ mode: 'content', lines: out.length, pages: on.length });
        }
        const records = out.map((l) => ctx.newRecord('text', l.page, { rect: l.rect }, {
          subject: 'Header/Footer',
          contents: l.text,
          layer: HEADER_FOOTER_LAYER,
          headerFooter: { zone: l.zone },
          style: { stroke: null, color: '#16181D', fill: null, width: 0, fontSize: l.size, opacity: 1 },
        }));
        ctx.commit(records, [], 'Headers & Footers');
        return JSON.stringify({ mode: 'markups', markups: records.length, pages: on.length });
      },
      // Removes what this module added: its markups (one undo step), then the lines it drew into the
      // sheets (one more). JSON text of { markups, pages }: how many markups, how many sheets' content.
      'headers.remove': async () => {
        ctx.document.requireEditable();
        // The markups read from the file, this tool's among them, are there before any is taken.
        await ctx.document.loaded;
        const gone = ours().map((m) => m.id);
        if (gone.length) ctx.commit([], gone, 'Remove Headers & Footers');
        let pages = 0;
        if (drawnPages.size) {
          await rebuildSheets(ctx, 'Remove Headers & Footers', (pdf, lib) => {
            const { changed, from } = takeOut(pdf, lib);
            pages = from.length;
            return changed;
          }, hfHow(ctx));
          await scanDrawn();
        }
        return JSON.stringify({ markups: gone.length, pages });
      },
      // What this module added that is on the document now: JSON text of { markups, pages, drawn } —
      // its markups, the sheets carrying any of them, the sheets whose content holds its lines.
      'headers.status': () => {
        const mine = ours();
        return JSON.stringify({ markups: mine.length, pages: new Set(mine.map((m) => m.page)).size, drawn: drawnPages.size });
      },
      // The first sheet the header and footer lines go on, `width` pixels wide, with its lines drawn: a PNG data
      // URL. An answer overtaken by a newer request answers null.
      'headers.preview': async (spec, width) => {
        ctx.document.requireOpen();
        const turn = ++previewTurn;
        const w = hfClamp(Number(width) > 0 ? Number(width) : 600, 50, 2000);
        const read = readHeaderSpec(spec, ctx.model.pages.length);
        const first = read.pages.length ? read.pages[0] : 0;
        const picture = await ctx.view.thumbnail(first, w);
        const { out } = await lines(spec, first);
        if (turn !== previewTurn) return null;
        const doc = globalThis.document;
        if (!doc?.createElement || !out.length) return picture;
        const image = new globalThis.Image();
        await new Promise((resolve, reject) => { image.onload = resolve; image.onerror = () => reject(new Error('The sheet\'s picture could not be read.')); image.src = picture; });
        const canvas = doc.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const g = canvas.getContext('2d');
        g.drawImage(image, 0, 0);
        const [W, H] = sheetSize(first);
        const k = canvas.width / W;
        const kh = canvas.height / H;
        g.fillStyle = '#16181D';
        g.textBaseline = 'alphabetic';
        for (const l of out) {
          g.font = `${Math.max(1, l.size * k)}px Helvetica, Arial, sans-serif`;
          g.fillText(l.text, (l.rect[0] + 4) * k, (H - l.rect[1] - 4 - l.size * 0.22) * kh);
        }
        if (turn !== previewTurn) return null;
        return canvas.toDataURL('image/png');
      },
    },
    messages: [],
  };
}

// The page tools' engine side: the paper sizes the dialogs offer, the sheets' frames, and Split
// Document: a plan of the files a split makes (by sheet ranges, every N sheets, top-level bookmarks or
// sheet-name prefixes) and the run that writes each file, holding its sheets with their markups,
// bookmarks, sheet names and scales, to the address the shell gave it (a plain PUT: the safe replace).
// Progress goes out as "docToolsProgress" messages; split.cancel() stops a run after the file in hand.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { sheetImageCalls } from './sheetImages.mjs';

const inch = 72;
// The papers, in the order the dialogs list them: [key, title, width, height] in points, portrait.
export const PAPERS = [
  ['a0', 'ISO A0', 2383.94, 3370.39], ['a1', 'ISO A1', 1683.78, 2383.94], ['a2', 'ISO A2', 1190.55, 1683.78],
  ['a3', 'ISO A3', 841.89, 1190.55], ['a4', 'ISO A4', 595.28, 841.89],
  ['archA', 'ARCH A', 9 * inch, 12 * inch], ['archB', 'ARCH B', 12 * inch, 18 * inch], ['archC', 'ARCH C', 18 * inch, 24 * inch],
  ['archD', 'ARCH D', 24 * inch, 36 * inch], ['archE', 'ARCH E', 36 * inch, 48 * inch], ['archE1', 'ARCH E1', 30 * inch, 42 * inch],
  ['ansiA', 'ANSI A (Letter)', 8.5 * inch, 11 * inch], ['ansiB', 'ANSI B (Tabloid)', 11 * inch, 17 * inch],
  ['ansiC', 'ANSI C', 17 * inch, 22 * inch], ['ansiD', 'ANSI D', 22 * inch, 34 * inch], ['ansiE', 'ANSI E', 34 * inch, 44 * inch],
].map(([key, title, w, h]) => ({ key, title, size: [w, h] }));

// "1-3, 4-6, 7-" as 0-based inclusive [first, last] pairs of a document of `count` sheets; a range
// without an end runs to the last sheet, a single number is one sheet. Text it can't read throws the
// sentence the dialog shows.
export function parseRanges(text, count) {
  const parts = String(text ?? '').split(/[,;]/).map((s) => s.trim()).filter(Boolean);
  if (!parts.length) throw new Error('Type the sheet ranges, such as 1-3, 4-6, 7-.');
  return parts.map((part) => {
    const m = /^(\d+)\s*(?:(-)\s*(\d*))?$/.exec(part);
    if (!m) throw new Error(`“${part}” is not a sheet range (such as 1-3 or 7-).`);
    const first = Number(m[1]);
    const last = m[2] ? (m[3] ? Number(m[3]) : count) : first;
    if (first < 1 || last < first) throw new Error(`“${part}” is not a sheet range (such as 1-3 or 7-).`);
    if (last > count) throw new Error(`“${part}” goes past the last sheet (${count}).`);
    return [first - 1, last - 1];
  });
}

// The prefix that groups a sheet by its name: the letters (and dots) before the first digit or
// separator, with the separator, as "A-" of "A-101"; "" for a name that starts otherwise.
export function namePrefix(label) {
  const m = /^([A-Za-z]+)([-. ]?)/.exec(String(label ?? '').trim());
  return m ? m[1].toUpperCase() + (m[2] === ' ' ? '' : m[2]) : '';
}

const span = (a, b) => Array.from({ length: b - a + 1 }, (x, k) => a + k);

// The plan: [{ name, labels, pages }] from the options { mode, ranges, every, base } and the document's
// sheets: `labels` (one per sheet, "" for none) and its flat outline ([{ title, depth, page }]).
export function planSplit(o, { labels, outline = [] }) {
  const count = labels.length;
  if (!count) throw new Error('The document has no sheets.');
  const base = typeof o?.base === 'string' ? o.base : 'Document';
  const groups = [];
  const mode = o?.mode;
  if (mode === 'ranges') {
    for (const [a, b] of parseRanges(o.ranges, count)) groups.push({ suffix: a === b ? `${a + 1}` : `${a + 1}-${b + 1}`, pages: span(a, b) });
  } else if (mode === 'every') {
    const every = Number.isInteger(o.every) && o.every > 0 ? o.every : 1;
    for (let a = 0; a < count; a += every) {
      const b = Math.min(count, a + every) - 1;
      groups.push({ suffix: a === b ? `${a + 1}` : `${a + 1}-${b + 1}`, pages: span(a, b) });
    }
  } else if (mode === 'bookmarks') {
    const tops = outline.filter((e) => e.depth === 0 && Number.isInteger(e.page) && e.page >= 0 && e.page < count)
      .sort((x, y) => x.page - y.page);
    const starts = tops.filter((e, i) => i === 0 || e.page !== tops[i - 1].page);
    if (!starts.length) throw new Error('This document has no top-level bookmarks on its sheets.');
    starts.forEach((e, i) => {
      const a = i === 0 ? 0 : e.page;
      const b = i + 1 < starts.length ? starts[i + 1].page - 1 : count - 1;
      groups.push({ suffix: String(e.title ?? '').trim() || `${a + 1}`, pages: span(a, b) });
    });
  } else {
    const byKey = new Map();
    labels.forEach((label, i) => {
      const key = namePrefix(label);
      if (!byKey.has(key)) byKey.set(key, []);
      byKey.get(key).push(i);
    });
    for (const [key, pages] of byKey) groups.push({ suffix: key.replace(/[-.]$/, '') || 'Other', pages });
  }
  const used = new Map();
  return groups.map(({ suffix, pages }) => {
    let name = `${base} ${suffix}.pdf`;
    const seen = used.get(name.toLowerCase()) ?? 0;
    used.set(name.toLowerCase(), seen + 1);
    if (seen) name = `${base} ${suffix} (${seen + 1}).pdf`;
    return { name, labels: pages.map((i) => labels[i] || `${i + 1}`), pages };
  });
}

// Writes the outline entries `entries` ([{ title, depth, page }], pages of `doc`) as doc's bookmarks.
export function writeBookmarks(lib, doc, entries) {
  if (!entries.length) return;
  const { PDFName, PDFHexString } = lib;
  const N = (n) => PDFName.of(n);
  const ctx = doc.context;
  const pages = doc.getPages();
  const rootRef = ctx.register(ctx.obj({ Type: 'Outlines' }));
  const nodes = entries.map((e) => ({ e, ref: ctx.register(ctx.obj({})), kids: [] }));
  const top = [];
  const stack = [];
  for (const node of nodes) {
    while (stack.length && stack.at(-1).e.depth >= node.e.depth) stack.pop();
    (stack.length ? stack.at(-1).kids : top).push(node);
    stack.push(node);
  }
  const link = (list, parentRef) => {
    list.forEach((node, i) => {
      const item = ctx.lookup(node.ref);
      item.set(N('Title'), PDFHexString.fromText(String(node.e.title ?? '')));
      item.set(N('Parent'), parentRef);
      item.set(N('Dest'), ctx.obj([pages[node.e.page].ref, N('Fit')]));
      if (i > 0) item.set(N('Prev'), list[i - 1].ref);
      if (i + 1 < list.length) item.set(N('Next'), list[i + 1].ref);
      if (node.kids.length) {
        link(node.kids, node.ref);
        item.set(N('First'), node.kids[0].ref);
        item.set(N('Last'), node.kids.at(-1).ref);
        item.set(N('Count'), ctx.obj(node.kids.length));
      }
    });
  };
  link(top, rootRef);
  const root = ctx.lookup(rootRef);
  root.set(N('First'), top[0].ref);
  root.set(N('Last'), top.at(-1).ref);
  root.set(N('Count'), ctx.obj(top.length));
  doc.catalog.set(N('Outlines'), rootRef);
}

// One split file: the sheets `pages` of `whole` (pdf-lib's document of the file as a save would write
// it), their names as page labels, and the bookmarks that point into them.
export async function splitFile(lib, whole, pages, labels, outline) {
  const out = await lib.PDFDocument.create();
  for (const page of await out.copyPages(whole, pages)) out.addPage(page);
  const nums = [];
  pages.forEach((k, i) => {
    if (labels[k]) nums.push(i, out.context.obj({ P: lib.PDFHexString.fromText(labels[k]) }));
  });
  if (nums.length) out.catalog.set(lib.PDFName.of('PageLabels'), out.context.obj({ Nums: out.context.obj(nums) }));
  const at = new Map(pages.map((k, i) => [k, i]));
  // The bookmarks whose sheet is in the file, each under the nearest of its ancestors that is too.
  const kept = [];
  const depthOf = [];
  for (const e of outline) {
    while (depthOf.length && depthOf.at(-1).depth >= e.depth) depthOf.pop();
    if (at.has(e.page)) {
      const depth = depthOf.filter((d) => d.kept).length;
      kept.push({ title: e.title, depth, page: at.get(e.page) });
      depthOf.push({ depth: e.depth, kept: true });
    } else {
      depthOf.push({ depth: e.depth, kept: false });
    }
  }
  writeBookmarks(lib, out, kept);
  return out.save({ useObjectStreams: false });
}

export function install(ctx) {
  let frames = [];
  let cancelled = false;
  ctx.on('reset', () => { frames = []; });
  ctx.on('opened', async ({ pdf, current }) => {
    const read = [];
    try {
      for (let k = 0; k < pdf.numPages; k++) {
        const page = await pdf.getPage(k + 1);
        const [x0, y0, x1, y1] = page.view;
        read.push({ w: x1 - x0, h: y1 - y0, rotate: page.rotate || 0 });
      }
    } catch {
      return;
    }
    if (current()) frames = read;
  });

  const labelsOf = () => ctx.model.pages.map((p) => (isObject(p) && typeof p.label === 'string' ? p.label : ''));
  const outlineOf = async () => {
    try {
      const list = JSON.parse(await ctx.api.outline());
      return Array.isArray(list) ? list.filter(isObject) : [];
    } catch {
      return [];
    }
  };

  return {
    calls: {
      // JSON text of [{ key, title, size: [w, h] }].
      paperSizes() { return JSON.stringify(PAPERS); },
      // JSON text of [{ w, h, rotate }], one per sheet in sheet order.
      pageFrames() {
        const n = ctx.model.pages.length;
        return JSON.stringify(Array.from({ length: n }, (x, i) => frames[ctx.document.pdfPage(i)] ?? { w: 0, h: 0, rotate: 0 }));
      },
      // JSON text of { files: [{ name, labels, pages }], sheets }.
      async 'split.plan'(o) {
        ctx.document.requireOpen();
        const labels = labelsOf();
        const files = planSplit(isObject(o) ? o : {}, { labels, outline: o?.mode === 'bookmarks' ? await outlineOf() : [] });
        return JSON.stringify({ files, sheets: labels.length });
      },
      // Writes each planned file to its "to"; JSON text of { cancelled, files, pages, bytes }.
      async 'split.run'(files) {
        ctx.document.requireOpen();
        if (!Array.isArray(files)) throw new Error('split.run needs the planned files.');
        cancelled = false;
        const labels = labelsOf();
        const outline = await outlineOf();
        const lib = await libs.pdfLib();
        const whole = await lib.PDFDocument.load(await ctx.document.bytes(), { updateMetadata: false });
        const count = whole.getPageCount();
        let written = 0;
        let pages = 0;
        let bytes = 0;
        for (const [i, file] of files.entries()) {
          if (cancelled) return JSON.stringify({ cancelled: true, files: written, pages, bytes });
          const name = typeof file?.name === 'string' ? file.name : 'Part.pdf';
          ctx.post({ type: 'docToolsProgress', done: i, total: files.length, label: `Writing “${name}”`, file: name });
          const chosen = Array.isArray(file?.pages) ? file.pages.filter((k) => Number.isInteger(k) && k >= 0 && k < count) : [];
          if (!chosen.length || typeof file.to !== 'string') throw new Error(`“${name}” has no sheets to write.`);
          const out = await splitFile(lib, whole, chosen, labels, outline);
          const response = await ctx.fetch(file.to, { method: 'PUT', body: out, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
          if (!(response.status >= 200 && response.status < 300)) {
            let text = '';
            try { text = (await response.text()).trim(); } catch { text = ''; }
            throw new Error(text || `“${name}” could not be written (status ${response.status}).`);
          }
          written += 1;
          pages += chosen.length;
          bytes += out.length;
        }
        ctx.post({ type: 'docToolsProgress', done: files.length, total: files.length });
        return JSON.stringify({ cancelled: false, files: written, pages, bytes });
      },
      'split.cancel'() { cancelled = true; },
      // Sheets as pictures (sheetImages.mjs).
      ...sheetImageCalls(ctx),
      // A progress message of another document tool (the size check), posted as this module's own.
      'docTools.progress'(message) { if (isObject(message)) ctx.post({ type: 'docToolsProgress', ...message }); },
    },
    messages: ['docToolsProgress'],
  };
}

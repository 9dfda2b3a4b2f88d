// The drawing index of a cover sheet: a table of sheet numbers with a title beside each (and a revision
// mark and a date where the table has them), read from the positioned text of the first three sheets;
// applying it names the sheets by number (their page labels), keeps the titles in the sheets' records
// (and in the file, under the catalog key below), and puts the sheets into index order; a transmittal
// lists the sheets in a PDF of its own. The batch operation 'sheetInfo' does the naming and titling for
// a set file that is not open.

import { looksLikeSheetNumber } from '../sheetText/sheetNumbers.mjs';
import { isDate, numberOf, wordsOf } from '../sheetText/revisionTables.mjs';
import { textObject, textOf } from '../core/pdfText.mjs';
import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { pageLabels } from '../pdf/pageLabels.mjs';

// The catalog key of the sheets' titles: JSON text of { titles: [text by sheet] }.
export const TITLES_KEY = 'QuovaSheetTitles';
// How many sheets from the first are searched for the index.
const INDEX_SHEETS = 3;
// The least number of rows that make a table an index.
const INDEX_LEAST_ROWS = 2;
const INDEX_HEADER_WORDS = new Set(['sheet', 'sheet no.', 'sheet no', 'no.', 'number', 'title', 'sheet title', 'drawing', 'drawing title', 'rev', 'rev.', 'date', 'description']);

const indexText = (v) => (typeof v === 'string' ? v : '');
const indexCollapsed = (s) => indexText(s).replace(/\s+/g, ' ').trim();

// The lines of a sheet's words, top to bottom, each { y, size, cells: [{ text, x }] } left to right; a
// cell is a run of words closer than about a character's width.
function indexLines(words) {
  const sorted = [...words].sort((a, b) => b.y - a.y || a.x - b.x);
  const lines = [];
  for (const w of sorted) {
    const line = lines.at(-1);
    if (line && Math.abs(line.y - w.y) <= Math.min(line.size, w.size) / 2) line.words.push(w);
    else lines.push({ y: w.y, size: w.size, words: [w] });
  }
  return lines.map((line) => {
    const cells = [];
    let last = null;
    for (const w of line.words.sort((a, b) => a.x - b.x)) {
      const gap = last ? w.x - (last.x + last.w) : Infinity;
      if (last && gap < w.size * 1.2) cells[cells.length - 1].text += (gap > w.size * 0.15 ? ' ' : '') + w.text;
      else cells.push({ text: w.text, x: w.x });
      last = w;
    }
    const split = cells.flatMap((c) => c.text.split(/\s{2,}|\t+/).map((text, k) => ({ text: text.trim(), x: c.x + k })));
    return { y: line.y, size: line.size, cells: split.filter((c) => c.text) };
  });
}

// The index rows of one line: each cell that is a sheet number starts a row (a line of an index set in
// two columns holds two), followed by its title, then optionally a revision mark and a date in any
// order. A number needs a title; cells before the first number are left out (a running count).
function indexRowsOf(cells) {
  const rows = [];
  let row = null;
  const finish = () => {
    if (!row) return;
    const title = indexCollapsed(row.title.join(' '));
    if (title && !INDEX_HEADER_WORDS.has(title.toLowerCase())) rows.push({ number: row.number, title, rev: row.rev, date: row.date, x: row.x });
    row = null;
  };
  cells.forEach((cell) => {
    let number = null;
    let rest = null;
    if (looksLikeSheetNumber(cell.text)) number = cell.text.trim();
    else {
      // A number and its title set closer than the cell gap: "A-101 FLOOR PLAN".
      const [first, ...others] = cell.text.split(' ');
      if (looksLikeSheetNumber(first) && others.length) [number, rest] = [first, others.join(' ')];
    }
    if (number !== null && (row === null || row.title.length)) {
      finish();
      row = { number, title: rest ? [rest] : [], rev: '', date: '', x: cell.x };
      return;
    }
    if (!row) return;
    if (!row.date && isDate(cell.text)) row.date = cell.text;
    else if (!row.rev && row.title.length && numberOf(cell.text) !== null && cell.text.length <= 4) row.rev = numberOf(cell.text);
    else if (!row.date && !row.rev) row.title.push(cell.text);
  });
  finish();
  return rows;
}

// The index rows of one sheet's words: the rows whose numbers stand in a column of at least two, the
// columns left to right, each top to bottom; a number listed twice counts once (its first row).
export function readIndex(words) {
  const columns = [];
  for (const line of indexLines(words)) {
    for (const row of indexRowsOf(line.cells)) {
      const column = columns.find((c) => Math.abs(c.x - row.x) <= Math.max(line.size, 2));
      if (column) column.rows.push(row);
      else columns.push({ x: row.x, rows: [row] });
    }
  }
  const seen = new Set();
  const rows = [];
  for (const c of columns.filter((c) => c.rows.length >= INDEX_LEAST_ROWS).sort((a, b) => a.x - b.x)) {
    for (const { number, title, rev, date } of c.rows) {
      const key = number.toUpperCase();
      if (seen.has(key)) continue;
      seen.add(key);
      rows.push({ number, title, rev, date });
    }
  }
  return rows;
}

// The index of a document: the sheet among the first three whose index has the most rows (the first on a
// tie). `textPage(i)` gives sheet i's text as pdf.js reads it. { rows, page } or { rows: [], page: null }.
export async function findIndex(count, textPage) {
  let found = { rows: [], page: null };
  for (let i = 0; i < Math.min(INDEX_SHEETS, count); i++) {
    const page = await textPage(i);
    const content = await page.getTextContent();
    const rows = readIndex(wordsOf(content.items));
    if (rows.length > found.rows.length) found = { rows, page: i };
  }
  return found;
}

const indexLoose = (s) => indexCollapsed(s).toUpperCase().replace(/[\s\u2010-\u2015\u2212-]/g, '');

// A label as a sheet takes it from an index row's number: white space collapsed and trimmed.
export const indexLabel = (number) => indexCollapsed(number);

// The titles kept in a file: { titles: [text] } under the catalog key, [] when there is none.
function readTitles(lib, doc) {
  try {
    const value = textOf(lib, doc.catalog.lookup(lib.PDFName.of(TITLES_KEY)));
    if (typeof value !== 'string' || !value) return [];
    const parsed = JSON.parse(value);
    return Array.isArray(parsed?.titles) ? parsed.titles.map(indexText) : [];
  } catch {
    return [];
  }
}
const titlesValue = (titles) => (titles.some(Boolean) ? JSON.stringify({ titles: titles.map((t) => t || '') }) : null);

// The page-label tree of a file written again from one label per page (a page without one is known by
// its position).
function writeLabelTree(lib, doc, labels) {
  const nums = [];
  labels.forEach((label, i) => { nums.push(i, doc.context.obj({ P: textObject(lib, label || String(i + 1)) })); });
  doc.catalog.set(lib.PDFName.of('PageLabels'), doc.context.obj({ Nums: doc.context.obj(nums) }));
}

// The batch operation 'sheetInfo': the file's own "labels" and "titles" ({ page index: text }) become
// its sheets' labels and titles. Answers how many changed, and the bytes to save when any did.
export async function sheetInfoOp({ lib, doc, args: own }) {
  const count = doc.getPageCount();
  const labels = pageLabels(lib, doc, count);
  const titles = readTitles(lib, doc);
  let labelled = 0;
  let titled = 0;
  const entries = (map) => (isObject(map) ? Object.entries(map) : [])
    .map(([k, v]) => [Number(k), v]).filter(([i, v]) => Number.isInteger(i) && i >= 0 && i < count && typeof v === 'string');
  for (const [i, label] of entries(own.labels)) {
    const next = indexLabel(label);
    if (!next || labels[i] === next) continue;
    labels[i] = next;
    labelled += 1;
  }
  for (const [i, title] of entries(own.titles)) {
    if (!title || (titles[i] || '') === title) continue;
    titles[i] = title;
    titled += 1;
  }
  if (!labelled && !titled) return { result: { labels: 0, titles: 0 } };
  if (labelled) writeLabelTree(lib, doc, labels);
  if (titled) {
    const all = Array.from({ length: count }, (_, i) => titles[i] || '');
    doc.catalog.set(lib.PDFName.of(TITLES_KEY), textObject(lib, titlesValue(all)));
  }
  const bytes = await doc.save({ useObjectStreams: false, updateFieldAppearances: false });
  return { result: { labels: labelled, titles: titled }, bytes };
}

// A PDF listing sheets: the project, the date and a table of numbers, titles and revisions.
export async function transmittalPdf(lib, { project, date, rows }) {
  const pdf = await lib.PDFDocument.create();
  const font = await pdf.embedFont(lib.StandardFonts.Helvetica);
  const bold = await pdf.embedFont(lib.StandardFonts.HelveticaBold);
  // Characters the standard fonts cannot draw become '?'.
  const drawable = (f, s) => {
    const text = indexText(s);
    try {
      f.encodeText(text);
      return text;
    } catch {
      return [...text].map((c) => { try { f.encodeText(c); return c; } catch { return '?'; } }).join('');
    }
  };
  const cut = (f, s, size, width) => {
    let text = drawable(f, s);
    while (text && f.widthOfTextAtSize(text, size) > width) text = text.slice(0, -1);
    return text;
  };
  const [W, H] = [612, 792];
  const margin = 54;
  const columns = [{ x: margin, w: 90, head: 'Sheet No.' }, { x: margin + 96, w: 350, head: 'Title' }, { x: margin + 452, w: 50, head: 'Rev' }];
  let page = null;
  let y = 0;
  const head = () => {
    for (const c of columns) page.drawText(c.head, { x: c.x, y, size: 10, font: bold });
    y -= 6;
    page.drawLine({ start: { x: margin, y }, end: { x: W - margin, y }, thickness: 0.75 });
    y -= 14;
  };
  const newPage = () => {
    page = pdf.addPage([W, H]);
    y = H - margin;
  };
  newPage();
  page.drawText('Transmittal', { x: margin, y: y - 18, size: 20, font: bold });
  y -= 48;
  page.drawText(cut(font, `Project: ${project}`, 11, W - 2 * margin), { x: margin, y, size: 11, font });
  y -= 16;
  page.drawText(cut(font, `Date: ${date}`, 11, W - 2 * margin), { x: margin, y, size: 11, font });
  y -= 16;
  page.drawText(`${rows.length} ${rows.length === 1 ? 'sheet' : 'sheets'}`, { x: margin, y, size: 11, font });
  y -= 28;
  head();
  for (const row of rows) {
    if (y < margin) {
      newPage();
      head();
    }
    page.drawText(cut(font, row.number, 10, columns[0].w), { x: columns[0].x, y, size: 10, font });
    page.drawText(cut(font, row.title, 10, columns[1].w), { x: columns[1].x, y, size: 10, font });
    page.drawText(cut(font, row.rev, 10, columns[2].w), { x: columns[2].x, y, size: 10, font });
    y -= 15;
  }
  pdf.setTitle(drawable(font, `Transmittal ${project}`.trim()));
  return pdf.save({ useObjectStreams: false });
}

export function install(ctx) {
  const { model } = ctx;
  const { requireOpen, requireEditable } = ctx.document;
  let titles = [];  // by sheet index: the sheet's title, '' for none

  ctx.on('reset', () => { titles = []; });
  ctx.on('read', (read, pdfDoc, lib) => {
    if (pdfDoc && lib) titles = readTitles(lib, pdfDoc);
  });
  ctx.on('page', (p, i) => {
    if (titles[i]) p.title = titles[i];
    else delete p.title;
  });
  ctx.on('reorder', (order) => { titles = order.map((k) => titles[k] || ''); });
  ctx.on('write', () => ({
    writeSheetTitles(w, doc) {
      const key = w.N(TITLES_KEY);
      const value = titlesValue(model.pages.map((p, i) => titles[i] || ''));
      const had = doc.catalog.get(key) === undefined ? null : textOf(w.lib, doc.catalog.lookup(key)) ?? null;
      if (value === had) return;
      if (value) doc.catalog.set(key, w.str(value));
      else doc.catalog.delete(key);
      w.touch(w.ctx.trailerInfo.Root);
    },
  }));

  // The sheet a match names: its index, its sheet number, else its label; null when none.
  function sheetOf(ref) {
    const n = model.pages.length;
    if (Number.isInteger(ref)) return ref >= 0 && ref < n ? ref : null;
    if (typeof ref !== 'string' || !ref) return null;
    let i = model.pages.findIndex((p) => p.sheet === ref);
    if (i < 0) i = model.pages.findIndex((p) => p.label === ref);
    return i < 0 ? null : i;
  }

  // Puts the sheets into `order` (for each new position the former index) by moves of one sheet each,
  // taken together as one undo step.
  async function putInOrder(order) {
    const depth = model.undoStack.length;
    const now = model.pages.map((p, i) => i);
    for (let at = 0; at < order.length; at++) {
      const from = now.indexOf(order[at]);
      if (from === at) continue;
      await ctx.api.movePages([from], at);
      now.splice(at, 0, ...now.splice(from, 1));
    }
    const steps = model.undoStack.splice(depth);
    if (!steps.length) return;
    model.pushStep({
      label: 'Sheet Index Order',
      undo: () => { for (const s of [...steps].reverse()) s.undoStep(); },
      redo: () => { for (const s of steps) s.redoStep(); },
    });
  }

  async function detect(o) {
    await ctx.document.loaded;
    requireOpen();
    const found = await findIndex(model.pages.length, (i) => ctx.document.textPage(ctx.document.pdfPage(i)));
    const numbers = new Set(found.rows.map((r) => indexLoose(r.number)));
    const sheets = Array.isArray(o?.sheets) ? o.sheets.filter(isObject) : [];
    const unindexed = sheets.filter((s) => !numbers.has(indexLoose(s.label)))
      .map((s) => ({ label: indexText(s.label), rev: indexText(s.rev) }));
    return { rows: found.rows, page: found.page, unindexed };
  }

  return {
    calls: {
      // JSON text of { rows: [{ number, title, rev, date }], page (the sheet it was found on, or null),
      // unindexed: [{ label, rev }] (the given sheets no row names) }.
      async 'sheetIndex.detect'(o) {
        return JSON.stringify(await detect(o));
      },
      // Applies index rows ({ number, title, rev, date }) to the sheets `matches` names (parallel to the
      // rows: an index, a sheet reference or null): labels from the numbers, the titles when `titles`,
      // and with `reorder` the sheets in index order (the others after them, as they were) as one undo
      // step. JSON text of { labelled, titled, moved }.
      async 'sheetIndex.apply'(o) {
        requireEditable();
        if (!isObject(o)) throw new Error('sheetIndex.apply needs the rows and their matches.');
        const rows = Array.isArray(o.rows) ? o.rows : [];
        const matches = Array.isArray(o.matches) ? o.matches : [];
        const placed = [];
        const labels = {};
        let titled = 0;
        rows.forEach((row, k) => {
          const i = sheetOf(matches[k]);
          if (i === null || placed.includes(i) || !isObject(row)) return;
          placed.push(i);
          const label = indexLabel(row.number);
          if (label) labels[String(i)] = label;
          const title = indexCollapsed(row.title);
          if (o.titles === true && title && (titles[i] || '') !== title) {
            titles[i] = title;
            model.pages[i] = ctx.pageRecord(i);
            titled += 1;
          }
        });
        const labelled = Object.keys(labels).length ? ctx.api.setPageLabels(labels) : 0;
        if (titled) ctx.changed([]);
        let moved = 0;
        if (o.reorder === true) {
          const order = [...placed, ...model.pages.map((p, i) => i).filter((i) => !placed.includes(i))];
          moved = order.filter((k, i) => k !== i).length;
          if (moved) await putInOrder(order);
        }
        return JSON.stringify({ labelled, titled, moved });
      },
      // Writes a transmittal of the open document (the index read from it with `detect`, else its
      // sheets) to `url` with the export flag; answers its size in bytes.
      async 'sheetIndex.transmittal'(url, o = {}) {
        requireOpen();
        if (typeof url !== 'string' || !url) throw new Error('The transmittal has no address.');
        const options = isObject(o) ? o : {};
        let rows = [];
        if (options.detect === true) rows = (await detect({})).rows;
        if (!rows.length) {
          rows = model.pages.map((p, i) => {
            const r = ctx.pageRecord(i);
            return { number: indexText(r.label) || String(i + 1), title: indexText(r.title), rev: indexText(r.rev) };
          });
        }
        const bytes = await transmittalPdf(await libs.pdfLib(), { project: indexText(options.project), date: indexText(options.date), rows });
        const response = await ctx.fetch(`${url}${url.includes('?') ? '&' : '?'}export=1`, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
        if (!(response.status >= 200 && response.status < 300)) {
          let text = '';
          try { text = (await response.text()).trim(); } catch { text = ''; }
          throw new Error(text || `The transmittal could not be written (status ${response.status}).`);
        }
        return bytes.length;
      },
    },
    messages: [],
  };
}

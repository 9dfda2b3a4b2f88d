// Reading the revision table of a title block from the positioned text of a sheet, and proposing a
// revision schedule from the tables of many sheets. Stateless; used by the revisions module.
//
// A revision table row is a line of text in the title-block strips (the bottom-right corner, and the
// strips along the right and bottom edges) that holds a revision number (or a delta and a number), a
// date and a description, in any order of columns.

import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { textOf } from '../core/pdfText.mjs';

// The catalog key of a document's revision schedule (with each sheet's revision).
export const RECORD_KEY = 'QuovaRevisions';

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const text = (v) => (typeof v === 'string' ? v : '');
const trimmed = (v) => text(v).trim();

// The fractions of the sheet that make the title-block strips.
const CORNER_X = 0.55;
const CORNER_Y = 0.45;
const RIGHT_STRIP = 0.8;
const BOTTOM_STRIP = 0.2;

const MONTHS = 'jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec|january|february|march|april|june|july|august|september|october|november|december';
const DATE_PATTERNS = [
  /^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}$/,
  /^\d{1,2}[-/.]\d{1,2}[-/.]\d{2,4}$/,
  new RegExp(`^\\d{1,2}[ -](?:${MONTHS})\\.?[ -,]*\\d{2,4}$`, 'i'),
  new RegExp(`^(?:${MONTHS})\\.? \\d{1,2},? \\d{4}$`, 'i'),
];
// A revision number: up to two letters, up to three digits, or a letter and up to two digits (P1, C01),
// after an optional delta.
const NUMBER_PATTERN = /^[\u0394\u25B3\u2206]?\s*([A-Za-z]{1,2}|\d{1,3}|[A-Za-z]-?\d{1,2})$/;
const HEADER_WORDS = new Set(['rev', 'rev.', 'no', 'no.', 'date', 'description', 'revisions', 'revision', 'by', 'issue', 'appd', 'chkd']);

export const isDate = (s) => DATE_PATTERNS.some((p) => p.test(s.trim()));
export const numberOf = (s) => {
  const m = NUMBER_PATTERN.exec(s.trim());
  return m ? m[1] : null;
};

const collapse = (s) => s.replace(/\s+/g, ' ').trim();
const sameText = (a, b) => collapse(a).toLowerCase() === collapse(b).toLowerCase();
const keyOf = (n) => n.toLowerCase();

// Whether a point of a sheet with box [x0, y0, x1, y1] lies in its title-block strips.
function inStrips(x, y, [x0, y0, x1, y1]) {
  const fx = (x - x0) / ((x1 - x0) || 1);
  const fy = (y - y0) / ((y1 - y0) || 1);
  return (fx >= CORNER_X && fy <= CORNER_Y) || fx >= RIGHT_STRIP || fy <= BOTTOM_STRIP;
}

// The positioned words of a sheet, from pdf.js's text items ({ str, transform, width, height }) or from
// recognised words ({ text, x, y, w, h } in the sheet's units, y up).
export function wordsOf(items) {
  const out = [];
  for (const it of items || []) {
    if (typeof it?.str === 'string' && Array.isArray(it.transform)) {
      const size = Number(it.height) || Math.hypot(it.transform[2], it.transform[3]) || 1;
      out.push({ text: it.str, x: it.transform[4], y: it.transform[5], w: Number(it.width) || 0, size });
    } else if (typeof it?.text === 'string' && Number.isFinite(it.x) && Number.isFinite(it.y)) {
      out.push({ text: it.text, x: it.x, y: it.y, w: Number(it.w) || 0, size: Number(it.h) || 1 });
    }
  }
  return out.filter((w) => w.text.trim());
}

// The lines of the words in the strips, top to bottom, each a list of cells (texts) left to right.
function cellLines(words, view) {
  const kept = words.filter((w) => inStrips(w.x, w.y, view)).sort((a, b) => b.y - a.y || a.x - b.x);
  const lines = [];
  for (const w of kept) {
    const line = lines.at(-1);
    if (line && Math.abs(line.y - w.y) <= Math.min(line.size, w.size) / 2) line.words.push(w);
    else lines.push({ y: w.y, size: w.size, words: [w] });
  }
  return lines.map((line) => {
    const cells = [];
    let last = null;
    for (const w of line.words.sort((a, b) => a.x - b.x)) {
      const gap = last ? w.x - (last.x + last.w) : Infinity;
      if (last && gap < w.size * 1.2) cells[cells.length - 1] += (gap > w.size * 0.15 ? ' ' : '') + w.text;
      else cells.push(w.text);
      last = w;
    }
    // A cell drawn as one run with wide spaces between its columns.
    return cells.flatMap((c) => c.split(/\s{2,}|\t+/)).map((c) => c.trim()).filter(Boolean);
  });
}

// The revision rows of one sheet's table: { number, description, date }, top to bottom; a number
// listed twice counts once (its first row).
export function readTable(words, view) {
  const rows = [];
  const seen = new Set();
  for (const cells of cellLines(words, view)) {
    if (cells.length < 3) continue;
    const d = cells.findIndex(isDate);
    if (d < 0) continue;
    const n = cells.findIndex((c, i) => i !== d && numberOf(c) !== null);
    if (n < 0) continue;
    const description = collapse(cells.filter((_, i) => i !== d && i !== n).join(' '));
    if (!description || HEADER_WORDS.has(description.toLowerCase())) continue;
    const number = numberOf(cells[n]);
    if (seen.has(keyOf(number))) continue;
    seen.add(keyOf(number));
    rows.push({ number, description, date: cells[d].trim() });
  }
  return rows;
}

const naturalOrder = (a, b) => a.localeCompare(b, 'en', { numeric: true, sensitivity: 'base' });

// The proposal of a reading of many sheets: `tables` is one entry per sheet, { page, rows } (rows as
// readTable gives them); `schedule` the document's entries. Each number listed anywhere is one row
// with the reading most sheets give (the first such on a tie), the sheets that list it, the fields the
// readings disagree on ("description", "date"), the other readings, and the schedule's entry of that
// number. Rows in natural order of their numbers.
export function propose(tables, schedule = []) {
  const byNumber = new Map();
  for (const { page, rows } of tables) {
    for (const r of rows) {
      const k = keyOf(r.number);
      if (!byNumber.has(k)) byNumber.set(k, { number: r.number, sheets: [], readings: [] });
      const g = byNumber.get(k);
      g.sheets.push(page);
      const same = g.readings.find((x) => sameText(x.description, r.description) && x.date === r.date);
      if (same) same.sheets.push(page);
      else g.readings.push({ description: r.description, date: r.date, sheets: [page] });
    }
  }
  const out = [];
  for (const g of byNumber.values()) {
    const best = g.readings.reduce((a, b) => (b.sheets.length > a.sheets.length ? b : a));
    const variants = g.readings.filter((x) => x !== best);
    const conflict = [];
    if (variants.some((v) => !sameText(v.description, best.description))) conflict.push('description');
    if (variants.some((v) => v.date !== best.date)) conflict.push('date');
    const row = {
      number: g.number, use: true, description: best.description, date: best.date, sheets: g.sheets,
      conflict, variants: variants.map((v) => ({ description: v.description, date: v.date, sheets: v.sheets })),
    };
    const existing = schedule.find((e) => e.number === g.number) || schedule.find((e) => keyOf(e.number) === keyOf(g.number));
    if (existing) row.existing = { description: existing.description, date: existing.date };
    out.push(row);
  }
  return out.sort((a, b) => naturalOrder(a.number, b.number));
}

// The latest of a sheet's numbers among the ticked rows, in natural order (the earlier on a tie).
export function latestOf(numbers, rows) {
  let best = null;
  for (const n of numbers) {
    const row = rows.find((r) => r.use && keyOf(r.number) === keyOf(n));
    if (row && (!best || naturalOrder(row.number, best.number) > 0)) best = row;
  }
  return best;
}

// The schedule as the file keeps it, read leniently: entries with text values, the current number.
export function scheduleFrom(value) {
  const o = isObject(value) ? value : {};
  const entries = (Array.isArray(o.schedule) ? o.schedule : []).filter(isObject)
    .map((e) => ({ number: text(e.number), date: text(e.date), description: text(e.description) }));
  return { entries, current: text(o.current) };
}

// Each sheet's revision number as the file keeps it with the schedule ('' for none).
export function sheetRevsFrom(value) {
  const o = isObject(value) ? value : {};
  return Array.isArray(o.sheets) ? o.sheets.map(text) : [];
}

// The proposal's rows and sheets as an apply takes them: rows with a text number, sheets with an
// integer page and text numbers.
export function detectedArgs(o) {
  const a = isObject(o) ? o : {};
  const rows = (Array.isArray(a.rows) ? a.rows : []).filter((r) => isObject(r) && trimmed(r.number))
    .map((r) => ({ number: trimmed(r.number), description: trimmed(r.description), date: trimmed(r.date), use: r.use !== false }));
  const sheets = (Array.isArray(a.sheets) ? a.sheets : []).filter((s) => isObject(s) && Number.isInteger(s.page))
    .map((s) => ({ ...s, numbers: (Array.isArray(s.numbers) ? s.numbers : []).filter((n) => typeof n === 'string') }));
  return { rows, sheets };
}

// Writes the ticked rows into `entries` (an entry of the same number takes the row's description and
// date; a new number is added at the end) and answers each sheet's latest revision as { page, number }.
export function mergeDetected(entries, rows, sheets) {
  let added = 0;
  let replaced = 0;
  for (const r of rows.filter((x) => x.use)) {
    const e = entries.find((x) => x.number === r.number);
    if (!e) {
      entries.push({ number: r.number, date: r.date, description: r.description });
      added++;
    } else if (e.date !== r.date || e.description !== r.description) {
      Object.assign(e, { date: r.date, description: r.description });
      replaced++;
    }
  }
  const tags = [];
  for (const s of sheets) {
    const latest = latestOf(s.numbers, rows);
    if (latest) tags.push({ page: s.page, number: latest.number });
  }
  return { added, replaced, tags };
}

// The revision tables of a file's sheets as pdf-lib cannot read text: each sheet's words through pdf.js.
async function fileTables(pdfDoc, pages) {
  const tables = [];
  for (let i = 0; i < pages; i++) {
    const page = await pdfDoc.getPage(i + 1);
    const { items } = await page.getTextContent();
    tables.push({ page: i, rows: readTable(wordsOf(items), page.view) });
  }
  return tables;
}


// The batch operations over the files of a set. 'detectRevisions' reads each file's tables; the
// proposal over all files comes from `batchProposal`. 'applyDetectedRevisions' writes the ticked rows
// that a file's sheets list into its schedule and tags its sheets; a file whose saving would invalidate
// a digital signature is left unchanged and answered as signed.
export async function detectFileOp({ lib, doc, bytes }) {
  const task = libs.pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0, ...pdfjsDataOptions() });
  const pdf = await task.promise;
  try {
    const tables = await fileTables(pdf, pdf.numPages);
    const value = textOf(lib, doc.catalog.lookup(lib.PDFName.of(RECORD_KEY)));
    let schedule = [];
    try { schedule = typeof value === 'string' && value ? scheduleFrom(JSON.parse(value)).entries : []; } catch { schedule = []; }
    return { result: { tables, schedule } };
  } finally {
    await task.destroy();
  }
}

// The set's proposal from the per-file results of 'detectRevisions' (each { key, name, ok, result:
// { tables, schedule } }): pages count through the files in order; sheets carry file, key and filePage.
export function batchProposal(results) {
  const tables = [];
  const sheets = [];
  const schedule = [];
  for (const r of results) {
    if (!r.ok || !isObject(r.result) || !Array.isArray(r.result.tables)) continue;
    for (const e of r.result.schedule || []) if (!schedule.some((x) => x.number === e.number)) schedule.push(e);
    for (const t of r.result.tables) {
      const page = sheets.length;
      tables.push({ page, rows: t.rows });
      sheets.push({ page, label: '', numbers: t.rows.map((x) => x.number), file: r.name, key: r.key, filePage: t.page });
    }
  }
  return { rows: propose(tables, schedule), sheets, read: sheets.length };
}

// Writes a file's part of a proposal ({ rows, sheets } with file keys) into its record: its schedule
// takes the ticked rows its sheets list, each of its sheets its latest revision. Answers the bytes to
// save, or none when nothing changed.
export async function applyFileOp({ lib, doc, bytes, file }, args) {
  const { rows, sheets } = detectedArgs(args);
  const mine = sheets.filter((s) => s.key === file.key && Number.isInteger(s.filePage));
  const listed = new Set(mine.flatMap((s) => s.numbers.map((n) => n.toLowerCase())));
  const fileRows = rows.filter((r) => listed.has(r.number.toLowerCase()));
  const key = lib.PDFName.of(RECORD_KEY);
  const had = textOf(lib, doc.catalog.lookup(key));
  let record = { entries: [], current: '', sheets: [] };
  try {
    if (typeof had === 'string' && had) {
      const value = JSON.parse(had);
      record = { ...scheduleFrom(value), sheets: sheetRevsFrom(value) };
    }
  } catch { /* an unreadable record is replaced */ }
  const merged = mergeDetected(record.entries, fileRows, mine.map((s) => ({ ...s, page: s.filePage })));
  const revs = [...record.sheets];
  for (const t of merged.tags) if (t.page < doc.getPageCount()) revs[t.page] = t.number;
  const value = JSON.stringify({ schedule: record.entries, current: record.current, sheets: Array.from({ length: doc.getPageCount() }, (_, i) => revs[i] || '') });
  if (value === had || !merged.tags.length && !merged.added && !merged.replaced) return { result: { sheets: 0, changed: false } };
  if (isSigned(lib, doc)) return { result: { sheets: 0, changed: false, signed: true } };
  doc.catalog.set(key, lib.PDFHexString.fromText(value));
  const out = await doc.save({ useObjectStreams: false, updateFieldAppearances: false });
  void bytes;
  return { result: { sheets: merged.tags.length, changed: true }, bytes: out };
}

// Whether the file carries a digital signature that rewriting it would invalidate.
function isSigned(lib, doc) {
  const form = doc.catalog.lookup(lib.PDFName.of('AcroForm'));
  if (!(form instanceof lib.PDFDict)) return false;
  const flags = form.lookup(lib.PDFName.of('SigFlags'));
  return flags instanceof lib.PDFNumber && (flags.asNumber() & 1) === 1;
}

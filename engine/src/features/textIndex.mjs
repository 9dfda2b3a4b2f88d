// Searching every file of a set in one call. Each file other than the open one is read once, through
// its document URL, into a text index: per sheet its page, label and plain text (its lines joined by
// line breaks) with the runs of that text and their boxes. The index is reported ("searchIndex") so
// that the shell keeps it beside the drawing and hands it back ("index") while the drawing is
// unchanged; the shell may also mark a file "skip" when it knows the file cannot hold the query.
// Hits come per file ("searchResults", scope "set"), with "searchProgress" before each file.

import * as G from '../geometry/geometry.mjs';
import { textLines, boxOf } from '../sheetText/textLines.mjs';
import { readOtherPdf } from '../compare/sheetPicture.mjs';
import { patternOf, findMatches, patternRunner, snippetOf, PATTERN_TOO_COMPLEX } from './search.mjs';

export const TEXT_INDEX_VERSION = 1;

// The index of a file's sheets: sheets = [{ page, label, items }] with pdf.js's text items.
export function indexOfSheets(sheets) {
  const out = [];
  for (const { page, label, items } of sheets) {
    let text = '';
    const runs = [];
    for (const line of textLines(items || [])) {
      if (text) text += '\n';
      const base = text.length;
      let from = 0;
      for (let k = 1; k <= line.text.length; k++) {
        if (k < line.text.length && line.at[k]?.item === line.at[from]?.item) continue;
        const box = line.at[from] ? boxOf(line, from, k) : null;
        if (box) runs.push([base + from, base + k, ...box]);
        from = k;
      }
      text += line.text;
    }
    out.push({ page, label: typeof label === 'string' ? label : '', text, runs });
  }
  return { v: TEXT_INDEX_VERSION, sheets: out };
}

// The box of [s, e) of a sheet's text: the union of its runs' boxes, each cut along its width to the
// part the range covers.
function textIndexRect(runs, s, e) {
  let rect = null;
  for (const [a, b, x1, y1, x2, y2] of runs) {
    if (b <= s || a >= e) continue;
    const n = Math.max(1, b - a);
    const from = x1 + ((x2 - x1) * (Math.max(s, a) - a)) / n;
    const to = x1 + ((x2 - x1) * (Math.min(e, b) - a)) / n;
    const r = [from, y1, to, y2];
    rect = rect ? [Math.min(rect[0], r[0]), Math.min(rect[1], r[1]), Math.max(rect[2], r[2]), Math.max(rect[3], r[3])] : r;
  }
  return rect && rect.map(G.round2);
}

// Whether a value is an index this module made.
export function isTextIndex(index) {
  return !!index && typeof index === 'object' && index.v === TEXT_INDEX_VERSION && Array.isArray(index.sheets)
    && index.sheets.every((s) => s && typeof s === 'object' && Number.isInteger(s.page) && typeof s.text === 'string'
      && Array.isArray(s.runs));
}

// The hits of a pattern in an index, as the find pane lists them: per match its sheet, the snippet of
// its line and its box.
export function hitsInIndex(index, source, flags) {
  return hitsOfMatches(index, findMatches(index.sheets.map((s) => s.text), source, flags));
}

// The same hits from the matches of the pattern in each of the index's sheets' texts, found elsewhere.
export function hitsOfMatches(index, matches) {
  const sheets = index.sheets;
  const hits = [];
  sheets.forEach((sheet, i) => {
    for (const [s, e] of matches[i]) {
      const lineStart = sheet.text.lastIndexOf('\n', s - 1) + 1;
      let lineEnd = sheet.text.indexOf('\n', lineStart);
      if (lineEnd < 0) lineEnd = sheet.text.length;
      const line = sheet.text.slice(lineStart, Math.max(lineEnd, Math.min(e, sheet.text.length)));
      const rect = textIndexRect(sheet.runs, s, e);
      hits.push({
        kind: 'text', page: sheet.page, sheet: sheet.label || `Sheet ${sheet.page + 1}`,
        ...snippetOf(line, s - lineStart, e - lineStart), ...(rect ? { rect } : {}),
      });
    }
  });
  return hits;
}

// The index held in a stored text-index file's text (its "index" member), or null.
export function storedIndex(fileText) {
  if (typeof fileText !== 'string') return null;
  try {
    const stored = JSON.parse(fileText);
    return isTextIndex(stored?.index) ? stored.index : null;
  } catch {
    return null;
  }
}

// Matching in this thread, for where no worker can be started.
const HERE = { run: async (texts, source, flags) => findMatches(texts, source, flags), cancel() {} };

// The set search over `readSheets(url)` (a file's sheets, as indexOfSheets takes them), `post` (a message
// to the shell), `searchOpen(q, o)` (the open document's hits) and `runner` (patternRunner's: where the
// user's pattern is matched, stopped when it runs too long). Indexes built or handed over are kept by
// file key with their stamps until forgotten. The files whose index is at hand are matched together,
// in one run, and answered in one message; the others are read and matched one by one.
export function setSearchOf({ readSheets, post, searchOpen, runner = HERE }) {
  const held = new Map();  // key → { stamp, index }
  let generation = 0;

  async function indexOf(file) {
    const mine = held.get(file.key);
    if (mine && mine.stamp === file.stamp) return { index: mine.index, how: 'held' };
    const stored = storedIndex(file.index);
    if (stored) {
      held.set(file.key, { stamp: file.stamp, index: stored });
      return { index: stored, how: 'stored' };
    }
    const index = indexOfSheets(await readSheets(file.url));
    held.set(file.key, { stamp: file.stamp, index });
    post({ type: 'searchIndex', key: file.key, stamp: file.stamp, index: JSON.stringify(index) });
    return { index, how: 'built' };
  }

  // `answered` counts the set's files the shell answered itself (from its cache): the progress counts them
  // as done and out of the total. With `shellEnds` the shell awaits answers of its own (the open file's
  // search) and tells the end itself: the search's last "searchResults" and "searchProgress" are not sent.
  async function searchSet(files, q, o = {}, openKey = '', answered = 0, shellEnds = false) {
    if (!Array.isArray(files)) throw new Error('The set search needs the list of files.');
    if (typeof q !== 'string' || !q) throw new Error('The set search needs the text to look for.');
    const options = o && typeof o === 'object' ? o : {};
    const { source, flags } = patternOf(q, options);
    generation += 1;
    const mine = generation;
    // A file's place in the set: the shell's when it sends a part of the set.
    const list = files.map((f, at) => ({ ...f, fileIndex: Number.isInteger(f?.fileIndex) && f.fileIndex >= 0 ? f.fileIndex : at }))
      .filter((f) => f && typeof f.key === 'string' && f.key && typeof f.url === 'string');
    // The open document first: its hits show while the other files are read.
    const order = [...list.filter((f) => f.key === openKey), ...list.filter((f) => f.key !== openKey)];
    const summary = { files: order.length, searched: 0, skipped: 0, built: 0, stored: 0, held: 0, hits: 0, failed: 0 };
    const entry = (f, body) => ({ key: f.key, file: f.name || f.key, fileIndex: f.fileIndex, ...body });
    const results = (f, body) => post({ type: 'searchResults', query: q, scope: 'set', ...entry(f, body) });
    const live = () => { if (generation !== mine) throw new Error('cancelled'); };
    const skipped = (f) => f.skip === true && !options.regex && !f.ocr;
    // A pattern too complex to match ends the whole search: every file would stop the same way.
    // A plain query's pattern is a literal, which matches in linear time: it needs no worker.
    const match = async (texts) => {
      const found = options.regex ? await runner.run(texts, source, flags) : findMatches(texts, source, flags);
      live();
      return found;
    };
    const before = Number.isInteger(answered) && answered > 0 ? answered : 0;
    let done = before;
    const progress = () => post({ type: 'searchProgress', query: q, done, total: order.length + before });
    const failed = (f, e) => {
      live();
      summary.failed += 1;
      results(f, { hits: [], error: e?.message || String(e) });
    };
    const rest = [];
    const atHand = [];
    for (const f of order) {
      if (f.key === openKey && openKey) {
        live();
        progress();
        try {
          const hits = await searchOpen(q, options);
          live();
          summary.searched += 1;
          summary.hits += hits.length;
          results(f, { hits });
        } catch (e) {
          failed(f, e);
        }
        done += 1;
        continue;
      }
      if (skipped(f)) {
        atHand.push({ f, index: null });
        continue;
      }
      const mineIndex = held.get(f.key);
      if (mineIndex && mineIndex.stamp === f.stamp) {
        summary.held += 1;
        atHand.push({ f, index: mineIndex.index });
        continue;
      }
      const stored = storedIndex(f.index);
      if (stored) {
        held.set(f.key, { stamp: f.stamp, index: stored });
        summary.stored += 1;
        atHand.push({ f, index: stored });
        continue;
      }
      rest.push(f);
    }
    // The indexes at hand: one matching over all their sheets, one answer.
    if (atHand.length) {
      live();
      progress();
      const texts = options.text === false ? [] : atHand.flatMap(({ index }) => (index ? index.sheets.map((s) => s.text) : []));
      const matches = texts.length ? await match(texts) : [];
      let at = 0;
      const answers = atHand.map(({ f, index }) => {
        summary.searched += 1;
        if (!index) {
          summary.skipped += 1;
          return entry(f, { hits: [] });
        }
        const n = index.sheets.length;
        const hits = options.text === false ? [] : hitsOfMatches(index, matches.slice(at, at + n));
        at += options.text === false ? 0 : n;
        summary.hits += hits.length;
        return entry(f, { hits });
      });
      post({ type: 'searchResults', query: q, scope: 'set', files: answers });
      done += atHand.length;
    }
    for (const f of rest) {
      live();
      progress();
      let hits = [];
      try {
        const { index, how } = await indexOf(f);
        summary[how] += 1;
        hits = options.text === false ? [] : hitsOfMatches(index, await match(index.sheets.map((s) => s.text)));
      } catch (e) {
        if (e?.message === PATTERN_TOO_COMPLEX) throw e;
        failed(f, e);
        done += 1;
        continue;
      }
      live();
      summary.searched += 1;
      summary.hits += hits.length;
      results(f, { hits });
      done += 1;
    }
    if (shellEnds !== true) {
      post({ type: 'searchResults', query: q, scope: 'set', done: true });
      post({ type: 'searchProgress', query: q, finished: true, done: order.length + before, total: order.length + before });
    }
    return JSON.stringify(summary);
  }

  return {
    searchSet,
    cancel() { generation += 1; runner.cancel(); },
    forgetSearchIndex(key) { if (typeof key === 'string') held.delete(key); },
  };
}

// A file's sheets as indexOfSheets takes them, read through `fetch`.
async function textIndexSheetsOf(fetch, url) {
  const pdf = await readOtherPdf(fetch, url);
  try {
    const labels = await pdf.getPageLabels().catch(() => null);
    const sheets = [];
    for (let i = 0; i < pdf.numPages; i++) {
      const page = await pdf.getPage(i + 1);
      const { items } = await page.getTextContent();
      const label = labels && typeof labels[i] === 'string' && labels[i] !== String(i + 1) ? labels[i] : '';
      sheets.push({ page: i, label, items });
    }
    return sheets;
  } finally {
    pdf.destroy();
  }
}

export function install(ctx) {
  const set = setSearchOf({
    readSheets: (url) => textIndexSheetsOf(ctx.fetch, url),
    post: (message) => ctx.post(message),
    searchOpen: (q, o) => ctx.api.search(q, o),
    runner: patternRunner(),
  });
  return {
    calls: { searchSet: set.searchSet, forgetSearchIndex: set.forgetSearchIndex },
    messages: ['searchIndex', 'searchResults', 'searchProgress'],
  };
}

// Searching every file of a set in one call. Each file other than the open one is read once, through
// its document URL, into a text index: per sheet its page, label and plain text (its lines joined by
// line breaks) with the runs of that text and their boxes. The index is reported ("searchIndex") so
// that the shell keeps it beside the drawing and hands it back ("index") while the drawing is
// unchanged; the shell may also mark a file "skip" when it knows the file cannot hold the query.
// Hits come per file ("searchResults", scope "set"), as each file is read, with "searchProgress" before
// each file is started. The files to read are read side by side, by the readers of textIndexReaders.mjs.

import * as G from '../geometry/geometry.mjs';
import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { patternOf, findMatches, patternRunner, snippetOf, PATTERN_TOO_COMPLEX } from './search.mjs';
import { TEXT_INDEX_VERSION, indexOfSheets, bytesOf, indexOfPdf } from './textIndexRead.mjs';
import { textIndexReaders, readerCount } from './textIndexReaders.mjs';

export { TEXT_INDEX_VERSION, indexOfSheets };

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

// The set search over `readIndex(url)` (the JSON text of a file's index, or { index, text } with the
// index itself too; or `readSheets(url)`, a file's sheets as indexOfSheets takes them), `post` (a message to the shell), `searchOpen(q, o)` (the open
// document's hits), `runner` (patternRunner's: where the user's pattern is matched, stopped when it runs
// too long) and `lanes` (how many files are read at once, unless a search says). Indexes built or
// handed over are kept by file key with their stamps until forgotten. The files whose index is at hand
// are matched together, in one run, and answered in one message; the others are read side by side and
// each answered as it is read. A file's index is reported as soon as it is read, also when the search
// that asked for it was cancelled meanwhile; a search started while a file is being read waits for
// that reading rather than reading the file again.
export function setSearchOf({ readIndex, readSheets, post, searchOpen, runner = HERE, lanes = 1 }) {
  const held = new Map();  // key → { stamp, index }
  const reading = new Map();  // key → { stamp, promise of the index }
  const readText = readIndex || (async (url) => JSON.stringify(indexOfSheets(await readSheets(url))));
  let generation = 0;
  // The runner matches one pattern at a time: files read side by side wait for it in turn.
  let matching = Promise.resolve();
  const run = (texts, source, flags) => {
    const mine = matching.then(() => runner.run(texts, source, flags));
    matching = mine.catch(() => {});
    return mine;
  };

  function indexOf(file) {
    const mine = held.get(file.key);
    if (mine && mine.stamp === file.stamp) return Promise.resolve({ index: mine.index, how: 'held' });
    const stored = storedIndex(file.index);
    if (stored) {
      held.set(file.key, { stamp: file.stamp, index: stored });
      return Promise.resolve({ index: stored, how: 'stored' });
    }
    const current = reading.get(file.key);
    if (current && current.stamp === file.stamp) return current.promise.then((index) => ({ index, how: 'built' }));
    const entry = { stamp: file.stamp };
    reading.set(file.key, entry);
    entry.promise = (async () => {
      try {
        const read = await readText(file.url);
        const text = typeof read === 'string' ? read : read.text;
        const index = typeof read === 'string' ? JSON.parse(read) : read.index;
        held.set(file.key, { stamp: file.stamp, index });
        post({ type: 'searchIndex', key: file.key, stamp: file.stamp, index: text });
        return index;
      } finally {
        if (reading.get(file.key) === entry) reading.delete(file.key);
      }
    })();
    return entry.promise.then((index) => ({ index, how: 'built' }));
  }

  // `answered` counts the set's files the shell answered itself (from its cache): the progress counts them
  // as done and out of the total. With `shellEnds` the shell awaits answers of its own (the open file's
  // search) and tells the end itself: the search's last "searchResults" and "searchProgress" are not sent.
  // `readers`, when given, is how many files are read at once.
  async function searchSet(files, q, o = {}, openKey = '', answered = 0, shellEnds = false, readers = lanes) {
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
      const found = options.regex ? await run(texts, source, flags) : findMatches(texts, source, flags);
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
    // The files to read, side by side: each lane takes the next file as its last one is answered. The
    // first lane to end with an error (the search cancelled, a pattern too complex) ends the search, and
    // the others start no file after it.
    let next = 0;
    let stopped = false;
    const readOne = async (f) => {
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
        return;
      }
      live();
      summary.searched += 1;
      summary.hits += hits.length;
      results(f, { hits });
      done += 1;
    };
    const lane = async () => {
      while (!stopped && next < rest.length) {
        try {
          await readOne(rest[next++]);
        } catch (e) {
          stopped = true;
          throw e;
        }
      }
    };
    const width = Math.min(rest.length, Number.isInteger(readers) && readers > 0 ? readers : 1);
    await Promise.all(Array.from({ length: width }, lane));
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

// getDocument's options for the readers: pdf.js's font and CMap data, fetched by pdf.js's worker code
// itself (a worker has no page to ask); the page's shared worker stays here.
function readerOptions() {
  const { cMapUrl, cMapPacked, standardFontDataUrl } = pdfjsDataOptions();
  return { cMapUrl, cMapPacked, standardFontDataUrl, useWorkerFetch: true };
}

// A worker reading files' indexes, where the page can make one.
function readerWorker() {
  if (typeof Worker !== 'function') return null;
  return new Worker(new URL('./textIndexWorker.mjs', import.meta.url).href, { type: 'module' });
}

export function install(ctx) {
  const cores = globalThis.navigator?.hardwareConcurrency;
  const readers = textIndexReaders({
    count: readerCount(cores),
    spawn: libs.inNode ? null : readerWorker,
    bytes: (url) => bytesOf(ctx.fetch, url),
    // Here, on the page's thread, through the page's pdf.js worker: the index itself comes with its text.
    here: async (url, data) => {
      const index = await indexOfPdf(libs.pdfjs, data ?? await bytesOf(ctx.fetch, url), pdfjsDataOptions());
      return { index, text: JSON.stringify(index) };
    },
    options: libs.inNode ? {} : readerOptions(),
  });
  const set = setSearchOf({
    readIndex: (url) => readers.read(url),
    post: (message) => ctx.post(message),
    searchOpen: (q, o) => ctx.api.search(q, o),
    runner: patternRunner(),
  });
  return {
    calls: {
      // `cores`: the cores this process may use, which the page cannot know; the shell tells them. Twice
      // as many files as readers are under way, so that a reader finds the next file's bytes fetched.
      searchSet: (files, q, o, openKey, answered, shellEnds, cores) => {
        if (Number.isInteger(cores) && cores > 0) readers.count = readerCount(cores);
        return set.searchSet(files, q, o, openKey, answered, shellEnds, Math.max(1, readers.count) * 2);
      },
      // Starts the readers ahead of a search of the set whose files' URLs are `urls`, so that its first
      // files find pdf.js compiled; answers how many were started.
      warmSetReaders: (urls, cores) => {
        if (Number.isInteger(cores) && cores > 0) readers.count = readerCount(cores);
        return readers.warm(urls);
      },
      // Ends the running set search: no file is started after it; the files being read are still
      // reported with their indexes.
      cancelSetSearch: set.cancel,
      forgetSearchIndex: set.forgetSearchIndex,
    },
    messages: ['searchIndex', 'searchResults', 'searchProgress'],
  };
}

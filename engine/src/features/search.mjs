// Finding text in the open drawing: each sheet's text as pdf.js reads it and, when asked, the markups'
// subjects, comments, replies, custom columns and stamp texts. Case, whole words and patterns follow
// JavaScript's RegExp. The matching runs in a worker of its own where the page can start one, so that
// cancelSearch also ends a user's pattern that backtracks without end. A hit carries what the find pane
// shows (kind, page, sheet, snippet, match in UTF-16 units, fieldLabel, count, field) and what goToHit
// needs to show it (rect in the page's coordinates, the markup's id).

import * as G from '../geometry/geometry.mjs';
import { textLines, boxOf } from '../sheetText/textLines.mjs';
import { standardGlyphWidth } from '../core/letterPlaces.mjs';
import { visualCalls } from './visualSearch.mjs';

// Snippets longer than this are cut around the match.
const SEARCH_SNIPPET_MAX = 90;
// goToHit shows at least this much of the sheet around a hit (points).
const SEARCH_VIEW_MIN = [420, 280];

// The pattern a query and its options make: { source, flags }; a pattern the user typed that is no
// RegExp throws its SyntaxError.
export function patternOf(query, { matchCase = false, wholeWord = false, regex = false } = {}) {
  let source = regex ? query : query.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  if (wholeWord) source = `\\b(?:${source})\\b`;
  const flags = matchCase ? 'g' : 'gi';
  new RegExp(source, flags);
  return { source, flags };
}

// The matches of the pattern in each text: per text, a list of [start, end) in UTF-16 units; empty
// matches are skipped. Self-contained: it is also the worker's code.
export function findMatches(texts, source, flags) {
  const re = new RegExp(source, flags);
  return texts.map((text) => {
    const out = [];
    re.lastIndex = 0;
    for (let m = re.exec(text); m; m = re.exec(text)) {
      if (m[0].length === 0) {
        re.lastIndex += 1;
        continue;
      }
      out.push([m.index, m.index + m[0].length]);
    }
    return out;
  });
}

// A matching worker's answer to one job: first that it has started (a worker's own start, slow on a loaded
// machine, is not the pattern's time), then the matches.
export function answerMatching(job, post) {
  post({ matching: true });
  post({ matches: findMatches(job.texts, job.source, job.flags) });
}

const WORKER_SOURCE = `${findMatches.toString()}
${answerMatching.toString()}
onmessage = (e) => answerMatching(e.data, postMessage);`;

// Starts a worker that runs findMatches, where the page can: { postMessage, terminate, onmessage, onerror }.
function pageWorker() {
  if (typeof Worker !== 'function' || typeof Blob !== 'function' || typeof URL?.createObjectURL !== 'function') return null;
  const url = URL.createObjectURL(new Blob([WORKER_SOURCE], { type: 'text/javascript' }));
  try {
    return new Worker(url);
  } finally {
    URL.revokeObjectURL(url);
  }
}

// How long one matching may run before the pattern counts as too complex to search, and what is said then.
export const PATTERN_TIME_LIMIT_MS = 5000;
export const PATTERN_TOO_COMPLEX = 'The pattern is too complex: matching it was stopped after 5 seconds. '
  + 'Nested repeats such as (a+)+ make it try without end; simplify it and search again.';

// A worker that finished its matching is kept this long for the next one: starting one costs more than
// a search of the set's indexes.
const PATTERN_WORKER_IDLE_MS = 30000;

// How long a worker may take to start its matching, beyond the pattern's own limit.
const PATTERN_WORKER_START_MS = 30000;

// Runs one matching at a time: in a worker when `spawn` gives one, else here. `cancel` ends the one
// running (its worker with it) and rejects it with "cancelled"; one that runs past `limitMs` is ended
// the same way and rejected with PATTERN_TOO_COMPLEX; the limit counts from the worker's start of the
// matching. A worker that answered serves the next matching.
export function patternRunner(spawn = pageWorker, { limitMs = PATTERN_TIME_LIMIT_MS, idleMs = PATTERN_WORKER_IDLE_MS } = {}) {
  let running = null;
  let idle = null;  // { worker, timer }: the worker kept after its answer
  const take = () => {
    if (!idle) return spawn();
    clearTimeout(idle.timer);
    const { worker } = idle;
    idle = null;
    return worker;
  };
  const keep = (worker) => {
    const timer = setTimeout(() => {
      if (idle?.worker !== worker) return;
      idle = null;
      worker.terminate();
    }, idleMs);
    timer?.unref?.();
    idle = { worker, timer };
  };
  return {
    run(texts, source, flags) {
      this.cancel();
      const worker = take();
      if (!worker) return Promise.resolve(findMatches(texts, source, flags));
      return new Promise((resolve, reject) => {
        let limit = null;
        const finish = (fn, value, reuse = false) => {
          if (running?.worker !== worker) return;
          running = null;
          clearTimeout(limit);
          if (reuse) keep(worker);
          else worker.terminate();
          fn(value);
        };
        running = { worker, reject, stop: () => clearTimeout(limit) };
        const stopAfter = (ms) => {
          clearTimeout(limit);
          limit = setTimeout(() => finish(reject, new Error(PATTERN_TOO_COMPLEX)), ms);
        };
        stopAfter(PATTERN_WORKER_START_MS + limitMs);
        worker.onmessage = (e) => {
          if (e.data?.matching) stopAfter(limitMs);
          else finish(resolve, e.data?.matches, true);
        };
        worker.onerror = (e) => finish(reject, new Error(e?.message || 'The search stopped.'));
        worker.postMessage({ texts, source, flags });
      });
    },
    cancel() {
      if (!running) return;
      const { worker, reject, stop } = running;
      running = null;
      stop();
      worker.terminate();
      reject(new Error('cancelled'));
    },
  };
}

// Characters [start, end) of `text` as a snippet: whitespace as plain spaces, a long text cut around
// the match (never inside a character of two UTF-16 units), with the match moved along.
export function snippetOf(text, start, end) {
  let from = 0;
  let to = text.length;
  if (to > SEARCH_SNIPPET_MAX) {
    from = Math.max(0, start - 30);
    to = Math.min(text.length, Math.max(end, from + SEARCH_SNIPPET_MAX - 10));
    const low = (k) => k > 0 && k < text.length && /[\uDC00-\uDFFF]/.test(text[k]);
    if (low(from)) from -= 1;
    if (low(to)) to += 1;
  }
  const lead = from > 0 ? '\u2026' : '';
  const snippet = lead + text.slice(from, to).replace(/\s/g, ' ') + (to < text.length ? '\u2026' : '');
  return { snippet, match: [start - from + lead.length, end - from + lead.length] };
}

// The texts of a markup that are searched: { field, fieldLabel, text }.
function markupFields(record, columns) {
  const out = [];
  const add = (field, fieldLabel, text) => {
    if (typeof text === 'number') text = String(text);
    if (typeof text === 'string' && text) out.push({ field, fieldLabel, text });
  };
  add('subject', 'Subject', record.subject);
  add('contents', 'Comment', record.contents);
  (Array.isArray(record.replies) ? record.replies : []).forEach((r, k) => add(`reply:${k}`, 'Reply', r?.contents));
  const values = record.columns && typeof record.columns === 'object' ? record.columns : {};
  for (const c of columns || []) {
    if (c && typeof c.key === 'string') add(`column:${c.key}`, typeof c.name === 'string' && c.name ? c.name : c.key, values[c.key]);
  }
  if (record.type === 'stamp') add('stamp', 'Stamp', record.stampText ?? record.text ?? record.label);
  return out;
}

// `replacement` with $1 … $99, $<name>, $& and $$ read on the match `m`, as String.replace reads them.
export function expandGroups(replacement, m) {
  return replacement.replace(/\$(\$|&|<([^>]*)>|(\d)(\d)?)/g, (all, key, name, d1, d2) => {
    if (key === '$') return '$';
    if (key === '&') return m[0];
    if (name !== undefined) return m.groups ? (m.groups[name] ?? '') : all;
    const two = d2 !== undefined ? Number(d1 + d2) : 0;
    if (two >= 1 && two < m.length) return m[two] ?? '';
    const one = Number(d1);
    if (one >= 1 && one < m.length) return (m[one] ?? '') + (d2 ?? '');
    return all;
  });
}

// The texts of a markup that a replace changes, in a fixed order: subject, comment, each reply's.
export function replaceableTexts(record) {
  const texts = [record.subject, record.contents];
  if (Array.isArray(record.replies)) for (const r of record.replies) texts.push(r && typeof r === 'object' ? r.contents : undefined);
  return texts.map((t) => (typeof t === 'string' ? t : ''));
}

// A markup's texts with the matches replaced by `replacement` in its subject, comment and replies:
// { record, count }, the record unchanged (the same object) when nothing matched. `matches` are the
// [start, end) ranges of the pattern in each of replaceableTexts(record), as findMatches gives them
// (the matching itself runs where a pattern that never ends can be stopped). With `groups` (a RegExp
// made sticky) the replacement's $1, $2 … insert the pattern's groups, read again at each match it
// already found; without, it is taken literally.
export function replacedInMarkup(record, matches, replacement, groups) {
  let count = 0;
  let k = 0;
  const swap = (text) => {
    const ranges = matches[k++] || [];
    if (typeof text !== 'string' || !text || !ranges.length) return text;
    let out = '';
    let at = 0;
    for (const [start, end] of ranges) {
      let inserted = replacement;
      if (groups) {
        groups.lastIndex = start;
        const m = groups.exec(text);
        inserted = m && m.index === start && m[0].length === end - start ? expandGroups(replacement, m) : replacement;
      }
      count += 1;
      out += text.slice(at, start) + inserted;
      at = end;
    }
    return out + text.slice(at);
  };
  const subject = swap(record.subject);
  const contents = swap(record.contents);
  const replies = Array.isArray(record.replies)
    ? record.replies.map((r) => {
      if (!(r && typeof r === 'object')) { k++; return r; }
      const changed = swap(r.contents);
      return typeof r.contents === 'string' ? { ...r, contents: changed } : r;
    })
    : record.replies;
  if (!count) return { record, count };
  const out = { ...record };
  if (subject !== undefined) out.subject = subject;
  if (contents !== undefined) out.contents = contents;
  if (replies !== undefined) out.replies = replies;
  return { record: out, count };
}

const isRect = (r) => Array.isArray(r) && r.length === 4 && r.every(Number.isFinite);

export function install(ctx) {
  const { model } = ctx;
  const runner = patternRunner();
  let generation = 0;
  let found = [];      // the hits of this file highlighted on the sheets
  let current = null;  // the hit shown last

  const sheetName = (i) => model.pages[i]?.label || `Sheet ${i + 1}`;
  const showFound = () => ctx.view?.setFound?.(found, current);

  // Each opened copy of the document keeps the lines of its pages' own text, read once, by pdf.js's page:
  // a search made again reads no sheet again, and a copy opened anew (another file, the file rebuilt or
  // changed on disk) reads its own. A page with no text of its own is read each time, as the words
  // recognised on its picture may have come since.
  const readLines = new WeakMap();  // pdf.js's document → Map(pdf page → lines)
  async function ownLines(k) {
    const pdf = ctx.document.pdf;
    let kept = pdf && readLines.get(pdf);
    if (pdf && !kept) readLines.set(pdf, kept = new Map());
    if (kept?.has(k)) return { lines: kept.get(k), items: null };
    const page = await ctx.document.textPage(k);
    const { items } = await page.getTextContent();
    const own = (items || []).some((it) => typeof it?.str === 'string' && it.str.trim());
    if (!own) return { lines: null, items: items || [] };
    const lines = textLines(items);
    if (ctx.document.pdf === pdf) kept?.set(k, lines);
    return { lines, items: null };
  }

  async function sheetTexts(pages) {
    const units = [];
    for (let i = 0; i < pages; i++) {
      // A sheet with no text of its own is searched in the words recognised on its picture.
      const { lines, items } = await ownLines(ctx.document.pdfPage(i));
      const shown = lines ?? textLines([...items, ...(ctx.api.ocr?.textItems?.(i) || [])]);
      for (const line of shown) units.push({ kind: 'text', page: i, line, text: line.text });
    }
    return units;
  }

  function markupTexts() {
    const units = [];
    for (const record of model.markups) {
      for (const f of markupFields(record, model.columns)) units.push({ kind: 'markup', page: record.page, record, ...f });
    }
    return units;
  }

  function hitsOf(units, matches, widths) {
    const hits = [];
    units.forEach((u, k) => {
      const m = matches[k] || [];
      if (!m.length) return;
      if (u.kind === 'text') {
        for (const [s, e] of m) {
          const rect = boxOf(u.line, s, e, widths);
          hits.push({ kind: 'text', page: u.page, sheet: sheetName(u.page), ...snippetOf(u.text, s, e), ...(rect ? { rect } : {}) });
        }
        return;
      }
      const rect = G.bbox(u.record.geometry);
      hits.push({
        kind: 'markup', page: u.page, sheet: sheetName(u.page), ...snippetOf(u.text, m[0][0], m[0][1]),
        field: u.field, fieldLabel: u.fieldLabel, count: m.length, id: u.record.id, ...(rect ? { rect: rect.map(G.round2) } : {}),
      });
    });
    return hits;
  }

  function cancel() {
    generation += 1;
    runner.cancel();
  }

  const visual = visualCalls(ctx, {
    begin() {
      cancel();
      return generation;
    },
    live: (token) => token === generation,
  });

  return {
    calls: {
      ...visual,
      // The hits of `query` in the open drawing. o: { matchCase, wholeWord, regex, markups, text }.
      // A later search, cancelSearch or clearSearch rejects this one with "cancelled".
      async search(query, o = {}) {
        cancel();
        const mine = generation;
        const options = o && typeof o === 'object' ? o : {};
        if (typeof query !== 'string' || !query) return [];
        const { source, flags } = patternOf(query, options);
        await ctx.document.loaded;
        ctx.document.requireOpen();
        const units = [];
        if (options.text !== false) units.push(...await sheetTexts(ctx.document.pageCount));
        if (generation !== mine) throw new Error('cancelled');
        if (options.markups !== false) units.push(...markupTexts());
        // A plain query's pattern is a literal, which matches in linear time: it needs no worker.
        const texts = units.map((u) => u.text);
        const matches = options.regex ? await runner.run(texts, source, flags) : findMatches(texts, source, flags);
        if (generation !== mine) throw new Error('cancelled');
        // Each hit's box sits on its letters as the sheet draws them.
        const hits = hitsOf(units, matches, standardGlyphWidth);
        found = hits;
        current = null;
        showFound();
        return hits;
      },
      cancelSearch() { cancel(); },
      clearSearch() {
        cancel();
        found = [];
        current = null;
        showFound();
      },
      // Shows a hit: its sheet, zoomed to the hit with room around it, the hit marked.
      async goToHit(hit) {
        if (!hit || typeof hit !== 'object') return false;
        const page = hit.page ?? 0;
        if (!Number.isInteger(page) || page < 0 || page >= ctx.document.pageCount) return false;
        await ctx.api.goTo(page);
        if (isRect(hit.rect)) {
          const [x1, y1, x2, y2] = G.normRect(hit.rect);
          const cx = (x1 + x2) / 2;
          const cy = (y1 + y2) / 2;
          const w = Math.max(SEARCH_VIEW_MIN[0], (x2 - x1) * 1.6);
          const h = Math.max(SEARCH_VIEW_MIN[1], (y2 - y1) * 1.6);
          ctx.view?.showRegion?.(page, [cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2]);
        }
        current = { page, kind: hit.kind, rect: isRect(hit.rect) ? hit.rect : null };
        showFound();
        return true;
      },
      // Replaces `query` by `replacement` in the subjects, comments and replies of the open document's
      // markups (locked ones are left alone), as one undo step. o: the search options; with "dryRun"
      // nothing changes. The user's pattern is matched in the search's worker, so that cancelSearch
      // ends one that backtracks without end. Answer: a promise of the JSON text of { replacements,
      // markups } (and the changed "ids").
      async replaceInMarkups(query, replacement, o = {}) {
        const options = o && typeof o === 'object' ? o : {};
        if (typeof query !== 'string' || !query) throw new Error('Replace needs the text to look for.');
        const w = typeof replacement === 'string' ? replacement : '';
        const { source, flags } = patternOf(query, options);
        // A read-only document says so at the count, before the user is asked to confirm.
        ctx.document.requireEditable();
        const records = model.markups.filter((r) => !r.locked);
        const perRecord = records.map(replaceableTexts);
        const matched = await runner.run(perRecord.flat(), source, flags);
        // The model may have changed while the worker matched: only records still as they were count.
        const groups = options.regex ? new RegExp(source, `${flags.replace('g', '')}y`) : null;
        let replacements = 0;
        const puts = [];
        let at = 0;
        records.forEach((record, i) => {
          const matches = matched.slice(at, at + perRecord[i].length);
          at += perRecord[i].length;
          if (model.get(record.id) !== record) return;
          const { record: changed, count } = replacedInMarkup(record, matches, w, groups);
          if (!count) return;
          replacements += count;
          puts.push(changed);
        });
        if (options.dryRun) return JSON.stringify({ replacements, markups: puts.length });
        if (puts.length) ctx.commit(puts.map((r) => ctx.touched(r)), [], 'Replace');
        return JSON.stringify({ replacements, markups: puts.length, ids: puts.map((r) => r.id) });
      },
      // Marks these hits on the sheets (the hits of the file just opened).
      highlightHits(hits) {
        found = Array.isArray(hits) ? hits.filter((h) => h && typeof h === 'object') : [];
        current = null;
        showFound();
      },
    },
    messages: ['visualSearchProgress', 'visualSearchPicked'],
  };
}

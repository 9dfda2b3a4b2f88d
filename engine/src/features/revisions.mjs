// Revisions: the document's revision schedule (each revision's number, date and description, in
// schedule order) and its current revision, kept in the file as the engine's own record in the catalog;
// revision clouds, each a cloud grouped with a "revtag" markup whose "rev" names the revision it belongs
// to; and the live revision schedule table (a legend of kind "revisions"). Clouds and tags are ordinary
// annotations other readers show; the schedule is a record they pass over.
//
// Every edit of the schedule is one undo step, together with the tags it changes.
//
// Calls: revisions() (JSON text of { schedule, current, orphans }), addRevision(entry),
// removeRevision(n), updateRevision(n, patch), renumberRevision(from, to), setCurrentRevision(n),
// setTagRevision(ids, patch), placeRevisionCloud(points), insertRevisionSchedule(options), flushRevisionTables(),
// detectRevisions(options) (JSON text of the revision tables read in the title blocks, proposed as
// schedule rows), applyDetectedRevisions(o) (the ticked rows into the schedule, each sheet tagged with
// its latest revision: one undo step), sheetRevisions() (JSON text of each sheet's revision),
// undoDepth() (the steps Undo can take back), and the
// batch operations 'detectRevisions' and 'applyDetectedRevisions' for every file of a set.
//
// Each sheet's revision is kept with the schedule and shows in the sheet's record as "rev".

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { textOf } from '../core/pdfText.mjs';
import { normRect, bbox } from '../geometry/geometry.mjs';
import { legendLayout } from '../geometry/legendTable.mjs';
import { TAG_SHAPES, TAG_SIZE } from '../geometry/revisionTag.mjs';
import { RECORD_KEY, detectedArgs, mergeDetected, propose, readTable, scheduleFrom, sheetRevsFrom, wordsOf } from '../sheetText/revisionTables.mjs';

export { scheduleFrom };

const TABLE_MARGIN = 36;
const TABLE_DELAY_MS = 60;

const text = (v) => (typeof v === 'string' ? v : '');
const trimmed = (v) => text(v).trim();
const sameJson = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The title of a revision cloud of revision `number`.
export function cloudTitle(number) {
  return number ? `Revision Cloud ${number}` : 'Revision Cloud';
}

// The number the next revision gets when none is given: the last number with its trailing digits
// counted on, the letter after a single letter, else the count of revisions plus one.
export function nextRevisionNumber(entries) {
  const last = entries.at(-1);
  if (!last || typeof last.number !== 'string') return '1';
  const s = last.number;
  const digits = /[0-9]+$/.exec(s);
  if (digits) {
    const n = BigInt(digits[0]);
    if (n < 2n ** 63n - 1n) return `${s.slice(0, digits.index)}${n + 1n}`;
  } else if (/^[A-Ya-y]$/.test(s)) {
    return String.fromCharCode(s.charCodeAt(0) + 1);
  }
  return String(entries.length + 1);
}

// The revisions a file is at, from the record its catalog keeps: the schedule's current revision ("" for
// none) and each sheet's own revision by page ("" for none); both empty for a file without the record or
// one that can't be read.
export function fileRevisions(lib, pdfDoc) {
  try {
    const value = textOf(lib, pdfDoc.catalog.lookup(lib.PDFName.of(RECORD_KEY)));
    if (typeof value !== 'string' || !value) return { current: '', sheets: [] };
    const parsed = JSON.parse(value);
    return { current: scheduleFrom(parsed).current, sheets: sheetRevsFrom(parsed) };
  } catch {
    return { current: '', sheets: [] };
  }
}

export function install(ctx) {
  const { model } = ctx;
  let entries = [];
  let current = '';
  let sheetRevs = [];  // by sheet index: the sheet's revision number, '' for none
  let measure = null;
  let timer = null;
  let work = Promise.resolve();

  const snapshot = () => ({ entries: entries.map((e) => ({ ...e })), current, sheetRevs: [...sheetRevs] });
  // Sheet records follow the revisions of the sheets in place.
  const showSheetRevs = () => {
    model.pages.forEach((p, i) => { if ((p.rev || '') !== (sheetRevs[i] || '')) model.pages[i] = ctx.pageRecord(i); });
  };
  const restore = (s) => {
    entries = s.entries.map((e) => ({ ...e }));
    current = s.current;
    sheetRevs = [...s.sheetRevs];
    showSheetRevs();
  };
  const entryOf = (n) => entries.find((e) => e.number === n);
  const isTag = (m) => !!m && m.type === 'revtag' && isObject(m.rev);
  const tags = () => model.markups.filter(isTag);
  const isTable = (m) => !!m && m.type === 'legend' && isObject(m.legend) && m.legend.kind === 'revisions';

  // One undo step: the schedule as `change` leaves it, with the markups it puts.
  function edit(label, change) {
    const before = snapshot();
    const puts = change() || [];
    const after = snapshot();
    if (sameJson(before, after) && !puts.length) return;
    const side = sameJson(before, after) ? null : { undo: () => restore(before), redo: () => restore(after) };
    ctx.commit(puts.map((r) => ctx.derive(r)), [], label, side);
  }

  // The markups that show `tag` (its cloud and itself) as the revision `rev` makes them.
  function retagged(tag, rev) {
    const out = [ctx.touched({ ...tag, rev })];
    const group = tag.group;
    if (group) {
      for (const m of model.markups) {
        if (m.id !== tag.id && m.group === group && m.type === 'cloud') out.push(ctx.touched({ ...m, subject: cloudTitle(rev.number) }));
      }
    }
    return out;
  }

  // The revision a new cloud is tagged with: the current one, else the latest, else none.
  function newTagRevision() {
    const number = current || entries.at(-1)?.number || '';
    const e = entryOf(number);
    return { number, shape: 'triangle', date: e ? e.date : '', description: e ? e.description : '' };
  }

  // A drawn revision cloud becomes a cloud with its tag at its top right corner, grouped.
  function tagged(record) {
    const rev = newTagRevision();
    const group = record.group || ctx.newId();
    const cloud = { ...record, type: 'cloud', subject: cloudTitle(rev.number), group };
    const [, , x2, y2] = bbox(record.geometry);
    const rect = [x2 - TAG_SIZE / 2, y2 - TAG_SIZE / 2, x2 + TAG_SIZE / 2, y2 + TAG_SIZE / 2].map((v) => Math.round(v * 100) / 100);
    const tag = ctx.newRecord('revtag', record.page, { rect }, {
      subject: 'Revision Tag', group, rev, style: { ...record.style, fill: '#FFFFFF', fontSize: 10 },
    });
    return [ctx.derive(cloud), tag];
  }

  ctx.on('commit', (puts) => {
    for (let i = 0; i < puts.length; i++) {
      if (puts[i].type !== 'revcloud') continue;
      const [cloud, tag] = tagged(puts[i]);
      puts[i] = cloud;
      puts.push(tag);
    }
  });

  ctx.on('page', (p, i) => {
    if (sheetRevs[i]) p.rev = sheetRevs[i];
    else delete p.rev;
  });

  ctx.on('reorder', (order) => { sheetRevs = order.map((k) => sheetRevs[k] || ''); });

  ctx.on('reset', () => {
    entries = [];
    current = '';
    sheetRevs = [];
    if (timer !== null) ctx.timers.clearTimeout(timer);
    timer = null;
  });

  ctx.on('read', (read, pdfDoc, lib) => {
    if (!pdfDoc || !lib) return;
    try {
      const value = textOf(lib, pdfDoc.catalog.lookup(lib.PDFName.of(RECORD_KEY)));
      if (typeof value !== 'string' || !value) return;
      const parsed = JSON.parse(value);
      const s = scheduleFrom(parsed);
      entries = s.entries;
      current = s.current;
      sheetRevs = sheetRevsFrom(parsed);
    } catch (e) {
      ctx.post({ type: 'log', text: `the revision schedule could not be read: ${e?.message || e}` });
    }
  });

  // The schedule goes into the catalog when it differs from what the file holds.
  ctx.on('write', () => ({
    writeRevisions(w, doc) {
      const key = w.N(RECORD_KEY);
      const sheets = sheetRevs.some(Boolean) ? { sheets: sheetRevs.map((r) => r || '') } : {};
      const value = entries.length || current || sheets.sheets ? JSON.stringify({ schedule: entries, current, ...sheets }) : null;
      const had = doc.catalog.get(key) === undefined ? null : textOf(w.lib, doc.catalog.lookup(key)) ?? null;
      if (value === had) return;
      if (value) doc.catalog.set(key, w.str(value));
      else doc.catalog.delete(key);
      w.touch(w.ctx.trailerInfo.Root);
    },
  }));

  // ---- The live schedule tables.

  async function measurer() {
    if (!measure) measure = helveticaMeasure(await libs.pdfLib()).measure;
    return measure;
  }

  const tableRows = () => entries.map((e) => ({ number: e.number, date: e.date, description: e.description }));

  // The table with the schedule's rows now; its bottom right corner stays where it is.
  function rebuilt(m, measureText) {
    const legend = { ...m.legend, kind: 'revisions', live: m.legend.live !== false, rows: tableRows() };
    const layout = legendLayout(legend, measureText);
    const [, y1, x2] = normRect(m.geometry?.rect || [0, 0, 0, 0]);
    const rect = [x2 - layout.width, y1, x2, y1 + layout.height].map((v) => Math.round(v * 100) / 100);
    const contents = [layout.title, ...legend.rows.map((r) => [r.number, r.date, r.description].filter(Boolean).join(' · '))].join('\n');
    return { ...m, legend, contents, geometry: { ...m.geometry, rect } };
  }

  const differs = (a, b) => !sameJson(a.legend, b.legend) || !sameJson(a.geometry, b.geometry) || a.contents !== b.contents;

  // Rebuilds the live tables that no longer show the schedule, outside the undo history.
  async function followSchedule() {
    const measureText = await measurer();
    const puts = model.markups.filter((m) => isTable(m) && m.legend.live !== false)
      .map((m) => [m, rebuilt(m, measureText)]).filter(([m, r]) => differs(m, r))
      .map(([, r]) => ({ record: ctx.derive(r) }));
    if (!puts.length) return;
    const ids = puts.map((p) => p.record.id);
    model.place(puts, []);
    model.note(ids);
    ctx.changed(ids);
  }

  ctx.on('changed', () => {
    if (timer !== null || !model.markups.some((m) => isTable(m) && m.legend.live !== false)) return;
    timer = ctx.timers.setTimeout(() => {
      timer = null;
      work = work.then(followSchedule).catch((e) => ctx.post({ type: 'log', text: `revision schedule update failed: ${e?.message || e}` }));
    }, TABLE_DELAY_MS);
  });

  // ---- Calls.

  function numberArg(n) {
    if (typeof n !== 'string') throw new Error('A revision is named by its number, a text.');
    return n;
  }

  const calls = {
    // JSON text of { schedule: [{ number, date, description, clouds }], current, orphans: [{ number,
    // date, clouds }] }: the orphans are the numbers clouds are tagged with that the schedule lacks.
    revisions() {
      const counts = new Map();
      const firstDate = new Map();
      for (const t of tags()) {
        const n = text(t.rev.number);
        counts.set(n, (counts.get(n) || 0) + 1);
        if (!firstDate.has(n)) firstDate.set(n, text(t.rev.date));
      }
      const schedule = entries.map((e) => ({ ...e, clouds: counts.get(e.number) || 0 }));
      const orphans = [...counts.keys()].filter((n) => n && !entryOf(n))
        .map((n) => ({ number: n, date: firstDate.get(n), clouds: counts.get(n) }));
      return JSON.stringify({ schedule, current, orphans });
    },
    // Adds a revision at the end of the schedule: { number, date, description }. An empty number takes
    // the next one after the latest. Answers the number it got, or "" when that number is in use.
    addRevision(entry) {
      ctx.document.requireEditable();
      const e = isObject(entry) ? entry : {};
      const number = trimmed(e.number) || nextRevisionNumber(entries);
      if (entryOf(number)) return '';
      edit('Add Revision', () => { entries.push({ number, date: trimmed(e.date), description: trimmed(e.description) }); });
      return number;
    },
    // Takes a revision out of the schedule; clouds tagged with it keep their tags.
    removeRevision(n) {
      ctx.document.requireEditable();
      const number = numberArg(n);
      if (!entryOf(number)) return false;
      edit('Remove Revision', () => {
        entries = entries.filter((e) => e.number !== number);
        if (current === number) current = '';
      });
      return true;
    },
    // Changes a revision's date or description (`patch`: { date } and/or { description }); its clouds'
    // tags take them too.
    updateRevision(n, patch) {
      ctx.document.requireEditable();
      const number = numberArg(n);
      const e = entryOf(number);
      if (!e || !isObject(patch)) return false;
      const next = { ...e };
      for (const key of ['date', 'description']) if (typeof patch[key] === 'string') next[key] = patch[key].trim();
      edit('Edit Revision', () => {
        Object.assign(entryOf(number), next);
        return tags().filter((t) => t.rev.number === number)
          .map((t) => ctx.touched({ ...t, rev: { ...t.rev, date: next.date, description: next.description } }));
      });
      return true;
    },
    // Gives a revision another number, and re-tags its clouds. False when `to` is empty or in use, or
    // `from` is no revision of the schedule.
    renumberRevision(from, to) {
      ctx.document.requireEditable();
      const old = numberArg(from);
      const number = typeof to === 'string' ? to.trim() : '';
      if (!number || !entryOf(old)) return false;
      if (number === old) return true;
      if (entryOf(number)) return false;
      edit('Renumber Revision', () => {
        entryOf(old).number = number;
        if (current === old) current = number;
        return tags().filter((t) => t.rev.number === old).flatMap((t) => retagged(t, { ...t.rev, number }));
      });
      return true;
    },
    // Makes a revision of the schedule the one new clouds are tagged with.
    setCurrentRevision(n) {
      ctx.document.requireEditable();
      const number = numberArg(n);
      if (!entryOf(number)) return false;
      edit('Set Current Revision', () => { current = number; });
      return true;
    },
    // Applies `patch` ({ number }, { shape } or { description }) to the tags of the clouds among `ids`
    // (a cloud or its tag). A number of the schedule brings its date and description.
    setTagRevision(ids, patch) {
      ctx.document.requireEditable();
      if (!Array.isArray(ids) || !isObject(patch)) throw new Error('setTagRevision needs a list of ids and a patch.');
      const chosen = new Set(ids.filter((id) => typeof id === 'string'));
      const groups = new Set(model.markups.filter((m) => chosen.has(m.id) && m.group).map((m) => m.group));
      const found = tags().filter((t) => !t.locked && (chosen.has(t.id) || (t.group && groups.has(t.group))));
      edit('Revision Tag', () => found.flatMap((t) => {
        const rev = { ...t.rev };
        if (typeof patch.number === 'string') {
          rev.number = patch.number.trim();
          const e = entryOf(rev.number);
          if (e) Object.assign(rev, { date: e.date, description: e.description });
        }
        if (TAG_SHAPES.includes(patch.shape)) rev.shape = patch.shape;
        if (typeof patch.description === 'string') rev.description = patch.description;
        return sameJson(rev, t.rev) ? [] : retagged(t, rev);
      }));
      return found.length;
    },
    // Places a revision cloud on the sheet shown through `points` given as fractions of the sheet's
    // width and height from its bottom left corner, tagged as a drawn one is; answers the cloud's id.
    placeRevisionCloud(points) {
      ctx.document.requireEditable();
      const page = ctx.view.current();
      ctx.document.requirePage(page);
      const fractions = Array.isArray(points) ? points.filter((p) => Array.isArray(p) && p.length === 2 && p.every(Number.isFinite)) : [];
      if (fractions.length < 3) throw new Error('A revision cloud needs at least three points.');
      const size = model.pages[page] || {};
      const w = Number(size.width) > 0 ? Number(size.width) : 612;
      const h = Number(size.height) > 0 ? Number(size.height) : 792;
      const at = fractions.map(([fx, fy]) => [Math.round(fx * w * 100) / 100, Math.round(fy * h * 100) / 100]);
      const record = ctx.newRecord('revcloud', page, { points: at }, {
        subject: 'Revision Cloud', style: { stroke: '#E53935', width: 2, opacity: 1, color: '#E53935' },
      });
      const puts = [record];
      ctx.commit(puts, [], 'Revision Cloud');
      return puts[0].id;
    },
    // Places a live table of the schedule at the bottom right of the sheet shown; answers its id.
    async insertRevisionSchedule(options) {
      ctx.document.requireEditable();
      const o = isObject(options) ? options : {};
      const page = ctx.view.current();
      ctx.document.requirePage(page);
      const measureText = await measurer();
      const size = model.pages[page] || {};
      const width = Number(size.width) > 0 ? Number(size.width) : 612;
      const corner = [width - TABLE_MARGIN, TABLE_MARGIN];
      const record = ctx.newRecord('legend', page, { rect: [...corner, ...corner] }, {
        subject: 'Revision Schedule',
        style: { stroke: '#404040', width: 1, fill: '#FFFFFF', color: '#000000', fontSize: 9, opacity: 1 },
        legend: { kind: 'revisions', title: trimmed(o.title) || 'Revisions', fontSize: 9, live: true, columns: [] },
      });
      const placed = rebuilt(record, measureText);
      ctx.commit([ctx.derive(placed)], [], 'Insert Revision Schedule');
      ctx.select([placed.id]);
      return placed.id;
    },
    // Settles once the document has been read and the live tables have followed every change made so far.
    async flushRevisionTables() {
      await ctx.document.loaded;
      if (timer !== null) {
        ctx.timers.clearTimeout(timer);
        timer = null;
        work = work.then(followSchedule);
      }
      await work;
    },
  };

  // ---- Detected revisions.

  Object.assign(calls, {
    // JSON text of { rows, sheets: [{ page, label, numbers }], read }: the revision tables read in the
    // title blocks of every sheet, proposed as schedule rows (see revisionTables.mjs).
    async detectRevisions() {
      ctx.document.requireOpen();
      const tables = [];
      const sheets = [];
      for (let i = 0; i < model.pages.length; i++) {
        const page = await ctx.document.textPage(ctx.document.pdfPage(i));
        const { items } = await page.getTextContent();
        const rows = readTable(wordsOf(items), page.view);
        tables.push({ page: i, rows });
        sheets.push({ page: i, label: text(model.pages[i]?.label), numbers: rows.map((r) => r.number) });
      }
      return JSON.stringify({ rows: propose(tables, entries), sheets, read: sheets.length });
    },
    // Applies a proposal { rows: [{ number, description, date, use }], sheets: [{ page, numbers }] }:
    // the ticked rows go into the schedule, each sheet is tagged with its latest ticked revision, and
    // the clouds of changed revisions take their texts. One undo step. JSON text of { added, replaced,
    // tagged }.
    applyDetectedRevisions(o) {
      ctx.document.requireEditable();
      const { rows, sheets } = detectedArgs(o);
      let out = { added: 0, replaced: 0, tagged: 0 };
      edit('Apply Detected Revisions', () => {
        const merged = mergeDetected(entries, rows, sheets);
        for (const t of merged.tags) if (t.page >= 0 && t.page < model.pages.length) sheetRevs[t.page] = t.number;
        for (let i = 0; i < model.pages.length; i++) sheetRevs[i] = sheetRevs[i] || '';
        showSheetRevs();
        out = { added: merged.added, replaced: merged.replaced, tagged: merged.tags.length };
        return tags().filter((t) => entryOf(t.rev.number)).flatMap((t) => {
          const e = entryOf(t.rev.number);
          if (t.rev.date === e.date && t.rev.description === e.description) return [];
          return [ctx.touched({ ...t, rev: { ...t.rev, date: e.date, description: e.description } })];
        });
      });
      return JSON.stringify(out);
    },
    // The number of steps Undo can take back now.
    undoDepth() {
      return model.undoStack.length;
    },
    // JSON text of each sheet's { page, label, rev }.
    sheetRevisions() {
      return JSON.stringify(model.pages.map((p, i) => ({ page: i, label: text(p?.label), rev: sheetRevs[i] || '' })));
    },
  });

  return { calls, messages: [] };
}

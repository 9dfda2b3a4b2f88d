// The markup model at work: records completed with what the engine works out, edits as revisions (one
// undo step each), the selection, and the pushes that keep the shell's mirror of the model in step.

import { withoutDisplayKeys } from './model.mjs';
import { isObject } from './bridge.mjs';
import { isDrawnType, isoNow } from '../markup/annotations.mjs';
import * as G from '../geometry/geometry.mjs';
import { toolTitle, toolBaseStyle } from '../markup/toolCatalog.mjs';

const DEFAULT_CHUNK = 500;

// core: { model, post, timers, now, hooks, settings, doc, view (once made), pointer }.
export function markupsOf(core) {
  const { model, post, timers, now, hooks, settings, doc } = core;
  let pushTimer = null;
  let postedRev = -1;
  let selection = [];

  // ---- Pushes to the shell.

  function schedulePush() {
    if (pushTimer !== null) return;
    pushTimer = timers.setTimeout(() => {
      pushTimer = null;
      flushPush();
    }, 0);
  }

  function flushPush() {
    if (model.rev === postedRev) return;
    postedRev = model.rev;
    if (settings.caps.modelDeltas) {
      const d = model.pushDelta({ geometryText: settings.caps.geometryText });
      // A full snapshot is pushed as a part of a load, which the shell takes whatever revision it holds.
      if (d && d.full && !Object.hasOwn(d, 'loading')) d.loading = false;
      if (d) post({ type: 'markups', dirty: doc.dirty, delta: JSON.stringify(d) });
    } else {
      post({ type: 'markups', dirty: doc.dirty });
    }
  }

  const tick = () => new Promise((resolve) => timers.setTimeout(resolve, 0));

  // Puts the markups read from a file into the model: in parts when the shell takes a model in parts.
  // `current()` is false once another document replaced this one.
  async function deliver(records, current) {
    const chunked = settings.caps.modelDeltas && settings.caps.chunkedLoad;
    if (!chunked) {
      model.place(records.map((record) => ({ record })), []);
      model.loading = false;
      model.note(records.map((r) => r.id), true);
      schedulePush();
      return;
    }
    // A size the shell asked for is every part's. Otherwise the first part is small, so that the first
    // rows show soon, and each part after it is twice the one before: the shell's list takes each part
    // with work that grows with all the rows it holds, and with parts of one size that work grew with
    // the square of the markups (5,000 in ten parts: the list built 27,500 rows to show 5,000; in
    // doubling parts it builds 10,500 rows in four).
    const asked = Number.isInteger(settings.caps.chunkSize) && settings.caps.chunkSize > 0 ? settings.caps.chunkSize : null;
    model.total = records.length;
    for (let start = 0, size = asked ?? DEFAULT_CHUNK; start === 0 || start < records.length; start += size, size = asked ?? size * 2) {
      if (!current()) return;
      const part = records.slice(start, start + size);
      const more = start + size < records.length;
      model.place(part.map((record) => ({ record })), []);
      model.loading = more;
      model.note(part.map((r) => r.id), start === 0);
      const geometryText = settings.caps.geometryText;
      let message;
      if (start === 0) {
        message = { ...model.full({ geometryText }), loading: more, total: records.length };
      } else {
        const base = model.reported;
        message = { ...model.delta(base, { geometryText }), base, loading: more, total: records.length };
      }
      model.noteReported();
      postedRev = model.rev;
      post({ type: 'markups', dirty: doc.dirty, delta: JSON.stringify(message) });
      if (more) await tick();
    }
  }

  // ---- Changes.

  // After the model changed: the view redraws, the shell hears of it.
  function changed(ids, { dirty = true } = {}) {
    if (dirty) doc.dirty = true;
    const keep = selection.filter((id) => model.has(id));
    if (keep.length !== selection.length) setSelection(keep);
    core.view.markupsChanged(ids);
    schedulePush();
    for (const hook of hooks.changed) hook(ids);
  }

  function setSelection(ids) {
    selection = ids;
    core.view.selectionChanged(ids);
    post({ type: 'selection', ids: [...ids] });
  }

  // A new document starts with nothing selected.
  function forgetSelection() { selection = []; }

  // The markups the engine keeps but does not draw: kinds it only carries.
  const drawn = (record) => !doc.passive.has(record.id) && isDrawnType(record.type);

  // A record with the values the engine works out itself; feature modules add theirs ("record" hooks).
  function derive(record) {
    const r = { ...record };
    if (!Array.isArray(r.replies)) r.replies = [];
    if (!isObject(r.columns)) r.columns = {};
    if (typeof r.locked !== 'boolean') r.locked = false;
    if (isDrawnType(r.type) && !doc.passive.has(r.id)) {
      // The keys every written annotation carries, so that a saved file reads back the same.
      r.style = { ...toolBaseStyle(r.type), ...(isObject(r.style) ? r.style : {}) };
      if (typeof r.subject !== 'string') r.subject = toolTitle(r.type);
      if (typeof r.author !== 'string') r.author = settings.author;
      if (typeof r.contents !== 'string') r.contents = '';
      const stamp = isoNow(now());
      if (typeof r.created !== 'string' || !Number.isFinite(Date.parse(r.created))) r.created = stamp;
      if (typeof r.modified !== 'string' || !Number.isFinite(Date.parse(r.modified))) r.modified = r.created;
    } else if (!isObject(r.style)) {
      r.style = {};
    }
    for (const hook of hooks.record) hook(r);
    return r;
  }

  // A sheet's record as the shell sees it; feature modules add theirs ("page" hooks).
  function pageRecord(i) {
    const p = { ...model.pages[i] };
    for (const hook of hooks.page) hook(p, i);
    return p;
  }

  function newId() {
    const rnd = globalThis.crypto?.randomUUID ? globalThis.crypto.randomUUID() : `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
    return `q-${rnd}`;
  }

  function newRecord(type, page, geometry, extra = {}) {
    const stamp = isoNow(now());
    return derive({
      id: newId(),
      type,
      page,
      subject: toolTitle(type),
      author: settings.author,
      contents: '',
      created: stamp,
      modified: stamp,
      modifiedBy: settings.author,
      replies: [],
      locked: false,
      columns: {},
      style: core.pointer.style(type),
      geometry,
      ...extra,
    });
  }

  // One user action: puts and removes as one revision and one undo step; `side` is what the step
  // changed outside the markups ({ undo(), redo() }, see MarkupModel.commit).
  function commit(puts, removes, label, side = null) {
    const removed = removes.map((id) => model.get(id)).filter(Boolean);
    puts = [...puts];
    for (const hook of hooks.commit) hook(puts, removes);
    // A hook may have added markups that belong with the ones put (a revision cloud's tag).
    const ids = [...puts.map((r) => r.id), ...removes];
    model.commit({ puts: puts.map((record) => ({ record })), removes, label, side });
    changed(ids);
    if (removed.length) for (const hook of hooks.removed) hook(removed);
    return ids;
  }

  function touched(record) {
    return { ...record, modified: isoNow(now()), modifiedBy: settings.author || record.modifiedBy || '' };
  }

  // Page records changed; what the file's page tree must take on saving is noted.
  function setPages(pages, { ids = [], labels = false, rotations = false } = {}) {
    if (labels) doc.pagesEdited.labels = true;
    if (rotations) doc.pagesEdited.rotations = true;
    return model.setPages(pages, ids);
  }

  function validatePut(markup) {
    if (!isObject(markup)) throw new Error('An edit needs a markup record.');
    const rec = withoutDisplayKeys(markup);
    if (typeof rec.id !== 'string' || !rec.id) throw new Error('A markup needs a text "id".');
    if (typeof rec.type !== 'string' || !rec.type) throw new Error(`Markup ${rec.id} needs a text "type".`);
    if (!Number.isInteger(rec.page) || rec.page < 0 || rec.page >= model.pages.length) throw new Error(`Markup ${rec.id} is on no sheet of this document.`);
    const existing = model.get(rec.id);
    if (!existing && !isDrawnType(rec.type)) throw new Error(`Markups of type "${rec.type}" can't be added in this version of the drawing engine.`);
    if (!doc.passive.has(rec.id)) {
      const problem = G.geometryProblem(rec.type, rec.geometry);
      if (problem) throw new Error(`Markup ${rec.id}: ${problem}`);
    }
    return derive(rec);
  }

  // The edits the shell sends: all of them, or none when one does not fit the document.
  function applyEdits(ops) {
    if (!Array.isArray(ops)) throw new Error('applyEdits needs a list of edits.');
    const puts = [];
    const removes = [];
    for (const op of ops) {
      if (!isObject(op)) throw new Error('An edit is an object with an "op".');
      if (op.op === 'put') puts.push(validatePut(op.markup));
      else if (op.op === 'remove' || op.op === 'delete') {
        const id = typeof op.id === 'string' ? op.id : op.markup?.id;
        if (typeof id !== 'string') throw new Error('A removal needs the markup\'s "id".');
        if (model.has(id)) removes.push(id);
      } else {
        throw new Error(`Unknown edit "${String(op.op)}".`);
      }
    }
    commit(puts, removes, 'Edit');
  }

  function deleteIds(ids) {
    const list = ids.filter((id) => { const m = model.get(id); return m && !m.locked; });
    if (!list.length) return;
    commit([], list, 'Delete');
    setSelection(selection.filter((id) => model.has(id)));
  }

  function undo() {
    const step = model.undo();
    if (step) changed([...step.before.keys()]);
  }

  function redo() {
    const step = model.redo();
    if (step) changed([...step.after.keys()]);
  }

  return {
    get selection() { return selection; },
    setSelection,
    forgetSelection,
    schedulePush,
    flushPush,
    deliver,
    changed,
    drawn,
    derive,
    pageRecord,
    newId,
    newRecord,
    commit,
    touched,
    setPages,
    applyEdits,
    deleteIds,
    undo,
    redo,
  };
}

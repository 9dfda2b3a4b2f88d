// The markup model of the open document: page records, markup records and custom columns, with an
// integer revision that grows with every change, a log that answers "what changed since revision r",
// and the undo history of user actions.

export const DISPLAY_KEYS = ['measureText', 'columnText', 'length3dText', 'slopeText', 'slopeSegments'];
const LOG_LIMIT = 2000;
const UNDO_LIMIT = 200;

const clone = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));

export class MarkupModel {
  constructor() {
    this.rev = 0;
    this.pages = [];
    this.markups = [];
    this.columns = [];
    this.loading = false;
    this.total = 0;
    this.positions = null;  // id -> index, rebuilt on demand
    this.log = [];          // { rev, ids: string[], pages: bool }
    this.logStart = 0;      // deltas can be answered for any base >= logStart
    this.undoStack = [];
    this.redoStack = [];
    this.reported = 0;      // the newest revision the shell has been given
  }

  // Starts a new document's model: its sheets and columns, no markups.
  reset(pages = [], columns = []) {
    this.rev += 1;
    this.pages = clone(pages);
    this.markups = [];
    this.columns = clone(columns);
    this.loading = false;
    this.total = 0;
    this.positions = null;
    this.log = [];
    this.logStart = this.rev;
    this.undoStack = [];
    this.redoStack = [];
    this.reported = 0;
  }

  get count() { return this.markups.length; }

  indexOf(id) {
    if (!this.positions) {
      this.positions = new Map();
      this.markups.forEach((m, i) => this.positions.set(m.id, i));
    }
    const i = this.positions.get(id);
    return i === undefined ? -1 : i;
  }

  get(id) {
    const i = this.indexOf(id);
    return i < 0 ? null : this.markups[i];
  }

  has(id) { return this.indexOf(id) >= 0; }

  // One revision with its touched ids and whether the page records changed.
  note(ids, pagesChanged = false, columnsChanged = false) {
    this.rev += 1;
    this.log.push({ rev: this.rev, ids: [...new Set(ids)], pages: !!pagesChanged, columns: !!columnsChanged });
    if (this.log.length > LOG_LIMIT) {
      const dropped = this.log.splice(0, this.log.length - LOG_LIMIT);
      this.logStart = dropped[dropped.length - 1].rev;
    }
    return this.rev;
  }

  // Puts records in place (same position) or, when new, at `at` (default: the end), and removes
  // ids; returns the states before the change, for undo. Does not write a revision.
  place(puts = [], removes = []) {
    const before = new Map();
    const remember = (id) => {
      if (before.has(id)) return;
      const i = this.indexOf(id);
      before.set(id, i < 0 ? { record: null, index: -1 } : { record: clone(this.markups[i]), index: i });
    };
    for (const id of removes) remember(id);
    for (const p of puts) remember(p.record.id);
    if (removes.length) {
      const drop = new Set(removes);
      this.markups = this.markups.filter((m) => !drop.has(m.id));
      this.positions = null;
    }
    // A record that was not there before is not looked up: each insertion drops the index of
    // positions, and rebuilding it for every new record of a large paste or import costs its square.
    const inserted = new Set();
    for (const { record, at } of puts) {
      const known = before.get(record.id).record !== null || inserted.has(record.id);
      const i = known ? this.indexOf(record.id) : -1;
      if (i >= 0 && (this.markups[i].page ?? 0) === (record.page ?? 0)) {
        this.markups[i] = record;
        continue;
      }
      if (i >= 0) this.markups.splice(i, 1);
      const pos = Number.isInteger(at) ? Math.max(0, Math.min(this.markups.length, at)) : this.endOfPage(record.page ?? 0);
      this.markups.splice(pos, 0, record);
      this.positions = null;
      inserted.add(record.id);
    }
    return before;
  }

  // Markups are kept in sheet order, each sheet's in drawing order: a new markup goes on top of its sheet.
  endOfPage(page) {
    let i = this.markups.length;
    while (i > 0 && (this.markups[i - 1].page ?? 0) > page) i--;
    return i;
  }

  // Brings ids back to earlier states ({ record|null, index }), keeping the order they had.
  restore(states) {
    const ids = [...states.keys()];
    const drop = new Set(ids);
    this.markups = this.markups.filter((m) => !drop.has(m.id));
    const back = ids.filter((id) => states.get(id).record).sort((a, b) => states.get(a).index - states.get(b).index);
    for (const id of back) {
      const { record, index } = states.get(id);
      this.markups.splice(Math.max(0, Math.min(this.markups.length, index)), 0, clone(record));
    }
    this.positions = null;
  }

  snapshotOf(ids) {
    const out = new Map();
    for (const id of ids) {
      const i = this.indexOf(id);
      out.set(id, i < 0 ? { record: null, index: -1 } : { record: clone(this.markups[i]), index: i });
    }
    return out;
  }

  // A user action: puts and removes as one revision and one undo step. `side` ({ undo(), redo() }) is
  // what the same step changed outside the markups (a module's own record), taken back and made again
  // with them.
  commit({ puts = [], removes = [], label = '', undoable = true, side = null } = {}) {
    if (!puts.length && !removes.length && !side) return this.rev;
    const before = this.place(puts, removes);
    const after = this.snapshotOf([...before.keys()]);
    if (undoable) {
      this.undoStack.push(side ? { label, before, after, side } : { label, before, after });
      if (this.undoStack.length > UNDO_LIMIT) this.undoStack.shift();
      this.redoStack = [];
    }
    return this.note([...before.keys()]);
  }

  // Brings markups to the front of their sheet (drawn last) or sends them to the back; "forward" and
  // "backward" move each one step past the next markup of its sheet.
  arrange(ids, where, label = '') {
    const order = ids.filter((id) => this.has(id));
    if (!order.length) return this.rev;
    const before = this.snapshotOf(order);
    const moved = new Set(order);
    if (where === 'forward' || where === 'backward') {
      const list = [...this.markups];
      const step = where === 'forward' ? 1 : -1;
      const indexes = list.map((m, i) => i).filter((i) => moved.has(list[i].id));
      if (step > 0) indexes.reverse();
      for (const i of indexes) {
        let j = i + step;
        while (j >= 0 && j < list.length && list[j].page === list[i].page && moved.has(list[j].id)) j += step;
        if (j < 0 || j >= list.length || list[j].page !== list[i].page) continue;
        const [m] = list.splice(i, 1);
        list.splice(j, 0, m);
      }
      this.markups = list;
      this.positions = null;
      this.undoStack.push({ label, before, after: this.snapshotOf(order) });
      this.redoStack = [];
      return this.note(order);
    }
    const rank = (m) => (moved.has(m.id) ? (where === 'back' ? 0 : 2) : 1);
    this.markups = this.markups
      .map((m, i) => ({ m, i }))
      .sort((a, b) => (a.m.page ?? 0) - (b.m.page ?? 0) || rank(a.m) - rank(b.m) || a.i - b.i)
      .map((x) => x.m);
    this.positions = null;
    this.undoStack.push({ label, before, after: this.snapshotOf(order) });
    this.redoStack = [];
    return this.note(order);
  }

  // An undo step that is no change of markups (a sheet edit): `undo` and `redo` carry it out again.
  pushStep({ label = '', undo, redo }) {
    this.undoStack.push({ label, before: new Map(), after: new Map(), undoStep: undo, redoStep: redo });
    if (this.undoStack.length > UNDO_LIMIT) this.undoStack.shift();
    this.redoStack = [];
  }

  canUndo() { return this.undoStack.length > 0; }
  canRedo() { return this.redoStack.length > 0; }

  undo() {
    const step = this.undoStack.pop();
    if (!step) return null;
    if (step.undoStep) {
      this.redoStack.push(step);
      step.undoStep();
      return step;
    }
    this.restore(step.before);
    step.side?.undo();
    this.redoStack.push(step);
    this.note([...step.before.keys()]);
    return step;
  }

  redo() {
    const step = this.redoStack.pop();
    if (!step) return null;
    if (step.redoStep) {
      this.undoStack.push(step);
      step.redoStep();
      return step;
    }
    this.restore(step.after);
    step.side?.redo();
    this.undoStack.push(step);
    this.note([...step.after.keys()]);
    return step;
  }

  // Page records changed (labels, scales): one revision.
  setPages(pages, ids = []) {
    this.pages = pages;
    return this.note(ids, true);
  }

  // The sheets were put in a new order (`order`: for each new position the former index; `moved`: a
  // former sheet index to its new one): the page records follow, every markup keeps its sheet under
  // that sheet's new index, the markups stay in sheet order, and the undo history brings markups back
  // onto the sheets they were on. One revision.
  renumberPages(order, moved) {
    this.pages = order.map((k) => this.pages[k]);
    for (const m of this.markups) m.page = moved(m.page ?? 0);
    this.markups = this.markups.map((m, i) => ({ m, i })).sort((a, b) => a.m.page - b.m.page || a.i - b.i).map((x) => x.m);
    this.positions = null;
    for (const step of [...this.undoStack, ...this.redoStack]) {
      for (const states of [step.before, step.after]) {
        for (const st of states.values()) if (st.record) st.record.page = moved(st.record.page ?? 0);
      }
    }
    return this.note(this.markups.map((m) => m.id), true);
  }

  // Column definitions travel only in full snapshots: a change of them makes the next delta one.
  setColumns(columns) {
    this.columns = columns;
    return this.note([], false, true);
  }

  // ---- Reading the model.

  // How a record leaves the engine, with the geometry as text when the shell asked for it. Every
  // reader of full() and delta() turns the answer into JSON text at once, so a shallow copy does: the
  // record's own values are not changed, and a deep copy of each record before its JSON text was most
  // of the time a large model took to leave.
  outward(record, geometryText) {
    const out = { ...record };
    if (geometryText && out.geometry !== undefined) {
      out.geometryText = JSON.stringify(out.geometry);
      delete out.geometry;
    }
    return out;
  }

  full({ geometryText = false } = {}) {
    const out = {
      full: true,
      rev: this.rev,
      pages: clone(this.pages),
      markups: this.markups.map((m) => this.outward(m, geometryText)),
      columns: clone(this.columns),
    };
    if (this.loading) {
      out.loading = true;
      out.total = this.total;
    }
    return out;
  }

  // The changes since revision `since`: a delta, or the full snapshot when that revision is not
  // known (-1, older than the log, or newer than the model).
  delta(since, { geometryText = false } = {}) {
    if (!Number.isInteger(since) || since < this.logStart || since > this.rev) return this.full({ geometryText });
    const touched = new Set();
    let pages = false;
    for (let k = this.log.length - 1; k >= 0 && this.log[k].rev > since; k--) {
      if (this.log[k].columns) return this.full({ geometryText });
      for (const id of this.log[k].ids) touched.add(id);
      if (this.log[k].pages) pages = true;
    }
    const removed = [];
    const changed = [];
    for (const id of touched) {
      const i = this.indexOf(id);
      if (i < 0) removed.push(id);
      else changed.push({ ...this.outward(this.markups[i], geometryText), index: i });
    }
    changed.sort((a, b) => a.index - b.index);
    const out = { full: false, rev: this.rev, removed, changed, count: this.markups.length };
    if (pages) out.pages = clone(this.pages);
    if (this.loading) {
      out.loading = true;
      out.total = this.total;
    }
    return out;
  }

  // A delta to push since the last revision the shell was given; null when nothing is new.
  pushDelta(opts) {
    if (this.rev <= this.reported) return null;
    const base = this.reported;
    const d = this.delta(base, opts);
    this.reported = this.rev;
    if (d.full) return d;
    return { ...d, base };
  }

  noteReported() { this.reported = Math.max(this.reported, this.rev); }
}

// A record as received from the shell, without the display keys the engine adds itself.
export function withoutDisplayKeys(record) {
  const out = { ...record };
  for (const k of DISPLAY_KEYS) delete out[k];
  if (typeof out.geometryText === 'string') {
    if (out.geometry === undefined) {
      try { out.geometry = JSON.parse(out.geometryText); } catch { out.geometry = {}; }
    }
    delete out.geometryText;
  }
  return out;
}

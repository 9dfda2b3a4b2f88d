// Two stages on one document, as the split view shows them: which pane this stage is and what it shows
// (its role), its edits handed to the other pane as "mirror" messages and the other pane's edits taken
// in without handing them back, a copy of the document and of its markups to start the other pane with,
// and the view (sheet, zoom, place on the sheet) followed from the other pane. Besides the markups, the
// sheets' other data that modules share (links, scales, recognised words) is handed on the same way.
//
// Every edit handed on carries its number (`seq`, growing per stage) and the layout of the sheets it was
// made on. An edit received again under a number already taken from that pane (a relay repeated) is
// dropped, and so is one made on another layout of the sheets (a pane that has not reloaded since the
// sheets were moved, whose sheet numbers name other sheets): `viewsync.status()` counts them.
//
// Roles: "primary" is the window's own stage (it hands its edits on only when told `mirror: true`),
// "secondary" a second stage on the same document (it always hands its edits on), "other" a second stage
// on another file (it never does). A view is { page, zoom, left, top }: the sheet shown, the zoom and the
// sheet's point (PDF units) at the top left of the stage, and `seq`, which grows with every view a stage
// gives: a view older than one already followed (an answer overtaken by a newer change) is not shown.

import { isObject } from '../core/bridge.mjs';

const ROLES = ['primary', 'secondary', 'other'];
// How often the view is looked at while it is followed, and for how many looks after following the other
// pane the stage settles (its scrolling and current sheet catch up) before its changes count as its own.
const VIEW_WATCH_MS = 150;
const SETTLE_LOOKS = 2;

function base64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return globalThis.btoa(text);
}

const copy = (v) => JSON.parse(JSON.stringify(v));

export function install(ctx) {
  const { model } = ctx;
  let role = { pane: 1, role: 'primary', mirror: false };
  let sync = { on: false, sheets: false };
  let seq = 0;
  let receiving = false;  // changes being taken in from the other pane are not handed back
  let reordered = false;  // the sheets were put in another order: the other pane reloads instead
  let watch = null;
  let lastView = null;
  let settling = 0;
  let given = 0;     // views this stage gave
  let followed = 0;  // the newest view of the other stage shown here
  let received = 0;  // edits taken in from the other pane
  let dropped = 0;   // edits of the other pane refused: repeated, or made on another layout
  let lastTaken = new Map();  // pane → the newest number taken from it
  let reorders = 0;  // how often the sheets were put in another order since the document was opened

  const handsOn = () => (role.role === 'primary' && role.mirror) || role.role === 'secondary';

  // The layout of the sheets: how many there are and which order of them this is. A second stage takes
  // the first's count of orders with its seed, so both agree once the second has reloaded.
  const layout = () => `${ctx.document.pageCount}/${reorders}`;

  ctx.on('reorder', () => { reordered = true; reorders += 1; });
  ctx.on('reset', () => { lastView = null; lastTaken = new Map(); reorders = 0; });

  function handOn(ops) {
    seq += 1;
    ctx.post({ type: 'mirror', ops, from: role.pane, seq, layout: layout() });
  }

  ctx.on('changed', (ids) => {
    if (reordered) { reordered = false; return; }
    if (receiving || !handsOn() || !ids.length) return;
    handOn([...new Set(ids)].map((id) => {
      const m = model.get(id);
      return m ? { op: 'put', markup: copy(m) } : { op: 'remove', id };
    }));
  });
  ctx.on('share', (kind, page, data) => {
    if (receiving || !handsOn()) return;
    handOn([{ op: 'sheet', kind, page, data: copy(data) }]);
  });

  // Changes from the other pane: the model takes them as they are, outside this pane's undo history.
  function takeIn(puts, removes, sheets) {
    receiving = true;
    try {
      if (puts.length || removes.length) {
        model.commit({ puts: puts.map((record) => ({ record })), removes, label: 'Mirror', undoable: false });
        ctx.changed([...puts.map((r) => r.id), ...removes]);
      }
      return sheets.filter(({ kind, page, data }) => ctx.takeSheet(kind, page, data)).length;
    } finally {
      receiving = false;
    }
  }

  // Whether an edit of the other pane numbered `meta.seq` and made on `meta.layout` is one to take: not
  // one taken already, and made on this layout of the sheets. A refused one is counted.
  function fresh(meta) {
    const m = isObject(meta) ? meta : {};
    const numbered = Number.isInteger(m.from) && Number.isInteger(m.seq) && m.seq > 0;
    if ((numbered && m.seq <= (lastTaken.get(m.from) ?? 0)) || (typeof m.layout === 'string' && m.layout !== layout())) {
      dropped += 1;
      return false;
    }
    if (numbered) lastTaken.set(m.from, m.seq);
    return true;
  }

  // A markup record from the other pane, when this document has its sheet.
  function recordOf(markup) {
    if (!isObject(markup) || typeof markup.id !== 'string' || !markup.id || typeof markup.type !== 'string') return null;
    if (!Number.isInteger(markup.page) || markup.page < 0 || markup.page >= ctx.document.pageCount) return null;
    return copy(markup);
  }

  function place() {
    if (!ctx.document.pdf) return null;
    return { page: ctx.view.current(), ...ctx.view.currentView() };
  }

  // The view with the centre and size of the part of the sheet shown (cx, cy, w, h in PDF units).
  function current() {
    const view = place();
    if (!view) return null;
    given += 1;
    return { ...view, ...(ctx.view.viewArea?.() ?? {}), seq: given };
  }

  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

  function lookAtView() {
    const view = place();
    if (settling > 0) {
      settling -= 1;
      lastView = view;
      return;
    }
    if (!view || same(view, lastView)) return;
    lastView = view;
    given += 1;
    ctx.post({ type: 'viewChanged', ...view, seq: given });
  }

  function setWatch(on) {
    if (watch !== null) ctx.timers.clearInterval(watch);
    watch = on ? ctx.timers.setInterval(lookAtView, VIEW_WATCH_MS) : null;
  }

  return {
    calls: {
      'viewsync.setRole'(options) {
        const o = isObject(options) ? options : {};
        if (o.pane !== 1 && o.pane !== 2) throw new Error('A split pane is pane 1 or pane 2.');
        if (!ROLES.includes(o.role)) throw new Error(`A split pane's role is one of ${ROLES.join(', ')}.`);
        role = { pane: o.pane, role: o.role, mirror: o.mirror === true };
        // A new role starts a new pairing (the first pane is told it again each time the second is
        // seeded): the other pane numbers its edits from the start again.
        lastTaken = new Map();
      },
      // What this stage handed on and took in: { pane, role, sent (the number of the last edit handed
      // on, 0 before the first), received, dropped, layout }.
      'viewsync.status'() {
        return { pane: role.pane, role: role.role, sent: seq, received, dropped, layout: layout() };
      },
      // The document as a save would write it now, as Base64.
      async 'viewsync.snapshot'() {
        ctx.document.requireOpen();
        return base64(await ctx.document.bytes());
      },
      // The markups, the sheets' records and the columns, as text that `seed` takes.
      async 'viewsync.seedData'() {
        ctx.document.requireOpen();
        await ctx.document.loaded;
        return JSON.stringify({ markups: model.markups, pages: model.pages, columns: model.columns, reorders });
      },
      // Replaces this pane's markups with those of `data` (from `seedData`); answers how many it holds.
      async 'viewsync.seed'(data) {
        ctx.document.requireOpen();
        await ctx.document.loaded;
        let seed;
        try {
          seed = JSON.parse(String(data));
        } catch {
          throw new Error('The seed is not the text seedData gives.');
        }
        if (!isObject(seed) || !Array.isArray(seed.markups)) throw new Error('The seed holds no markups.');
        const records = seed.markups.map(recordOf).filter(Boolean);
        const old = model.markups.map((m) => m.id);
        receiving = true;
        try {
          model.place([], old);
          model.place(records.map((record, at) => ({ record, at })), []);
          if (Array.isArray(seed.pages) && seed.pages.length === model.pages.length) model.setPages(copy(seed.pages));
          if (Array.isArray(seed.columns)) model.setColumns(copy(seed.columns));
          if (Number.isSafeInteger(seed.reorders) && seed.reorders >= 0) reorders = seed.reorders;
          lastTaken = new Map();
          model.note([...old, ...records.map((r) => r.id)], true, true);
          ctx.changed([...new Set([...old, ...records.map((r) => r.id)])], { dirty: false });
        } finally {
          receiving = false;
        }
        return records.length;
      },
      // Edits of the other pane ("put" and "remove" operations); `meta.reason` is "mirror". Answers how
      // many were taken.
      'viewsync.receive'(ops, meta) {
        ctx.document.requireOpen();
        if (!Array.isArray(ops)) throw new Error('viewsync.receive needs a list of edits.');
        if (isObject(meta) && meta.reason !== undefined && meta.reason !== 'mirror') throw new Error('Only mirrored edits are received.');
        if (!fresh(meta)) return 0;
        const puts = [];
        const removes = [];
        const sheets = [];
        for (const op of ops) {
          if (!isObject(op)) continue;
          if (op.op === 'put') {
            const record = recordOf(op.markup);
            if (record) puts.push(record);
          } else if ((op.op === 'remove' || op.op === 'delete') && typeof op.id === 'string' && model.has(op.id)) {
            removes.push(op.id);
          } else if (op.op === 'sheet' && typeof op.kind === 'string' && Number.isInteger(op.page) &&
                     op.page >= 0 && op.page < ctx.document.pageCount) {
            sheets.push({ kind: op.kind, page: op.page, data: op.data });
          }
        }
        const taken = puts.length + removes.length + takeIn(puts, removes, sheets);
        if (taken) received += 1;
        return taken;
      },
      'viewsync.current'() { return current(); },
      // Shows `view` shifted by `shift` ({ dx, dy }, PDF units; dy upward on the screen); the sheet
      // follows only with same-sheet sync.
      async 'viewsync.follow'(view, shift) {
        if (!isObject(view)) throw new Error('viewsync.follow needs a view.');
        if (!ctx.document.pdf) return;
        if (Number.isInteger(view.seq)) {
          if (view.seq <= followed) return;
          followed = view.seq;
        }
        const s = isObject(shift) ? shift : {};
        const dx = Number.isFinite(s.dx) ? s.dx : 0;
        const dy = Number.isFinite(s.dy) ? s.dy : 0;
        if (sync.sheets && Number.isInteger(view.page) && view.page >= 0 && view.page < ctx.document.pageCount &&
            view.page !== ctx.view.current()) {
          await ctx.api.goTo(view.page);
        }
        const shown = {};
        if (Number.isFinite(view.zoom) && view.zoom > 0) shown.zoom = view.zoom;
        if (Number.isFinite(view.left) && Number.isFinite(view.top)) {
          shown.left = view.left + dx;
          shown.top = view.top - dy;
        }
        ctx.view.showView(ctx.view.current(), shown);
        // What this stage now shows came from the other pane: it is not handed back.
        lastView = place();
        settling = SETTLE_LOOKS;
      },
      'viewsync.announce'() { ctx.announce(); },
      setViewSync(options) {
        const o = isObject(options) ? options : {};
        const on = o.on === true;
        sync = { on, sheets: on && o.sheets === true };
        lastView = on ? place() : null;
        followed = 0;
        setWatch(on);
      },
    },
    messages: ['mirror', 'viewChanged'],
  };
}

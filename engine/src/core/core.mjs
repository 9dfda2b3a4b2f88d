// The core of the drawing engine: the open document, its markup model with revisions, deltas, pushes and
// undo, saving, the bridge to the shell and the view. It knows no feature. Feature modules
// (features/*.mjs) receive `context`, a narrow view of the core, and install their calls on it; the
// engine assembles window.quova from the core's calls and theirs (engine.mjs).
//
// Options: post(message) to the shell; fetch(url, init) of the document URLs; makeView(host), the
// stage (viewer.mjs in the page, a stand-in in tests), told what happens and reporting what the user
// did through `host`; timers (setTimeout, setInterval ...); now() for the markups' dates.

import { MarkupModel } from './model.mjs';
import { markupsOf } from './markups.mjs';
import { isObject } from './bridge.mjs';
import { documentOf } from './document.mjs';
import { savingOf } from './saving.mjs';
import { toolBaseStyle, toolTitle } from '../markup/toolCatalog.mjs';
import * as G from '../geometry/geometry.mjs';

// The moments a feature module can add to (context.on): a new document replaces the open one
// ("reset"); its first sheet is shown ({ pdf, current() }, "opened"); its file was read ("read", what
// annotations.mjs read from it, then pdf-lib's document of the file and pdf-lib); a markup record is completed ("record", the record to add to); a
// sheet's record is made for the shell ("page", the record and its index); the file is written ("write":
// answers what to add to what annotations.mjs writes); the sheets were put in another order ("reorder":
// for each new position the former index, to reorder what a module keeps per sheet); markups were
// removed by an edit ("removed": their records as they were); a user action is about to become a
// revision ("commit": its puts, which a hook may replace one by one or add to, and its removed ids, with
// the model still as it was); markups changed by any route, undo and redo included ("changed": their ids).
const HOOKS = ['reset', 'opened', 'read', 'record', 'page', 'write', 'reorder', 'removed',
  'commit',
  'changed',
  // A sheet is now the one shown (its index).
  'shown',
  // The stage draws with another tool (its id).
  'tool',
  // A module's data of one sheet besides its markups changed by an edit of this stage (kind, page,
  // data): the split view hands it to the other pane.
  'share',
];

// What the stage draws with until a module provides the tools: selection only.
const NO_TOOLS = {
  tool: 'select',
  style: toolBaseStyle,
  presetContents: () => '',
  presetRecord: () => ({}),
  drew() {},
  picked() {},
};

export function createCore({ post, fetch = (url, init) => globalThis.fetch(url, init), makeView, timers = globalThis, now = () => new Date() }) {
  const model = new MarkupModel();
  const hooks = Object.fromEntries(HOOKS.map((name) => [name, []]));
  const sheetTakers = new Map();
  const state = {
    pageCount: 0,
    // The sheet shown in the stage.
    get pageIndex() { return core.view.current(); },
    // The stage's zoom: 1 draws a point as a pixel.
    get zoom() { return core.view.zoom(); },
    // Whether the stage draws the markups.
    get markupsVisible() { return core.view.markupsVisible(); },
  };
  const settings = {
    caps: { modelDeltas: false, geometryText: false, chunkedLoad: false, chunkSize: null, rasterCacheMB: 0 },
    readOnly: false,
    // The name the shell gave, and how markups write it (the firm standard's author rule).
    authorName: '',
    authorAs: (name) => name,
    get author() { return this.authorAs(this.authorName); },
    documentName: '',
  };
  // The open document as the core keeps it.
  const doc = {
    url: null,
    pdf: null,
    task: null,
    drawing: null,         // the sheets' drawing (drawing.mjs), on a worker of its own
    texts: null,           // the reading of their text, the same way on another
    source: null,
    generation: 0,
    pages: [],             // pdf.js page proxies
    origin: new Map(),     // markup id -> where its annotation lives in baseBytes
    passive: new Set(),    // markups the engine keeps but does not draw
    baseBytes: null,       // the file as last read (a Uint8Array) or saved (FileBytes)
    parsed: null,          // { bytes, pdf }: what pdf-lib read of baseBytes, for the next save
    // The file as read, once its bytes were let go: { generation, length, digest, parts, grown, how }
    // (heldBytes.mjs); baseBytes and parsed are null meanwhile.
    asRead: null,
    // An update being appended to the file let go (saving.mjs): a promise, settled once asRead says so.
    ownAppend: null,
    file: { signed: false, certified: false, encrypted: false, unreadable: null },
    pagesEdited: { labels: false, rotations: false },
    // For each sheet position, the index of its page in the file as last read or saved (fileOrder) and
    // in the document pdf.js reads (pdfOrder); null while the sheets are in the file's order.
    fileOrder: null,
    pdfOrder: null,
    dirty: false,
    loaded: Promise.resolve(),
    lastSaveMode: null,
    autosavedRev: -1,
    // baseBytes are not the file on disk (the document was opened from bytes in memory): the next save
    // sends the whole file, never only what follows it.
    unwritten: false,
  };
  const core = { model, post, fetch, timers, now, hooks, state, settings, doc, view: null, pointer: NO_TOOLS, api: null, hides: () => false };
  const markups = markupsOf(core);
  core.markups = markups;
  const document = documentOf(core);
  core.document = document;
  const saving = savingOf(core);
  core.saving = saving;
  const readOnly = () => settings.readOnly || doc.file.encrypted;

  // ---- What the stage reports.

  const host = {
    model,
    get selection() { return markups.selection; },
    get tool() { return core.pointer.tool; },
    get readOnly() { return readOnly(); },
    records(page) { return model.markups.filter((m) => m.page === page); },
    drawn: (record) => markups.drawn(record) && !core.hides(record, core.pointer.tool),
    toolStyle: (type) => core.pointer.style(type),
    presetContents: () => core.pointer.presetContents(),
    // A markup drawn with the current tool.
    create(type, page, geometry, extra) {
      if (readOnly()) return null;
      const record = markups.newRecord(type, page, geometry, { ...core.pointer.presetRecord(type), ...extra });
      markups.commit([record], [], toolTitle(type));
      core.pointer.drew();
      markups.setSelection([record.id]);
      return record;
    },
    // What a pick tool found.
    picked(kind, page, data) { return core.pointer.picked(kind, page, data); },
    select(ids) { markups.setSelection(ids.filter((id) => model.has(id))); },
    move(ids, dx, dy) {
      if (readOnly() || (!dx && !dy)) return;
      const puts = ids.map((id) => model.get(id)).filter((m) => m && !m.locked && markups.drawn(m))
        .map((m) => markups.derive(markups.touched({ ...m, geometry: G.translate(m.geometry, dx, dy) })));
      if (puts.length) markups.commit(puts, [], 'Move');
    },
    resize(id, from, to) {
      const m = model.get(id);
      if (readOnly() || !m || m.locked || !markups.drawn(m)) return;
      markups.commit([markups.derive(markups.touched({ ...m, geometry: G.fitTo(m.geometry, from, to) }))], [], 'Resize');
    },
    editText(id, text) {
      const m = model.get(id);
      if (readOnly() || !m || m.locked || m.contents === text) return;
      markups.commit([markups.touched({ ...m, contents: text })], [], 'Edit Text');
    },
    remove(ids) { if (!readOnly()) markups.deleteIds(ids); },
    editing(active) { post({ type: 'editing', active: !!active }); },
    log(text) { post({ type: 'log', text: String(text) }); },
    context(x, y, ids) { post({ type: 'context', x, y, ids }); },
    page(index) {
      post({ type: 'page', index, count: state.pageCount });
      for (const hook of hooks.shown) hook(index);
    },
    // A sheet's first drawing, or why it could not be drawn.
    sheetDrawn(index, failed) { post(failed ? { type: 'sheetDrawn', index, failed } : { type: 'sheetDrawn', index }); },
    zoom(z) { post({ type: 'view', zoom: z }); },
    undo() { if (!readOnly()) markups.undo(); },
    redo() { if (!readOnly()) markups.redo(); },
    snap(page, point, how) { return core.snap ? core.snap(page, point, how) : null; },
  };
  core.view = makeView(host);

  // ---- The core's calls.

  const calls = {
    setShellCapabilities(caps) {
      if (!isObject(caps)) throw new Error('setShellCapabilities needs an object.');
      settings.caps = {
        modelDeltas: caps.modelDeltas === true,
        geometryText: caps.geometryText === true,
        chunkedLoad: caps.chunkedLoad === true,
        chunkSize: Number.isInteger(caps.chunkSize) ? caps.chunkSize : null,
        rasterCacheMB: Number.isFinite(caps.rasterCacheMB) ? caps.rasterCacheMB : 0,
      };
    },
    setReadOnly(flag) { settings.readOnly = !!flag; core.view.setReadOnly(settings.readOnly); },
    setAuthor(name) { settings.authorName = String(name ?? ''); },
    setDocumentName(name) { settings.documentName = String(name ?? ''); },
    // What floating panels cover of the stage, in CSS pixels: left, top, right, bottom.
    setStageInsets(left, top, right, bottom) {
      const inset = (v) => Math.max(0, Number(v) || 0);
      core.view.setInsets({ left: inset(left), top: inset(top), right: inset(right), bottom: inset(bottom) });
    },
    setInvertDrawing(on) { core.view.setInverted(!!on); },
    setEditingOptions(options) {
      const o = isObject(options) ? options : {};
      core.view.setEditingOptions({ spellcheck: !!o.spellcheck, lang: typeof o.lang === 'string' ? o.lang : '' });
    },
    open: document.open,
    goTo(n) {
      document.requireDocument();
      return core.view.goTo(Math.max(0, Math.min(state.pageCount - 1, Number(n) | 0)));
    },
    fit(mode) { core.view.fit(mode === 'width' ? 'width' : 'page'); },
    setZoom(z) {
      const v = Number(z);
      if (!(v > 0)) throw new Error('The zoom must be a number greater than 0.');
      core.view.setZoom(v);
    },
    reveal(ids) {
      document.requireDocument();
      const list = (Array.isArray(ids) ? ids : []).filter((id) => model.has(id));
      markups.setSelection(list);
      if (!list.length) return Promise.resolve();
      return core.view.reveal(list.map((id) => model.get(id)));
    },
    // The whole model. Only the shell's mirror, which takes it in place of the pushes, passes
    // { reported: true } so that the next push starts from it; any other reader (a developer's script)
    // leaves the pushes as they were, or a change read before its push would never reach the shell.
    getModel(options) {
      if (isObject(options) && options.reported === true) model.noteReported();
      return JSON.stringify(model.full({ geometryText: settings.caps.geometryText }));
    },
    getModelDelta(rev) {
      const d = model.delta(Number.isInteger(rev) ? rev : -1, { geometryText: settings.caps.geometryText });
      model.noteReported();
      return JSON.stringify(d);
    },
    select(ids) {
      const list = Array.isArray(ids) ? ids.filter((id) => typeof id === 'string' && model.has(id)) : [];
      markups.setSelection(list);
    },
    applyEdits(ops) {
      document.requireEditable();
      markups.applyEdits(ops);
    },
    deleteSelection() {
      document.requireEditable();
      markups.deleteIds(markups.selection);
    },
    // Deletes exactly these markups as one undo step, whatever is selected; unknown ids are skipped.
    deleteMarkups(ids) {
      document.requireEditable();
      const list = Array.isArray(ids) ? [...new Set(ids.filter((id) => typeof id === 'string' && model.has(id)))] : [];
      if (list.length) markups.deleteIds(list);
    },
    undo() {
      document.requireEditable();
      markups.undo();
    },
    redo() {
      document.requireEditable();
      markups.redo();
    },
    savePlan: saving.savePlan,
    // Resolves once the open file's bytes are read (or could not be), when its save plan is final.
    async fileRead() {
      try { await doc.loaded; } catch { /* the plan says why the file can't be written */ }
    },
    save: saving.save,
    compact: saving.compact,
    setAutosave: saving.setAutosave,
  };

  // Puts the sheets in a new order: `order` holds, for each new position, the sheet's former index (a
  // permutation of the positions). The page records, the markups' sheets (their undo history too),
  // where the file's annotations live, the stage and what the modules keep per sheet all follow; the
  // page tree is written in the new order by the next save. Answers whether anything moved.
  function reorderPages(order) {
    const n = state.pageCount;
    if (!Array.isArray(order) || order.length !== n || new Set(order).size !== n ||
        !order.every((k) => Number.isInteger(k) && k >= 0 && k < n)) {
      throw new Error('A new order of the sheets names every sheet once.');
    }
    if (order.every((k, i) => k === i)) return false;
    const position = new Array(n);
    order.forEach((k, i) => { position[k] = i; });
    const moved = (page) => (Number.isInteger(page) && page >= 0 && page < n ? position[page] : page);
    const compose = (list) => order.map((k) => (list ? list[k] : k));
    doc.fileOrder = compose(doc.fileOrder);
    doc.pdfOrder = compose(doc.pdfOrder);
    doc.pages = order.map((k) => doc.pages[k]);
    for (const o of doc.origin.values()) o.page = moved(o.page);
    // Labels are written by position, so the file's page labels are written again in the new order.
    doc.pagesEdited = { ...doc.pagesEdited, labels: true };
    model.renumberPages(order, moved);
    for (const hook of hooks.reorder) hook(order);
    core.view.reorder(order);
    markups.changed(model.markups.map((m) => m.id));
    return true;
  }

  // ---- What a feature module sees of the core.

  const context = {
    model,
    // The open document: read it; edit through commit (an undo step) or setPages, or change the model
    // directly and call `changed`.
    document: {
      get pdf() { return doc.pdf; },
      get pageCount() { return state.pageCount; },
      get url() { return doc.url; },
      get generation() { return doc.generation; },
      get loaded() { return doc.loaded; },
      get dirty() { return doc.dirty; },
      open: document.open,
      requireOpen: document.requireDocument,
      requireEditable: document.requireEditable,
      requirePage: document.requirePage,
      // The page of pdf.js's document that sheet `i` shows, and the sheet that shows pdf.js's page `k`
      // (0-based both): they differ once sheets were moved.
      pdfPage: (i) => (doc.pdfOrder ? doc.pdfOrder[i] : i),
      sheetOfPdfPage: (k) => (doc.pdfOrder ? doc.pdfOrder.indexOf(k) : k),
      // The text of pdf.js's page `k` (0-based), as page.getTextContent answers it, read apart from the
      // drawing and the document's other work; a page whose text takes past the limit has none.
      pageText: (k) => document.pageText(k + 1),
      // pdf.js's page `k` (0-based) with its text read that way: { view, rotate, getTextContent() }.
      async textPage(k) {
        const page = await doc.pdf.getPage(k + 1);
        return { view: page.view, rotate: page.rotate, getTextContent: () => document.pageText(k + 1) };
      },
      // The bytes a save would write now, without saving.
      bytes: async () => (await saving.writeBytes()).bytes,
      // pdf-lib's document of what a save would write now, a parse of its own, for a copy written whole
      // from it (saving.mjs's writtenDocument).
      writtenDocument: (options) => saving.writtenDocument(options),
      // What a save would write now, as bytes and as pdf-lib's document of them, for a new file that the
      // document is then opened from: the document pdf-lib read of the file is used up by it.
      nextFile: async () => {
        const written = await saving.writeBytes({ reuse: true });
        return { bytes: written.bytes, pdf: written.parsed };
      },
      // Saves the changes, then appends an update the caller builds (see saving.mjs's appendOwnUpdate).
      appendOwnUpdate: saving.appendOwnUpdate,
      // After how many appended saves a save writes the file whole (0: never).
      setCompactAfter: saving.setCompactAfter,
      // A promise of the file as last read or saved, in one piece (null before it is read).
      savedBytes: saving.savedBytes,
      // The certification's level of the file (1 to 3), 0 when it is not certified.
      get certified() { return Number(doc.file.certified) || 0; },
    },
    // The name new and edited markups carry.
    get author() { return settings.author; },
    // The name of the document's file as the shell gave it (a stamp's "file" field).
    get documentName() { return settings.documentName; },
    // What the shell announced it takes (model deltas, geometry as text, a chunked load and its size).
    get shellCapabilities() { return { ...settings.caps }; },
    get selection() { return markups.selection; },
    select: markups.setSelection,
    commit: markups.commit,
    changed: markups.changed,
    setPages: markups.setPages,
    reorderPages,
    derive: markups.derive,
    pageRecord: markups.pageRecord,
    newRecord: markups.newRecord,
    newId: markups.newId,
    touched: markups.touched,
    drawn: markups.drawn,
    post,
    // Tells the shell that the markups changed with the file's structure (the markups drawn into the
    // sheets, say), so that it reads the model again: a "markups" message with the reason.
    restructured(reason) { post({ type: 'markups', reason, dirty: doc.dirty }); },
    // A field of the sheet takes the keys, as the text editor does: the shell's key commands wait.
    editing: host.editing,
    fetch,
    timers,
    now,
    get view() { return core.view; },
    // The assembled interface, for another owner's public call.
    get api() { return core.api; },
    on(name, fn) {
      if (!hooks[name]) throw new Error(`The core has no "${name}" hook.`);
      hooks[name].push(fn);
    },
    // The drawing tools the stage draws with: { tool, style(type), presetContents(), presetRecord(type),
    // drew(), picked(kind, page, data) }.
    provideTools(tools) { core.pointer = tools; },
    // The tools' provider tells of a new tool, for the modules that draw differently with it.
    toolChanged(id) { for (const hook of hooks.tool) hook(id); },
    // What a module keeps of a sheet besides its markups (links, scales, recognised words) is shared
    // with a second stage on the document: the module tells of an edit of sheet `page` with
    // `shareSheet(kind, page, data)`, and takes the other stage's with the function it provides
    // (take(page, data)); `takeSheet` hands data of that kind to it and answers whether anyone took it.
    shareSheet(kind, page, data) { for (const hook of hooks.share) hook(kind, page, data); },
    provideSheetTaker(kind, take) { sheetTakers.set(kind, take); },
    takeSheet(kind, page, data) {
      const take = sheetTakers.get(kind);
      if (!take) return false;
      take(page, data);
      return true;
    },
    // Where the stage's drawing tools put a point: fn(page, point, { scale, free }) → { x, y, kind,
    // guides?, gaps? } or null (the snapping module provides it).
    provideSnap(fn) { core.snap = fn; },
    // A box the user drags on a sheet with the "symbol" tool: a promise of { page, rect } in the page's
    // points, or null when another tool is chosen first (Escape). The tools module provides it.
    provideSymbolPick(fn) { core.symbolPick = fn; },
    // How new and edited markups write the author's name: fn(name) → the name written (the
    // standards module provides it for the firm's author rule).
    provideAuthorRule(fn) { settings.authorAs = typeof fn === 'function' ? fn : (name) => name; },
    pickSymbolBox() { return core.symbolPick ? core.symbolPick() : Promise.resolve(null); },
    // Which markups the stage leaves undrawn for now: fn(record, tool) → true to hide it.
    provideHiding(fn) { core.hides = fn; },
    // Posts again what the shell follows of this stage: the sheet shown, the zoom and the selection.
    announce() {
      if (doc.pdf) host.page(core.view.current());
      host.zoom(core.view.zoom());
      post({ type: 'selection', ids: [...markups.selection] });
    },
  };

  return {
    context,
    calls,
    values: { state },
    messages: ['ready', 'page', 'markups', 'selection', 'editing', 'log', 'context', 'view', 'protected', 'openFailed', 'sheetDrawn', 'sheetsUnreadable', 'saved', 'saveFailed', 'autosaved', 'autosaveFailed', 'timing', 'fileChanged'],
    host,
    model,
    // The assembled interface becomes the modules' `context.api`.
    useInterface(api) { core.api = api; },
    get loaded() { return doc.loaded; },
    get saving() { return saving.saving; },
    get dirty() { return doc.dirty; },
    flushPush: markups.flushPush,
  };
}

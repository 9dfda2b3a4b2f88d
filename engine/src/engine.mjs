// The engine behind window.quova: the open document, its markup model, edits, scales, saving and
// the messages to the native side. Drawing on screen is the view's (viewer.mjs in the page, a stand-in
// in tests); the view reports what the user did through the host object given to it.

import { libs, pdfjsDataOptions } from './libs.mjs';
import { MarkupModel, withoutDisplayKeys } from './model.mjs';
import { readDocument, writeDocument, isDrawnType, isoNow } from './annotations.mjs';
import { openRangeSource, readWhole } from './rangeSource.mjs';
import { readOutline } from './outline.mjs';
import { messageOf } from './bridge.mjs';
import * as M from './measure.mjs';
import * as G from './geometry.mjs';
import { toolAvailable, toolTitle, toolBaseStyle } from './tools.mjs';
import { detectSheetNumber } from './sheetNumbers.mjs';
import { importToolSet as convertToolSet } from './toolsets.mjs';

const DEFAULT_CHUNK = 500;

export class NotAvailable extends Error {}

function notAvailable(what) {
  return new NotAvailable(`${what} isn't available in this version of the drawing engine.`);
}

const isObject = (v) => !!v && typeof v === 'object' && !Array.isArray(v);

export function createEngine({ post, fetch: fetchImpl = (url, init) => globalThis.fetch(url, init), makeView, timers = globalThis, recording = false, now = () => new Date() }) {
  const { pdfjs, PDFLib } = libs;
  const state = { pageCount: 0 };
  const model = new MarkupModel();
  const calls = [];
  const s = {
    caps: { modelDeltas: false, geometryText: false, chunkedLoad: false, chunkSize: null, rasterCacheMB: 0 },
    readOnly: false,
    author: '',
    documentName: '',
    url: null,
    pdf: null,
    task: null,
    source: null,
    generation: 0,
    pages: [],             // pdf.js page proxies
    origin: new Map(),     // markup id -> where its annotation lives in baseBytes
    passive: new Set(),    // markups the engine keeps but does not draw
    baseBytes: null,
    file: { signed: false, certified: false, encrypted: false, unreadable: null },
    scales: [],
    defaultScale: null,
    labelsEdited: false,
    rotationsEdited: false,
    selection: [],
    tool: 'select',
    sticky: false,
    toolPreset: null,
    toolStyles: {},
    dirty: false,
    loaded: Promise.resolve(),
    saving: Promise.resolve(),
    lastSaveMode: null,
    autosaveSeconds: 0,
    autosaveTimer: null,
    autosavedRev: -1,
    pushTimer: null,
    postedRev: -1,
    layersConfig: null,
    ocrText: null,
    settings: {},
    thumbQueue: [],
    thumbBusy: false,
  };

  // ---- Messages and notifications.

  function schedulePush() {
    if (s.pushTimer !== null) return;
    s.pushTimer = timers.setTimeout(() => {
      s.pushTimer = null;
      flushPush();
    }, 0);
  }

  function flushPush() {
    if (model.rev === s.postedRev) return;
    s.postedRev = model.rev;
    if (s.caps.modelDeltas) {
      const d = model.pushDelta({ geometryText: s.caps.geometryText });
      // A full snapshot is pushed as a part of a load, which the shell takes whatever revision it holds.
      if (d && d.full && !Object.hasOwn(d, 'loading')) d.loading = false;
      if (d) post({ type: 'markups', dirty: s.dirty, delta: JSON.stringify(d) });
    } else {
      post({ type: 'markups', dirty: s.dirty });
    }
  }

  // After the model changed: the view redraws, the shell hears of it.
  function changed(ids, { dirty = true } = {}) {
    if (dirty) s.dirty = true;
    const keep = s.selection.filter((id) => model.has(id));
    if (keep.length !== s.selection.length) setSelection(keep);
    view.markupsChanged(ids);
    schedulePush();
  }

  function setSelection(ids) {
    s.selection = ids;
    view.selectionChanged(ids);
    post({ type: 'selection', ids: [...ids] });
  }

  // ---- Scales and measurements.

  function pageScale(i) {
    return s.scales[i]?.scale || null;
  }

  function scaleFor(record) {
    const sc = s.scales[record.page];
    const first = G.pointsOf(record.geometry)[0];
    if (sc && first) {
      for (const v of sc.viewports || []) {
        const r = v.rect;
        if (first[0] >= r[0] && first[0] <= r[2] && first[1] >= r[1] && first[1] <= r[3]) return v.scale;
      }
    }
    return (sc && sc.scale) || s.defaultScale || M.PAPER_SCALE;
  }

  // A record with the values the engine works out itself.
  function derive(record) {
    const r = { ...record };
    if (!Array.isArray(r.replies)) r.replies = [];
    if (!isObject(r.columns)) r.columns = {};
    if (typeof r.locked !== 'boolean') r.locked = false;
    if (isDrawnType(r.type) && !s.passive.has(r.id)) {
      // The keys every written annotation carries, so that a saved file reads back the same.
      r.style = { ...toolBaseStyle(r.type), ...(isObject(r.style) ? r.style : {}) };
      if (typeof r.subject !== 'string') r.subject = toolTitle(r.type);
      if (typeof r.author !== 'string') r.author = s.author;
      if (typeof r.contents !== 'string') r.contents = '';
      const stamp = isoNow(now());
      if (typeof r.created !== 'string' || !Number.isFinite(Date.parse(r.created))) r.created = stamp;
      if (typeof r.modified !== 'string' || !Number.isFinite(Date.parse(r.modified))) r.modified = r.created;
    } else if (!isObject(r.style)) {
      r.style = {};
    }
    const m = M.measureOf(r.type, r.geometry, scaleFor(r));
    if (m) {
      r.measure = m.measure;
      r.measureText = m.measureText;
    } else {
      delete r.measureText;
    }
    return r;
  }

  function pageRecord(i) {
    const p = { ...model.pages[i] };
    const sc = pageScale(i);
    p.scaleName = sc ? sc.name : '';
    p.scaleSet = !!sc;
    const vps = s.scales[i]?.viewports || [];
    if (vps.length) p.viewports = vps.map((v) => ({ rect: v.rect, scaleName: v.scale.name }));
    else delete p.viewports;
    return p;
  }

  // Measurements on these sheets follow their scales again; one revision.
  function rescale(indices, { dirty = true } = {}) {
    const set = new Set(indices);
    const pages = model.pages.map((p, i) => (set.has(i) ? pageRecord(i) : p));
    const puts = [];
    for (const m of model.markups) {
      if (set.has(m.page) && M.measureKind(m.type)) puts.push({ record: derive(m) });
    }
    model.place(puts, []);
    model.setPages(pages, puts.map((p) => p.record.id));
    changed(puts.map((p) => p.record.id), { dirty });
  }

  function sameSize(p) {
    const a = model.pages[p];
    if (!a) return [];
    const out = [];
    model.pages.forEach((b, i) => {
      const same = (x, y) => Math.abs(x - y) <= 1;
      if ((same(a.width, b.width) && same(a.height, b.height)) || (same(a.width, b.height) && same(a.height, b.width))) out.push(i);
    });
    return out;
  }

  function applyScaleTo(indices, scale) {
    for (const i of indices) {
      if (!s.scales[i]) s.scales[i] = { scale: null, viewports: [] };
      s.scales[i].scale = scale;
    }
    rescale(indices);
  }

  function requirePage(p) {
    if (!Number.isInteger(p) || p < 0 || p >= model.pages.length) throw new Error(`There is no sheet ${p}.`);
    return p;
  }

  function requireScale(preset) {
    const sc = M.scaleFrom(preset);
    if (!sc) throw new Error('The scale is not one the engine understands.');
    return sc;
  }

  // ---- Editing.

  function requireDocument() {
    if (!s.pdf) throw new Error('No document is open.');
  }

  function requireEditable() {
    requireDocument();
    if (s.readOnly) throw new Error('The document is read-only.');
    if (s.file.encrypted) throw new Error('This PDF is encrypted, so its markups can\'t be changed.');
  }

  function newId() {
    const rnd = globalThis.crypto?.randomUUID ? globalThis.crypto.randomUUID() : `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
    return `q-${rnd}`;
  }

  function toolStyle(tool) {
    return { ...toolBaseStyle(tool), ...(s.toolStyles[tool] || {}) };
  }

  function newRecord(type, page, geometry, extra = {}) {
    const stamp = isoNow(now());
    return derive({
      id: newId(),
      type,
      page,
      subject: toolTitle(type),
      author: s.author,
      contents: '',
      created: stamp,
      modified: stamp,
      modifiedBy: s.author,
      replies: [],
      locked: false,
      columns: {},
      style: toolStyle(type),
      geometry,
      ...extra,
    });
  }

  function commit(puts, removes, label) {
    const ids = [...puts.map((r) => r.id), ...removes];
    model.commit({ puts: puts.map((record) => ({ record })), removes, label });
    changed(ids);
    return ids;
  }

  function touched(record) {
    return { ...record, modified: isoNow(now()), modifiedBy: s.author || record.modifiedBy || '' };
  }

  function validatePut(markup) {
    if (!isObject(markup)) throw new Error('An edit needs a markup record.');
    const rec = withoutDisplayKeys(markup);
    if (typeof rec.id !== 'string' || !rec.id) throw new Error('A markup needs a text "id".');
    if (typeof rec.type !== 'string' || !rec.type) throw new Error(`Markup ${rec.id} needs a text "type".`);
    if (!Number.isInteger(rec.page) || rec.page < 0 || rec.page >= model.pages.length) throw new Error(`Markup ${rec.id} is on no sheet of this document.`);
    const existing = model.get(rec.id);
    if (!existing && !isDrawnType(rec.type)) throw new Error(`Markups of type "${rec.type}" can't be added in this version of the drawing engine.`);
    if (!s.passive.has(rec.id)) {
      const problem = G.geometryProblem(rec.type, rec.geometry);
      if (problem) throw new Error(`Markup ${rec.id}: ${problem}`);
    }
    return derive(rec);
  }

  const host = {
    model,
    get selection() { return s.selection; },
    get tool() { return s.tool; },
    get readOnly() { return s.readOnly || s.file.encrypted; },
    records(page) { return model.markups.filter((m) => m.page === page); },
    drawn(record) { return !s.passive.has(record.id) && isDrawnType(record.type); },
    toolStyle,
    presetContents() { return isObject(s.toolPreset) && typeof s.toolPreset.contents === 'string' ? s.toolPreset.contents : ''; },
    // A markup drawn with the current tool.
    create(type, page, geometry, extra) {
      if (host.readOnly) return null;
      const record = newRecord(type, page, geometry, extra);
      commit([record], [], toolTitle(type));
      if (!s.sticky) setTool('select');
      setSelection([record.id]);
      return record;
    },
    // What a pick tool found.
    picked(kind, page, data) {
      if (kind === 'calibrate') post({ type: 'calibrate', pageIndex: page, points: data });
      if (kind === 'viewport') post({ type: 'viewport', pageIndex: page, rect: data });
      if (!s.sticky) setTool('select');
    },
    select(ids) { setSelection(ids.filter((id) => model.has(id))); },
    move(ids, dx, dy) {
      if (host.readOnly || (!dx && !dy)) return;
      const puts = ids.map((id) => model.get(id)).filter((m) => m && !m.locked && host.drawn(m))
        .map((m) => derive(touched({ ...m, geometry: G.translate(m.geometry, dx, dy) })));
      if (puts.length) commit(puts, [], 'Move');
    },
    resize(id, from, to) {
      const m = model.get(id);
      if (host.readOnly || !m || m.locked || !host.drawn(m)) return;
      commit([derive(touched({ ...m, geometry: G.fitTo(m.geometry, from, to) }))], [], 'Resize');
    },
    editText(id, text) {
      const m = model.get(id);
      if (host.readOnly || !m || m.locked || m.contents === text) return;
      commit([touched({ ...m, contents: text })], [], 'Edit Text');
    },
    remove(ids) { if (!host.readOnly) deleteIds(ids); },
    editing(active) { post({ type: 'editing', active: !!active }); },
    log(text) { post({ type: 'log', text: String(text) }); },
    context(x, y, ids) { post({ type: 'context', x, y, ids }); },
    page(index) { post({ type: 'page', index, count: state.pageCount }); },
    zoom(z) { post({ type: 'view', zoom: z }); },
    undo() { if (!host.readOnly) undo(); },
    redo() { if (!host.readOnly) redo(); },
  };

  function deleteIds(ids) {
    const list = ids.filter((id) => { const m = model.get(id); return m && !m.locked; });
    if (!list.length) return;
    commit([], list, 'Delete');
    setSelection(s.selection.filter((id) => model.has(id)));
  }

  function undo() {
    const step = model.undo();
    if (step) changed([...step.before.keys()]);
  }

  function redo() {
    const step = model.redo();
    if (step) changed([...step.after.keys()]);
  }

  const view = makeView(host);

  // ---- Opening.

  class RangeTransport extends pdfjs.PDFDataRangeTransport {
    constructor(source) {
      super(source.length, source.initialData);
      this.source = source;
    }

    requestDataRange(begin, end) {
      this.source.read(begin, end).then(
        (chunk) => this.onDataRange(begin, chunk),
        (e) => post({ type: 'log', text: `range read failed: ${messageOf(e)}` }),
      );
    }
  }

  async function closeDocument() {
    const { task, pdf } = s;
    s.task = null;
    s.pdf = null;
    if (task) { try { await task.destroy(); } catch { /* replaced */ } }
    if (pdf) { try { await pdf.destroy(); } catch { /* gone */ } }
  }

  async function open(url, options = {}) {
    if (typeof url !== 'string' || !url) throw new Error('open needs the document URL.');
    const gen = ++s.generation;
    // The previous document is gone from the interface at once; its pdf.js side closes behind.
    state.pageCount = 0;
    model.reset([]);
    await closeDocument();
    if (gen !== s.generation) return;
    s.url = url;
    s.pages = [];
    s.origin = new Map();
    s.passive = new Set();
    s.baseBytes = null;
    s.file = { signed: false, certified: false, encrypted: false, unreadable: null };
    s.scales = [];
    s.labelsEdited = false;
    s.rotationsEdited = false;
    s.selection = [];
    s.dirty = false;
    s.lastSaveMode = null;
    s.autosavedRev = -1;
    s.layersConfig = null;
    s.thumbQueue = [];
    state.pageCount = 0;
    model.reset([]);
    view.clear();
    let finished;
    s.loaded = new Promise((resolve) => { finished = resolve; });
    let handedOver = false;
    try {
      const source = await openRangeSource(url, fetchImpl);
      if (gen !== s.generation) return;
      s.source = source;
      const task = pdfjs.getDocument({
        range: new RangeTransport(source),
        length: source.length,
        disableAutoFetch: true,
        disableStream: true,
        isEvalSupported: false,
        verbosity: 0,
        ...pdfjsDataOptions(),
      });
      s.task = task;
      const pdf = await task.promise;
      if (gen !== s.generation) { pdf.destroy(); return; }
      if (pdf.numPages < 1) throw new Error('The file has no pages.');
      s.pdf = pdf;
      s.task = null;
      const labels = await pdf.getPageLabels().catch(() => null);
      const pages = await Promise.all(Array.from({ length: pdf.numPages }, (x, i) => pdf.getPage(i + 1)));
      if (gen !== s.generation) return;
      s.pages = pages;
      const records = pages.map((page, i) => {
        const [x1, y1, x2, y2] = page.view;
        const rec = { width: x2 - x1, height: y2 - y1, rotate: page.rotate, scaleName: '', scaleSet: false, labelFromFile: false };
        // Plain page numbers are no sheet names: such sheets are shown by their position.
        if (labels && typeof labels[i] === 'string' && labels[i] && labels[i] !== String(i + 1)) {
          rec.label = labels[i];
          rec.labelFromFile = true;
        }
        return rec;
      });
      model.reset(records);
      model.loading = true;
      state.pageCount = pdf.numPages;
      await view.show(pdf, s.pages);
      if (gen !== s.generation) return;
      post({ type: 'page', index: view.current(), count: pdf.numPages });
      postLayers(pdf, gen);
      handedOver = true;
      loadMarkups(gen, url, options).finally(finished);
    } catch (e) {
      if (gen !== s.generation) return;
      s.pdf = null;
      state.pageCount = 0;
      if (e && e.name === 'PasswordException') {
        post({ type: 'protected', message: 'The file is protected by a password.' });
      } else if (e && e.name === 'InvalidPDFException') {
        post({ type: 'openFailed', message: 'The file is not a PDF' });
      } else {
        post({ type: 'openFailed', message: messageOf(e) });
      }
    } finally {
      // Whoever waits for this document's markups (a save) is never left waiting.
      if (!handedOver) finished();
    }
  }

  async function postLayers(pdf, gen) {
    try {
      const config = await pdf.getOptionalContentConfig();
      if (gen !== s.generation) return;
      s.layersConfig = config;
      const groups = config.getGroups() || {};
      const layers = Object.entries(groups).map(([id, g]) => ({ id, name: g.name || 'Layer', kind: 'pdf', visible: config.isVisible(id) }));
      if (layers.length) view.setOptionalContent(config);
      post({ type: 'layers', layers });
    } catch (e) {
      post({ type: 'log', text: `layers could not be read: ${messageOf(e)}` });
    }
  }

  // Reads the markups from the whole file, behind the first sheet.
  async function loadMarkups(gen, url, options) {
    let read = null;
    try {
      const bytes = s.source.whole || await readWhole(url, fetchImpl);
      if (gen !== s.generation) return;
      s.source.useBytes(bytes);
      let doc;
      try {
        doc = await PDFLib.PDFDocument.load(bytes, { updateMetadata: false });
      } catch (e) {
        if (e && (e.name === 'EncryptedPDFError' || /encrypted/i.test(messageOf(e)))) {
          s.file.encrypted = true;
          post({ type: 'protected', message: 'This PDF is encrypted: its sheets can be viewed, but markups can\'t be read from it or saved into it.' });
        } else {
          throw e;
        }
      }
      if (doc && doc.getPageCount() === 0) {
        // pdf.js stands in a blank sheet for an empty page tree; the file has none.
        await closeDocument();
        s.pages = [];
        state.pageCount = 0;
        model.reset([]);
        view.clear();
        post({ type: 'openFailed', message: 'The file has no pages.' });
        return;
      }
      if (doc) {
        read = readDocument(PDFLib, doc);
        s.baseBytes = bytes;
        s.origin = read.origin;
        s.passive = new Set([...read.origin].filter(([, o]) => !o.drawn).map(([id]) => id));
        s.file.signed = read.signed;
        s.file.certified = read.certified;
        s.scales = read.scales;
        if (read.columns.length) model.setColumns(read.columns);
        view.hideAnnotations(read.drawnIds);
      }
    } catch (e) {
      s.file.unreadable = messageOf(e);
      post({ type: 'log', text: `markups could not be read: ${s.file.unreadable}` });
    }
    if (gen !== s.generation) return;
    const pages = model.pages.map((p, i) => pageRecord(i));
    model.pages = pages;
    const records = read ? read.markups.map(derive) : [];
    await deliver(records, gen);
    if (gen !== s.generation) return;
    if (options && options.recovered) {
      s.dirty = true;
      schedulePush();
    }
    view.markupsChanged(null);
  }

  const tick = () => new Promise((resolve) => timers.setTimeout(resolve, 0));

  // Puts the read markups into the model: in parts when the shell takes a model in parts.
  async function deliver(records, gen) {
    const chunked = s.caps.modelDeltas && s.caps.chunkedLoad;
    if (!chunked) {
      model.place(records.map((record) => ({ record })), []);
      model.loading = false;
      model.note(records.map((r) => r.id), true);
      schedulePush();
      return;
    }
    const size = Number.isInteger(s.caps.chunkSize) && s.caps.chunkSize > 0 ? s.caps.chunkSize : DEFAULT_CHUNK;
    model.total = records.length;
    for (let start = 0; start === 0 || start < records.length; start += size) {
      if (gen !== s.generation) return;
      const part = records.slice(start, start + size);
      const more = start + size < records.length;
      model.place(part.map((record) => ({ record })), []);
      model.loading = more;
      model.note(part.map((r) => r.id), start === 0);
      const geometryText = s.caps.geometryText;
      let message;
      if (start === 0) {
        message = { ...model.full({ geometryText }), loading: more, total: records.length };
      } else {
        const base = model.reported;
        message = { ...model.delta(base, { geometryText }), base, loading: more, total: records.length };
      }
      model.noteReported();
      s.postedRev = model.rev;
      post({ type: 'markups', dirty: s.dirty, delta: JSON.stringify(message) });
      if (more) await tick();
    }
  }

  // ---- Saving.

  async function buildBytes() {
    await s.loaded;
    requireDocument();
    if (s.file.encrypted) throw new Error('This PDF is encrypted, so markups can\'t be saved into it.');
    if (!s.baseBytes) throw new Error(`This PDF could not be read for saving${s.file.unreadable ? `: ${s.file.unreadable}` : '.'}`);
    const doc = await PDFLib.PDFDocument.load(s.baseBytes, { updateMetadata: false });
    const written = writeDocument(PDFLib, doc, {
      markups: model.markups,
      origin: s.origin,
      pages: model.pages,
      columns: model.columns,
      scales: s.scales,
      labelsEdited: s.labelsEdited,
      rotations: s.rotationsEdited,
      scaleFor,
    });
    doc.setModificationDate(now());
    const bytes = await doc.save({ useObjectStreams: false });
    return { bytes, written };
  }

  function saveUrl(flags) {
    const q = new URLSearchParams();
    for (const [k, v] of Object.entries(flags)) q.set(k, v);
    return `${s.url}?${q.toString()}`;
  }

  async function put(url, bytes) {
    let response;
    try {
      response = await fetchImpl(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
    } catch (e) {
      return { ok: false, status: 0, message: `The file could not be sent to be saved: ${messageOf(e)}` };
    }
    if (response.status >= 200 && response.status < 300) return { ok: true, status: response.status };
    let text = '';
    try { text = (await response.text()).trim(); } catch { text = ''; }
    return { ok: false, status: response.status, message: text || `The file could not be saved (status ${response.status}).` };
  }

  function signatureReasons() {
    const reasons = [];
    if (s.file.signed) reasons.push('Saving rewrites the whole file, which invalidates its digital signatures.');
    if (s.file.certified) reasons.push('The file is certified: saving it with changes breaks the certification.');
    return reasons;
  }

  function savePlan() {
    const plan = { mode: 'rewrite', signed: s.file.signed, reasons: signatureReasons() };
    if (s.file.certified) plan.certified = { refused: true, reasons: signatureReasons() };
    if (s.lastSaveMode) plan.last = { mode: s.lastSaveMode };
    return plan;
  }

  function save(options = {}) {
    const opts = isObject(options) ? options : {};
    const job = s.saving.then(() => runSave(opts));
    s.saving = job.catch(() => {});
    return job;
  }

  // One save: the whole file, PUT to the document URL; the outcome goes to the shell as a message.
  async function runSave(opts) {
    const t0 = Date.now();
    const startRev = model.rev;
    const fail = (body) => {
      post({ type: 'saveFailed', status: 0, ...body });
      return new Error(body.message);
    };
    if (!s.pdf) throw fail({ message: 'No document is open.' });
    if (!opts.allowSignedRewrite && (s.file.signed || s.file.certified)) {
      const message = s.file.certified ? 'The file is certified, so it is not saved in place.' : 'The file is signed: saving it would invalidate its signatures.';
      const body = { message, signed: s.file.signed, reasons: signatureReasons() };
      if (s.file.certified) body.certified = { refused: true, reasons: signatureReasons() };
      throw fail(body);
    }
    let built;
    try {
      built = await buildBytes();
    } catch (e) {
      throw fail({ message: messageOf(e) });
    }
    const { bytes, written } = built;
    const result = await put(saveUrl({ mode: 'rewrite' }), bytes);
    if (!result.ok) throw fail({ message: result.message, status: result.status });
    s.baseBytes = bytes;
    s.origin = written;
    s.passive = new Set([...written].filter(([, o]) => !o.drawn).map(([id]) => id));
    s.labelsEdited = false;
    s.rotationsEdited = false;
    s.lastSaveMode = 'rewrite';
    if (model.rev === startRev) s.dirty = false;
    s.autosavedRev = model.rev;
    post({ type: 'saved', dirty: s.dirty, bytes: bytes.length, ms: Date.now() - t0, mode: 'rewrite' });
    return { bytes: bytes.length };
  }

  async function autosave() {
    if (!s.pdf || !s.dirty || s.autosavedRev === model.rev || s.file.encrypted || !s.baseBytes) return;
    const job = s.saving.then(async () => {
      const t0 = Date.now();
      const rev = model.rev;
      try {
        const { bytes } = await buildBytes();
        const result = await put(saveUrl({ autosave: '1', mode: 'rewrite' }), bytes);
        if (!result.ok) {
          post({ type: 'autosaveFailed', message: result.message, status: result.status });
          return;
        }
        s.autosavedRev = rev;
        post({ type: 'autosaved', bytes: bytes.length, ms: Date.now() - t0 });
      } catch (e) {
        post({ type: 'autosaveFailed', message: messageOf(e), status: 0 });
      }
    });
    s.saving = job.catch(() => {});
    await job;
  }

  function setAutosave(seconds) {
    if (s.autosaveTimer !== null) timers.clearInterval(s.autosaveTimer);
    s.autosaveTimer = null;
    const n = Number(seconds);
    s.autosaveSeconds = Number.isFinite(n) && n > 0 ? n : 0;
    if (s.autosaveSeconds) s.autosaveTimer = timers.setInterval(() => { autosave(); }, s.autosaveSeconds * 1000);
  }

  // ---- Sheets.

  function findSheet(sheetOrIndex) {
    if (Number.isInteger(sheetOrIndex)) return requirePage(sheetOrIndex);
    if (typeof sheetOrIndex === 'string') {
      let i = model.pages.findIndex((p) => p.sheet === sheetOrIndex);
      if (i < 0) i = model.pages.findIndex((p) => p.label === sheetOrIndex);
      if (i < 0 && /^\d+$/.test(sheetOrIndex)) i = Number(sheetOrIndex);
      return requirePage(i);
    }
    throw new Error('A sheet is named by its index or its sheet number.');
  }

  function relabel(map) {
    const labels = {};
    const pages = model.pages.map((p) => ({ ...p }));
    for (const [i, label] of map) {
      if (pages[i].label === label) continue;
      pages[i].label = label;
      pages[i].labelFromFile = false;
      labels[String(i)] = label;
    }
    const n = Object.keys(labels).length;
    if (n) {
      s.labelsEdited = true;
      model.setPages(pages);
      post({ type: 'sheetLabels', labels });
      changed([]);
    }
    return n;
  }

  // ---- Thumbnails.

  function pumpThumbnails() {
    if (s.thumbBusy || !s.thumbQueue.length || !s.pdf) return;
    s.thumbBusy = true;
    const job = s.thumbQueue.shift();
    const gen = s.generation;
    Promise.resolve()
      .then(() => view.thumbnail(job.index, job.width, job.opts))
      .then((dataUrl) => { if (gen === s.generation && dataUrl) post({ type: 'thumbnail', index: job.index, dataUrl }); })
      .catch((e) => post({ type: 'log', text: `thumbnail of sheet ${job.index + 1} failed: ${messageOf(e)}` }))
      .finally(() => { s.thumbBusy = false; timers.setTimeout(pumpThumbnails, 0); });
  }

  // ---- Developer checks.

  async function selftest(flatten, columns, measure) {
    requireEditable();
    if (flatten) throw notAvailable('Flattening markups');
    await s.loaded;
    const page = model.pages[0];
    const w = page.width;
    const h = page.height;
    const made = [];
    const rect = newRecord('rect', 0, { rect: [G.round2(w * 0.1), G.round2(h * 0.6), G.round2(w * 0.3), G.round2(h * 0.8)] });
    const cloud = newRecord('cloud', 0, { points: [[w * 0.4, h * 0.6], [w * 0.6, h * 0.6], [w * 0.6, h * 0.8], [w * 0.4, h * 0.8]].map((p) => p.map(G.round2)) });
    made.push(rect, cloud);
    if (measure) {
      applyScaleTo([0], M.scaleFrom(M.PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
      made.push(newRecord('measureLength', 0, { points: [[w * 0.1, h * 0.4], [w * 0.5, h * 0.4]].map((p) => p.map(G.round2)) }));
      made.push(newRecord('measureArea', 0, { points: [[w * 0.1, h * 0.1], [w * 0.3, h * 0.1], [w * 0.3, h * 0.3], [w * 0.1, h * 0.3]].map((p) => p.map(G.round2)) }));
      made.push(newRecord('measureCount', 0, { points: [[w * 0.6, h * 0.2], [w * 0.65, h * 0.2], [w * 0.7, h * 0.2]].map((p) => p.map(G.round2)) }));
    }
    if (columns) {
      model.setColumns([...model.columns.filter((c) => c.key !== 'cost'), { key: 'cost', name: 'Cost', type: 'number', unit: '$', decimals: 2 }]);
      for (const r of made) r.columns = { cost: 100 };
    }
    commit(made, [], 'Self-test');
    post({ type: 'log', text: `selftest drew ${made.length} markups` });
    await save();
  }

  // ---- The interface.

  function setTool(id, opts) {
    if (typeof id !== 'string' || !toolAvailable(id)) throw notAvailable(`The ${toolTitle(String(id))} tool`);
    s.tool = id;
    s.sticky = !!(opts && opts.sticky);
    s.toolPreset = opts && isObject(opts.preset) ? opts.preset : null;
    view.setTool(id);
    post({ type: 'tool', name: id });
  }

  const api = {
    state,
    setShellCapabilities(caps) {
      if (!isObject(caps)) throw new Error('setShellCapabilities needs an object.');
      s.caps = {
        modelDeltas: caps.modelDeltas === true,
        geometryText: caps.geometryText === true,
        chunkedLoad: caps.chunkedLoad === true,
        chunkSize: Number.isInteger(caps.chunkSize) ? caps.chunkSize : null,
        rasterCacheMB: Number.isFinite(caps.rasterCacheMB) ? caps.rasterCacheMB : 0,
      };
    },
    setReadOnly(flag) { s.readOnly = !!flag; view.setReadOnly(s.readOnly); },
    // What floating panels cover of the stage, in CSS pixels: left, top, right, bottom.
    setStageInsets(left, top, right, bottom) {
      const inset = (v) => Math.max(0, Number(v) || 0);
      view.setInsets({ left: inset(left), top: inset(top), right: inset(right), bottom: inset(bottom) });
    },
    setAuthor(name) { s.author = String(name ?? ''); },
    standards: { set(payload) { s.settings.standard = payload ?? null; } },
    setSnap(options) { s.settings.snap = isObject(options) ? options : null; },
    setPresenceVisible(flag) { s.settings.presence = !!flag; },
    setInvertDrawing(on) { view.setInverted(!!on); },
    setDefaultScale(preset) {
      s.defaultScale = requireScale(preset);
      if (model.pages.length) rescale(model.pages.map((p, i) => i).filter((i) => !pageScale(i)), { dirty: false });
    },
    setDefaultDepth(depth, unit) { s.settings.depth = { depth: Number(depth), unit: String(unit ?? '') }; },
    setEditingOptions(options) {
      const o = isObject(options) ? options : {};
      view.setEditingOptions({ spellcheck: !!o.spellcheck, lang: typeof o.lang === 'string' ? o.lang : '' });
    },
    setFillGap(n) { s.settings.fillGap = Number(n); },
    stampLibrary() { return '[]'; },
    setAutosave,
    ocr: {
      preload(text) { s.ocrText = typeof text === 'string' ? text : null; },
      setAuto(flag) { s.settings.ocrAuto = !!flag; },
      showOverlay() { throw notAvailable('Reviewing recognised text'); },
      sidecar() { return s.ocrText; },
    },
    links: {
      setVisible(flag) { s.settings.links = !!flag; },
      drawFor() { throw notAvailable('Drawing link targets'); },
    },
    spaces: { setVisible(flag) { s.settings.spaces = !!flag; } },
    sync: { disconnect() { /* this engine never connects to a sync server */ } },
    batch: { forget() { /* no batch index is kept */ } },
    forgetSearchIndex() { /* no text index is kept */ },
    setDocumentName(name) { s.documentName = String(name ?? ''); },
    open,
    goTo(n) {
      requireDocument();
      return view.goTo(Math.max(0, Math.min(state.pageCount - 1, Number(n) | 0)));
    },
    fit(mode) { view.fit(mode === 'width' ? 'width' : 'page'); },
    setZoom(z) {
      const v = Number(z);
      if (!(v > 0)) throw new Error('The zoom must be a number greater than 0.');
      view.setZoom(v);
    },
    rotatePages(indices, degrees) {
      requireEditable();
      const d = Number(degrees);
      if (!Array.isArray(indices) || !Number.isInteger(d) || d % 90) throw new Error('Sheets turn by multiples of 90 degrees.');
      const list = [...new Set(indices.map(requirePage))];
      const pages = model.pages.map((p) => ({ ...p }));
      for (const i of list) pages[i].rotate = (((pages[i].rotate || 0) + d) % 360 + 360) % 360;
      s.rotationsEdited = true;
      model.setPages(pages);
      view.setRotations(pages.map((p) => p.rotate));
      post({ type: 'pages', reason: 'rotated', count: state.pageCount, current: view.current(), rotated: list });
      changed([]);
    },
    reveal(ids) {
      requireDocument();
      const list = (Array.isArray(ids) ? ids : []).filter((id) => model.has(id));
      setSelection(list);
      if (!list.length) return Promise.resolve();
      return view.reveal(list.map((id) => model.get(id)));
    },
    requestThumbnails(indices, width, opts) {
      requireDocument();
      const w = Number(width);
      if (!Array.isArray(indices) || !(w > 0)) throw new Error('requestThumbnails needs sheet indexes and a width.');
      const o = isObject(opts) ? opts : {};
      for (const i of indices) {
        if (!Number.isInteger(i) || i < 0 || i >= state.pageCount) continue;
        s.thumbQueue = s.thumbQueue.filter((j) => !(j.index === i && j.width === w));
        s.thumbQueue.push({ index: i, width: w, opts: o });
      }
      pumpThumbnails();
    },
    prioritizeThumbnails(indices) {
      if (!Array.isArray(indices)) return;
      const first = new Set(indices);
      const front = s.thumbQueue.filter((j) => first.has(j.index)).sort((a, b) => indices.indexOf(a.index) - indices.indexOf(b.index));
      s.thumbQueue = [...front, ...s.thumbQueue.filter((j) => !first.has(j.index))];
    },
    async outline() {
      requireDocument();
      return JSON.stringify(await readOutline(s.pdf));
    },
    goToOutline(item) {
      requireDocument();
      if (isObject(item) && Number.isInteger(item.page)) return api.goTo(item.page);
      return Promise.resolve();
    },
    setLayerVisible(id, visible) {
      requireDocument();
      if (!s.layersConfig || !s.layersConfig.getGroup(String(id))) throw new Error('The document has no such layer.');
      s.layersConfig.setVisibility(String(id), !!visible);
      view.setOptionalContent(s.layersConfig);
      const groups = s.layersConfig.getGroups() || {};
      post({ type: 'layers', layers: Object.entries(groups).map(([gid, g]) => ({ id: gid, name: g.name || 'Layer', kind: 'pdf', visible: s.layersConfig.isVisible(gid) })) });
    },
    getModel() {
      model.noteReported();
      return JSON.stringify(model.full({ geometryText: s.caps.geometryText }));
    },
    getModelDelta(rev) {
      const d = model.delta(Number.isInteger(rev) ? rev : -1, { geometryText: s.caps.geometryText });
      model.noteReported();
      return JSON.stringify(d);
    },
    setPageLabel(sheetOrIndex, label) {
      requireEditable();
      const i = findSheet(sheetOrIndex);
      if (typeof label !== 'string') throw new Error('A sheet label is text.');
      relabel([[i, label]]);
    },
    setPageLabels(map) {
      requireEditable();
      if (!isObject(map)) throw new Error('setPageLabels needs a map from sheet index to label.');
      const entries = [];
      for (const [k, v] of Object.entries(map)) {
        const i = Number(k);
        if (Number.isInteger(i) && i >= 0 && i < model.pages.length && typeof v === 'string') entries.push([i, v]);
      }
      return relabel(entries);
    },
    async detectSheetNumbers() {
      requireEditable();
      await s.loaded;
      let found = 0;
      const rename = [];
      const pages = model.pages.map((p) => ({ ...p }));
      for (let i = 0; i < s.pages.length; i++) {
        const content = await s.pages[i].getTextContent();
        const number = detectSheetNumber(content.items, s.pages[i].view, s.pages[i].rotate);
        if (!number) continue;
        found += 1;
        pages[i].sheet = number;
        rename.push([i, number]);
      }
      model.setPages(pages);
      const changedCount = relabel(rename);
      if (!changedCount) changed([]);
      return JSON.stringify({ found, changed: changedCount, pages: s.pages.length });
    },
    async detectSheetLabels() {
      requireDocument();
      await s.loaded;
      let found = 0;
      const pages = model.pages.map((p) => ({ ...p }));
      for (let i = 0; i < s.pages.length; i++) {
        const content = await s.pages[i].getTextContent();
        const number = detectSheetNumber(content.items, s.pages[i].view, s.pages[i].rotate);
        if (number) { pages[i].sheet = number; found += 1; }
      }
      model.setPages(pages);
      changed([], { dirty: false });
      return found;
    },
    savePlan,
    save,
    setTool,
    setStyle(style, opts) {
      const edit = !!(opts && opts.edit);
      if (style === null || style === undefined) {
        s.toolStyles[s.tool] = {};
        return;
      }
      if (!isObject(style)) throw new Error('setStyle needs a style object.');
      const mergeInto = (base) => {
        const out = { ...base };
        for (const [k, v] of Object.entries(style)) {
          if (v === null) delete out[k];
          else out[k] = v;
        }
        return out;
      };
      if (edit && s.selection.length) {
        requireEditable();
        const puts = s.selection.map((id) => model.get(id)).filter((m) => m && !m.locked)
          .map((m) => derive(touched({ ...m, style: mergeInto(m.style || {}) })));
        if (puts.length) commit(puts, [], 'Style');
        return;
      }
      s.toolStyles[s.tool] = mergeInto(s.toolStyles[s.tool] || {});
    },
    select(ids) {
      const list = Array.isArray(ids) ? ids.filter((id) => typeof id === 'string' && model.has(id)) : [];
      setSelection(list);
    },
    applyEdits(ops) {
      requireEditable();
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
    },
    totals(ids) {
      const list = Array.isArray(ids) ? ids : [];
      return JSON.stringify(M.totalsOf(list.map((id) => model.get(id)).filter(Boolean)));
    },
    presets() { return JSON.stringify(M.PRESETS); },
    sameSizeSheets(p) {
      requirePage(p);
      return JSON.stringify(sameSize(p));
    },
    addViewport(p, rect, preset) {
      requireEditable();
      requirePage(p);
      if (!Array.isArray(rect) || rect.length !== 4 || !rect.every(Number.isFinite)) throw new Error('A scale region needs a rectangle of four numbers.');
      const scale = requireScale(preset);
      if (!s.scales[p]) s.scales[p] = { scale: null, viewports: [] };
      s.scales[p].viewports.push({ rect: G.normRect(rect), scale });
      rescale([p]);
    },
    setScale(p, preset) {
      requireEditable();
      applyScaleTo([requirePage(p)], requireScale(preset));
    },
    setScaleSameSize(p, preset) {
      requireEditable();
      applyScaleTo(sameSize(requirePage(p)), requireScale(preset));
    },
    setScaleAll(preset) {
      requireEditable();
      applyScaleTo(model.pages.map((x, i) => i), requireScale(preset));
    },
    calibrateFrom(p, points, distance, unit, apply) {
      requireEditable();
      requirePage(p);
      const scale = M.calibratedScale(points, Number(distance), unit);
      const targets = apply === 'all' ? model.pages.map((x, i) => i) : apply === 'sameSize' ? sameSize(p) : [p];
      applyScaleTo(targets, scale);
    },
    markupTextSelection() { throw notAvailable('Marking up selected text'); },
    deleteSelection() {
      requireEditable();
      deleteIds(s.selection);
    },
    duplicateSelection() {
      requireEditable();
      const stamp = isoNow(now());
      const copies = s.selection.map((id) => model.get(id)).filter((m) => m && isDrawnType(m.type) && !s.passive.has(m.id))
        .map((m) => derive({ ...JSON.parse(JSON.stringify(m)), id: newId(), created: stamp, modified: stamp, author: s.author || m.author, modifiedBy: s.author, locked: false, group: undefined, geometry: G.translate(m.geometry, 10, -10) }));
      for (const c of copies) delete c.group;
      if (!copies.length) return;
      commit(copies, [], 'Duplicate');
      setSelection(copies.map((c) => c.id));
    },
    arrange(where) {
      requireEditable();
      if (where !== 'front' && where !== 'back') throw new Error('Markups go to the "front" or the "back".');
      const ids = s.selection.filter((id) => model.has(id));
      if (!ids.length) return;
      model.arrange(ids, where, where === 'front' ? 'Bring to Front' : 'Send to Back');
      changed(ids);
    },
    undo() {
      requireEditable();
      undo();
    },
    redo() {
      requireEditable();
      redo();
    },
    presetFrom(id) {
      const m = model.get(id);
      if (!m) throw new Error('No markup has that id.');
      const preset = m.type === 'text' && m.contents ? { contents: m.contents } : {};
      return JSON.stringify({ name: m.subject || toolTitle(m.type), type: m.type, style: m.style || {}, preset });
    },
    importToolSet(text, name) { return convertToolSet(text, name); },
    cropMargins() { return Promise.reject(notAvailable('Cropping sheets')); },
    matchSheets() { return Promise.reject(notAvailable('Matching sheets with another file')); },
    slipSheet() { return Promise.reject(notAvailable('Slip-sheeting')); },
    autoLink() { return Promise.reject(notAvailable('Linking sheet references')); },
    digitalSignatures: { sign() { return Promise.reject(notAvailable('Signing')); } },
    selftest(flatten, columns, measure) {
      return selftest(!!flatten, !!columns, !!measure).catch((e) => {
        post({ type: 'log', text: `selftest failed: ${messageOf(e)}` });
        throw e;
      });
    },
    async bench() {
      requireDocument();
      const t0 = Date.now();
      await view.goTo(0);
      const ms = await view.benchRender(0);
      post({ type: 'bench', pages: state.pageCount, markups: model.count, renderMs: ms, totalMs: Date.now() - t0 });
    },
  };

  // Every call is recorded when the page was opened for tests.
  function wrap(obj, prefix) {
    for (const [name, value] of Object.entries(obj)) {
      if (typeof value === 'function') {
        const full = prefix + name;
        obj[name] = function recorded(...args) {
          if (recording) {
            let copy;
            try { copy = JSON.parse(JSON.stringify(args)); } catch { copy = null; }
            calls.push({ name: full, args: copy });
          }
          return value.apply(this, args);
        };
      } else if (isObject(value) && value !== state) {
        wrap(value, `${prefix}${name}.`);
      }
    }
  }
  wrap(api, '');
  api.recordedCalls = () => JSON.stringify(calls);

  return {
    api,
    host,
    model,
    get loaded() { return s.loaded; },
    get saving() { return s.saving; },
    get dirty() { return s.dirty; },
    flushPush,
  };
}

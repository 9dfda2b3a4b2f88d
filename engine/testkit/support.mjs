// Shared pieces of the engine's tests: a document server behind a fake fetch, a view that draws
// nothing, small PDFs made on the fly, and the shell's way of applying model deltas.
import { PDFDocument, PDFHexString, StandardFonts } from 'pdf-lib';
import { createEngine } from '../src/engine.mjs';
import { standardSecurity } from './encryption.mjs';

// Serves documents by URL the way the document scheme does: ranged GETs, and PUTs that replace the
// file or, with "base", add to a file of that length (autosaves are kept apart). `reply` may answer a PUT with another status and a text body.
// A GET with "asread=1" answers from the file as last read whole, as the scheme's open descriptor does:
// a new file stored in its place (`store.set`, a rename) leaves it; `rewriteInPlace` and a save end it (412).
export function documentServer(files = {}) {
  const store = new Map(Object.entries(files));
  const asRead = new Map();  // path -> the bytes last served whole
  const puts = [];
  const gets = [];
  const server = {
    store,
    asRead,
    puts,
    gets,
    reply: null,
    // Another program writes the file in place: the file as read is gone.
    rewriteInPlace(path, bytes) {
      store.set(path, bytes);
      asRead.delete(path);
    },
    async fetch(url, init = {}) {
      const [path, query = ''] = String(url).split('?');
      const method = init.method || 'GET';
      if (method === 'PUT') {
        const bytes = new Uint8Array(init.body);
        const params = new URLSearchParams(query);
        puts.push({ url: String(url), params, bytes });
        const answer = server.reply ? server.reply({ url, params, bytes }) : null;
        if (answer && answer.throws) throw new TypeError(answer.throws);
        if (answer && answer.status !== 200) {
          return new Response(answer.text || '', { status: answer.status, headers: { 'Content-Type': 'text/plain; charset=utf-8' } });
        }
        if (params.has('base')) {
          // Bytes that follow the file: taken only while the stored file is the one of that length.
          const current = store.get(path);
          if (!current || current.length !== Number(params.get('base'))) {
            return new Response('The file on disk is not the one the page read.', { status: 409, headers: { 'Content-Type': 'text/plain; charset=utf-8' } });
          }
          const whole = new Uint8Array(current.length + bytes.length);
          whole.set(current);
          whole.set(bytes, current.length);
          store.set(path, whole);
          // A page that let the file go reads it again as now written.
          if (params.get('asread') === '1') asRead.set(path, whole);
          else asRead.delete(path);
          return new Response(null, { status: 200 });
        }
        if (!params.has('autosave')) {
          store.set(path, bytes);
          asRead.delete(path);
        }
        return new Response(null, { status: 200 });
      }
      const wantsAsRead = new URLSearchParams(query).get('asread') === '1';
      const data = wantsAsRead ? asRead.get(path) : store.get(path);
      if (wantsAsRead && !data) return new Response('The file was changed since it was read.', { status: 412 });
      if (!data) throw new TypeError('Load failed');
      const range = init.headers && init.headers.Range;
      gets.push({ path, range: range || null, asRead: wantsAsRead });
      const m = range && /^bytes=(\d+)-(\d+)?$/.exec(range);
      if (!m && !wantsAsRead) asRead.set(path, data);
      if (!m) return new Response(data.slice(), { status: 200, headers: { 'Content-Type': 'application/pdf' } });
      const start = Number(m[1]);
      const end = Math.min(data.length - 1, m[2] === undefined ? data.length - 1 : Number(m[2]));
      return new Response(data.slice(start, end + 1), {
        status: 206,
        headers: { 'Content-Type': 'application/pdf', 'Content-Range': `bytes ${start}-${end}/${data.length}` },
      });
    },
  };
  return server;
}

// A view that keeps track of what it was asked and draws nothing.
export function quietView(log = []) {
  return (host) => {
    let current = 0;
    let zoom = 1;
    let markupsShown = true;
    return {
      host,
      log,
      hidden: [],
      clear() { current = 0; },
      show(pdf, { first }) { current = first; },
      pagesRead(entries) { log.push(['pagesRead', entries.map((e) => e.index)]); },
      sheetsUnreadable(list) { log.push(['sheetsUnreadable', list]); },
      current: () => current,
      zoom: () => zoom,
      markupsVisible: () => markupsShown,
      setMarkupsVisible(on) { markupsShown = on; log.push(['setMarkupsVisible', on]); },
      markupsChanged(ids) { log.push(['markupsChanged', ids]); },
      selectionChanged(ids) { log.push(['selectionChanged', ids]); },
      // The markups Show Changes marks.
      marked: [],
      setMarked(ids) { this.marked = [...ids]; },
      setTool(id) { log.push(['setTool', id]); },
      setOptionalContent() {},
      hideAnnotations(ids) { this.hidden = ids; },
      // The links' presses and hovers: a test works them as the stage would.
      linkLayer: null,
      setLinkLayer(layer) { this.linkLayer = layer; },
      // The recognised words' boxes, text and presses: a test works them as the stage would.
      wordLayer: null,
      setWordLayer(layer) { this.wordLayer = layer; },
      wordsChanged(i) { log.push(['wordsChanged', i]); },
      async goTo(i) { current = i; host.page(i); },
      // Fitting a sheet of the stand-in's stage: 1 to the page, 1.5 to the width.
      fit(mode) { zoom = mode === 'width' ? 1.5 : 1; log.push(['fit', mode]); host.zoom(zoom); },
      setZoom(z) { zoom = Math.max(0.05, Math.min(32, z)); host.zoom(zoom); },
      // The view: the zoom and the sheet's point at the stage's top left; a test may move it (`place`).
      spot: { left: 0, top: 0 },
      place(left, top) { this.spot = { left, top }; },
      currentView() { return { zoom, ...this.spot }; },
      showView(i, view) {
        if (view.zoom > 0) this.setZoom(view.zoom);
        if (Number.isFinite(view.left)) this.spot = { left: view.left, top: view.top };
      },
      setRotations() {},
      reorder(order) {
        log.push(['reorder', order]);
        const now = order.indexOf(current);
        if (now !== current) { current = now; host.page(now); }
      },
      async reveal() {},
      async thumbnail(i, width) { return `data:image/png;base64,${i}-${width}`; },
      setReadOnly() {},
      setInsets() {},
      setInverted() {},
      setEditingOptions() {},
      async benchRender() { return 1; },
      // The text the user selected: a test sets `selected` as the stage would report it.
      selected: [],
      textSelection() { return this.selected; },
      clearTextSelection() { this.selected = []; },
      // The sheet as pixels: a test sets `raster` as the stage would render it.
      raster: null,
      // The sheet's runs of text, and what the text editor answers: a test sets `runs` and `editAnswer`.
      runs: [],
      editAnswer: null,
      async sheetText() { return this.runs; },
      async editRun(...args) { this.edited = args; return this.editAnswer; },
      async sheetRaster() {
        if (!this.raster) throw new Error('no raster');
        return this.raster;
      },
    };
  };
}

// Timers whose repeating ones run only when a test says so.
export function manualTimers() {
  const intervals = new Map();
  let next = 1;
  return {
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (t) => clearTimeout(t),
    setInterval: (fn, ms) => { const id = next++; intervals.set(id, { fn, ms }); return id; },
    clearInterval: (id) => { intervals.delete(id); },
    intervals,
    async fire() { for (const { fn } of [...intervals.values()]) await fn(); },
  };
}

export function newEngine({ server, recording = false, now, timers } = {}) {
  const posted = [];
  let view = null;
  const engine = createEngine({
    post: (m) => posted.push(JSON.parse(JSON.stringify(m))),
    fetch: (url, init) => server.fetch(url, init),
    makeView: (host) => { view = quietView()(host); return view; },
    recording,
    now,
    timers: timers || globalThis,
  });
  return { engine, view, quova: engine.api, posted, of: (type) => posted.filter((m) => m.type === type) };
}

// An engine that has opened `bytes`, served at `doc`, and settled. The shell's capabilities default to model
// deltas; `caps: null` sends none.
export async function openedEngine(doc, bytes, { caps = { modelDeltas: true }, ...options } = {}) {
  const server = documentServer({ [doc]: bytes });
  const e = newEngine({ server, ...options });
  if (caps) e.quova.setShellCapabilities(caps);
  await e.quova.open(doc);
  await settled(e.engine);
  return { server, ...e };
}

export const tick = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the engine has read the markups and sent what it had to send.
export async function settled(engine) {
  await engine.loaded;
  await tick();
  await tick();
}

// A small drawing set: `count` sheets of `size` points with a line of text each.
export async function makePdf({ count = 2, size = [792, 612], labels = null, text = true, corner = null } = {}) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < count; i++) {
    const page = doc.addPage(size);
    if (text) page.drawText(`Sheet ${i + 1} plan`, { x: 40, y: size[1] - 60, size: 18, font });
    if (corner && corner[i]) {
      page.drawText('PROJECT 12', { x: size[0] - 160, y: 70, size: 8, font });
      page.drawText(corner[i], { x: size[0] - 120, y: 30, size: 24, font });
    }
  }
  if (labels) {
    const ctx = doc.context;
    const nums = [];
    labels.forEach((l, i) => { nums.push(i, ctx.obj({ P: PDFHexString.fromText(l) })); });
    doc.catalog.set(ctx.obj('PageLabels'), ctx.obj({ Nums: nums }));
  }
  return doc.save({ useObjectStreams: false });
}

// The shell's mirror of the model, following full snapshots and deltas the way the shell does.
export class Mirror {
  constructor() { this.rev = null; this.pages = []; this.markups = []; }

  take(result) {
    if (result.full === false) {
      if (!this.applyDelta(result)) { this.rev = null; return false; }
      if (Array.isArray(result.pages)) this.pages = result.pages;
    } else {
      this.pages = result.pages || [];
      this.markups = result.markups || [];
    }
    this.rev = Number.isInteger(result.rev) ? result.rev : null;
    return true;
  }

  push(body) {
    const d = JSON.parse(body.delta);
    if (Object.hasOwn(d, 'loading') && d.full !== false) return this.take(d);
    if (d.base !== this.rev || this.rev === null) return false;
    return this.take(d);
  }

  applyDelta(d) {
    const removed = d.removed || [];
    const changed = (d.changed || []).map((c) => ({ ...c }));
    const count = Number.isInteger(d.count) ? d.count : -1;
    if (!removed.length) {
      if (!changed.length) return count === this.markups.length;
      const inPlace = changed.every((c) => Number.isInteger(c.index) && c.index >= 0 && c.index < this.markups.length && this.markups[c.index].id === c.id);
      if (inPlace) {
        for (const c of changed) { const i = c.index; delete c.index; this.markups[i] = c; }
        return count === this.markups.length;
      }
    }
    const drop = new Set([...removed, ...changed.map((c) => c.id)]);
    const list = this.markups.filter((m) => !drop.has(m.id));
    changed.sort((a, b) => (Number.isInteger(a.index) ? a.index : 0) - (Number.isInteger(b.index) ? b.index : 0));
    for (const c of changed) {
      let p = Number.isInteger(c.index) ? c.index : list.length;
      delete c.index;
      p = Math.max(0, Math.min(list.length, p));
      list.splice(p, 0, c);
    }
    if (count !== list.length) return false;
    this.markups = list;
    return true;
  }
}

// ---- An encrypted PDF (standard security handler, revision 2) with a user password.

export function encryptedPdf(userPassword, ownerPassword = 'owner') {
  const id = Buffer.from('0123456789abcdef0123456789abcdef', 'hex');
  const { dictionary } = standardSecurity(userPassword, ownerPassword, id);
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>',
    dictionary,
  ];
  let body = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((o, i) => { offsets.push(body.length); body += `${i + 1} 0 obj\n${o}\nendobj\n`; });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const off of offsets) body += `${String(off).padStart(10, '0')} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Encrypt 4 0 R /ID [<${id.toString('hex')}> <${id.toString('hex')}>] >>\nstartxref\n${xref}\n%%EOF\n`;
  return new Uint8Array(Buffer.from(body, 'latin1'));
}

// The open document: opened through ranged reads of its document URL, shown sheet by sheet, and its
// markups read from the whole file behind the first sheet, parsed in turns that leave the page its
// frames. A later open supersedes a load under way: the earlier load's promises are rejected as
// "superseded" at once, whatever pdf.js is still doing.

import { libs, pdfjsDataOptions, drawWorker, startWorkers } from './libs.mjs';
import { dropDrawWorker } from './pdfWorker.mjs';
import { makeDrawing, DrawOverBudget } from './drawing.mjs';
import { readDocument } from '../markup/annotations.mjs';
import { readOpened } from './openRead.mjs';
import { bytesSource, openRangeSource, readWhole, FIRST_CHUNK, FileChangedError } from './rangeSource.mjs';
import { messageOf } from './bridge.mjs';
import { LOADED_LET_GO_MS } from './heldBytes.mjs';
import { moment } from './timing.mjs';
import { damageOf, hasPdfHeader, sheetReason, unreadableSheetsText } from './damage.mjs';

// How long the worker that reads the sheets' text is kept with nothing to read: its text comes with a
// sheet drawn and with a search, and a new worker reads it off the sheet's path.
export const TEXT_IDLE_MS = 5000;
// How long the worker that draws the sheets is kept with nothing to draw. It holds the parts of the file
// it has read (after the thumbnails, nearly all of it), what it decoded from them, and garbage that an
// idle worker never collects; a fresh worker takes its place at once, so that the next drawing opens
// the document again from the bytes in the page without waiting for a worker's module to load.
export const DRAW_IDLE_MS = 4000;
// The size of pdf.js's ranged reads (rangeSource.mjs) for the worker that draws the sheets: a sheet's
// content and underlays come in a few large reads.
const RANGE_CHUNK_SIZE = FIRST_CHUNK;
// The size of the ranged reads of the workers that read the document and the sheets' text. A worker
// keeps every part of the file it has read for as long as it has the document open, and what these read
// are small objects spread over the file (each sheet's dictionary, as the page tree is walked on
// opening; annotations, outline, labels, a sheet's content): in chunks of 256 kB, the 50 MB drawing's 40
// sheets kept 10 MB of it, in chunks of 32 kB they keep 1.3 MB, with the same number of reads. A
// stream of several chunks is still read at once.
const READING_CHUNK_SIZE = 32768;
// How long the whole file's read waits, at most, for the stage to draw the sheet it shows; files of
// fewer bytes than WHOLE_READ_WAITS_FROM are read at once (their transfer takes a few turns of the page).
export const MARKUPS_READ_WAIT_MS = 2000;
export const WHOLE_READ_WAITS_FROM = 4 * 1024 * 1024;
// pdf-lib gives the page a turn after this many objects of the whole file, so that the stage's frames
// and input are not held while it reads a large file.
const PARSE_OBJECTS_PER_TICK = 200;

export class Superseded extends Error {
  constructor() {
    super('superseded');
    this.name = 'Superseded';
  }
}

// core: { model, post, fetch, hooks, doc, state, markups, view and saving (once made) }.
export function documentOf(core) {
  const { pdfjs } = libs;
  const { model, post, hooks, doc, state, markups } = core;
  let load = null;  // the load under way or last finished
  // Promises of the workers that draw the sheets and read their text (libs.drawWorker), kept between
  // documents.
  const workers = { draw: null, text: null };
  // A page in the back (its tab behind another, its window minimised) keeps no drawing worker waiting
  // for sheets: each holds pdf.js's worker module, compiled, and what it read of the file, about 20 MB,
  // and such a page draws nothing until it shows. One is started again as the page shows, while its
  // drawings of the sheets in view are kept from before.
  const page = globalThis.document;
  const pageHidden = () => page?.visibilityState === 'hidden';
  page?.addEventListener?.('visibilitychange', () => {
    if (!pageHidden()) {
      workers.draw ??= drawWorker();
      return;
    }
    // A worker that no drawing has open goes now (one that draws goes once it is done, drawing.mjs).
    if (doc.drawing?.holding) return;
    const idle = workers.draw;
    workers.draw = null;
    idle?.then((w) => w.end(), () => {});
    dropDrawWorker();
  });

  class RangeTransport extends pdfjs.PDFDataRangeTransport {
    constructor(source, initialData = source.initialData) {
      super(source.length, initialData);
      this.source = source;
    }

    requestDataRange(begin, end) {
      this.source.read(begin, end).then(
        (chunk) => this.onDataRange(begin, chunk),
        (e) => {
          if (e instanceof FileChangedError) core.saving.held.tellChanged();
          post({ type: 'log', text: `range read failed: ${messageOf(e)}` });
        },
      );
    }
  }

  // How pdf.js gets the file of `source`: bytes held in the page (a document rebuilt or recovered) are
  // handed over whole, a copy of its own (pdf.js takes them over to its worker), and are parsed as one
  // stream; a file is read by ranges of `chunkSize` as pdf.js asks for them, from `initialData` on (also
  // once it has been read whole: each worker keeps only what it asked for).
  function fileOf(source, chunkSize, initialData = source.initialData) {
    if (source.held) return { data: source.whole.slice() };
    return { range: new RangeTransport(source, initialData), length: source.length, rangeChunkSize: chunkSize };
  }

  // One load: its generation, a promise that settles once its markups are in the model (`loaded`), and
  // `step`, which awaits a promise unless the load is superseded first, and fails once it is.
  function beginLoad() {
    if (load) load.supersede();
    const gen = ++doc.generation;
    let settle;
    const loaded = new Promise((resolve, reject) => { settle = { resolve, reject }; });
    loaded.catch(() => {});  // nobody need wait for it
    let abandon;
    const superseded = new Promise((resolve, reject) => { abandon = reject; });
    superseded.catch(() => {});
    const self = {
      gen,
      loaded,
      current: () => gen === doc.generation,
      async step(promise) {
        const value = await Promise.race([promise, superseded]);
        if (!self.current()) throw new Superseded();
        return value;
      },
      supersede() {
        const e = new Superseded();
        abandon(e);
        settle.reject(e);
      },
      finish() {
        if (self.current()) settle.resolve();
        else settle.reject(new Superseded());
      },
    };
    load = self;
    return self;
  }

  // The document opened once more, on the worker of `lane` ("draw" or "text", drawing.mjs): `initialData`
  // is a copy of the first bytes, as pdf.js takes those over to the worker that reads them (none for a
  // document held whole).
  function drawSession(source, initialData, lane) {
    const worker = workers[lane] ??= drawWorker();
    let task = null;
    let gone = false;
    const pdf = worker.then((w) => {
      if (gone) throw new Superseded();
      task = pdfjs.getDocument({
        ...fileOf(source, lane === 'text' ? READING_CHUNK_SIZE : RANGE_CHUNK_SIZE, initialData?.slice()),
        disableAutoFetch: true,
        disableStream: true,
        isEvalSupported: false,
        verbosity: 0,
        ...pdfjsDataOptions(),
        worker: w.worker,
      });
      return task.promise;
    });
    const release = () => {
      gone = true;
      if (task) moment(`${lane} worker's document closed`);
      task?.destroy().catch(() => {});
    };
    return {
      pdf,
      // Stops the worker with whatever it is doing. The drawing's is replaced at once while the page
      // shows, as sheets are asked for at any moment; the text's when its text is asked for next.
      end() {
        moment(`${lane} worker ended`);
        if (workers[lane] === worker) workers[lane] = lane === 'draw' && !pageHidden() ? drawWorker() : null;
        worker.then((w) => w.end(), () => {});
        release();
      },
      close: release,
    };
  }

  async function closeDocument() {
    const { task, pdf } = doc;
    doc.task = null;
    doc.pdf = null;
    doc.drawing?.close();
    doc.drawing = null;
    doc.texts?.close();
    doc.texts = null;
    if (task) { try { await task.destroy(); } catch { /* replaced */ } }
    if (pdf) { try { await pdf.destroy(); } catch { /* gone */ } }
  }

  // The text of pdf.js's page `pageNumber` (from 1) of the open document, read on a worker of its own
  // within the limit of a sheet's work: a sheet whose text takes longer has none, and the shell is told.
  async function pageText(pageNumber) {
    const texts = doc.texts;
    if (!texts) throw new Error('No document is open.');
    try {
      return await texts.text(pageNumber);
    } catch (e) {
      if (!(e instanceof DrawOverBudget)) throw e;
      if (doc.texts === texts && !texts.told?.has(pageNumber)) {
        (texts.told ??= new Set()).add(pageNumber);
        post({ type: 'log', text: `the text of page ${pageNumber} could not be read: ${e.message}` });
      }
      return { items: [], styles: {} };
    }
  }

  function requireDocument() {
    if (!doc.pdf) throw new Error('No document is open.');
  }

  function requireEditable() {
    requireDocument();
    if (core.settings.readOnly) throw new Error('The document is read-only.');
    if (doc.file.encrypted) throw new Error('This PDF is encrypted, so its markups can\'t be changed.');
  }

  function requirePage(p) {
    if (!Number.isInteger(p) || p < 0 || p >= model.pages.length) throw new Error(`There is no sheet ${p}.`);
    return p;
  }

  // Opens the document at `url`; answers once its first sheet is shown (or its failure was told to
  // the shell). `options.recovered`: the file is a recovered copy, so the document starts changed.
  // `options.bytes` (a Uint8Array): the document's new content, held in memory until it is saved to
  // `url`; the file itself is not read. `options.parsed`, with bytes: pdf-lib's document of exactly
  // those bytes, taken as their parse instead of reading them again.
  async function open(url, options = {}) {
    if (typeof url !== 'string' || !url) throw new Error('open needs the document URL.');
    const held = options && options.bytes instanceof Uint8Array ? options.bytes : null;
    moment('open asked');
    // A page kept ahead of its document starts pdf.js's workers now, while the file's first bytes are read.
    startWorkers();
    const ld = beginLoad();
    doc.url = url;
    doc.loaded = ld.loaded;
    // The previous document is gone from the interface at once; its pdf.js side closes behind. Until
    // the new one's markups are in, the model says that it is loading: a read in between is no empty
    // document.
    const empty = () => {
      state.pageCount = 0;
      model.reset([]);
      model.loading = true;
    };
    empty();
    let handedOver = false;
    try {
      await ld.step(closeDocument());
      doc.pages = [];
      doc.source = null;
      doc.origin = new Map();
      doc.passive = new Set();
      doc.baseBytes = null;
      doc.parsed = null;
      doc.asRead = null;
      doc.file = { signed: false, certified: false, encrypted: false, unreadable: null };
      doc.pagesEdited = { labels: false, rotations: false };
      doc.fileOrder = null;
      doc.pdfOrder = null;
      doc.dirty = false;
      doc.lastSaveMode = null;
      doc.autosavedRev = -1;
      doc.unwritten = !!held;
      markups.forgetSelection();
      for (const hook of hooks.reset) hook();
      empty();
      core.view.clear();
      const source = held ? bytesSource(held) : await ld.step(openRangeSource(url, core.fetch));
      doc.source = source;
      moment('first bytes read');
      const drawData = source.held ? null : source.initialData.slice();
      const task = pdfjs.getDocument({
        ...fileOf(source, READING_CHUNK_SIZE),
        disableAutoFetch: true,
        disableStream: true,
        isEvalSupported: false,
        verbosity: 0,
        ...pdfjsDataOptions(),
      });
      doc.task = task;
      // The sheets are drawn from a second opening on a worker of their own, opened meanwhile.
      doc.drawing = makeDrawing(() => drawSession(source, drawData, 'draw'), { timers: core.timers, idleMs: DRAW_IDLE_MS });
      // Text is read now and then (a sheet's once): its worker is let go when it has had nothing to read for a while.
      doc.texts = makeDrawing(() => drawSession(source, drawData, 'text'), { timers: core.timers, idleMs: TEXT_IDLE_MS });
      core.view.useDrawing?.(doc.drawing, pageText, doc.texts);
      const pdf = await ld.step(task.promise);
      moment('getDocument resolved');
      if (pdf.numPages < 1) throw new Error('The file has no pages.');
      doc.pdf = pdf;
      doc.task = null;
      const count = pdf.numPages;
      doc.pages = new Array(count).fill(null);
      // Only the first sheet that can be read is waited for; the others are read behind it.
      const [labels, first] = await ld.step(Promise.all([pdf.getPageLabels().catch(() => null), firstReadable(ld, pdf)]));
      moment('first sheet read');
      const [x1, y1, x2, y2] = first.page.view;
      const size = { width: x2 - x1, height: y2 - y1, rotate: first.page.rotate };
      const records = Array.from({ length: count }, (x, i) => {
        const rec = { ...size, scaleName: '', scaleSet: false, labelFromFile: false };
        // Plain page numbers are no sheet names: such sheets are shown by their position.
        if (labels && typeof labels[i] === 'string' && labels[i] && labels[i] !== String(i + 1)) {
          rec.label = labels[i];
          rec.labelFromFile = true;
        }
        return rec;
      });
      for (const i of first.failed.keys()) records[i].unreadable = true;
      model.reset(records);
      model.loading = true;
      state.pageCount = count;
      core.view.show(pdf, { count, size, first: first.index, page: first.page });
      if (first.failed.size) core.view.sheetsUnreadable([...first.failed].map(([index, text]) => ({ index, reason: sheetReason(text) })));
      post({ type: 'page', index: core.view.current(), count });
      for (const hook of hooks.opened) hook({ pdf, current: ld.current });
      handedOver = true;
      // Whoever waits for the document (a save, an edit) waits for every sheet's record and the markups.
      // Features that use the file as read (a save, a rebuild, a reduced copy) wait for the same promise.
      // A large file read through the document scheme is read whole once the stage has drawn the sheet
      // it shows (MARKUPS_READ_WAIT_MS at most): the transfer holds the page's thread in thousands of
      // small turns, and the stage's drawing of the sheet, which ends the first sheet painted natively,
      // waited for all of them (the 50 MB drawing's sheet was drawn 1.2 s after its "page", 0.2 s with
      // the read behind it). A small file, and bytes held in the page (a document rebuilt or recovered),
      // are read at once, so that their markups and the sheets' strip come soon after the first sheet.
      // pdf.js draws the file's markups in the sheets until the model has them; the parse gives the page
      // turns.
      const readAtOnce = source.whole || source.length < WHOLE_READ_WAITS_FROM;
      const markupsRead = readAtOnce ? loadMarkups(ld, url, options) : ld.step(Promise.race([
        core.view.idle ? core.view.idle() : null,
        new Promise((resolve) => core.timers.setTimeout(resolve, MARKUPS_READ_WAIT_MS)),
      ])).then(() => loadMarkups(ld, url, options));
      Promise.all([readSheets(ld, pdf, first.failed), markupsRead]).catch(() => {}).finally(ld.finish);
    } catch (e) {
      if (!ld.current()) throw new Superseded();
      doc.pdf = null;
      doc.drawing?.close();
      doc.drawing = null;
      doc.texts?.close();
      doc.texts = null;
      state.pageCount = 0;
      model.loading = false;
      if (e && e.name === 'PasswordException') {
        post({ type: 'protected', message: 'The file is protected by a password.' });
      } else {
        post({ type: 'openFailed', message: await failureText(e) });
      }
    } finally {
      // Whoever waits for this document's markups (a save) is never left waiting.
      if (!handedOver) ld.finish();
    }
  }

  // The first sheet pdf.js can read, in order: { index, page, failed: Map(index -> pdf.js's text) }.
  async function firstReadable(ld, pdf) {
    const failed = new Map();
    for (let i = 0; i < pdf.numPages; i++) {
      try {
        const page = await ld.step(pdf.getPage(i + 1));
        doc.pages[i] = page;
        return { index: i, page, failed };
      } catch (e) {
        if (e instanceof Superseded) throw e;
        failed.set(i, messageOf(e));
      }
    }
    throw new Error('The file is damaged: none of its sheets could be read.');
  }

  // Reads the sheets behind the first, a batch at a time: their records take their own sizes, the
  // stage lays them out, and sheets that cannot be read are marked and told of once.
  async function readSheets(ld, pdf, failed) {
    const count = pdf.numPages;
    try {
      for (let start = 0, batch = 16; start < count; start += batch, batch = Math.min(batch * 2, 512)) {
        const indices = [];
        for (let i = start; i < Math.min(count, start + batch); i++) if (!doc.pages[i] && !failed.has(i)) indices.push(i);
        if (!indices.length) continue;
        const results = await ld.step(Promise.allSettled(indices.map((i) => pdf.getPage(i + 1))));
        const read = [];
        const pages = model.pages.slice();
        let changed = false;
        results.forEach((r, k) => {
          const i = indices[k];
          if (r.status === 'fulfilled') {
            doc.pages[i] = r.value;
            read.push([i, r.value]);
            const [x1, y1, x2, y2] = r.value.view;
            const next = { width: x2 - x1, height: y2 - y1, rotate: doc.pagesEdited.rotations ? pages[i].rotate : r.value.rotate };
            if (next.width !== pages[i].width || next.height !== pages[i].height || next.rotate !== pages[i].rotate) {
              pages[i] = { ...pages[i], ...next };
              changed = true;
            }
          } else {
            failed.set(i, messageOf(r.reason));
            pages[i] = { ...pages[i], unreadable: true };
            changed = true;
          }
        });
        if (changed) {
          model.setPages(pages);
          markups.schedulePush();
        }
        core.view.pagesRead(read.map(([i, page]) => ({ index: i, page, rotate: pages[i].rotate })));
      }
      if (failed.size) {
        const indices = [...failed.keys()].sort((a, b) => a - b);
        core.view.sheetsUnreadable(indices.map((index) => ({ index, reason: sheetReason(failed.get(index)) })));
        const message = unreadableSheetsText(indices, failed.get(indices[0]));
        post({ type: 'sheetsUnreadable', sheets: indices, message });
      }
    } catch (e) {
      if (!(e instanceof Superseded)) post({ type: 'log', text: `sheets could not be read: ${messageOf(e)}` });
    }
  }

  // Why the file did not open, in words: our own texts as they are; pdf.js's by what the bytes show.
  async function failureText(e) {
    if (e && (!e.name || e.name === 'Error')) return messageOf(e);
    const source = doc.source;
    if (!source) return 'The file could not be read.';
    try {
      const head = await source.read(0, Math.min(source.length, 1024));
      if (!hasPdfHeader(head)) return 'The file is not a PDF.';
      const LIMIT = 64 * 1024 * 1024;
      let bytes;
      if (source.length <= LIMIT) {
        bytes = await source.read(0, source.length);
      } else {
        const a = await source.read(0, LIMIT / 2);
        const b = await source.read(source.length - LIMIT / 2, source.length);
        bytes = new Uint8Array(a.length + b.length);
        bytes.set(a);
        bytes.set(b, a.length);
      }
      return damageOf(bytes);
    } catch {
      return 'The file could not be read.';
    }
  }

  // Reads the markups from the whole file, behind the first sheet: through the lazy reader, which
  // parses only the objects they and the feature modules' reads look up (openRead.mjs), else from the
  // whole parse.
  async function loadMarkups(ld, url, options) {
    let read = null;
    let handOver = null;  // [pdf.js's ids of the annotations the stage draws, their markups' ids]
    try {
      const bytes = doc.source.whole || await readWhole(url, core.fetch);
      if (!ld.current()) return;
      moment('whole file read');
      doc.source.useBytes(bytes);
      const PDFLib = await libs.pdfLib();
      if (!ld.current()) return;
      // What the file says, read from pdf-lib's document of it; null for a file without pages. It may
      // run twice (openRead.mjs): each run sets the same state.
      const readFile = (pdfDoc) => {
        if (pdfDoc.getPageCount() === 0) return null;
        const found = readDocument(PDFLib, pdfDoc);
        doc.baseBytes = bytes;
        doc.origin = found.origin;
        doc.passive = new Set([...found.origin].filter(([, o]) => !o.drawn).map(([id]) => id));
        doc.file.signed = found.signed;
        doc.file.certified = found.certified;
        for (const hook of hooks.read) hook(found, pdfDoc, PDFLib);
        return found;
      };
      let opened = null;
      try {
        const given = options && options.bytes === bytes ? options.parsed : null;
        // The file's bytes are kept for as long as its parse (saves follow them), so the parse's
        // streams are views of them rather than a second copy of the file.
        const whole = async () => {
          const pdf = await PDFLib.PDFDocument.load(libs.parseInPlace(bytes), { updateMetadata: false, objectsPerTick: PARSE_OBJECTS_PER_TICK });
          return ld.current() ? pdf : null;
        };
        opened = given ? { pdf: given, value: readFile(given), lazy: false, fault: null } : await readOpened(PDFLib, bytes, readFile, whole);
      } catch (e) {
        if (e && (e.name === 'EncryptedPDFError' || /encrypted/i.test(messageOf(e)))) {
          doc.file.encrypted = true;
          post({ type: 'protected', viewable: true, message: 'This PDF is encrypted: its sheets can be viewed, but markups can\'t be read from it or saved into it.' });
        } else {
          throw e;
        }
      }
      if (!ld.current()) return;
      if (opened && opened.value === null) {
        // pdf.js stands in a blank sheet for an empty page tree; the file has none.
        await closeDocument();
        doc.pages = [];
        state.pageCount = 0;
        model.reset([]);
        core.view.clear();
        post({ type: 'openFailed', message: 'The file has no pages.' });
        return;
      }
      if (opened) {
        if (opened.fault) post({ type: 'log', text: `the markups were read from the whole file: ${opened.fault}` });
        read = opened.value;
        // A save takes the whole parse where there is one; the lazy document, which reads only what is
        // looked up, can't be written whole.
        doc.parsed = opened.lazy ? null : { bytes, pdf: opened.pdf };
        if (read.columns.length) model.setColumns(read.columns);
        handOver = [read.drawnIds, [...read.origin].filter(([, o]) => o.drawn).map(([id]) => id)];
      }
    } catch (e) {
      doc.file.unreadable = messageOf(e);
      post({ type: 'log', text: `markups could not be read: ${doc.file.unreadable}` });
    }
    if (!ld.current()) return;
    model.pages = model.pages.map((p, i) => markups.pageRecord(i));
    const records = read ? read.markups.map(markups.derive) : [];
    if (read) core.saving.noteRead(records);
    // A recovered copy is changed from the start: the delivery's own pushes tell the shell so, since a
    // push after them that changes no markup is not sent.
    if (options && options.recovered) doc.dirty = true;
    await markups.deliver(records, ld.current);
    if (!ld.current()) return;
    if (options && options.recovered) {
      doc.dirty = true;
      markups.schedulePush();
    }
    core.view.markupsChanged(null);
    moment('markups in the model');
    // The file's bytes and their parse go once the load's own reads are done, unless something else
    // uses them meanwhile (heldBytes.mjs): while the sheets are first drawn the page holds much besides.
    core.saving.held.schedule(LOADED_LET_GO_MS);
    // The stage draws the markups now: pdf.js leaves them out of the sheets it draws from here on.
    if (handOver?.[0].length) core.view.hideAnnotations(...handOver);
  }

  return { open, requireDocument, requireEditable, requirePage, pageText };
}

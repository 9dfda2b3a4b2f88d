// The open document: opened through ranged reads of its document URL, shown sheet by sheet, and its
// markups read from the whole file behind the first sheet. A later open supersedes a load under way:
// the earlier load's promises are rejected as "superseded" at once, whatever pdf.js is still doing.

import { libs, pdfjsDataOptions } from './libs.mjs';
import { readDocument } from '../annotations.mjs';
import { openRangeSource, readWhole } from './rangeSource.mjs';
import { messageOf } from './bridge.mjs';

export class Superseded extends Error {
  constructor() {
    super('superseded');
    this.name = 'Superseded';
  }
}

// core: { model, post, fetch, hooks, doc, state, markups, view and saving (once made) }.
export function documentOf(core) {
  const { pdfjs, PDFLib } = libs;
  const { model, post, hooks, doc, state, markups } = core;
  let load = null;  // the load under way or last finished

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

  async function closeDocument() {
    const { task, pdf } = doc;
    doc.task = null;
    doc.pdf = null;
    if (task) { try { await task.destroy(); } catch { /* replaced */ } }
    if (pdf) { try { await pdf.destroy(); } catch { /* gone */ } }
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
  async function open(url, options = {}) {
    if (typeof url !== 'string' || !url) throw new Error('open needs the document URL.');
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
      doc.origin = new Map();
      doc.passive = new Set();
      doc.baseBytes = null;
      doc.file = { signed: false, certified: false, encrypted: false, unreadable: null };
      doc.pagesEdited = { labels: false, rotations: false };
      doc.dirty = false;
      doc.lastSaveMode = null;
      doc.autosavedRev = -1;
      markups.forgetSelection();
      for (const hook of hooks.reset) hook();
      empty();
      core.view.clear();
      const source = await ld.step(openRangeSource(url, core.fetch));
      doc.source = source;
      const task = pdfjs.getDocument({
        range: new RangeTransport(source),
        length: source.length,
        disableAutoFetch: true,
        disableStream: true,
        isEvalSupported: false,
        verbosity: 0,
        ...pdfjsDataOptions(),
      });
      doc.task = task;
      const pdf = await ld.step(task.promise);
      if (pdf.numPages < 1) throw new Error('The file has no pages.');
      doc.pdf = pdf;
      doc.task = null;
      const labels = await ld.step(pdf.getPageLabels().catch(() => null));
      const pages = await ld.step(Promise.all(Array.from({ length: pdf.numPages }, (x, i) => pdf.getPage(i + 1))));
      doc.pages = pages;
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
      await ld.step(core.view.show(pdf, doc.pages));
      post({ type: 'page', index: core.view.current(), count: pdf.numPages });
      for (const hook of hooks.opened) hook({ pdf, current: ld.current });
      handedOver = true;
      loadMarkups(ld, url, options).finally(ld.finish);
    } catch (e) {
      if (!ld.current()) throw new Superseded();
      doc.pdf = null;
      state.pageCount = 0;
      model.loading = false;
      if (e && e.name === 'PasswordException') {
        post({ type: 'protected', message: 'The file is protected by a password.' });
      } else if (e && e.name === 'InvalidPDFException') {
        post({ type: 'openFailed', message: 'The file is not a PDF' });
      } else {
        post({ type: 'openFailed', message: messageOf(e) });
      }
    } finally {
      // Whoever waits for this document's markups (a save) is never left waiting.
      if (!handedOver) ld.finish();
    }
  }

  // Reads the markups from the whole file, behind the first sheet.
  async function loadMarkups(ld, url, options) {
    let read = null;
    try {
      const bytes = doc.source.whole || await readWhole(url, core.fetch);
      if (!ld.current()) return;
      doc.source.useBytes(bytes);
      let pdfDoc;
      try {
        pdfDoc = await PDFLib.PDFDocument.load(bytes, { updateMetadata: false });
      } catch (e) {
        if (e && (e.name === 'EncryptedPDFError' || /encrypted/i.test(messageOf(e)))) {
          doc.file.encrypted = true;
          post({ type: 'protected', message: 'This PDF is encrypted: its sheets can be viewed, but markups can\'t be read from it or saved into it.' });
        } else {
          throw e;
        }
      }
      if (!ld.current()) return;
      if (pdfDoc && pdfDoc.getPageCount() === 0) {
        // pdf.js stands in a blank sheet for an empty page tree; the file has none.
        await closeDocument();
        doc.pages = [];
        state.pageCount = 0;
        model.reset([]);
        core.view.clear();
        post({ type: 'openFailed', message: 'The file has no pages.' });
        return;
      }
      if (pdfDoc) {
        read = readDocument(PDFLib, pdfDoc);
        doc.baseBytes = bytes;
        doc.origin = read.origin;
        doc.passive = new Set([...read.origin].filter(([, o]) => !o.drawn).map(([id]) => id));
        doc.file.signed = read.signed;
        doc.file.certified = read.certified;
        for (const hook of hooks.read) hook(read);
        if (read.columns.length) model.setColumns(read.columns);
        core.view.hideAnnotations(read.drawnIds);
      }
    } catch (e) {
      doc.file.unreadable = messageOf(e);
      post({ type: 'log', text: `markups could not be read: ${doc.file.unreadable}` });
    }
    if (!ld.current()) return;
    model.pages = model.pages.map((p, i) => markups.pageRecord(i));
    const records = read ? read.markups.map(markups.derive) : [];
    if (read) core.saving.noteRead(records);
    await markups.deliver(records, ld.current);
    if (!ld.current()) return;
    if (options && options.recovered) {
      doc.dirty = true;
      markups.schedulePush();
    }
    core.view.markupsChanged(null);
  }

  return { open, requireDocument, requireEditable, requirePage };
}

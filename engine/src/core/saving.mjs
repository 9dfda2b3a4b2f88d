// Saving: the model written into the file's bytes, sent whole to the document URL (whose safe replace
// writes it), one save after another; the autosave copy on a timer while there are unsaved changes.

import { libs } from './libs.mjs';
import { writeDocument } from '../annotations.mjs';
import { messageOf, isObject } from './bridge.mjs';

// core: { model, post, fetch, timers, now, hooks, doc, document }.
export function savingOf(core) {
  const { PDFLib } = libs;
  const { model, post, timers, now, hooks, doc } = core;
  let saving = Promise.resolve();
  let autosaveTimer = null;

  // The one place where the model becomes the file's bytes: the file as last read or saved, with the
  // model written into it. Feature modules add what they keep in the file ("write" hooks).
  // Answer: { bytes, written } (written: where each markup now lives in the bytes).
  async function writeBytes() {
    await doc.loaded;
    core.document.requireDocument();
    if (doc.file.encrypted) throw new Error('This PDF is encrypted, so markups can\'t be saved into it.');
    if (!doc.baseBytes) throw new Error(`This PDF could not be read for saving${doc.file.unreadable ? `: ${doc.file.unreadable}` : '.'}`);
    const pdfDoc = await PDFLib.PDFDocument.load(doc.baseBytes, { updateMetadata: false });
    const state = {
      markups: model.markups,
      origin: doc.origin,
      pages: model.pages,
      columns: model.columns,
      labelsEdited: doc.pagesEdited.labels,
      rotations: doc.pagesEdited.rotations,
    };
    for (const hook of hooks.write) Object.assign(state, hook());
    const written = writeDocument(PDFLib, pdfDoc, state);
    pdfDoc.setModificationDate(now());
    const bytes = await pdfDoc.save({ useObjectStreams: false });
    return { bytes, written };
  }

  function saveUrl(flags) {
    const q = new URLSearchParams();
    for (const [k, v] of Object.entries(flags)) q.set(k, v);
    return `${doc.url}?${q.toString()}`;
  }

  async function put(url, bytes) {
    let response;
    try {
      response = await core.fetch(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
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
    if (doc.file.signed) reasons.push('Saving rewrites the whole file, which invalidates its digital signatures.');
    if (doc.file.certified) reasons.push('The file is certified: saving it with changes breaks the certification.');
    return reasons;
  }

  function savePlan() {
    const plan = { mode: 'rewrite', signed: doc.file.signed, reasons: signatureReasons() };
    if (doc.file.certified) plan.certified = { refused: true, reasons: signatureReasons() };
    if (doc.lastSaveMode) plan.last = { mode: doc.lastSaveMode };
    return plan;
  }

  function save(options = {}) {
    const opts = isObject(options) ? options : {};
    const job = saving.then(() => runSave(opts));
    saving = job.catch(() => {});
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
    if (!doc.pdf) throw fail({ message: 'No document is open.' });
    if (!opts.allowSignedRewrite && (doc.file.signed || doc.file.certified)) {
      const message = doc.file.certified ? 'The file is certified, so it is not saved in place.' : 'The file is signed: saving it would invalidate its signatures.';
      const body = { message, signed: doc.file.signed, reasons: signatureReasons() };
      if (doc.file.certified) body.certified = { refused: true, reasons: signatureReasons() };
      throw fail(body);
    }
    let built;
    try {
      built = await writeBytes();
    } catch (e) {
      throw fail({ message: messageOf(e) });
    }
    const { bytes, written } = built;
    const result = await put(saveUrl({ mode: 'rewrite' }), bytes);
    if (!result.ok) throw fail({ message: result.message, status: result.status });
    doc.baseBytes = bytes;
    doc.origin = written;
    doc.passive = new Set([...written].filter(([, o]) => !o.drawn).map(([id]) => id));
    doc.pagesEdited = { labels: false, rotations: false };
    doc.lastSaveMode = 'rewrite';
    if (model.rev === startRev) doc.dirty = false;
    doc.autosavedRev = model.rev;
    post({ type: 'saved', dirty: doc.dirty, bytes: bytes.length, ms: Date.now() - t0, mode: 'rewrite' });
    return { bytes: bytes.length };
  }

  async function autosave() {
    if (!doc.pdf || !doc.dirty || doc.autosavedRev === model.rev || doc.file.encrypted || !doc.baseBytes) return;
    const job = saving.then(async () => {
      const t0 = Date.now();
      const rev = model.rev;
      try {
        const { bytes } = await writeBytes();
        const result = await put(saveUrl({ autosave: '1', mode: 'rewrite' }), bytes);
        if (!result.ok) {
          post({ type: 'autosaveFailed', message: result.message, status: result.status });
          return;
        }
        doc.autosavedRev = rev;
        post({ type: 'autosaved', bytes: bytes.length, ms: Date.now() - t0 });
      } catch (e) {
        post({ type: 'autosaveFailed', message: messageOf(e), status: 0 });
      }
    });
    saving = job.catch(() => {});
    await job;
  }

  function setAutosave(seconds) {
    if (autosaveTimer !== null) timers.clearInterval(autosaveTimer);
    autosaveTimer = null;
    const n = Number(seconds);
    const every = Number.isFinite(n) && n > 0 ? n : 0;
    if (every) autosaveTimer = timers.setInterval(() => { autosave(); }, every * 1000);
  }

  return {
    get saving() { return saving; },
    writeBytes,
    savePlan,
    save,
    setAutosave,
  };
}

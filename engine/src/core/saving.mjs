// Saving: the model written into the file's bytes, sent to the document URL (whose safe replace writes
// it), one save after another; the autosave copy on a timer while there are unsaved changes. By default
// the file stays as it was and the changes are appended to it as an incremental update; it is written
// whole only when a command asks for that (compacting, reducing its size) or when the file can't take an
// update, and then the plan says why.

import { libs } from './libs.mjs';
import { writeDocument, signOrigin } from '../markup/annotations.mjs';
import { balancePageTree } from '../pdf/pageTree.mjs';
import { readTail, fileTrailer, beginUpdate, appendUpdate, keepTrailer, withTrailer, NotAppendable, FileBytes, appendedSaves } from './incremental.mjs';
import { messageOf, isObject } from './bridge.mjs';
import { heldBytesOf, grownDigest, DIGEST_PART, FILE_CHANGED_MESSAGE } from './heldBytes.mjs';
import { lazyDocument, NotLazy, NeedBytes, PiecedFile } from './lazyUpdate.mjs';
import { readAsReadRange, FileChangedError } from './rangeSource.mjs';
import { moment } from './timing.mjs';

// Why the file of these bytes can't take an update (null when it can), worked out once per file.
const refusals = new WeakMap();

// The appended saves of the file of these bytes ({ updates, overhead }), counted once per file.
const grown = new WeakMap();

export function appendedSavesOf(lib, bytes) {
  const key = bytes instanceof FileBytes ? bytes : FileBytes.of(bytes).parts[0];
  if (!grown.has(key)) grown.set(key, appendedSaves(lib, bytes));
  return grown.get(key);
}

// The number of appended saves after which a save writes the file whole, when none is set; 0 is never.
export const COMPACT_AFTER = 25;

// Why a save that was asked to write the file whole (a command that compacts it or reduces its size) does.
export const ASKED_REWRITE = 'The save was asked to write the file whole.';

// How a save of `bytes` writes the file: { mode: 'append' } or { mode: 'rewrite', reason, asked }, where
// the reason (one short sentence, for the save's line and the window's note) says why the file is
// written whole, and `asked` whether the save asked for it.
export function saveMode(lib, bytes, { rewrite = false } = {}) {
  if (rewrite) return { mode: 'rewrite', reason: ASKED_REWRITE, asked: true };
  if (!refusals.has(bytes)) {
    let reason = null;
    try {
      readTail(lib, bytes);
    } catch (e) {
      if (!(e instanceof NotAppendable)) throw e;
      reason = e.message;
    }
    refusals.set(bytes, reason);
  }
  const reason = refusals.get(bytes);
  return reason ? { mode: 'rewrite', reason, asked: false } : { mode: 'append', reason: null, asked: false };
}

// Writes the model `state` (as writeDocument takes it) into the file `bytes` (a Uint8Array or FileBytes)
// and stamps the document's modification date. `parsed`, when given, is the document pdf-lib already
// read from exactly these bytes; the save changes it (so it is the new file's from then on) and spares
// reading the file again. Returns the new file (FileBytes: an appended save adds its update to the old
// bytes without copying them), `appended` (for an appended save: the part that follows the old bytes,
// else null), where each markup now lives, how the file was written (saveMode's answer) and the document.
// With `serialise: false` the file is not written: the answer is { origin, how, doc }, the document as
// the file would hold it, for a copy that is written whole from it.
export async function buildSave(lib, bytes, state, { rewrite = false, now = new Date(), parsed = null, serialise = true } = {}) {
  const file = FileBytes.of(bytes);
  const doc = parsed || await lib.PDFDocument.load(file.whole(), { updateMetadata: false });
  const how = saveMode(lib, bytes, { rewrite });
  const tail = how.mode === 'append' ? beginUpdate(lib, file, doc) : null;
  if (!tail) {
    // A file written whole keeps its own trailer entries too, where they can be read.
    const trailer = fileTrailer(lib, file);
    if (trailer) keepTrailer(doc, trailer);
  }
  // What could be read of an Info dictionary the parser gave up on stays (the date is set below).
  const info = doc.context.trailerInfo.Info;
  const mended = info instanceof lib.PDFRef ? readableInfo(lib, doc.context, doc.context.lookup(info)) : null;
  if (mended) doc.context.assign(info, mended);
  const { origin, changes, pending } = writeDocument(lib, doc, { ...state, incremental: !!tail });
  await Promise.all(pending);
  doc.setModificationDate(now);
  if (!tail) {
    // A file written whole gets a page tree that its readers walk quickly (pageTree.mjs).
    balancePageTree(lib, doc);
    // Objects freed by the changes are not written: the trailer's /Size counts the objects that are.
    doc.context.largestObjectNumber = Math.max(0, ...doc.context.enumerateIndirectObjects().map(([ref]) => ref.objectNumber));
    if (!serialise) return { origin, how, doc };
    const needed = neededVersion(lib, doc, changes);
    const { bytes: written, raised } = keepVersion(file.parts[0], withTrailer(lib, doc, await doc.save({ useObjectStreams: false })), needed);
    // A file written in a later version than its own says so in the rewrite's reason.
    const said = raised ? { ...how, reason: `${how.reason} ${raised}` } : how;
    return { file: FileBytes.of(written), appended: null, origin, mode: how.mode, how: said, raised, doc };
  }
  if (!serialise) return { origin, how, doc };
  if (info instanceof lib.PDFRef) changes.add(info);
  const update = appendUpdate(lib, file, doc, changes, tail);
  return { file: file.followedBy(update), appended: update, origin, mode: how.mode, how, doc };
}

const HEADER = /%PDF-(\d)\.(\d)/;

// What of the objects a save wrote needs a later PDF version than the oldest, and why: annotation kinds
// and their entries that older readers do not draw, transparency, and optional content. Answers
// { version, why } for the latest one needed, or null.
const SUBTYPE_VERSIONS = { Polygon: ['1.5', 'polygon markups'], PolyLine: ['1.5', 'polyline markups'], Caret: ['1.5', 'caret markups'], Redact: ['1.7', 'redaction marks'] };
export function neededVersion(lib, doc, refs) {
  const { PDFDict, PDFArray, PDFName, PDFNumber, PDFStream } = lib;
  let best = null;
  const need = (version, why) => { if (!best || Number(version) > Number(best.version)) best = { version, why }; };
  const seen = new Set();
  const walk = (value, depth) => {
    const dict = value instanceof PDFStream ? value.dict : value;
    if (depth > 6 || seen.has(dict)) return;
    if (dict instanceof PDFArray) {
      seen.add(dict);
      for (const v of dict.asArray()) walk(v, depth + 1);
      return;
    }
    if (!(dict instanceof PDFDict)) return;
    seen.add(dict);
    const subtype = dict.get(PDFName.of('Subtype'));
    const kind = subtype instanceof PDFName ? subtype.decodeText() : '';
    if (SUBTYPE_VERSIONS[kind] && dict.has(PDFName.of('Rect'))) need(...SUBTYPE_VERSIONS[kind]);
    for (const key of ['CA', 'ca']) {
      const a = dict.get(PDFName.of(key));
      if (a instanceof PDFNumber && a.asNumber() < 1) need('1.4', 'markups drawn see-through');
    }
    const bm = dict.get(PDFName.of('BM'));
    if (bm instanceof PDFName && bm.decodeText() !== 'Normal') need('1.4', 'markups drawn with a blend mode');
    if (dict.has(PDFName.of('OCProperties')) || dict.has(PDFName.of('OC'))) need('1.5', 'layers');
    for (const [, v] of dict.entries()) walk(v, depth + 1);
  };
  for (const ref of refs) walk(doc.context.lookup(ref), 0);
  return best;
}

// pdf-lib heads every file it writes "%PDF-1.7": the file keeps its own header's version (also when other
// bytes came before that header) unless what was written needs a later one, `needed` ({ version, why }).
// Answers { bytes, raised }, raised saying which version the file was given and why, when it was.
export function keepVersion(original, written, needed = null) {
  const was = HEADER.exec(String.fromCharCode(...original.subarray(0, 1024)));
  const now = HEADER.exec(String.fromCharCode(...written.subarray(0, 8)));
  if (!was || !now || now.index !== 0) return { bytes: written, raised: null };
  const own = `${was[1]}.${was[2]}`;
  const raise = needed && Number(needed.version) > Number(own);
  const version = raise ? needed.version : own;
  written.set(new TextEncoder().encode(`%PDF-${version}`));
  return { bytes: written, raised: raise ? `It is written as PDF ${version} (it was PDF ${own}): its ${needed.why} need PDF ${version}.` : null };
}

// An Info dictionary that pdf-lib could not read as a whole (a key without its value, a string not
// closed), as the dictionary of the entries that can be read: each "/Key value" pair is read on its own,
// and one that fails is skipped up to the next key (after 64 such, the rest is let go: each failed read
// may have run to the end). Null for anything else.
export function readableInfo(lib, context, object) {
  if (!(object instanceof lib.PDFInvalidObject) || !(object.data instanceof Uint8Array)) return null;
  const bytes = object.data;
  const dict = lib.PDFDict.withContext(context);
  const SLASH = 0x2f;
  let at = bytes.indexOf(SLASH);
  let failed = 0;
  while (at >= 0 && at < bytes.length && failed < 64) {
    let next = -1;
    try {
      const parser = lib.PDFObjectParser.forBytes(bytes.subarray(at), context);
      const key = parser.parseObject();
      const value = parser.parseObject();
      next = at + parser.bytes.offset();
      const usable = !(value instanceof lib.PDFName) || !['Title', 'Author', 'Subject', 'Keywords', 'Creator', 'Producer', 'CreationDate', 'ModDate'].includes(value.decodeText());
      if (key instanceof lib.PDFName && key.decodeText() && usable && !(value instanceof lib.PDFInvalidObject)) dict.set(key, value);
      else next = -1;
    } catch {
      next = -1;
    }
    // A pair that could not be read: on from the next key after its own.
    if (!(next > at)) failed += 1;
    at = next > at ? bytes.indexOf(SLASH, next) : bytes.indexOf(SLASH, at + 1);
  }
  return dict;
}

// core: { model, post, fetch, timers, now, hooks, doc, document }.
export function savingOf(core) {
  const { model, post, timers, now, hooks, doc } = core;
  let saving = Promise.resolve();
  let autosaveTimer = null;
  // What changed since the file was read or saved, as a certification judges it: markups (changes
  // that name markups) and other changes (form values and the rest; sheets are told by pagesEdited).
  let pendingKinds = { markups: false, other: false };
  // The file's bytes as read, let go while nothing needs them (heldBytes.mjs).
  const held = heldBytesOf(core, (bytes) => ({ grown: appendedSavesOf(libs.PDFLib, bytes), how: saveMode(libs.PDFLib, bytes) }));
  hooks.changed.push((ids) => {
    if (!doc.dirty) return;
    // The first unsaved change gets the bytes back: a save, and a file changed meanwhile, are found now.
    held.changed();
    if (Array.isArray(ids) && ids.length) pendingKinds.markups = true;
    else pendingKinds.other = true;
  });
  hooks.reset.push(() => { pendingKinds = { markups: false, other: false }; });

  // What annotations.mjs writes: the model, and what feature modules keep in the file ("write" hooks).
  function writeState() {
    const state = {
      markups: model.markups,
      origin: doc.origin,
      pages: model.pages,
      columns: model.columns,
      labelsEdited: doc.pagesEdited.labels,
      rotations: doc.pagesEdited.rotations,
      pageOrder: doc.fileOrder,
    };
    for (const hook of hooks.write) Object.assign(state, hook());
    return state;
  }

  // Notes what each markup read from the file was made from, so that a save leaves the annotations of
  // unchanged markups as they are.
  function noteRead(records) {
    signOrigin(doc.origin, records, writeState().scaleFor);
  }

  // The one place where the model becomes the file's bytes: the changes appended to the file as last
  // read or saved, or the file written whole when asked or when it can't take an update. `reuse`: the
  // document pdf-lib read of the file may be used (and is changed); only a save that becomes the new
  // file asks for it, so an autosave never leaves it out of step with the file.
  // Answer: { file, bytes, appended, base, written, mode, how, parsed } (file: the new file as FileBytes,
  // and bytes: the same in one piece, joined when asked for; written: where each markup now lives in
  // the bytes; base: the length of the file the changes follow; how: saveMode's answer, with the reason
  // of a rewrite; parsed: the document of the new bytes).
  async function writeBytes({ rewrite = false, reuse = false } = {}) {
    const { base, state } = await readyToWrite();
    let parsed = null;
    if (reuse && doc.parsed && doc.parsed.bytes === base) parsed = doc.parsed.pdf;
    if (reuse) doc.parsed = null;  // taken: whatever happens next, it no longer matches the file as read
    const built = await buildSave(await libs.pdfLib(), base, state, { rewrite, now: now(), parsed });
    const { file } = built;
    return {
      file,
      get bytes() { return file.whole(); },
      appended: built.appended,
      base: base.length,
      written: built.origin,
      mode: built.mode,
      how: built.how,
      raised: built.raised || null,
      parsed: built.doc,
    };
  }

  // The file's bytes and the state to write into them, once a module's needs are met (a font to load).
  async function readyToWrite() {
    await doc.loaded;
    core.document.requireDocument();
    if (doc.file.encrypted) throw new Error('This PDF is encrypted, so markups can\'t be saved into it.');
    const base = await held.bytes();
    if (!base) throw new Error(`This PDF could not be read for saving${doc.file.unreadable ? `: ${doc.file.unreadable}` : '.'}`);
    const state = writeState();
    if (state.prepareForm) await state.prepareForm();
    return { base, state };
  }

  // pdf-lib's document of what a save would write now, made from a parse of its own (the document's
  // stays as it is), for a copy written whole from it: the file is not written to be read again.
  // `leaveOut(record)` chooses markups the file does not hold yet that the copy would drop anyway; they
  // are not written.
  async function writtenDocument({ leaveOut = null } = {}) {
    const { base, state } = await readyToWrite();
    if (leaveOut) state.markups = state.markups.filter((m) => doc.origin.has(m.id) || !leaveOut(m));
    return (await buildSave(await libs.pdfLib(), base, state, { now: now(), serialise: false })).doc;
  }

  // The document URL with the save's flags as its query, percent-encoded (a blank as "%20", which the
  // document scheme reads back as a blank).
  function saveUrl(flags) {
    const q = Object.entries(flags).map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(v)}`);
    return `${doc.url}?${q.join('&')}`;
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

  // After how many appended saves a save writes the file whole (0: never).
  let compactAfter = COMPACT_AFTER;

  function setCompactAfter(count) {
    if (!Number.isInteger(count) || count < 0) throw new Error('setCompactAfter needs a whole number, 0 for never.');
    compactAfter = count;
  }

  function grownBy() {
    if (held.facts) return held.facts.grown;
    return doc.baseBytes ? appendedSavesOf(libs.PDFLib, doc.baseBytes) : { updates: 0, overhead: 0 };
  }

  // How the next save writes the file; until the file is read, the usual appended save. A file that
  // holds the chosen number of appended saves is written whole, unless it is signed or certified.
  function saveModeFor(opts = {}) {
    const facts = held.facts;
    if (!doc.baseBytes && !facts) return { mode: 'append', reason: null };
    const how = facts && opts.rewrite !== true ? facts.how : saveMode(libs.PDFLib, doc.baseBytes, { rewrite: opts.rewrite === true });
    if (how.mode !== 'append' || !compactAfter || doc.file.signed || doc.file.certified) return how;
    const { updates } = grownBy();
    if (updates < compactAfter) return how;
    return { mode: 'rewrite', reason: `The file holds ${updates} appended save${updates === 1 ? '' : 's'}.`, asked: false, compacting: true };
  }

  // Whether the file can be written whole now, folding in its appended saves: { ok, reason }.
  function compactable() {
    const no = (reason) => ({ ok: false, reason });
    if (!doc.pdf) return no('No document is open.');
    if (!doc.baseBytes && !held.letGone) return no(doc.file.unreadable ? `This PDF could not be read: ${doc.file.unreadable}` : 'The file is still being read.');
    if (doc.file.encrypted) return no('This PDF is encrypted, so it is not written again.');
    if (doc.file.certified) return no('The file is certified: writing it whole would break the certification.');
    if (doc.file.signed) return no('The file is signed: writing it whole would invalidate its signatures.');
    if (!grownBy().updates) return no('There are no appended saves to fold in.');
    return { ok: true };
  }

  function signatureReasons(how) {
    const reasons = [];
    if (how.mode === 'rewrite' && !how.asked) reasons.push(how.reason);
    if (doc.file.signed && how.mode === 'rewrite') reasons.push('Saving rewrites the whole file, which invalidates its digital signatures.');
    if (doc.file.certified) reasons.push('The file is certified: saving it with changes breaks the certification.');
    return reasons;
  }

  // What a certification makes of the pending changes: { refused, level, message }, or null for a
  // file not certified. Level 1 allows no change; 2 form filling (and signing, which appends its own
  // update); 3 also markups. Allowed changes go as an appended update, never with the file rewritten.
  function certifiedPlan(how) {
    if (!doc.file.certified) return null;
    const level = [1, 2, 3].includes(doc.file.certified) ? doc.file.certified : 1;
    const pages = doc.pagesEdited.labels || doc.pagesEdited.rotations || !!doc.fileOrder;
    const markups = pendingKinds.markups || doc.unwritten;
    let message = null;
    if (level === 1) message = 'This document is certified to allow no changes.';
    else if (how.mode === 'rewrite') message = 'This document is certified, and saving these changes would write the file again.';
    else if (pages) message = 'This document is certified to allow no changes to its sheets.';
    else if (level === 2 && markups) message = 'This document is certified to allow only filling in its form and signing it.';
    return message ? { refused: true, level, message, reasons: signatureReasons(how) } : { refused: false, level };
  }

  function savePlan() {
    const how = saveModeFor();
    const { updates, overhead } = grownBy();
    const plan = { mode: how.mode, signed: doc.file.signed, reasons: signatureReasons(how), compactable: compactable(), updates, overhead };
    const certified = certifiedPlan(how);
    if (certified) plan.certified = certified;
    if (doc.lastSaveMode) plan.last = doc.lastSaveReason ? { mode: doc.lastSaveMode, reason: doc.lastSaveReason } : { mode: doc.lastSaveMode };
    return plan;
  }

  // Writes the file whole now, with the changes not saved yet; refused with the plan's reason when it
  // can't be. The save's "saved" message says "compacted".
  function compact() {
    const can = compactable();
    if (!can.ok) return Promise.reject(new Error(can.reason));
    return save({ rewrite: true });
  }

  function save(options = {}) {
    const opts = isObject(options) ? options : {};
    const job = saving.then(() => runSave(opts));
    saving = job.catch(() => {});
    return job;
  }

  // One save: the file with the changes, PUT to the document URL; the outcome goes to the shell as a
  // message. A signed file takes appended saves, which leave its signatures intact; writing it whole,
  // and saving a certified file at all, needs the caller's leave.
  async function runSave(opts) {
    const t0 = Date.now();
    const fail = (body) => {
      post({ type: 'saveFailed', status: 0, ...body });
      return new Error(body.message);
    };
    if (!doc.pdf) throw fail({ message: 'No document is open.' });
    try {
      await doc.loaded;
    } catch (e) {
      throw fail({ message: messageOf(e) });
    }
    // What the model holds from here on is written: the markups read while the save waited for them too.
    const startRev = model.rev;
    const how = saveModeFor(opts);
    const folded = how.mode === 'rewrite' ? grownBy().updates : 0;
    const certified = certifiedPlan(how);
    const refusedByCertification = !!(certified && certified.refused);
    if (!opts.allowSignedRewrite && (refusedByCertification || (doc.file.signed && how.mode === 'rewrite'))) {
      const message = refusedByCertification ? 'The file is certified, so it is not saved in place.' : 'The file is signed: saving it would invalidate its signatures.';
      const body = { message, signed: doc.file.signed, reasons: signatureReasons(how) };
      if (refusedByCertification) body.certified = certified;
      throw fail(body);
    }
    let built;
    try {
      built = await writeBytes({ rewrite: opts.rewrite === true || how.compacting === true, reuse: true });
    } catch (e) {
      // A file changed since it was read: no copy can be written either (Save As writes the same bytes).
      throw fail({ message: messageOf(e), ...(e && e.fileChanged ? { fileChanged: true } : {}) });
    }
    const { file, written, mode } = built;
    const decision = how.compacting ? (built.raised ? { ...how, reason: `${how.reason} ${built.raised}` } : how) : built.how;
    // A rewrite names its reason to the document scheme, which writes it into its line of the save.
    const said = mode === 'rewrite' ? { mode, reason: decision.reason } : { mode };
    // An appended save sends only what follows the file; the document scheme puts it after the file on
    // disk when that is still the file these bytes came from, and answers 409 otherwise: then the whole
    // file is sent. Bytes held in memory were never on disk: they go whole.
    // The plan's last save is this one from the moment the file is sent: the save log, which reads it
    // back, is written as soon as the file is, before the answer reaches this page. A failed save
    // leaves the last one as it was.
    const last = { mode: doc.lastSaveMode, reason: doc.lastSaveReason };
    doc.lastSaveMode = mode;
    doc.lastSaveReason = mode === 'rewrite' ? decision.reason : null;
    let result = built.appended && !doc.unwritten ? await put(saveUrl({ ...said, base: built.base }), built.appended) : null;
    if (!result || result.status === 409) result = await put(saveUrl(said), file.whole());
    if (!result.ok) {
      doc.lastSaveMode = last.mode;
      doc.lastSaveReason = last.reason;
      throw fail({ message: result.message, status: result.status });
    }
    doc.baseBytes = file;
    doc.parsed = mode === 'append' ? { bytes: file, pdf: built.parsed } : null;
    doc.origin = written;
    doc.passive = new Set([...written].filter(([, o]) => !o.drawn).map(([id]) => id));
    doc.pagesEdited = { labels: false, rotations: false };
    // The saved file has the sheets in the order shown.
    doc.fileOrder = null;
    doc.unwritten = false;
    if (model.rev === startRev) {
      doc.dirty = false;
      pendingKinds = { markups: false, other: false };
    }
    doc.autosavedRev = model.rev;
    // A rewrite says why, and whether the save asked for it.
    const why = mode === 'rewrite' ? { reason: decision.reason, asked: decision.asked } : {};
    // A save that wrote the file whole folding in appended saves "compacted" it.
    post({ type: 'saved', dirty: doc.dirty, bytes: file.length, ms: Date.now() - t0, mode, ...why, compacted: mode === 'rewrite' && folded > 0 });
    // The answer is the number of bytes written: the shell goes on after a save only on a number.
    return file.length;
  }

  // Appends an update that a feature builds itself (a signature) to the file as saved, through the
  // ordinary save's PUT, once the changes not saved yet are saved. `build({ lib, file, pdf, tail })`
  // answers { update, signed, certified }: the update's bytes (incremental.mjs's appendUpdate on `pdf`
  // and `tail`) and whether the file is signed or certified with it; it may send what it needs first.
  // When it throws, nothing is sent and the file stays as it was.
  function appendOwnUpdate(build) {
    const job = saving.then(() => runAppendOwn(build));
    saving = job.catch(() => {});
    return job;
  }

  async function runAppendOwn(build) {
    const t0 = Date.now();
    if (!doc.pdf) throw new Error('No document is open.');
    await doc.loaded;
    if (doc.dirty || doc.unwritten) await runSave({});
    if (held.letGone) {
      const done = await appendOwnInPieces(build, t0);
      if (done) return done;
    }
    const base = await held.bytes();
    if (!base) throw new Error('This PDF could not be read for saving.');
    moment('own update: the file\'s bytes at hand');
    const lib = await libs.pdfLib();
    const file = FileBytes.of(base);
    // The save just before (of the changes not saved yet) left its parse of these bytes: a large file is
    // not read again. Taken either way: the update changes it.
    const reused = doc.parsed && doc.parsed.bytes === base ? doc.parsed.pdf : null;
    doc.parsed = null;
    let built = null;
    if (!reused) {
      // Otherwise only the objects the update touches are read, by their offsets (lazyUpdate.mjs); a
      // file that reader does not follow is read whole. NotLazy comes before anything is sent.
      try {
        const pdf = lazyDocument(lib, file);
        built = await build({ lib, file, pdf, tail: beginUpdate(lib, file, pdf) });
        moment('own update made from the objects it touches');
      } catch (e) {
        if (!(e instanceof NotLazy)) throw e;
        post({ type: 'log', text: `the update reads the whole file: ${messageOf(e)}` });
      }
    }
    if (!built) {
      const pdf = reused || await lib.PDFDocument.load(file.whole(), { updateMetadata: false });
      built = await build({ lib, file, pdf, tail: beginUpdate(lib, file, pdf) });
    }
    const { update, signed = false, certified = false } = built;
    const whole = file.followedBy(update);
    let result = await put(saveUrl({ mode: 'append', base: file.length }), update);
    if (result.status === 409) result = await put(saveUrl({ mode: 'append' }), whole.whole());
    if (!result.ok) throw new Error(result.message);
    doc.baseBytes = whole;
    doc.parsed = null;
    doc.lastSaveMode = 'append';
    doc.lastSaveReason = null;
    doc.file.signed = doc.file.signed || signed;
    doc.file.certified = doc.file.certified || (certified ? 1 : 0);
    post({ type: 'saved', dirty: doc.dirty, bytes: whole.length, ms: Date.now() - t0, mode: 'append' });
    return { bytes: whole.length, file: whole };
  }

  // The bytes of the file as read, `begin` to `end`; a file written since is told as such.
  async function readAsReadPiece(begin, end) {
    try {
      return await readAsReadRange(doc.url, begin, end - 1, core.fetch);
    } catch (e) {
      if (!(e instanceof FileChangedError)) throw e;
      held.tellChanged();
      throw Object.assign(new Error(FILE_CHANGED_MESSAGE), { fileChanged: true });
    }
  }

  // An own update of a file whose bytes were let go, read in the pieces the update needs from the file
  // as read: the file is neither read whole nor parsed. The bytes stay let go; the file as read is the
  // file as it now stands (the document scheme keeps it so, "asread=1"). Null, with nothing sent, for a
  // file that can't be read so (lazyUpdate.mjs): the caller reads it whole.
  async function appendOwnInPieces(build, t0) {
    const heldAs = doc.asRead;
    const generation = doc.generation;
    const lib = await libs.pdfLib();
    const file = new PiecedFile(heldAs.length);
    const read = async (begin, end) => {
      // Around what is needed, in reads of at least 64 kB: the objects an update touches lie near each other.
      const from = Math.max(0, Math.min(begin, end - 65536));
      file.add(from, await readAsReadPiece(from, Math.min(file.length, Math.max(end, from + 65536))));
    };
    await read(0, Math.min(file.length, 1024));
    await read(Math.max(0, file.length - 1024), file.length);
    let built = null;
    for (let round = 0; !built; round++) {
      try {
        const pdf = lazyDocument(lib, file);
        built = await build({ lib, file, pdf, tail: beginUpdate(lib, file, pdf) });
      } catch (e) {
        if (e instanceof NeedBytes && round < 256) {
          await read(e.begin, e.end);
          continue;
        }
        if (!(e instanceof NotLazy) && !(e instanceof NeedBytes)) throw e;
        post({ type: 'log', text: `the update reads the whole file: ${messageOf(e)}` });
        return null;
      }
      if (doc.generation !== generation) throw new Error('Another document was opened meanwhile.');
    }
    moment('own update made from the pieces of the file it touches');
    const { update, signed = false, certified = false } = built;
    const base = file.length;
    const lastStart = Math.floor(base / DIGEST_PART) * DIGEST_PART;
    const lastPart = lastStart < base ? await readAsReadPiece(lastStart, base) : new Uint8Array(0);
    const grown = await grownDigest(heldAs, lastPart, update);
    const length = base + update.length;
    // A read of the bytes again meanwhile waits for this (heldBytes.mjs).
    const appending = (async () => {
      const result = await put(saveUrl({ mode: 'append', base, asread: 1 }), update);
      if (!result.ok) throw new Error(result.message);
      if (doc.baseBytes) {
        // Read again before this began (a change made while the signature was made): the update follows them.
        const had = FileBytes.of(doc.baseBytes);
        doc.baseBytes = had.length === base ? had.followedBy(update) : null;
        doc.parsed = null;
      }
      doc.asRead = {
        ...heldAs,
        length,
        digest: grown.digest,
        parts: grown.parts,
        grown: { updates: heldAs.grown.updates + 1, overhead: heldAs.grown.overhead + update.length },
      };
    })();
    doc.ownAppend = appending;
    try {
      await appending;
    } finally {
      if (doc.ownAppend === appending) doc.ownAppend = null;
    }
    doc.lastSaveMode = 'append';
    doc.lastSaveReason = null;
    doc.file.signed = doc.file.signed || signed;
    doc.file.certified = doc.file.certified || (certified ? 1 : 0);
    post({ type: 'saved', dirty: doc.dirty, bytes: length, ms: Date.now() - t0, mode: 'append' });
    return { bytes: length, file: null };
  }

  async function autosave() {
    if (!doc.pdf || !doc.dirty || doc.autosavedRev === model.rev || doc.file.encrypted || (!doc.baseBytes && !held.letGone)) return;
    const job = saving.then(async () => {
      // A save that ran first may have saved these changes: an autosave then would bring back the
      // copy that the save removed.
      if (!doc.dirty || doc.autosavedRev === model.rev) return;
      const t0 = Date.now();
      const rev = model.rev;
      try {
        const { bytes, mode } = await writeBytes();
        const result = await put(saveUrl({ autosave: '1', mode }), bytes);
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

  // The file as last read or saved, in one piece (null before it is read), read again when it was let go.
  // `options.keep: false`: a single look (heldBytes' `bytes`).
  async function savedBytes(options) {
    const base = await held.bytes(options);
    return base ? FileBytes.of(base).whole() : null;
  }

  return {
    get saving() { return saving; },
    held,
    savedBytes,
    writeBytes,
    writtenDocument,
    noteRead,
    savePlan,
    save,
    compact,
    setCompactAfter,
    appendOwnUpdate,
    setAutosave,
  };
}

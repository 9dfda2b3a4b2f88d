// The file's bytes as read, and pdf-lib's parse of them, are the largest things a document keeps: a
// drawing of 50 MB holds 50 MB in the page for as long as it is open, though only saving and a few
// commands read them. They are let go a little after the last use while the document has no unsaved
// changes and was not saved since it was read, and read again when something needs them: from the file
// as read, which the document scheme keeps open and answers only while it is unchanged, checked here
// against the length and digest of the bytes let go. A file written since (in place: a file put in its
// place by a rename is not the file as read) is never taken for them: the one who asked is refused and
// the user is told once. The first unsaved change gets them back at once, so that a changed file is found
// before more work is done, and a save or autosave has them.

import { readAsRead, FileChangedError } from './rangeSource.mjs';
import { messageOf } from './bridge.mjs';
import { moment } from './timing.mjs';

// How long the bytes stay after their last use (a command often reads them twice in a row).
export const LET_GO_AFTER_MS = 3000;
// How long they stay once a document's load is done: the load's own reads (the parse, the markups'
// delivery, a feature's look through a file just opened) are over by then, and while they are held the
// page holds the file and its parse besides everything the sheets' first drawing holds.
export const LOADED_LET_GO_MS = 300;

// The sentence the user reads when the file was written by another program since it was opened.
export const FILE_CHANGED_MESSAGE =
  'The file was changed by another program since it was opened, so changes can\'t be saved into it. Your markups are kept here: use Export Markups… to keep them, then open the file again to see its new content.';

// The bytes' digest is taken a part of DIGEST_PART bytes at a time, then over the parts' digests: the
// page's crypto copies what it is given, and a copy of a whole large file would hold as much again as
// the page lets go, just when it lets it go. Only digests taken here are compared.
export const DIGEST_PART = 4 << 20;

// The digests of the parts, one after another; null without the page's crypto.
async function partDigests(bytes) {
  const subtle = globalThis.crypto && globalThis.crypto.subtle;
  if (!subtle) return null;
  const parts = new Uint8Array(Math.ceil(bytes.length / DIGEST_PART) * 32);
  for (let at = 0; at < bytes.length; at += DIGEST_PART) {
    parts.set(new Uint8Array(await subtle.digest('SHA-256', bytes.subarray(at, at + DIGEST_PART))), (at / DIGEST_PART) * 32);
  }
  return parts;
}

const digestOver = async (parts) => new Uint8Array(await globalThis.crypto.subtle.digest('SHA-256', parts));

async function digestOf(bytes) {
  const parts = await partDigests(bytes);
  return parts ? digestOver(parts) : null;
}

// The digest of the file as read (`held`, doc.asRead) followed by `update`, from the part digests kept
// with it and the bytes of its last part (`lastPart`: from the start of the part that holds its last
// byte to its end): { digest, parts }, both null when the file as read has no part digests.
export async function grownDigest(held, lastPart, update) {
  if (!held.parts) return { digest: null, parts: null };
  const whole = Math.floor(held.length / DIGEST_PART);
  if (whole * DIGEST_PART + lastPart.length !== held.length) throw new Error('The file\'s last part is not the one read.');
  const rest = new Uint8Array(lastPart.length + update.length);
  rest.set(lastPart);
  rest.set(update, lastPart.length);
  const after = await partDigests(rest);
  const parts = new Uint8Array(whole * 32 + after.length);
  parts.set(held.parts.subarray(0, whole * 32));
  parts.set(after, whole * 32);
  return { digest: await digestOver(parts), parts };
}

// JavaScriptCore frees a large buffer that lived through a collection only in a full collection, and an
// idle page gets one late or never: allocation that dies young brings only collections of the young. A
// collection of the young makes the next one full when it moved more into the old generation than about
// a third of what was alive after the last full one, and what was alive then holds the file's bytes. So
// after the bytes are let go the page keeps a buffer as large as they were, never written, until a
// collection has passed (objects followed with a WeakRef tell), then lets go of it
// so that the full collection to come frees it with the file's bytes; every COLLECT_TRY_MS it allocates
// about PROMPT_BYTES of small objects that die at once, which bring those collections (dead buffers
// would hold their memory until swept; small objects' memory is used again at once). Then again, with a
// buffer twice as large up to KEPT_BYTES_MAX (the page's other objects may be many more than the file's
// bytes), while the bytes are not freed, up to COLLECT_TRIES tries; it stops when the page needs the
// bytes again or opens another document. Fewer bytes than WATCHED_BYTES_MIN are not worth it.
export const COLLECT_TRY_MS = 250;
export const COLLECT_TRIES = 160;
export const PROMPT_BYTES = 4 << 20;
export const KEPT_BYTES_MAX = 256 << 20;
export const WATCHED_BYTES_MIN = 8 << 20;

function promptCollection() {
  let list = null;
  for (let i = 0; i < PROMPT_BYTES / 32; i++) list = { i, list };
  return list !== null;
}

// A buffer of `bytes` (at most KEPT_BYTES_MAX) never written, or null when the page has no room for it.
// It is resizable, which JavaScriptCore maps afresh and leaves untouched until written, so it costs
// address space only, and goes back to the system as soon as it is collected. A buffer of fixed size is
// zero-filled, and where it reuses memory the page had used that costs its whole size: kept ones
// waiting for the full collection to come grew an idle page by gigabytes.
function keptFor(bytes) {
  try {
    const size = Math.min(bytes, KEPT_BYTES_MAX);
    return new ArrayBuffer(size, { maxByteLength: size });
  } catch {
    return null;
  }
}

const sameDigest = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

// core: { doc, post, fetch, timers }. `facts(bytes)`: what the save plan reads of the bytes, kept while
// they are let go (saving.mjs).
// `WeakRef` is the page's unless a test gives its own.
export function heldBytesOf(core, facts, { WeakRef: Ref = globalThis.WeakRef } = {}) {
  const { doc, post, timers } = core;
  let timer = null;
  let watch = null;  // the tries to get the bytes let go freed: { timer, kept, made, rounds }
  let regaining = null;
  let toldFor = -1;  // the document generation the user was told of a changed file for

  // Only the file as read is let go: after a save the bytes are what was written, which the document's
  // sheets (read from the file as first read) don't follow.
  const lettable = () => !!doc.baseBytes && doc.source && doc.baseBytes === doc.source.whole
    && !doc.dirty && !doc.unwritten && !doc.file.encrypted;

  function cancel() {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
  }

  // Lets the bytes go after `after` ms of no use, when they may go.
  function schedule(after = LET_GO_AFTER_MS) {
    cancel();
    if (!lettable()) return;
    timer = timers.setTimeout(() => {
      timer = null;
      return letGo();
    }, after);
    if (timer && typeof timer.unref === 'function') timer.unref();
  }

  // Lets go of the bytes and the parse now, when they may go; answers whether they went.
  async function letGo() {
    cancel();
    if (!lettable()) return false;
    const bytes = doc.baseBytes;
    const generation = doc.generation;
    if (!doc.asRead || doc.asRead.generation !== generation) {
      const parts = await partDigests(bytes);
      const digest = parts ? await digestOver(parts) : null;
      if (doc.generation !== generation || doc.baseBytes !== bytes) return false;
      doc.asRead = { generation, length: bytes.length, digest, parts, ...facts(bytes) };
    }
    // Used or changed while the digest was made.
    if (!lettable() || regaining || timer !== null) return false;
    doc.baseBytes = null;
    doc.parsed = null;
    doc.source.letGo();
    post({ type: 'log', text: `the file's ${bytes.length} bytes were let go until they are needed` });
    moment('the file\'s bytes let go');
    if (Ref && bytes.length >= WATCHED_BYTES_MIN) watchFreed(new Ref(bytes.buffer), bytes.length, generation);
    return true;
  }

  function stopWatching() {
    if (watch) timers.clearTimeout(watch.timer);
    watch = null;
  }

  // Prompts collections until `ref`'s buffer is freed (and says so once), the document changes or its
  // bytes come back, or the tries run out. No closure here holds the bytes themselves.
  function watchFreed(ref, length, generation) {
    stopWatching();
    let tries = 0;
    const check = () => {
      if (doc.generation !== generation || doc.baseBytes) return stopWatching();
      if (ref.deref() === undefined) {
        stopWatching();
        post({ type: 'log', text: `the file's ${length} bytes let go were freed` });
        moment('the file\'s bytes let go were freed');
        return;
      }
      if (tries++ === COLLECT_TRIES) return stopWatching();
      // A collection passed when an object made at an earlier try is gone (one made while a collection
      // runs may live on to the next full one, so each try makes its own).
      if (!watch.made.length || watch.made.some((made) => made.deref() === undefined)) {
        // The buffer kept through it goes, or a new one is kept through the next.
        watch.kept = watch.kept ? null : keptFor(Math.max(length, PROMPT_BYTES) * 2 ** watch.rounds++);
        watch.made = [];
      }
      promptCollection();
      watch.made.push(new Ref({}));
      watch.timer = timers.setTimeout(check, COLLECT_TRY_MS);
      if (watch.timer && typeof watch.timer.unref === 'function') watch.timer.unref();
    };
    watch = { timer: null, kept: null, made: [], rounds: 0 };
    check();
  }

  const isLetGo = () => !doc.baseBytes && !!doc.asRead && doc.asRead.generation === doc.generation;

  async function regain() {
    const generation = doc.generation;
    let held;
    let bytes;
    // An update the page appends to the file let go (saving.mjs) is waited for, and a file it appended
    // to meanwhile is read again as it now stands.
    for (let tries = 0; ; tries++) {
      if (doc.ownAppend) await doc.ownAppend.catch(() => {});
      held = doc.asRead;
      bytes = await readAsRead(doc.url, core.fetch);
      if (doc.generation !== generation) throw new Error('Another document was opened meanwhile.');
      if (doc.asRead === held && !doc.ownAppend) break;
      if (tries === 8) throw new Error('The file kept being written meanwhile.');
    }
    if (bytes.length !== held.length) throw new FileChangedError();
    if (held.digest) {
      const digest = await digestOf(bytes);
      if (doc.generation !== generation) throw new Error('Another document was opened meanwhile.');
      if (!sameDigest(digest, held.digest)) throw new FileChangedError();
    }
    if (!doc.baseBytes) {
      doc.baseBytes = bytes;
      doc.source.useBytes(bytes);
      stopWatching();
    }
    return doc.baseBytes;
  }

  // The bytes of the file as last read or saved, read again when they were let go (null while there
  // are none: the file could not be read); fails when the file was written since, and tells the user.
  // `keep: false`: a single look that keeps them no longer than they were to be kept (a let-go on its
  // way stays when it was).
  async function bytes({ keep = true } = {}) {
    if (doc.baseBytes) {
      if (keep || timer === null) schedule();
      return doc.baseBytes;
    }
    if (!isLetGo()) return null;
    if (!regaining) {
      regaining = regain().finally(() => { regaining = null; });
    }
    try {
      const got = await regaining;
      schedule();
      return got;
    } catch (e) {
      if (e instanceof FileChangedError) {
        tellChanged();
        throw Object.assign(new Error(FILE_CHANGED_MESSAGE), { fileChanged: true });
      }
      throw new Error(`The file could not be read again: ${messageOf(e)}`);
    }
  }

  // Tells the user once per document that the file was written since it was opened.
  function tellChanged() {
    if (toldFor === doc.generation) return;
    toldFor = doc.generation;
    post({ type: 'fileChanged', message: FILE_CHANGED_MESSAGE });
  }

  // The document has its first unsaved change: the bytes come back now (a failure was told).
  function changed() {
    cancel();
    if (isLetGo()) bytes().catch((e) => post({ type: 'log', text: `the file's bytes could not be read again: ${messageOf(e)}` }));
  }

  return {
    bytes,
    letGo,
    schedule,
    changed,
    tellChanged,
    get letGone() { return isLetGo(); },
    // What pdf-lib reads of the bytes for the save plan, while they are let go.
    get facts() { return isLetGo() ? doc.asRead : null; },
  };
}

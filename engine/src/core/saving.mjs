// The bytes a save writes. By default the file stays as it was and the changes are appended to it as an
// incremental update; it is written whole only when a command asks for that (compacting, reducing its
// size) or when the file can't take an update, and then the plan says why.

import { writeDocument } from '../annotations.mjs';
import { readTail, beginUpdate, appendUpdate, keepTrailer, NotAppendable } from './incremental.mjs';

// Why the file of these bytes can't take an update (null when it can), worked out once per file.
const refusals = new WeakMap();

// How a save of `bytes` writes the file: { mode: 'append' } or { mode: 'rewrite', reason }, where the
// reason (a sentence, or null when the rewrite was asked for) says why the file is written whole.
export function saveMode(lib, bytes, { rewrite = false } = {}) {
  if (rewrite) return { mode: 'rewrite', reason: null };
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
  return reason ? { mode: 'rewrite', reason } : { mode: 'append', reason: null };
}

// Writes the model `state` (as writeDocument takes it) into the file `bytes` and stamps the document's
// modification date. Returns the new file's bytes, where each markup now lives and the mode used.
export async function buildSave(lib, bytes, state, { rewrite = false, now = new Date() } = {}) {
  const doc = await lib.PDFDocument.load(bytes, { updateMetadata: false });
  const { mode } = saveMode(lib, bytes, { rewrite });
  const tail = mode === 'append' ? beginUpdate(lib, bytes, doc) : null;
  if (!tail) {
    // A file written whole keeps its own trailer entries too, where they can be read.
    try { keepTrailer(doc, readTail(lib, bytes)); } catch (e) { if (!(e instanceof NotAppendable)) throw e; }
  }
  const { origin, changes } = writeDocument(lib, doc, { ...state, incremental: !!tail });
  doc.setModificationDate(now);
  if (!tail) return { bytes: keepVersion(bytes, await doc.save({ useObjectStreams: false })), origin, mode };
  const info = doc.context.trailerInfo.Info;
  if (info instanceof lib.PDFRef) changes.add(info);
  return { bytes: appendUpdate(lib, bytes, doc, changes, tail), origin, mode };
}

const HEADER = /^%PDF-(\d)\.(\d)/;

// pdf-lib heads every file it writes "%PDF-1.7"; a file of a later version keeps its own header.
function keepVersion(original, written) {
  const was = HEADER.exec(String.fromCharCode(...original.subarray(0, 8)));
  const now = HEADER.exec(String.fromCharCode(...written.subarray(0, 8)));
  if (was && now && Number(`${was[1]}.${was[2]}`) > Number(`${now[1]}.${now[2]}`)) written.set(original.subarray(0, 8));
  return written;
}

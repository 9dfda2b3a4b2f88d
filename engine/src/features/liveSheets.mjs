// Sheets inserted into a connected drawing travel to its project: each insert is a PDF of its own, sent
// to the server's insert route, and an entry of the drawing's shared "sheets" map tells every member
// where it goes ({after, pages, by, docRev, sent, at, n}). An insert made while the server can't be
// reached waits in `inserts` (the shell keeps their bytes in the queue folder beside the drawing, and
// its entry travels in the queue of shared-document changes) and is sent once the drawing is live.
// Another member's entry is taken once it says "sent": its PDF is read from the server and inserted
// here. Every sheet of such an insert carries the insert's id in its page dictionary (INSERT_KEY), so a
// copy knows which of the project's inserts it has, also after it was closed and opened again.
//
// What the map holds was written by any member, and the inserts given back at connect were read from
// files beside the drawing: both are checked as outside input, and a bad one is dropped alone with a line.
//
// Notices: "sheets_refused" (the server refused an insert, or the member is read-only), "sheets_superseded"
// (a new issue of the drawing was uploaded while the insert waited), "insert_retrying" (another member's
// sheet can't be read from the server yet), "undo_skipped" (an insert that reached the project isn't
// undone here).

import { liveChannelOf } from './liveChannel.mjs';
import { libs } from '../core/libs.mjs';

export const INSERT_KEY = 'QuovaInsert';

export const LIVE_INSERT_MAX_BYTES = 64 * 1024 * 1024;
export const LIVE_INSERTS_MAX = 500;
const INSERT_ID = /^[A-Za-z0-9_-]{1,100}$/;
const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

// An entry of the shared "sheets" map, checked; null when it can't be taken.
export function liveSheetEntry(id, value) {
  if (typeof id !== 'string' || !INSERT_ID.test(id)) return null;
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const { after, pages, by = '', docRev = null, sent, at = 0, n = 0 } = value;
  if (!Number.isInteger(after) || after < -1 || after > 1e6) return null;
  if (!Number.isInteger(pages) || pages < 1 || pages > 1e5) return null;
  if (typeof sent !== 'boolean' || typeof by !== 'string' || by.length > 200) return null;
  if (docRev !== null && !Number.isInteger(docRev)) return null;
  if (!Number.isFinite(at) || !Number.isInteger(n)) return null;
  return { id, after, pages, by, docRev, sent, at, n };
}

// The inserts of the connect options ({id: base64 text}), checked: id → base64 text. An entry whose id,
// text or size can't be right is dropped with a line; at most LIVE_INSERTS_MAX are taken.
export function liveSheetInserts(value, log = (line) => console.warn(line)) {
  const out = {};
  if (!value || typeof value !== 'object' || Array.isArray(value)) return out;
  let dropped = 0;
  for (const [id, text] of Object.entries(value)) {
    const fits = Object.keys(out).length < LIVE_INSERTS_MAX && INSERT_ID.test(id) && typeof text === 'string'
      && text.length % 4 === 0 && text.length > 0 && text.length <= Math.ceil(LIVE_INSERT_MAX_BYTES / 3) * 4 && BASE64.test(text);
    if (fits) out[id] = text;
    else dropped += 1;
  }
  if (dropped) log(`[sync] dropped ${dropped} inserted sheet${dropped === 1 ? '' : 's'} kept beside the drawing that could not be read`);
  return out;
}

// What each kind of sheet edit does on drawing connection `c` (live, connecting or offline alike):
// "travels" (it reaches every member, and the markups after an inserted sheet move with it in every
// copy), "here" (this copy only, and every markup stays where it is in every copy: a turn or a crop box
// leaves the page's own space as it was) or "refused" (the sheets' places and sizes are what the
// project's markup positions are shared by: a move, a delete or a new paper would put markups on the
// wrong sheet or in their old places when the drawing is read again). A read-only member's inserts
// can't reach the project.
export function liveSheetEdits(c) {
  return {
    insert: c && c.readOnly ? 'refused' : 'travels',
    rotate: 'here',
    crop: 'here',
    resize: 'refused',
    move: 'refused',
    delete: 'refused',
  };
}

const EDIT_WORDS = { insert: 'inserted', rotate: 'turned', crop: 'cropped', resize: 'resized', move: 'moved', delete: 'deleted' };

// Throws when the drawing is connected and an edit of `kind` is refused on it.
export function liveSheetsRequire(ctx, kind) {
  const c = liveChannelOf(ctx).current;
  if (!c || liveSheetEdits(c)[kind] !== 'refused') return;
  if (kind === 'insert') throw new Error('Your membership of this project is read-only: sheets inserted here could not reach it, so none are inserted while the drawing is connected.');
  throw new Error(`While this drawing is connected to a sync project its sheets can be inserted, turned or cropped, not ${EDIT_WORDS[kind] || kind}: disconnect it first.`);
}

// The sheets of an insert made in this drawing as a PDF of their own, which is what the project gets:
// `fill(pdf, lib)` adds them to a new document. Answers the bytes.
export async function liveSheetsPdf(fill) {
  const lib = await libs.pdfLib();
  const pdf = await lib.PDFDocument.create({ updateMetadata: false });
  await fill(pdf, lib);
  return pdf.save({ useObjectStreams: false });
}

// Whether bytes read from the server may be an inserted sheet: a PDF, not larger than an insert can be.
export function liveSheetBytesFit(bytes) {
  if (!(bytes instanceof Uint8Array) || bytes.length < 5 || bytes.length > LIVE_INSERT_MAX_BYTES) return false;
  return String.fromCharCode(...bytes.subarray(0, 5)) === '%PDF-';
}

// The sheets side of connection `c`: { inserting, undoing, redoing } for the sheets module, and send(),
// take() and persisted() for live sync. `h`: { Y, FROM_HERE, notice, persist, base64, bytes }.
export function liveSheetsOf(ctx, c, h) {
  const sheets = c.doc.getMap('sheets');
  const client = c.options.client || 'copy';
  const pending = new Map();    // id → { bytes, written }: inserts not on the server yet
  const cancelled = new Map();  // id → { entry, bytes }: pending inserts undone here, for redo
  const tries = new Map();      // id → failed reads of another member's insert
  const done = new Set();       // ids this copy has: made or taken here during this connection, given up
  let inFile = null;            // a promise of the ids the file's sheets carry
  const droppedIds = new Set();
  let sending = false;
  let taking = false;
  let retry = null;
  let counter = 0;
  const log = (text) => ctx.post({ type: 'log', text });
  const route = (id, file = '') => `${c.options.server}/api/v1/projects/${encodeURIComponent(c.options.project)}/inserts${file}`
    + `?path=${encodeURIComponent(c.options.path)}&id=${encodeURIComponent(id)}`;
  const authorized = (extra = {}) => ({ Authorization: `Bearer ${c.options.token}`, ...extra });

  for (const [id, text] of Object.entries(c.options.inserts || {})) {
    try {
      pending.set(id, { bytes: h.bytes(text), written: true });
    } catch {
      log('[sync] dropped an inserted sheet kept beside the drawing that could not be read');
    }
  }

  function later(fn, ms) {
    if (retry) return;
    retry = setTimeout(() => { retry = null; if (!c.ended) fn(); }, ms);
  }

  // The inserts the file's sheets came with, as last read or saved.
  function fileInserts() {
    if (!inFile) {
      inFile = (async () => {
        const ids = new Set();
        try {
          const lib = await libs.pdfLib();
          const pdf = await lib.PDFDocument.load(await ctx.document.savedBytes(), { updateMetadata: false, ignoreEncryption: true });
          for (const page of pdf.getPages()) {
            const value = page.node.get(lib.PDFName.of(INSERT_KEY));
            if (value && typeof value.decodeText === 'function') ids.add(value.decodeText());
          }
        } catch (e) {
          log(`[sync] the drawing's inserted sheets could not be read: ${(e && e.message) || e}`);
        }
        return ids;
      })();
    }
    return inFile;
  }

  function drop(id) {
    pending.delete(id);
    c.doc.transact(() => sheets.delete(id), h.FROM_HERE);
  }

  // Sends the inserts that wait, one at a time, while the drawing is live.
  async function send() {
    if (sending || c.ended || c.state !== 'live' || !pending.size) return;
    sending = true;
    let again = false;
    try {
      if (c.readOnly) {
        const n = pending.size;
        for (const id of [...pending.keys()]) drop(id);
        h.notice('sheets_refused', `Your membership of this project is read-only: the ${n === 1 ? 'sheet' : `${n} sheets`} you inserted stay in this copy and weren't sent.`, 'readOnly');
        return;
      }
      for (const [id, insert] of [...pending]) {
        if (c.ended || c.state !== 'live') { again = true; break; }
        const entry = liveSheetEntry(id, sheets.get(id));
        if (!entry) { pending.delete(id); continue; }
        if (entry.docRev !== null && Number.isInteger(c.docRev) && c.docRev > entry.docRev) {
          drop(id);
          h.notice('sheets_superseded', `A new issue of ${c.options.path} was uploaded to the project while your inserted sheets waited to be sent; the issue replaces them, so they stay in this copy only.`);
          continue;
        }
        let response = null;
        try {
          response = await ctx.fetch(route(id), { method: 'PUT', body: insert.bytes, headers: authorized({ 'Content-Type': 'application/pdf' }), cache: 'no-store' });
        } catch {
          response = null;
        }
        if (c.ended) return;
        if (response && response.ok) {
          pending.delete(id);
          const now = sheets.get(id);
          if (now && typeof now === 'object') c.doc.transact(() => sheets.set(id, { ...now, sent: true }), h.FROM_HERE);
          h.persist();
        } else if (response && [400, 403, 413, 415].includes(response.status)) {
          let said = '';
          try { said = (await response.json()).error || ''; } catch { said = ''; }
          drop(id);
          h.persist();
          h.notice('sheets_refused', `The sync server refused the sheets you inserted${said ? `: ${said}` : ` (${response.status})`}. They stay in this copy only.`);
        } else {
          again = true;
        }
      }
    } finally {
      sending = false;
    }
    if (again) later(() => { send(); take(); }, 2000);
  }

  // Takes the other members' inserts that reached the server and this copy lacks, in the order made.
  async function take() {
    if (taking || c.ended || c.state !== 'live' || c.reloading) return;
    const wanted = [];
    sheets.forEach((value, id) => {
      const entry = liveSheetEntry(id, value);
      if (!entry) {
        if (!droppedIds.has(id)) {
          droppedIds.add(id);
          log(`[sync] dropped an inserted sheet from the project that could not be taken (${String(id).slice(0, 40)})`);
        }
        return;
      }
      if (entry.sent && !pending.has(id) && !done.has(id)) wanted.push(entry);
    });
    if (!wanted.length) return;
    wanted.sort((a, b) => a.at - b.at || a.n - b.n || (a.id < b.id ? -1 : 1));
    taking = true;
    let wait = 0;
    try {
      const has = await fileInserts();
      for (const entry of wanted) {
        if (has.has(entry.id)) { done.add(entry.id); continue; }
        if (c.ended || c.state !== 'live') break;
        let bytes = null;
        try {
          const response = await ctx.fetch(route(entry.id, '/file'), { headers: authorized(), cache: 'no-store' });
          if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
        } catch {
          bytes = null;
        }
        if (c.ended) return;
        if (!bytes) {
          const n = (tries.get(entry.id) || 0) + 1;
          tries.set(entry.id, n);
          if (n === 2) {
            h.notice('insert_retrying', `The sheet ${entry.by || 'someone in the project'} inserted into ${c.options.path} can't be read from the sync server yet; this copy keeps trying and shows it once it has arrived.`);
          }
          wait = Math.min(5000, 250 * 2 ** Math.min(n, 5));
          break;
        }
        done.add(entry.id);
        if (!liveSheetBytesFit(bytes)) {
          log(`[sync] dropped an inserted sheet from the project that is no PDF or too large (${entry.id})`);
          continue;
        }
        const insert = liveChannelOf(ctx).insertSheets;
        if (!insert) break;
        try {
          await insert(bytes, Math.min(entry.after, ctx.document.pageCount - 1), entry.id);
        } catch (e) {
          log(`[sync] an inserted sheet from the project could not be taken: ${(e && e.message) || e}`);
          continue;
        }
        if (c.ended) return;
        // The copy keeps the project's sheet as its own.
        try { await ctx.api.save(); } catch (e) { log(`[sync] the drawing could not be saved after taking a sheet: ${(e && e.message) || e}`); }
      }
    } finally {
      taking = false;
    }
    if (wait) later(() => { take(); send(); }, wait);
    else if (!c.ended) queueMicrotask(take);
  }

  return {
    send,
    take,
    end() { if (retry) clearTimeout(retry); retry = null; },
    // The inserts for "syncPersist": base64 text once, then `true` (keep the file written before).
    persisted() {
      const out = {};
      for (const [id, insert] of pending) {
        out[id] = insert.written ? true : h.base64(insert.bytes);
        insert.written = true;
      }
      return out;
    },
    get pending() { return pending.size; },
    // The sheets module, before it inserts: a ticket { id, done(), failed() }.
    inserting({ bytes, after, pages, fromProject }) {
      c.sheetsByHere = !fromProject;
      if (fromProject) return { id: fromProject, done() {}, failed() {} };
      counter += 1;
      const id = `${client.replace(/[^A-Za-z0-9_-]/g, '_').slice(0, 40)}-${Date.now().toString(36)}${counter.toString(36)}${Math.random().toString(36).slice(2, 8)}`;
      return {
        id,
        done() {
          done.add(id);
          c.doc.transact(() => {
            sheets.set(id, { id, after, pages, by: String(ctx.author || '').slice(0, 200), docRev: Number.isInteger(c.docRev) ? c.docRev : null, sent: false, at: Date.now(), n: counter });
          }, h.FROM_HERE);
          pending.set(id, { bytes, written: false });
          h.persist();
          send();
        },
        failed() { c.sheetsByHere = false; },
      };
    },
    // Undo of insert `id`: true to go ahead (an insert that waits is cancelled), false to keep it.
    undoing(id) {
      if (pending.has(id)) {
        cancelled.set(id, { entry: sheets.get(id), bytes: pending.get(id).bytes });
        drop(id);
        c.sheetsByHere = true;
        h.persist();
        return true;
      }
      if (sheets.has(id) || done.has(id)) {
        h.notice('undo_skipped', 'These sheets have reached the project: everyone in it has them, so undoing here would leave this copy out of step. The sheets stay.');
        return false;
      }
      c.sheetsByHere = true;
      return true;
    },
    redoing(id) {
      c.sheetsByHere = true;
      const was = cancelled.get(id);
      if (!was) return;
      cancelled.delete(id);
      if (was.entry) c.doc.transact(() => sheets.set(id, was.entry), h.FROM_HERE);
      pending.set(id, { bytes: was.bytes, written: false });
      h.persist();
      send();
    },
  };
}

// Work over every file of a set without opening it in the window: `batch.runAll(files, op, args,
// { save })` reads a copy of each file's bytes through the file's own document URL, hands it to the
// operation, and, with save 'changed', sends a changed file back whole by a batch-flagged PUT to the
// same URL (the shell writes it through the safe replace). The open document's state is never touched.
// Operations register by name (`register`); 'markups' reads each file's markups, sheets and columns.
// The markups read stay until `forget`, for the set's totals (`batch.totals`). One run at a time is
// the shell's rule (its set-job queue); `batch.cancel()` stops a run after the file in hand.

import { libs } from '../core/libs.mjs';
import { readDocument, signOrigin, writeDocument } from '../markup/annotations.mjs';
import { pageLabels } from '../pdf/pageLabels.mjs';
import { totalsOf, measureOfRecord } from '../markup/measure.mjs';
import { fileRevisions } from './revisions.mjs';
import { applyFileOp, batchProposal, detectFileOp } from '../sheetText/revisionTables.mjs';
import { buildSave } from '../core/saving.mjs';
import { flattenAnnotations } from '../pdf/flatten.mjs';
import { PAPER_SCALE } from '../markup/measure.mjs';
import { pointsOf } from '../geometry/geometry.mjs';
import { setColumnsOf } from './columns.mjs';
import { setOutputsOf } from '../print/setOutputs.mjs';
import { cloudsOp, compareFileOp, compareSetsOf } from '../compare/compareFiles.mjs';
import { sheetInfoOp } from './sheetIndex.mjs';

export { pageLabels };

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// How many files a run that writes none reads ahead of the one it works on.
const READ_AHEAD = 3;

// A markup the Markups List shows: anything but an unknown kind of annotation without a subject.
export function isListed(record) {
  return !(record.type === 'unknown' && String(record.subject ?? '').trim() === '');
}

// The operation 'markups': the file's sheets with their labels and revisions, its listed markups (each
// measurement with its figure and text), its columns and the revision the file is at (its schedule's
// current revision).
async function markupsOp({ lib, doc, read, measured }) {
  const labels = pageLabels(lib, doc, doc.getPageCount());
  const revisions = fileRevisions(lib, doc);
  return {
    result: {
      pages: labels.map((label, index) => ({ index, label, title: '', rev: revisions.sheets[index] || '' })),
      markups: measured,
      columns: read.columns,
      revision: revisions.current,
    },
  };
}

// A file's markups as read, each measurement with its figure and text in the file's own scale, as the
// open document gives them (a read keeps only the measure's settings), for the set's totals and rows.
function measuredIn(records, scaleFor) {
  return records.map((r) => {
    if (typeof r.measure?.kind === 'string') return r;
    const m = measureOfRecord(r, scaleFor(r));
    return m ? { ...r, measure: { ...m.measure, ...m.own }, measureText: m.measureText } : r;
  });
}

// The scale a file's markup is measured in, from the file alone: its scale region's, its sheet's, or paper.
function batchScaleFor(scales) {
  return (record) => {
    const sc = scales[record.page];
    const first = pointsOf(record.geometry)[0];
    if (sc && first) {
      for (const v of sc.viewports || []) {
        const r = v.rect;
        if (first[0] >= r[0] && first[0] <= r[2] && first[1] >= r[1] && first[1] <= r[3]) return v.scale;
      }
    }
    return (sc && sc.scale) || PAPER_SCALE;
  };
}

// The file written again with its markups and columns as given; the markups that did not change keep
// their annotations as they are. Answers the new bytes and the model saved.
async function batchWrite(lib, doc, bytes, read, markups, columns) {
  const scaleFor = batchScaleFor(read.scales);
  signOrigin(read.origin, read.markups, scaleFor);
  const state = { markups, origin: read.origin, scales: read.scales, columns, scaleFor };
  const out = await buildSave(lib, bytes, state, { parsed: doc });
  return { bytes: out.file.whole(), model: { markups, columns } };
}

// The operation 'setStatus': the markups whose ids the file's "ids" lists take the status of `args`
// (null clears it). Answers how many changed; the file is written only when one did.
async function setStatusOp({ lib, doc, read, bytes, args: own }, args) {
  const wanted = new Set(Array.isArray(own.ids) ? own.ids.filter((id) => typeof id === 'string') : []);
  const status = typeof args.status === 'string' && args.status !== '' ? args.status : null;
  let changed = 0;
  const markups = read.markups.map((m) => {
    if (!wanted.has(m.id) || (m.status || null) === status) return m;
    changed += 1;
    const next = { ...m };
    if (status === null) delete next.status;
    else next.status = status;
    return next;
  });
  if (!changed) return { result: { changed: 0, ids: [] } };
  const ids = markups.filter((m, i) => m !== read.markups[i]).map((m) => m.id);
  return { result: { changed, ids }, ...(await batchWrite(lib, doc, bytes, read, markups, read.columns)) };
}

// The operation 'setColumns': the columns of `args` (without keys) become the file's first columns,
// matched by name with those it has; its other columns follow. Written only when they changed.
async function setColumnsOp({ lib, doc, read, bytes }, args) {
  const own = Array.isArray(read.columns) ? read.columns : [];
  const columns = setColumnsOf(own, Array.isArray(args.columns) ? args.columns : []);
  if (JSON.stringify(columns) === JSON.stringify(own)) return { result: { changed: false, columns: own.length } };
  return { result: { changed: true, columns: columns.length }, ...(await batchWrite(lib, doc, bytes, read, read.markups, columns)) };
}

// The operation 'flatten': a copy of the file with every markup a reader shows drawn into its sheets
// and no annotation left but links and form fields, written whole to the file's "to" address. The
// file itself is not written.
async function flattenOp({ lib, doc, read, args: own }) {
  if (typeof own.to !== 'string' || own.to === '') throw new Error('The copy has no address.');
  // A markup the engine draws that came without an appearance (as other programs may write them) gets
  // the one the engine draws, so that it is drawn in as the sheet shows it; the others stay as they are.
  const scaleFor = batchScaleFor(read.scales);
  signOrigin(read.origin, read.markups, scaleFor);
  for (const o of read.origin.values()) {
    const annot = o.ref ? doc.context.lookup(lib.PDFRef.of(o.ref.objectNumber, o.ref.generationNumber)) : null;
    if (o.drawn && annot instanceof lib.PDFDict && annot.get(lib.PDFName.of('AP')) === undefined) delete o.sig;
  }
  const { pending } = writeDocument(lib, doc, { markups: read.markups, origin: read.origin, scales: read.scales, columns: read.columns, scaleFor });
  await Promise.all(pending);
  const { drawn } = flattenAnnotations(lib, doc, { markups: 'draw', forms: 'keep', others: 'keep', printing: false });
  // The pop-ups of the markups drawn in have nothing left to open.
  for (const page of doc.getPages()) {
    const annots = doc.context.lookup(page.node.get(lib.PDFName.of('Annots')));
    if (!(annots instanceof lib.PDFArray)) continue;
    const kept = [];
    for (let i = 0; i < annots.size(); i += 1) {
      const annot = doc.context.lookup(annots.get(i));
      const subtype = annot instanceof lib.PDFDict ? doc.context.lookup(annot.get(lib.PDFName.of('Subtype'))) : null;
      if (!(subtype instanceof lib.PDFName && subtype.decodeText() === 'Popup')) kept.push(annots.get(i));
    }
    if (kept.length) page.node.set(lib.PDFName.of('Annots'), doc.context.obj(kept));
    else page.node.delete(lib.PDFName.of('Annots'));
  }
  return { result: { flattened: drawn }, copy: await doc.save({ useObjectStreams: false }) };
}

// The file's bytes at its document URL, a copy of its own.
async function readBytes(fetch, url) {
  const response = await fetch(url, { cache: 'no-store' });
  if (!response.ok) throw new Error(`The file could not be read (${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// The batch runner over `fetch` (of the document URLs) and `post` (to the shell). `pdfLib()` gives
// pdf-lib; `openMarkups()` the open document's markups (for the totals of groups that name it).
export function batchOf({ fetch, post, pdfLib = libs.pdfLib, openMarkups = () => [], author = () => '', pieceBytes }) {
  const ops = new Map([['markups', markupsOp], ['detectRevisions', detectFileOp], ['applyDetectedRevisions', applyFileOp],
    ['setStatus', setStatusOp], ['setColumns', setColumnsOp], ['flatten', flattenOp],
    ['compare', compareFileOp], ['clouds', cloudsOp], ['sheetInfo', sheetInfoOp]]);
  const reads = new Map();    // file key -> its listed markups, from the last run that read it
  const saved = new Map();    // file key -> the model the last run saved into it
  let stopping = false;
  // The set's summary, transmittal and print: their operations and calls.
  const outputs = setOutputsOf({ fetch, pdfLib, pageLabels, isListed, pieceBytes });
  for (const [name, op] of Object.entries(outputs.ops)) ops.set(name, op);

  const register = (name, op) => {
    if (ops.has(name)) throw new Error(`The batch operation "${name}" is registered twice.`);
    ops.set(name, op);
  };

  // One file: read (or taken as `read` already began reading it), run the operation, write back when
  // asked and changed. Answers its result entry.
  async function runOne(file, op, args, save, reading) {
    const key = typeof file.key === 'string' ? file.key : '';
    const name = typeof file.name === 'string' ? file.name : '';
    try {
      if (typeof file.url !== 'string') throw new Error('The file has no address.');
      const bytes = await (reading ?? readBytes(fetch, file.url));
      const lib = await pdfLib();
      const doc = await lib.PDFDocument.load(bytes, { updateMetadata: false, ignoreEncryption: true });
      const read = readDocument(lib, doc);
      const measured = measuredIn(read.markups.filter(isListed), batchScaleFor(read.scales));
      reads.set(key, measured);
      const write = (markups, columns) => batchWrite(lib, doc, bytes, read, markups, columns);
      const out = await op({ lib, doc, read, measured, bytes, file, fetch, write, author: author(), args: isObject(file.args) ? file.args : {} }, args);
      const entry = { key, name, ok: true, result: isObject(out?.result) ? out.result : {} };
      if (out?.copy instanceof Uint8Array) {
        // A copy written whole to the address the operation was given, never to the file itself.
        const to = file.args.to;
        const response = await fetch(`${to}${to.includes('?') ? '&' : '?'}file=1`, { method: 'PUT', body: out.copy, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
        if (!response.ok) throw new Error((await response.text().catch(() => '')) || `The copy could not be written (${response.status}).`);
      }
      if (save === 'changed' && out?.bytes instanceof Uint8Array) {
        const response = await fetch(`${file.url}?batch=1`, { method: 'PUT', body: out.bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
        if (!response.ok) throw new Error((await response.text().catch(() => '')) || `The file could not be saved (${response.status}).`);
        entry.saved = true;
        const model = isObject(out.model) ? out.model : { markups: [] };
        saved.set(key, model);
        if (Array.isArray(model.markups)) reads.set(key, model.markups.filter(isListed));
      }
      return entry;
    } catch (e) {
      return { key, name, ok: false, error: e instanceof Error ? e.message : String(e) };
    }
  }

  const calls = {
    // Resolves to the JSON text of one result per entry of `files`, in order.
    async 'batch.runAll'(files, op, args = {}, { save = 'never' } = {}) {
      const run = ops.get(op);
      if (!run) throw new Error(`There is no batch operation "${op}".`);
      if (save !== 'never' && save !== 'changed') throw new Error(`The save mode "${save}" is neither 'never' nor 'changed'.`);
      const list = Array.isArray(files) ? files.filter(isObject) : [];
      stopping = false;
      const results = [];
      const progress = (done) => post({ type: 'batchProgress', op, done, total: list.length });
      // A run that writes no set file reads the next few files while it works on this one, so that
      // the reads' round trips through the shell overlap the work; at most READ_AHEAD + 1 files are in
      // hand. A read begun for a file that is then cancelled is let go.
      const reads = new Map();
      const ahead = (index) => {
        const file = list[index];
        if (save !== 'never' || !file || typeof file.url !== 'string' || reads.has(index)) return;
        const reading = readBytes(fetch, file.url);
        reading.catch(() => {});  // its failure is the file's own, met when it comes to it
        reads.set(index, reading);
      };
      for (const [i, file] of list.entries()) {
        if (stopping) {
          reads.clear();
          results.push({ key: String(file.key ?? ''), name: String(file.name ?? ''), ok: false, cancelled: true });
          continue;
        }
        progress(i);
        for (let k = i; k <= i + READ_AHEAD; k += 1) ahead(k);
        const own = reads.get(i);
        reads.delete(i);
        results.push(await runOne(file, run, isObject(args) ? args : {}, save, own));
      }
      progress(list.length);
      stopping = false;
      return JSON.stringify(results);
    },
    // JSON text of the revisions read in the title blocks of every file, proposed as one schedule: as
    // detectRevisions() answers, with sheets carrying "file", "key" and "filePage". Saves nothing.
    async 'batch.detectRevisions'(files) {
      const results = JSON.parse(await calls['batch.runAll'](files, 'detectRevisions', {}, { save: 'never' }));
      return JSON.stringify(batchProposal(results));
    },
    // JSON text of { results, files, sheets, signed }: each file takes the ticked rows its sheets list
    // and tags its sheets, and is saved when it changed; a signed file is left as it is and named.
    async 'batch.applyDetectedRevisions'(args, files) {
      const results = JSON.parse(await calls['batch.runAll'](files, 'applyDetectedRevisions', isObject(args) ? args : {}, { save: 'changed' }));
      const signed = results.filter((r) => r.result?.signed).map((r) => r.name);
      const changed = results.filter((r) => r.ok && r.saved);
      const sheets = changed.reduce((n, r) => n + (Number(r.result?.sheets) || 0), 0);
      return JSON.stringify({ results, files: changed.length, sheets, signed });
    },
    // The running batch stops after the file in hand; the files after it come back cancelled.
    'batch.cancel'() {
      stopping = true;
    },
    // The model a run saved into the file with this key, or null.
    'batch.entry'(key) {
      return saved.get(key) ?? null;
    },
    // Drops what was read of one file (given its key) or of every file.
    'batch.forget'(key) {
      if (typeof key === 'string') {
        reads.delete(key);
        saved.delete(key);
      } else {
        reads.clear();
        saved.clear();
      }
    },
    // JSON text: for each group ({ key: [ids] }), the totals of its markups (one entry per kind and unit
    // of measurement, then one of the markups that measure nothing), each with "kind", "n" and "text". Markups of `openKey` come from the open document, the others from the reads.
    'batch.totals'(groups, keys, openKey) {
      const out = (Array.isArray(groups) ? groups : []).map((group) => {
        if (!isObject(group)) return [];
        const records = [];
        for (const [key, ids] of Object.entries(group)) {
          const wanted = new Set(Array.isArray(ids) ? ids : []);
          const source = key === openKey ? openMarkups() : reads.get(key) || [];
          for (const r of source) if (wanted.has(r.id)) records.push(r);
        }
        return totalsOf(records).map((row) => ({ kind: row.kind, n: row.count, text: row.text }));
      });
      return JSON.stringify(out);
    },
    ...outputs.calls,
  };
  calls['batch.compareSets'] = compareSetsOf({ fetch, post, pdfLib, runAll: calls['batch.runAll'],
    stopped: () => stopping, begin: () => { stopping = false; } });
  return { calls, register };
}

export function install(ctx) {
  const batch = batchOf({ fetch: ctx.fetch, post: ctx.post, openMarkups: () => ctx.model.markups, author: () => ctx.author });
  return { calls: batch.calls, messages: ['batchProgress'] };
}

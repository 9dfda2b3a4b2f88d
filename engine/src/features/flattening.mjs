// Markups drawn into the sheets and brought back (the Markups menu's Flatten and Unflatten), and the two
// copies made of the document as it is shown: the flattened copy and the markups summary.
//
// Flattening in place draws each chosen markup's appearance into its sheet (flatten.mjs, the one code
// path every flat copy takes) and takes its annotation off the sheet. What Unflatten needs stays in the
// file in a form other readers pass over:
// - the drawn appearances are a content stream of their own on the page, beginning "%QuovaFlattened"
//   and holding a marked-content section /QuovaFlattened BMC … EMC that invokes each appearance as a
//   form XObject (resource names QvFlat…);
// - the annotations themselves, untouched (each with its markup's record, annotations.mjs), their
//   pop-ups with them, are listed in the page's private key /QuovaFlattened instead of /Annots.
// Unflatten puts the listed annotations back into /Annots and takes the marked streams and their
// resource names out, so each markup reads back as the record it had. Both are one undo step: the
// sheets are rebuilt and the document opened again from the new bytes (sheetRebuild.mjs).

import { messageOf } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { keepVersion, neededVersion } from '../core/saving.mjs';
import { isDrawnType, recordAppearance } from '../markup/annotations.mjs';
import { flattenAnnotations, idOf, keepReachable, markOf } from '../pdf/flatten.mjs';
import { rebuildSheets } from '../pdf/sheetRebuild.mjs';
import { summaryMarkup } from '../print/setOutputs.mjs';
import { addSectionPages } from '../print/summaryPages.mjs';
import { isListed, pageLabels } from './batch.mjs';

export const FLAT_MARK = 'QuovaFlattened';
const FLAT_KEY = 'QuovaFlattened';
const MARK_BYTES = new TextEncoder().encode(`/${FLAT_KEY}`);

// Whether the bytes hold the key or the mark anywhere (the engine writes them unfiltered).
function hasMark(bytes) {
  for (let i = bytes.indexOf(MARK_BYTES[0]); i >= 0 && i + MARK_BYTES.length <= bytes.length; i = bytes.indexOf(MARK_BYTES[0], i + 1)) {
    let k = 1;
    while (k < MARK_BYTES.length && bytes[i + k] === MARK_BYTES[k]) k++;
    if (k === MARK_BYTES.length) return true;
  }
  return false;
}

// The content streams of a pdf-lib page, as [ref, stream] pairs.
function pageStreams(lib, pdf, page) {
  const contents = page.node.get(lib.PDFName.of('Contents'));
  const list = pdf.context.lookup(contents);
  const refs = list instanceof lib.PDFArray ? list.asArray() : [contents];
  return refs.filter((r) => r instanceof lib.PDFRef).map((r) => [r, pdf.context.lookup(r)]);
}

const MARK_TEXT = markOf(FLAT_MARK);
function isFlatStream(lib, stream) {
  try {
    if (!(stream instanceof lib.PDFRawStream) || stream.dict.has(lib.PDFName.of('Filter'))) return false;
    return new TextDecoder('latin1').decode(stream.contents.subarray(0, MARK_TEXT.length)) === MARK_TEXT;
  } catch {
    return false;
  }
}

// The annotations a page keeps for Unflatten.
function keptAnnotations(lib, pdf, page) {
  const list = pdf.context.lookup(page.node.get(lib.PDFName.of(FLAT_KEY)));
  return list instanceof lib.PDFArray ? list.asArray().filter((r) => r instanceof lib.PDFRef) : [];
}

// The sheets (0-based) holding flattened markups in a pdf-lib document.
export function flattenedPages(lib, pdf) {
  const out = [];
  pdf.getPages().forEach((page, i) => {
    if (keptAnnotations(lib, pdf, page).length || pageStreams(lib, pdf, page).some(([, s]) => isFlatStream(lib, s))) out.push(i);
  });
  return out;
}

// The appearance for an annotation that has none of its own: the one the engine draws for its markup
// of `markups` (the model's records), as the window shows it.
export function modelAppearance(lib, pdf, markups) {
  const byId = new Map(markups.map((m) => [m.id, m]));
  return (annot, ref, index) => {
    const record = byId.get(idOf(lib, annot, ref));
    // A kind the engine writes no annotation for is one it draws no appearance for either.
    if (!record || record.page !== index || !isDrawnType(record.type)) return null;
    try {
      return recordAppearance(lib, pdf, record);
    } catch {
      return null;
    }
  };
}

// Draws the annotations `only` chooses into their sheets, keeping them under the page key; `appearance`
// gives the one to draw for an annotation without its own. Answers { drawn, undrawn, changed }.
export function flattenInPlace(lib, pdf, only, pages, appearance = null) {
  const keep = new Map();
  const { drawn, undrawn, changed } = flattenAnnotations(lib, pdf, {
    pages, markups: 'draw', forms: 'keep', others: 'keep', printing: false, only, unshown: 'keep', mark: FLAT_MARK,
    taken: (index, refs) => keep.set(index, refs), appearance,
  });
  const all = pdf.getPages();
  for (const [index, refs] of keep) {
    const node = all[index].node;
    const before = keptAnnotations(lib, pdf, all[index]);
    node.set(lib.PDFName.of(FLAT_KEY), pdf.context.obj([...before, ...refs]));
  }
  return { drawn, undrawn, changed };
}

// Puts the kept annotations back on their sheets and takes the drawn appearances out. Answers
// { restored, changed }.
export function unflattenInPlace(lib, pdf) {
  const { PDFArray, PDFDict, PDFName, PDFRef } = lib;
  const changed = [];
  let restored = 0;
  for (const page of pdf.getPages()) {
    const node = page.node;
    const kept = keptAnnotations(lib, pdf, page);
    const streams = pageStreams(lib, pdf, page);
    const stay = streams.filter(([, s]) => !isFlatStream(lib, s));
    if (!kept.length && stay.length === streams.length && !node.has(PDFName.of(FLAT_KEY))) continue;
    // The appearances the marked streams invoked: their resource names go with them.
    const aps = new Set();
    for (const ref of kept) {
      const annot = pdf.context.lookup(ref);
      const ap = annot instanceof PDFDict ? pdf.context.lookup(annot.get(PDFName.of('AP'))) : null;
      const n = ap instanceof PDFDict ? ap.get(PDFName.of('N')) : null;
      if (n instanceof PDFRef) aps.add(String(n));
      const states = pdf.context.lookup(n);
      if (states instanceof PDFDict) for (const v of states.values()) if (v instanceof PDFRef) aps.add(String(v));
    }
    const resourcesRef = node.get(PDFName.of('Resources'));
    const resources = pdf.context.lookup(resourcesRef);
    const xobjectsRef = resources instanceof PDFDict ? resources.get(PDFName.of('XObject')) : null;
    const xobjects = pdf.context.lookup(xobjectsRef);
    if (xobjects instanceof PDFDict) {
      for (const [name, value] of xobjects.entries()) {
        // The marked streams going take every appearance they drew with them, the engine's own too.
        if (name.decodeText().startsWith('QvFlat') && (aps.has(String(value)) || stay.length !== streams.length)) xobjects.delete(name);
      }
      if (resourcesRef instanceof PDFRef) changed.push(resourcesRef);
      if (xobjectsRef instanceof PDFRef) changed.push(xobjectsRef);
    }
    if (stay.length !== streams.length) node.set(PDFName.of('Contents'), pdf.context.obj(stay.map(([r]) => r)));
    const annotsRef = node.get(PDFName.of('Annots'));
    const annots = pdf.context.lookup(annotsRef);
    const now = annots instanceof PDFArray ? annots.asArray() : [];
    const there = new Set(now.map(String));
    node.set(PDFName.of('Annots'), pdf.context.obj([...now, ...kept.filter((r) => !there.has(String(r)))]));
    node.delete(PDFName.of(FLAT_KEY));
    restored += kept.filter((r) => {
      const subtype = pdf.context.lookup(pdf.context.lookup(r)?.get?.(PDFName.of('Subtype')));
      return !(subtype instanceof PDFName && subtype.decodeText() === 'Popup');
    }).length;
    changed.push(page.ref);
  }
  return { restored, changed };
}

// Sets the document's producer and modification date, in its Info dictionary and, where its XMP
// packet names them, there too, so that the two say the same.
export function agreeMetadata(lib, pdf, producer, when) {
  const { PDFName, PDFRawStream } = lib;
  pdf.setProducer(producer);
  pdf.setModificationDate(when);
  const ref = pdf.catalog.get(PDFName.of('Metadata'));
  const stream = ref instanceof lib.PDFRef ? pdf.context.lookup(ref) : null;
  if (!(stream instanceof PDFRawStream)) return;
  // The packet's bytes one character each, so that all but the values set stay byte for byte.
  const bytesText = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
  let xml;
  try {
    xml = bytesText(lib.decodePDFRawStream(stream).decode());
  } catch {
    return;
  }
  const iso = when.toISOString().replace(/\.\d{3}Z$/, 'Z');
  const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  const set = (name, value) => {
    const v = bytesText(new TextEncoder().encode(escaped(value)));
    xml = xml.replace(new RegExp(`(<${name}>)[^<]*(</${name}>)`, 'g'), (_, open, close) => `${open}${v}${close}`)
      .replace(new RegExp(`(${name}\\s*=\\s*)("[^"]*"|'[^']*')`, 'g'), (_, key, old) => `${key}${old[0]}${v}${old[0]}`);
  };
  set('pdf:Producer', producer);
  set('xmp:ModifyDate', iso);
  set('xmp:MetadataDate', iso);
  const dict = stream.dict.clone(pdf.context);
  for (const key of ['Filter', 'DecodeParms', 'Length']) dict.delete(PDFName.of(key));
  pdf.context.assign(ref, PDFRawStream.of(dict, Uint8Array.from(xml, (c) => c.charCodeAt(0))));
}

export function install(ctx) {
  // Whether the document's file holds flattened markups, as last read (a promise of a bool).
  let scanned = Promise.resolve(false);

  async function scan() {
    const generation = ctx.document.generation;
    try {
      await ctx.document.loaded;
      const bytes = ctx.document.generation === generation ? await ctx.document.savedBytes({ keep: false }) : null;
      if (!bytes || !hasMark(bytes)) return false;
      const lib = await libs.pdfLib();
      const pdf = await lib.PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
      return flattenedPages(lib, pdf).length > 0;
    } catch (e) {
      if (ctx.document.generation === generation) ctx.post({ type: 'log', text: `flattened markups could not be read: ${messageOf(e)}` });
      return false;
    }
  }

  // Flatten and Unflatten one after another: each rebuilds the sheets from what the last one left.
  let turn = Promise.resolve();
  const inTurn = (work) => {
    const run = turn.then(work, work);
    turn = run.catch(() => {});
    return run;
  };

  ctx.on('reset', () => { scanned = Promise.resolve(false); });
  ctx.on('opened', () => { scanned = scan(); });

  const how = () => {
    const order = ctx.model.pages.map((p, i) => i);
    return { order, current: ctx.view.current(), reason: 'content', undoOrder: order, undoReason: 'content' };
  };

  // The markups `ids` names (every markup without it) that can be drawn into their sheets.
  function chosen(ids) {
    if (ids !== undefined && ids !== null && !Array.isArray(ids)) throw new Error('flatten takes a list of markup ids, or nothing for every markup.');
    const wanted = Array.isArray(ids) ? new Set(ids.map(String)) : null;
    return ctx.model.markups.filter((m) => (!wanted || wanted.has(m.id)) && Number.isInteger(m.page));
  }

  // The document as it is shown, as pdf-lib's document of the bytes a save would write now.
  async function shown() {
    ctx.document.requireOpen();
    await ctx.document.loaded;
    const lib = await libs.pdfLib();
    const bytes = await ctx.document.bytes();
    return { lib, bytes, pdf: await lib.PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false }) };
  }

  const fileName = () => {
    if (ctx.documentName) return ctx.documentName;
    const url = String(ctx.document.url || '');
    try { return decodeURIComponent(url.split(/[?#]/)[0].split('/').pop() || ''); } catch { return ''; }
  };

  async function sendExport(bytes) {
    const url = ctx.document.url;
    const response = await ctx.fetch(`${url}${url.includes('?') ? '&' : '?'}export=1`, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
    if (!response.ok) throw new Error((await response.text().catch(() => '')) || `The export could not be written (${response.status}).`);
  }

  return {
    calls: {
      // Draws the markups `ids` names (every markup without it) into their sheets: one undo step. The
      // markups leave the model; Unflatten brings them back. JSON text of { flattened, pages }.
      flatten: (ids) => inTurn(async () => {
        ctx.document.requireEditable();
        await ctx.document.loaded;
        const list = chosen(ids);
        if (!list.length) return JSON.stringify({ flattened: 0, pages: 0 });
        const want = new Set(list.map((m) => m.id));
        const pages = [...new Set(list.map((m) => m.page))];
        let answer = { flattened: 0, pages: 0 };
        const lib = await libs.pdfLib();
        const only = (annot, ref) => want.has(idOf(lib, annot, ref) ?? '');
        await rebuildSheets(ctx, 'Flatten', (pdf) => {
          const { drawn, undrawn, changed } = flattenInPlace(lib, pdf, only, pages, modelAppearance(lib, pdf, list));
          answer = { flattened: drawn, pages: pages.length };
          if (undrawn.length) answer.undrawn = undrawn;
          return changed;
        }, how());
        ctx.restructured('flatten');
        scanned = scan();
        return JSON.stringify(answer);
      }),
      // Brings back every flattened markup of the document: one undo step. JSON text of { restored }.
      unflatten: () => inTurn(async () => {
        ctx.document.requireEditable();
        await ctx.document.loaded;
        if (!(await scanned)) return JSON.stringify({ restored: 0 });
        let restored = 0;
        await rebuildSheets(ctx, 'Unflatten', (pdf, lib) => {
          const done = unflattenInPlace(lib, pdf);
          restored = done.restored;
          return done.changed;
        }, how());
        ctx.restructured('flatten');
        scanned = scan();
        return JSON.stringify({ restored });
      }),
      // Writes the document with its markups drawn into the sheets to the export target; form fields
      // stay fields. What Unflatten would need is left out: the copy's markups are part of its
      // drawing. The copy is written whole, of only what its pages and catalog reach, in the file's
      // version (or the one what it draws needs), its Info and XMP metadata saying the same. A markup
      // that could not be drawn stays an annotation, and `undrawn` names it. JSON text of
      // { bytes, flattened, undrawn? }.
      async exportFlattened() {
        const { lib, pdf, bytes: from } = await shown();
        const { drawn, undrawn, changed } = flattenAnnotations(lib, pdf, {
          markups: 'draw', forms: 'keep', others: 'keep', printing: false, appearance: modelAppearance(lib, pdf, ctx.model.markups),
        });
        for (const page of pdf.getPages()) page.node.delete(lib.PDFName.of(FLAT_KEY));
        agreeMetadata(lib, pdf, 'Quova PDF', new Date(ctx.now()));
        keepReachable(lib, pdf);
        const { bytes } = keepVersion(from, await pdf.save({ useObjectStreams: false, objectsPerTick: 5000 }), neededVersion(lib, pdf, changed));
        await sendExport(bytes);
        return JSON.stringify({ bytes: bytes.length, flattened: drawn, ...(undrawn.length ? { undrawn } : {}) });
      },
      // Writes the markups summary of the document to the export target: a heading page, then each
      // listed markup with the picture of its sheet around it and its details. JSON text of
      // { bytes, markups }.
      async exportSummary() {
        const { lib, pdf } = await shown();
        const labels = pageLabels(lib, pdf, pdf.getPageCount());
        const markups = ctx.model.markups.filter(isListed).map((m) => summaryMarkup(m, labels));
        flattenAnnotations(lib, pdf, { markups: 'draw', forms: 'draw', others: 'drop', printing: false });
        const out = await lib.PDFDocument.create();
        const name = fileName();
        const sheets = pdf.getPageCount();
        const subtitle = `${markups.length} ${markups.length === 1 ? 'markup' : 'markups'} on ${sheets} ${sheets === 1 ? 'sheet' : 'sheets'}`;
        await addSectionPages(lib, out, pdf, { name, subtitle, markups }, { title: 'Markups Summary' });
        out.setTitle(`${name.replace(/\.pdf$/i, '')} markups summary`);
        out.setProducer('Quova PDF');
        const bytes = await out.save({ useObjectStreams: false, objectsPerTick: 5000 });
        await sendExport(bytes);
        return JSON.stringify({ bytes: bytes.length, markups: markups.length });
      },
    },
    messages: [],
  };
}

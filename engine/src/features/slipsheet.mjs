// Slip-sheeting: the sheets of a newer issue are matched to the open document's sheets by the sheet
// numbers printed in their title blocks, and each matched page takes the newer page's drawing while it
// keeps its own annotations (the markups), its place in the document and its object number, so that
// links, bookmarks and the markup model that point at it stay valid.

import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { readSheetNumbers, pairSheets } from '../sheetText/sheetNumbers.mjs';

export { pairSheets };

// The pairs of a slip-sheet map that can be carried out: whole page indices inside both documents,
// each open page at most once (the first pair for it wins).
export function usablePairs(map, pageCount, newerCount) {
  const seen = new Set();
  const out = [];
  for (const pair of Array.isArray(map) ? map : []) {
    const from = pair?.from;
    const to = pair?.to;
    if (!Number.isInteger(from) || !Number.isInteger(to)) continue;
    if (from < 0 || from >= newerCount || to < 0 || to >= pageCount || seen.has(to)) continue;
    seen.add(to);
    out.push({ from, to });
  }
  return out;
}

// What a slip-sheeted page takes from the newer page: its drawing and its boxes. Everything else of
// the old page stays, its annotations first of all.
const TAKEN = ['Contents', 'Resources', 'MediaBox', 'CropBox', 'BleedBox', 'TrimBox', 'ArtBox', 'Rotate', 'UserUnit', 'Group', 'VP'];
const INHERITED = new Set(['Resources', 'MediaBox', 'CropBox', 'Rotate']);

// Drops the objects that nothing reachable from the trailer refers to any more (the old pages'
// drawings), so a file does not grow with every slip-sheet.
export function dropUnreachable(lib, doc) {
  const { PDFRef, PDFDict, PDFArray, PDFStream } = lib;
  const context = doc.context;
  const reached = new Set();
  const stack = [];
  const info = context.trailerInfo;
  for (const root of [info.Root, info.Info, info.Encrypt, info.ID]) if (root) stack.push(root);
  while (stack.length) {
    let object = stack.pop();
    if (object instanceof PDFRef) {
      if (reached.has(object)) continue;
      reached.add(object);
      object = context.lookup(object);
      if (!object) continue;
    }
    if (object instanceof PDFStream) object = object.dict;
    if (object instanceof PDFDict) {
      for (const [, value] of object.entries()) stack.push(value);
    } else if (object instanceof PDFArray) {
      for (const value of object.asArray()) stack.push(value);
    }
  }
  for (const [ref] of context.enumerateIndirectObjects()) {
    if (!reached.has(ref)) context.delete(ref);
  }
}

// Replaces pages of the document `currentBytes` with pages of `newerBytes` as `map` pairs them.
// Answer: { bytes, replaced }; bytes is null when nothing was replaced.
export async function slipPages(lib, currentBytes, newerBytes, map) {
  const { PDFDocument, PDFName, PDFNumber, PDFObjectCopier } = lib;
  const doc = await PDFDocument.load(currentBytes, { updateMetadata: false });
  const newer = await PDFDocument.load(newerBytes, { updateMetadata: false });
  const pairs = usablePairs(map, doc.getPageCount(), newer.getPageCount());
  if (!pairs.length) return { bytes: null, replaced: 0 };
  // One copier for all pages: resources the newer pages share are copied once.
  const copier = PDFObjectCopier.for(newer.context, doc.context);
  for (const { from, to } of pairs) {
    const source = newer.getPage(from).node;
    const target = doc.getPage(to).node;
    for (const key of TAKEN) {
      const name = PDFName.of(key);
      const value = INHERITED.has(key) ? source.getInheritableAttribute(name) : source.get(name);
      if (value !== undefined) {
        target.set(name, copier.copy(value));
      } else if (key === 'CropBox') {
        // The old page may inherit a crop box from its parents: the new drawing shows whole.
        target.set(name, copier.copy(source.getInheritableAttribute(PDFName.of('MediaBox'))));
      } else if (key === 'Rotate') {
        target.set(name, PDFNumber.of(0));
      } else {
        target.delete(name);
      }
    }
  }
  dropUnreachable(lib, doc);
  const bytes = await doc.save({ useObjectStreams: false });
  return { bytes, replaced: pairs.length };
}

// The engine calls of slip-sheeting, over what the engine holds of the open document.
// libs: { pdfjs, PDFLib or pdfLib (a promise of it), fetch, pdfjsOptions } (pdfjsOptions: extra options
// of getDocument).
// host: {
//   bytes(): Promise of the open document's bytes as last read or saved (null when none is open);
//   adopt(bytes): Promise; the slip-sheeted bytes become the open document, shown and saved from then
//     on, and the document counts as changed;
//   post(message) }.
export function slipSheetCalls(host, { pdfjs, PDFLib, pdfLib = async () => PDFLib, fetch, pdfjsOptions = {} }) {
  let labels = null;  // { bytes, numbers } of the open document
  let source = null;  // { url, bytes } of the last matched newer file

  const readNumbers = async (bytes) => {
    const pdf = await pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0, ...pdfjsOptions }).promise;
    try {
      return await readSheetNumbers(pdf);
    } finally {
      pdf.destroy();
    }
  };
  const openBytes = async () => {
    const bytes = await host.bytes();
    if (!bytes) throw new Error('No document is open.');
    return bytes;
  };
  const numbersOf = async (bytes) => {
    if (!labels || labels.bytes !== bytes) labels = { bytes, numbers: await readNumbers(bytes) };
    return labels.numbers;
  };

  return {
    // Reads the sheet numbers of the open document; answers how many sheets have one.
    async detectSheetLabels() {
      return (await numbersOf(await openBytes())).filter(Boolean).length;
    },
    // Reads the newer file at `url` and pairs its pages with the open document's: JSON text.
    async matchSheets(url) {
      const bytes = await openBytes();
      if (typeof url !== 'string' || !url) throw new Error('matchSheets needs the URL of the newer file.');
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) throw new Error(`The newer file could not be read (status ${response.status}).`);
      const newer = new Uint8Array(await response.arrayBuffer());
      const numbers = await readNumbers(newer);
      source = { url, bytes: newer };
      return JSON.stringify(pairSheets(await numbersOf(bytes), numbers));
    },
    // Replaces the open document's pages with the last matched newer file's pages; answers how many.
    async slipSheet(map) {
      const bytes = await openBytes();
      if (!source) throw new Error('No newer file was matched.');
      const out = await slipPages(await pdfLib(), bytes, source.bytes, map);
      if (!out.replaced) return 0;
      await host.adopt(out.bytes);
      labels = null;
      host.post({ type: 'slipSheet', replaced: out.replaced });
      return out.replaced;
    },
  };
}

// A host over the core's open document: the file behind its document URL. Adopting opens the
// slip-sheeted bytes in the file's place as a changed document, so its markups come back from them;
// nothing is written until the document is saved, and closing it without saving leaves the file as it
// was. A document with unsaved changes is refused: they would be lost.
// document: { url, loaded, dirty, open(url, options) }.
export function reopeningHost(document, { fetch, post }) {
  return {
    async bytes() {
      const url = document.url;
      if (!url) return null;
      await document.loaded;
      if (document.dirty) throw new Error('Save the document before slip-sheeting it.');
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) throw new Error(`The document could not be read (status ${response.status}).`);
      return new Uint8Array(await response.arrayBuffer());
    },
    async adopt(bytes) {
      await document.open(document.url, { recovered: true, bytes });
      // Its markups are read and it counts as changed before the shell hears of the slip-sheet.
      await document.loaded;
    },
    post,
  };
}

export function install(ctx) {
  const host = reopeningHost(ctx.document, { fetch: ctx.fetch, post: ctx.post });
  const calls = slipSheetCalls(host, { pdfjs: libs.pdfjs, pdfLib: libs.pdfLib, fetch: ctx.fetch, pdfjsOptions: pdfjsDataOptions() });
  return { calls: { matchSheets: calls.matchSheets, slipSheet: calls.slipSheet }, messages: ['slipSheet'] };
}

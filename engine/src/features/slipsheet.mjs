// Slip-sheeting: the sheets of a newer issue are matched to the open document's sheets by the sheet
// numbers printed in their title blocks, and each matched page takes the newer page's drawing while it
// keeps its own annotations (the markups), its place in the document and its object number, so that
// links, bookmarks and the markup model that point at it stay valid.

// A sheet number as title blocks print it: A-101, A101, A1.01, S-201B, FP-3.
const SHEET_NUMBER = /^[A-Z]{1,3}[-.]?\d{1,4}(?:[.-]\d{1,3})?[A-Z]?$/;

export function looksLikeSheetNumber(text) {
  return SHEET_NUMBER.test(String(text ?? '').trim());
}

// Where a point of the page lies as the sheet is shown: u to the right, v downwards, both 0..1.
function shownPosition(x, y, view, rotate) {
  const [x1, y1, x2, y2] = view;
  const px = (x - x1) / (x2 - x1 || 1);
  const py = (y - y1) / (y2 - y1 || 1);
  switch (((Number(rotate) % 360) + 360) % 360) {
    case 90: return { u: py, v: px };
    case 180: return { u: 1 - px, v: py };
    case 270: return { u: 1 - py, v: 1 - px };
    default: return { u: px, v: 1 - py };
  }
}

// The sheet number of one page from its pdf.js text items ({ str, transform, height }): the sheet
// number in the largest type of the title-block corner (the right half of the bottom half of the
// sheet as shown). A text item may hold more words than the number ("SHEET A-101"). Null when none.
export function sheetNumberOf(items, view, rotate = 0) {
  let best = null;
  for (const item of items || []) {
    const t = item.transform || [1, 0, 0, 1, 0, 0];
    const { u, v } = shownPosition(t[4], t[5], view, rotate);
    if (u < 0.5 || v < 0.5) continue;
    const size = Number(item.height) || Math.hypot(t[2], t[3]);
    for (const word of String(item.str ?? '').split(/\s+/)) {
      if (!looksLikeSheetNumber(word)) continue;
      if (!best || size > best.size) best = { text: word, size };
    }
  }
  return best ? best.text : null;
}

// The sheet number of every page of a pdf.js document, in page order (null where none was found).
export async function readSheetNumbers(pdf) {
  const numbers = [];
  for (let i = 1; i <= pdf.numPages; i++) {
    const page = await pdf.getPage(i);
    const content = await page.getTextContent();
    numbers.push(sheetNumberOf(content.items, page.view, page.rotate));
  }
  return numbers;
}

const keyOf = (number) => (typeof number === 'string' ? number.replace(/\s+/g, '').toUpperCase() : '');

// Pairs the pages of a newer issue with the open document's pages by sheet number. Each newer page
// is used at most once, for the first open page that carries its number.
// Answer: { matches: [{ from, to, label }], source: [{ page, label }] }: `from` is the newer file's
// page index, `to` the open document's, `label` the sheet number; `source` lists every page of the
// newer file with its sheet number (null when none).
export function pairSheets(current, newer) {
  const byNumber = new Map();
  newer.forEach((number, page) => {
    const key = keyOf(number);
    if (key && !byNumber.has(key)) byNumber.set(key, page);
  });
  const matches = [];
  current.forEach((number, to) => {
    const key = keyOf(number);
    if (!key || !byNumber.has(key)) return;
    matches.push({ from: byNumber.get(key), to, label: number });
    byNumber.delete(key);
  });
  return { matches, source: newer.map((label, page) => ({ page, label: label ?? null })) };
}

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
// libs: { pdfjs, PDFLib, fetch, pdfjsOptions } (pdfjsOptions: extra options of getDocument).
// host: {
//   bytes(): Promise of the open document's bytes as last read or saved (null when none is open);
//   adopt(bytes): Promise; the slip-sheeted bytes become the open document, shown and saved from then
//     on, and the document counts as changed;
//   post(message) }.
export function slipSheetCalls(host, { pdfjs, PDFLib, fetch, pdfjsOptions = {} }) {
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
      const out = await slipPages(PDFLib, bytes, source.bytes, map);
      if (!out.replaced) return 0;
      await host.adopt(out.bytes);
      labels = null;
      host.post({ type: 'slipSheet', replaced: out.replaced });
      return out.replaced;
    },
  };
}

// A host over the engine's public face (createEngine's answer): the open document is the file behind
// the URL the engine last opened. Adopting writes the slip-sheeted file through the document URL (the
// safe replace keeps the old file as its backup) and opens it again as a changed document, so its
// markups come back from the file. A document with unsaved changes is refused: they would be lost.
export function reopeningHost(engine, { fetch, post }) {
  const api = engine.api;
  const open = api.open;
  let url = null;
  api.open = function opened(u, options) {
    url = typeof u === 'string' && u ? u : null;
    return open.call(this, u, options);
  };
  return {
    async bytes() {
      if (!url) return null;
      await engine.loaded;
      if (engine.dirty) throw new Error('Save the document before slip-sheeting it.');
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) throw new Error(`The document could not be read (status ${response.status}).`);
      return new Uint8Array(await response.arrayBuffer());
    },
    async adopt(bytes) {
      const target = url;
      const response = await fetch(`${target}?batch=1&mode=slip`, {
        method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store',
      });
      if (response.status < 200 || response.status >= 300) {
        let text = '';
        try { text = (await response.text()).trim(); } catch { text = ''; }
        throw new Error(text || `The slip-sheeted file could not be written (status ${response.status}).`);
      }
      await open.call(api, target, { recovered: true });
    },
    post,
  };
}

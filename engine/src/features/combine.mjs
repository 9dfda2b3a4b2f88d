// Files joined into one, and files reduced in size, without opening them as the window's document.
// combine.run reads each source through its address, copies its sheets (pdf-lib), keeps or draws in its
// markups (flatten.mjs), keeps its sheet names or names them after the file, carries its layers and form fields
// (a name that another file used already is renamed, never merged), puts one bookmark per file with its
// sheets under it, and sends the result to the "to" address, which goes through the shell's safe
// replace. Progress goes out as "docToolsProgress" ("done" of "total" files); combine.cancel() stops a
// run before its next file. reduceFile applies the optimiser to a file that is not open.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { flattenAnnotations } from '../pdf/flatten.mjs';
import { optimizeDocument } from '../pdf/optimizePdf.mjs';
import { pageLabels } from './batch.mjs';
import { writeBookmarks } from './pageTools.mjs';

// Annotations that are not markups a user drew: they are not counted as markups.
const COMBINE_NOT_MARKUPS = new Set(['Widget', 'Link', 'Popup']);

// The file name without its extension, for bookmarks and sheet names made from it.
export function combineStem(name) {
  const text = String(name ?? '');
  const dot = text.lastIndexOf('.');
  return dot > 0 ? text.slice(0, dot) : text;
}

// The sheet names of a file's `count` sheets: its own labels ("own"), a sheet without one by its
// number, or names made from the file's name ("files"): "Stem" for one sheet, "Stem 1", "Stem 2" …
export function combineLabels(mode, stem, own, count) {
  if (mode === 'files') return Array.from({ length: count }, (x, i) => (count === 1 ? stem : `${stem} ${i + 1}`));
  return Array.from({ length: count }, (x, i) => own[i] || `${i + 1}`);
}

// A name not yet in `taken`: the name itself, else "name 2", "name 3" …; the answer is added to `taken`.
export function combineFieldName(name, taken) {
  let chosen = name;
  for (let k = 2; taken.has(chosen); k++) chosen = `${name} ${k}`;
  taken.add(chosen);
  return chosen;
}

function combineMarkupCount(lib, doc) {
  let n = 0;
  for (const page of doc.getPages()) {
    const annots = doc.context.lookup(page.node.get(lib.PDFName.of('Annots')));
    if (!(annots instanceof lib.PDFArray)) continue;
    for (let i = 0; i < annots.size(); i++) {
      const a = doc.context.lookup(annots.get(i));
      const subtype = a instanceof lib.PDFDict ? a.lookup(lib.PDFName.of('Subtype')) : null;
      if (subtype instanceof lib.PDFName && !COMBINE_NOT_MARKUPS.has(subtype.decodeText())) n++;
    }
  }
  return n;
}

// The top fields of the widgets on the copied pages of `out`, each once, in page order.
function combineTopFields(lib, out, pages) {
  const { PDFArray, PDFDict, PDFName, PDFRef } = lib;
  const ctx = out.context;
  const found = [];
  const seen = new Set();
  for (const page of pages) {
    const annots = ctx.lookup(page.node.get(PDFName.of('Annots')));
    if (!(annots instanceof PDFArray)) continue;
    for (let i = 0; i < annots.size(); i++) {
      let ref = annots.get(i);
      let dict = ctx.lookup(ref);
      if (!(dict instanceof PDFDict) || dict.lookup(PDFName.of('Subtype')) !== PDFName.of('Widget')) continue;
      for (let depth = 0; depth < 32; depth++) {
        const parent = dict.get(PDFName.of('Parent'));
        if (!(parent instanceof PDFRef)) break;
        const up = ctx.lookup(parent);
        if (!(up instanceof PDFDict)) break;
        ref = parent;
        dict = up;
      }
      if (!(ref instanceof PDFRef) || seen.has(ref.toString())) continue;
      seen.add(ref.toString());
      found.push({ ref, dict });
    }
  }
  return found;
}

// The file's sheets copied into `out` with one copier, which the file's layer list then goes through too,
// so the copied sheets and the copied list name the same layer objects.
async function combineCopyPages(lib, out, doc) {
  await doc.flush();
  const copier = lib.PDFObjectCopier.for(doc.context, out.context);
  const pages = doc.getPages().map((page) => {
    const node = copier.copy(page.node);
    return lib.PDFPage.of(node, out.context.register(node), out);
  });
  return { pages, copier };
}

// The layers of every file, in one list: each file's layers, their state when opened, their order in
// the layer panel (under the file's name when there are several files with layers), the locked ones
// and the groups of which one shows at a time.
function combineLayers(lib, out, parts) {
  const { PDFArray, PDFDict, PDFName, PDFHexString } = lib;
  const ctx = out.context;
  const ocgs = [];
  const on = [];
  const off = [];
  const order = [];
  const locked = [];
  const groups = [];
  const items = (array) => (array instanceof PDFArray ? array.asArray() : []);
  for (const { props, stem } of parts) {
    const list = items(props.lookup(PDFName.of('OCGs')));
    if (!list.length) continue;
    ocgs.push(...list);
    const d = props.lookup(PDFName.of('D'));
    const config = d instanceof PDFDict ? d : null;
    const base = config?.lookup(PDFName.of('BaseState'));
    const offByDefault = base instanceof lib.PDFName && base.decodeText() === 'OFF';
    const onList = items(config?.lookup(PDFName.of('ON')));
    const offList = items(config?.lookup(PDFName.of('OFF')));
    const key = (o) => o.toString();
    const onKeys = new Set(onList.map(key));
    const offKeys = new Set(offList.map(key));
    // States are written out for every layer, so one file's base state does not reach another's layers.
    for (const layer of list) {
      if (offKeys.has(key(layer)) || (offByDefault && !onKeys.has(key(layer)))) off.push(layer);
      else on.push(layer);
    }
    const own = items(config?.lookup(PDFName.of('Order')));
    const shown = own.length ? own : list;
    if (parts.length > 1) order.push(PDFHexString.fromText(stem), ctx.obj(shown));
    else order.push(...shown);
    locked.push(...items(config?.lookup(PDFName.of('Locked'))));
    groups.push(...items(config?.lookup(PDFName.of('RBGroups'))));
  }
  if (!ocgs.length) return;
  const config = { Name: PDFHexString.fromText('Layers'), BaseState: PDFName.of('ON'), OFF: ctx.obj(off), Order: ctx.obj(order) };
  if (locked.length) config.Locked = ctx.obj(locked);
  if (groups.length) config.RBGroups = ctx.obj(groups);
  out.catalog.set(PDFName.of('OCProperties'), ctx.obj({ OCGs: ctx.obj(ocgs), D: ctx.obj(config) }));
}

async function combineRead(fetchFn, url, name) {
  let response;
  try {
    response = await fetchFn(url, { cache: 'no-store' });
  } catch {
    throw new Error(`“${name}” could not be read.`);
  }
  if (!(response.status >= 200 && response.status < 300)) throw new Error(`“${name}” could not be read.`);
  return new Uint8Array(await response.arrayBuffer());
}

async function combinePut(fetchFn, url, bytes, what) {
  const response = await fetchFn(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
  if (response.status >= 200 && response.status < 300) return;
  let text = '';
  try { text = (await response.text()).trim(); } catch { text = ''; }
  throw new Error(text || `${what} could not be written (status ${response.status}).`);
}

// Joins `sources` ([{ url, name }]) as `options` say ({ to, bookmarks, markups, labels }); answers
// { cancelled, pages, bytes, bookmarks, files }. `stopped()` is asked before each file.
export async function combineFiles(lib, sources, options, { fetch: fetchFn, progress = () => {}, stopped = () => false }) {
  if (!Array.isArray(sources) || !sources.length) throw new Error('There are no files to combine.');
  const o = isObject(options) ? options : {};
  if (typeof o.to !== 'string' || !o.to) throw new Error('combine.run needs the address of the file to write.');
  const { PDFName, PDFHexString, PDFString } = lib;
  const out = await lib.PDFDocument.create();
  const labels = [];
  const bookmarks = [];
  const taken = new Set();
  const fields = [];
  const layers = [];
  for (const [i, source] of sources.entries()) {
    if (stopped()) return { cancelled: true, pages: out.getPageCount(), bytes: 0, bookmarks: 0, files: i };
    const name = typeof source?.name === 'string' && source.name ? source.name : `File ${i + 1}`;
    progress({ done: i, total: sources.length, label: `Adding “${name}”`, file: name });
    if (typeof source?.url !== 'string') throw new Error(`“${name}” has no address.`);
    let doc;
    try {
      doc = await lib.PDFDocument.load(await combineRead(fetchFn, source.url, name), { updateMetadata: false, ignoreEncryption: false });
    } catch (error) {
      throw new Error(/could not be read/.test(error?.message) ? error.message : `“${name}” is not a PDF that can be read.`);
    }
    const count = doc.getPageCount();
    if (o.markups === 'flatten') flattenAnnotations(lib, doc, { markups: 'draw', forms: 'keep', others: 'keep', printing: false });
    const first = out.getPageCount();
    const { pages: copied, copier } = await combineCopyPages(lib, out, doc);
    for (const page of copied) out.addPage(page);
    const stem = combineStem(name);
    const props = doc.catalog.lookup(PDFName.of('OCProperties'));
    if (props instanceof lib.PDFDict) layers.push({ props: copier.copy(props), stem });
    const names = combineLabels(o.labels, stem, pageLabels(lib, doc, count), count);
    labels.push(...names);
    if (count) {
      bookmarks.push({ title: stem, depth: 0, page: first });
      names.forEach((title, k) => bookmarks.push({ title, depth: 1, page: first + k }));
    }
    for (const field of combineTopFields(lib, out, copied)) {
      const t = field.dict.lookup(PDFName.of('T'));
      const own = t instanceof PDFString || t instanceof PDFHexString ? t.decodeText() : '';
      if (own) {
        const chosen = combineFieldName(own, taken);
        if (chosen !== own) field.dict.set(PDFName.of('T'), PDFHexString.fromText(chosen));
      }
      fields.push(field.ref);
    }
  }
  if (stopped()) return { cancelled: true, pages: out.getPageCount(), bytes: 0, bookmarks: 0, files: sources.length };
  const ctx = out.context;
  const nums = [];
  labels.forEach((l, k) => nums.push(k, ctx.obj({ P: PDFHexString.fromText(l) })));
  if (nums.length) out.catalog.set(PDFName.of('PageLabels'), ctx.obj({ Nums: ctx.obj(nums) }));
  combineLayers(lib, out, layers);
  if (fields.length) out.catalog.set(PDFName.of('AcroForm'), ctx.obj({ Fields: ctx.obj(fields), NeedAppearances: false }));
  const marks = o.bookmarks === false ? [] : bookmarks;
  writeBookmarks(lib, out, marks);
  const bytes = await out.save({ useObjectStreams: true });
  await combinePut(fetchFn, o.to, bytes, 'The combined file');
  progress({ done: sources.length, total: sources.length });
  return { cancelled: false, pages: out.getPageCount(), bytes: bytes.length, bookmarks: marks.filter((b) => b.depth === 0).length, files: sources.length };
}

export function install(ctx) {
  let stop = false;
  let running = false;

  async function reduceFile(src, out, options) {
    if (typeof src !== 'string' || typeof out !== 'string') throw new Error('reduceFile needs the addresses of the file and of its output.');
    const o = isObject(options) ? options : {};
    const lib = await libs.pdfLib();
    const before = await combineRead(ctx.fetch, src, 'The file');
    let doc;
    try {
      doc = await lib.PDFDocument.load(before, { updateMetadata: false });
    } catch {
      return JSON.stringify({ refused: 'not a PDF that can be read', markups: 0 });
    }
    const markups = combineMarkupCount(lib, doc);
    if (o.flatten === true) flattenAnnotations(lib, doc, { markups: 'draw', forms: 'keep', others: 'keep', printing: false });
    const report = await optimizeDocument(lib, doc, {
      pictureDpi: o.pictureDpi, pictureQuality: o.pictureQuality, dedupe: o.dedupe === true, unused: o.unused === true,
      thumbnails: o.thumbnails === true, embedded: o.embedded === true, privateData: o.privateData === true,
    }, { progress: (step, steps, label) => ctx.api.docTools.progress({ step, steps, label }) });
    const bytes = await doc.save({ useObjectStreams: true });
    await combinePut(ctx.fetch, out, bytes, 'The reduced file');
    return JSON.stringify({ ok: true, before: before.length, after: bytes.length, markups, markupsAfter: combineMarkupCount(lib, doc), report });
  }

  return {
    calls: {
      // JSON text of { cancelled, pages, bytes, bookmarks, files }.
      async 'combine.run'(sources, options) {
        if (running) throw new Error('Files are being combined already.');
        running = true;
        stop = false;
        try {
          const lib = await libs.pdfLib();
          const result = await combineFiles(lib, sources, options, {
            fetch: ctx.fetch, stopped: () => stop, progress: (m) => ctx.api.docTools.progress(m),
          });
          return JSON.stringify(result);
        } finally {
          running = false;
        }
      },
      'combine.cancel'() { stop = true; },
      // JSON text of { ok, before, after, markups, markupsAfter, report }, or { refused, markups }.
      reduceFile,
    },
    messages: [],
  };
}

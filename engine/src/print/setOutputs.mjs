// What a set's batch run makes beyond its files: the set summary (the batch operation 'summary' gathers
// a section per file while the run goes; finishSummary writes them as one PDF), the transmittal (one
// page of the set's sheets), and the set's print (the operation 'print' composes each file's print copy
// and either sends it on as a print copy of its own or keeps it for finishPrint, which joins them into
// one document with a bookmark per file and, when asked, a cover listing the sheets). A run that is
// begun again drops what the last one gathered. Outputs are sent whole to the address given: an
// output file ("file"), or a print copy ("print").
//
// setOutputsOf({ fetch, pdfLib, pageLabels, isListed }) → { ops: { summary, print }, calls }

import { flattenAnnotations } from '../pdf/flatten.mjs';
import { bbox } from '../geometry/geometry.mjs';
import { composePrint, readPrintOptions } from './printCompose.mjs';
import { addFlatOutline, addListingPage, addSectionPages } from './summaryPages.mjs';

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The address with one more query flag.
function flagged(url, flag) {
  return `${url}${url.includes('?') ? '&' : '?'}${flag}=1`;
}

async function send(fetch, url, bytes, flag) {
  if (typeof url !== 'string' || url === '') throw new Error('The output has no address.');
  const response = await fetch(flagged(url, flag), { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
  if (!response.ok) throw new Error((await response.text().catch(() => '')) || `The output could not be written (${response.status}).`);
}

// The listing page of a transmittal (or of a set print's cover) of `sheets`: the project, the date and
// the drawing index the caller's options give.
function transmittalListing(o, sheets) {
  return {
    heading: 'Transmittal',
    project: typeof o.project === 'string' ? o.project : '',
    date: typeof o.date === 'string' ? o.date : '',
    sheets,
    index: Array.isArray(o.index) ? o.index.filter(isObject) : undefined,
  };
}

// A markup's line of the summary, with the box its picture frames.
export function summaryMarkup(record, labels) {
  const page = Number.isInteger(record.page) ? record.page : 0;
  return {
    page,
    box: bbox(record.geometry),
    sheet: labels[page] || `Sheet ${page + 1}`,
    subject: String(record.subject || ''),
    type: String(record.type || ''),
    author: String(record.author || ''),
    date: typeof record.modified === 'string' ? record.modified.slice(0, 10) : '',
    status: String(record.status || ''),
    comments: String(record.contents || ''),
  };
}

// The sheets a file's print copy takes: the options' "pages" within the file, else every sheet.
export function filePages(options, count) {
  if (!Array.isArray(options.pages)) return Array.from({ length: count }, (_, i) => i);
  return options.pages.filter((p) => Number.isInteger(p) && p >= 0 && p < count);
}

// Options that print the sheets as they are: no scale, tiles, summary, grey or picture.
export function plainPrint(options) {
  const set = (v) => v !== undefined && v !== null && v !== false;
  return !set(options.scale) && !set(options.tile) && options.summary !== true && !set(options.raster)
    && options.grayscale !== true && options.grayscaleDrawing !== true;
}

export function setOutputsOf({ fetch, pdfLib, pageLabels, isListed }) {
  let summary = null;  // { out, sections: [{ name, page }] }
  let print = null;    // { out, files: [{ name, page, sheets }] }

  // The operation 'summary': the file's listed markups, each with a picture of its sheet around it.
  async function summaryOp({ lib, doc, read, file }, args) {
    if (!summary) summary = { out: await lib.PDFDocument.create(), sections: [] };
    const setName = typeof args.setName === 'string' ? args.setName : '';
    const labels = pageLabels(lib, doc, doc.getPageCount());
    const markups = read.markups.filter(isListed).map((m) => summaryMarkup(m, labels));
    // The pictures show the markups as a reader does.
    flattenAnnotations(lib, doc, { markups: 'draw', forms: 'draw', others: 'drop', printing: false });
    const name = typeof file.name === 'string' ? file.name : '';
    const sheets = doc.getPageCount();
    const subtitle = `${markups.length} ${markups.length === 1 ? 'markup' : 'markups'} on ${sheets} ${sheets === 1 ? 'sheet' : 'sheets'}`;
    const page = await addSectionPages(lib, summary.out, doc, { name, subtitle, markups }, { title: setName ? `${setName} set summary` : '' });
    summary.sections.push({ name, page });
    return { result: { markups: markups.length } };
  }

  // The operation 'print': the file's print copy composed with the print options; in each mode
  // ("each" in the file's own arguments) sent on at once as a print copy to the file's "url".
  async function printOp({ lib, doc, bytes, file, args: own }, options) {
    const pages = filePages(options, doc.getPageCount());
    if (!pages.length && options.summary !== true) return { result: { pages: 0 } };
    let composed;
    if (own.each !== true && plainPrint(options)) {
      // The sheets as they are, markups drawn in: taken straight from the file read, without a copy
      // written and read again.
      readPrintOptions({ ...options, pages }, doc.getPageCount());
      flattenAnnotations(lib, doc, { pages, markups: options.markups === false ? 'drop' : 'draw', forms: options.forms === false ? 'drop' : 'draw', others: 'drop', printing: true });
      composed = { doc, pages };
    } else {
      composed = await composePrint(lib, bytes, { ...options, pages }, { title: typeof file.name === 'string' ? file.name : '' });
    }
    if (own.each === true) {
      await send(fetch, own.url, composed.bytes, 'print');
      return { result: { pages: composed.pages } };
    }
    if (!print) print = { out: await lib.PDFDocument.create(), files: [] };
    const at = print.out.getPageCount();
    if (composed.doc) {
      for (const p of await print.out.copyPages(composed.doc, composed.pages)) print.out.addPage(p);
    } else {
      const copy = await lib.PDFDocument.load(composed.bytes, { updateMetadata: false });
      for (const p of await print.out.copyPages(copy, copy.getPageIndices())) print.out.addPage(p);
    }
    const labels = pageLabels(lib, doc, doc.getPageCount());
    print.files.push({
      name: typeof file.name === 'string' ? file.name : '',
      key: typeof file.key === 'string' ? file.key : '',
      page: at,
      sheets: pages.map((p) => ({ file: file.name, page: p, label: labels[p] || '', title: '', rev: '' })),
    });
    return { result: { pages: composed.doc ? composed.pages.length : composed.pages } };
  }

  const calls = {
    // A new summary: the sections gathered before are dropped.
    'batch.beginSummary'() {
      summary = null;
    },
    // Writes the sections gathered as one PDF to `target` (a bookmark per file); answers its bytes.
    async 'batch.finishSummary'(target, options = {}) {
      const lib = await pdfLib();
      const gathered = summary || { out: await lib.PDFDocument.create(), sections: [] };
      summary = null;
      const title = isObject(options) && typeof options.title === 'string' ? options.title : '';
      const out = gathered.out;
      if (!out.getPageCount()) await addListingPage(lib, out, { heading: 'Set Summary', project: title, sheets: [] });
      addFlatOutline(lib, out, gathered.sections.map((s) => ({ title: s.name, page: s.page })));
      out.setTitle(title ? `${title} set summary` : 'Set summary');
      out.setProducer('Quova PDF');
      const bytes = await out.save({ useObjectStreams: false, objectsPerTick: 5000 });
      await send(fetch, target, bytes, 'file');
      return bytes.length;
    },
    // One page to `url`: the project, the date and the set's sheets, against the index when given.
    // Answers its bytes.
    async 'batch.transmittal'(url, options = {}) {
      const o = isObject(options) ? options : {};
      const lib = await pdfLib();
      const out = await lib.PDFDocument.create();
      await addListingPage(lib, out, transmittalListing(o, Array.isArray(o.sheets) ? o.sheets.filter(isObject) : []));
      out.setTitle(`${typeof o.project === 'string' && o.project ? `${o.project} ` : ''}transmittal`);
      out.setProducer('Quova PDF');
      const bytes = await out.save({ useObjectStreams: false });
      await send(fetch, url, bytes, 'file');
      return bytes.length;
    },
    // A new set print: the copies kept before are dropped.
    'batch.beginPrint'() {
      print = null;
    },
    // JSON text of { pages, files, cover }: the copies kept joined, with a bookmark per file and the
    // cover first when `finish.cover` is given, sent to `target` as the PDF ("pdf") or a print copy.
    async 'batch.finishPrint'(target, finish = {}) {
      const f = isObject(finish) ? finish : {};
      const kept = print;
      print = null;
      if (!kept || !kept.out.getPageCount()) return JSON.stringify({ pages: 0, files: 0, cover: 0 });
      const lib = await pdfLib();
      const out = kept.out;
      const cover = isObject(f.cover) ? f.cover : null;
      if (cover) {
        await addListingPage(lib, out, transmittalListing(cover, kept.files.flatMap((k) => k.sheets)), 0);
      }
      const shift = cover ? 1 : 0;
      addFlatOutline(lib, out, kept.files.map((k) => ({ title: k.name, page: k.page + shift })));
      if (typeof f.title === 'string' && f.title) out.setTitle(f.title);
      out.setProducer('Quova PDF');
      const bytes = await out.save({ useObjectStreams: false, objectsPerTick: 5000 });
      await send(fetch, target, bytes, f.mode === 'pdf' ? 'file' : 'print');
      return JSON.stringify({ pages: out.getPageCount(), files: kept.files.length, cover: cover ? 1 : 0, bytes: bytes.length });
    },
  };
  return { ops: { summary: summaryOp, print: printOp }, calls };
}

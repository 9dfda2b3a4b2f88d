// What a set's batch run makes beyond its files: the set summary (the batch operation 'summary' gathers
// a section per file while the run goes; finishSummary writes them as one PDF), the transmittal (one
// page of the set's sheets), and the set's print (the operation 'print' composes each file's print copy
// and either sends it on as a print copy of its own or appends its sheets to the joined output begun
// by beginPrint, which finishPrint ends with a bookmark per file and, when asked, a cover listing the
// sheets). A run that is begun again drops what the last one gathered. Outputs go to the address
// given as an output file ("file") or a print copy ("print"): the summary and the transmittal whole,
// the joined print in pieces as its files come ("piece": "first", "next", then "last", or "drop" for
// one that is not finished; whole when it fits in one piece), so that it never holds the set.
//
// setOutputsOf({ fetch, pdfLib, pageLabels, isListed, pieceBytes }) → { ops: { summary, print }, calls }

import { flattenAnnotations } from '../pdf/flatten.mjs';
import { bbox } from '../geometry/geometry.mjs';
import { composePrint, readPrintOptions } from './printCompose.mjs';
import { addFlatOutline, addListingPage, addSectionPages } from './summaryPages.mjs';
import { streamedPdf } from './streamedPdf.mjs';

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The joined print goes to its target in pieces of about this many bytes (a file's sheets are never
// split): what the engine holds of it at any time.
export const PIECE_BYTES = 1 << 20;

// The address with one more query flag.
function flagged(url, flag) {
  return `${url}${url.includes('?') ? '&' : '?'}${flag}=1`;
}

async function send(fetch, url, bytes, flag, piece) {
  if (typeof url !== 'string' || url === '') throw new Error('The output has no address.');
  const address = piece ? `${flagged(url, flag)}&piece=${piece}` : flagged(url, flag);
  const response = await fetch(address, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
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

export function setOutputsOf({ fetch, pdfLib, pageLabels, isListed, pieceBytes = PIECE_BYTES }) {
  let summary = null;  // { out, sections: [{ name, page }] }
  // The joined print begun: { target, flag, stream, files: [{ name, key, page, sheets }], sent, failed }
  let print = null;

  // The joined print's bytes to its target: gathered until they make a piece of `pieceBytes` (each
  // request costs a round trip through the shell, and a set of small drawings would otherwise send one
  // per file) and sent as pieces; the end goes with the last one, or whole when nothing went before.
  // After a failure nothing more is sent.
  function printSender(p) {
    let held = [];
    let heldBytes = 0;
    const joined = () => {
      if (held.length === 1) return held[0];
      const out = new Uint8Array(heldBytes);
      let at = 0;
      for (const b of held) {
        out.set(b, at);
        at += b.length;
      }
      return out;
    };
    return async (bytes, last) => {
      if (p.failed) throw new Error(p.failed);
      held.push(bytes);
      heldBytes += bytes.length;
      if (!last && heldBytes < pieceBytes) return;
      const piece = last ? (p.sent ? 'last' : null) : (p.sent ? 'next' : 'first');
      const body = joined();
      held = [];
      heldBytes = 0;
      try {
        await send(fetch, p.target, body, p.flag, piece);
        p.sent = true;
      } catch (e) {
        p.failed = e instanceof Error ? e.message : String(e);
        throw e;
      }
    };
  }

  // Tells the target that the pieces sent are not to become a file.
  async function dropPrint(p) {
    if (!p || !p.sent || p.done) return;
    p.done = true;
    await send(fetch, p.target, new Uint8Array([0x0a]), p.flag, 'drop').catch(() => {});
  }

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
    if (!print) throw new Error('The set print was not begun.');
    if (print.failed) throw new Error(print.failed);
    if (!print.stream) print.stream = await streamedPdf(lib, printSender(print));
    const at = print.stream.pageCount();
    if (composed.doc) {
      await print.stream.addPages(composed.doc, composed.pages);
    } else {
      const copy = await lib.PDFDocument.load(composed.bytes, { updateMetadata: false });
      await print.stream.addPages(copy, copy.getPageIndices());
    }
    const labels = pageLabels(lib, doc, doc.getPageCount());
    print.files.push({
      name: typeof file.name === 'string' ? file.name : '',
      key: typeof file.key === 'string' ? file.key : '',
      page: at,
      sheets: pages.map((p) => ({ file: file.name, page: p, label: labels[p] || '', title: '', rev: '' })),
    });
    return { result: { pages: print.stream.pageCount() - at } };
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
    // A new set print joined at `target`, sent as the PDF (`finish.mode` "pdf") or a print copy; what
    // an earlier one sent and did not finish is dropped.
    async 'batch.beginPrint'(target, finish = {}) {
      const f = isObject(finish) ? finish : {};
      const earlier = print;
      print = { target, flag: f.mode === 'pdf' ? 'file' : 'print', stream: null, files: [], sent: false, failed: null, done: false };
      await dropPrint(earlier);
    },
    // Drops the set print begun: the pieces sent do not become a file.
    async 'batch.dropPrint'() {
      const earlier = print;
      print = null;
      await dropPrint(earlier);
    },
    // JSON text of { pages, files, cover, bytes }: the joined print ended, with a bookmark per file and
    // the cover first when `finish.cover` is given. Without pages nothing is written (and what was sent
    // is dropped).
    async 'batch.finishPrint'(finish = {}) {
      const f = isObject(finish) ? finish : {};
      const kept = print;
      print = null;
      if (!kept || !kept.stream || !kept.stream.pageCount() || kept.failed) {
        await dropPrint(kept);
        if (kept?.failed) throw new Error(kept.failed);
        return JSON.stringify({ pages: 0, files: 0, cover: 0 });
      }
      const lib = await pdfLib();
      const cover = isObject(f.cover) ? f.cover : null;
      const ended = await kept.stream.finish({
        front: async (out) => {
          if (cover) await addListingPage(lib, out, transmittalListing(cover, kept.files.flatMap((k) => k.sheets)), 0);
        },
        after: (out, refs) => {
          const shift = cover ? 1 : 0;
          addFlatOutline(lib, out, kept.files.map((k) => ({ title: k.name, page: k.page + shift })), refs);
          if (typeof f.title === 'string' && f.title) out.setTitle(f.title);
          out.setProducer('Quova PDF');
        },
      }).catch(async (e) => {
        await dropPrint(kept);
        throw e;
      });
      kept.done = true;
      return JSON.stringify({ pages: ended.pages, files: kept.files.length, cover: cover ? 1 : 0, bytes: ended.bytes });
    },
  };
  return { ops: { summary: summaryOp, print: printOp }, calls };
}

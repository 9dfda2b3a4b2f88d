// A document for an update that touches a few objects of a large file (a signature: its dictionary,
// its widget, the sheet that shows it, the form and the catalog): pdf-lib's document of the file with
// nothing read up front. Its objects are read when they are first looked up, each from where the
// file's cross-reference sections say it is: tables and streams, hybrid files, objects in object
// streams, and the /Prev chain of earlier updates, where the newest section's entry for an object
// wins. The parse of the whole file (and its copy in memory) is spared; incremental.mjs writes the
// update as it does for a document read whole.
//
// Where the file is something this reader does not follow (encrypted, bytes before its header, a
// section or an object not where the file says, an entry it can't decode), it throws NotLazy, always
// before any byte of an update is written: the caller then reads the file whole instead.

import { FileBytes, readTail, NotAppendable } from './incremental.mjs';

export class NotLazy extends Error {
  constructor(message) {
    super(message);
    this.name = 'NotLazy';
  }
}

// A file read in pieces, for a document whose bytes the page does not hold: each object is parsed
// only once every byte up to the next offset the file's sections name is here, so that nothing is read
// short. A look at bytes not read yet throws NeedBytes with the range to read; the caller reads it
// (`add`) and starts again.
export class NeedBytes extends Error {
  constructor(begin, end) {
    super(`Bytes ${begin} to ${end} of the file are needed.`);
    this.name = 'NeedBytes';
    this.begin = begin;
    this.end = end;
  }
}

// The most that one object or section of a file read in pieces may take; a larger one is read whole.
export const PIECE_MAX = 8 << 20;

export class PiecedFile {
  constructor(length) {
    this.length = length;
    this.pieces = [];  // { start, bytes }, apart and in order
  }

  // Adds bytes read at `start`, joined with the pieces they touch.
  add(start, bytes) {
    let from = start;
    let to = start + bytes.length;
    const touching = this.pieces.filter((p) => p.start <= to && p.start + p.bytes.length >= from);
    for (const p of touching) { from = Math.min(from, p.start); to = Math.max(to, p.start + p.bytes.length); }
    const joined = new Uint8Array(to - from);
    for (const p of touching) joined.set(p.bytes, p.start - from);
    joined.set(bytes, start - from);
    this.pieces = this.pieces.filter((p) => !touching.includes(p));
    this.pieces.push({ start: from, bytes: joined });
    this.pieces.sort((a, b) => a.start - b.start);
  }

  has(begin, end) {
    return this.pieces.some((p) => p.start <= begin && end <= p.start + p.bytes.length);
  }

  // The piece that holds bytes `offset` to `end` (by default up to a kilobyte on), as FileBytes answers.
  partAt(offset, end = Math.min(this.length, offset + 1024)) {
    if (!Number.isInteger(offset) || offset < 0 || offset >= this.length) return null;
    const last = Math.min(this.length, end);
    const piece = this.pieces.find((p) => p.start <= offset && last <= p.start + p.bytes.length);
    if (!piece) throw new NeedBytes(offset, last);
    return piece;
  }

  // What incremental.mjs reads of a file: its first part (the header) and its last (where startxref is).
  get parts() {
    return [this.partAt(0, Math.min(this.length, 1024)).bytes];
  }

  get last() {
    const piece = this.partAt(Math.max(0, this.length - 1024), this.length);
    return piece.bytes.subarray(0, this.length - piece.start);
  }
}

const WHITESPACE = new Set([0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20]);
const DELIMITERS = new Set([0x28, 0x29, 0x3C, 0x3E, 0x5B, 0x5D, 0x7B, 0x7D, 0x2F, 0x25]);

// Reads whitespace-separated tokens (numbers and words) of the plain text of a cross-reference table.
class Tokens {
  constructor(bytes, at) {
    this.bytes = bytes;
    this.at = at;
  }

  next() {
    const b = this.bytes;
    let i = this.at;
    while (i < b.length && WHITESPACE.has(b[i])) i++;
    const start = i;
    while (i < b.length && !WHITESPACE.has(b[i]) && !DELIMITERS.has(b[i])) i++;
    this.at = i;
    let text = '';
    for (let k = start; k < i; k++) text += String.fromCharCode(b[k]);
    return text;
  }
}

const asInteger = (text) => (/^\d+$/.test(text) ? Number(text) : null);

// The PNG predictors (10 to 15) of a cross-reference stream's rows: each row starts with its filter.
function unpredict(data, columns) {
  const row = columns + 1;
  if (data.length % row) throw new NotLazy('A cross-reference stream\'s rows are not whole.');
  const rows = data.length / row;
  const out = new Uint8Array(rows * columns);
  for (let r = 0; r < rows; r++) {
    const kind = data[r * row];
    const src = data.subarray(r * row + 1, (r + 1) * row);
    const at = r * columns;
    for (let c = 0; c < columns; c++) {
      const left = c > 0 ? out[at + c - 1] : 0;
      const up = r > 0 ? out[at - columns + c] : 0;
      const upLeft = r > 0 && c > 0 ? out[at - columns + c - 1] : 0;
      let v;
      switch (kind) {
        case 0: v = src[c]; break;
        case 1: v = src[c] + left; break;
        case 2: v = src[c] + up; break;
        case 3: v = src[c] + ((left + up) >> 1); break;
        case 4: {
          const p = left + up - upLeft;
          const pa = Math.abs(p - left);
          const pb = Math.abs(p - up);
          const pc = Math.abs(p - upLeft);
          v = src[c] + (pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft);
          break;
        }
        default: throw new NotLazy('A cross-reference stream has a row filter this reader does not know.');
      }
      out[at + c] = v & 0xFF;
    }
  }
  return out;
}

// Reads a file's objects by the offsets its cross-reference sections give.
class FileObjects {
  constructor(lib, file) {
    this.lib = lib;
    this.file = file;
    this.entries = new Map();  // object number -> { offset, gen } | { inStream, index } | { free: true }
    this.streams = new Map();  // object stream number -> { bytes, offsets: Map(number -> offset) }
    this.sections = new Set();  // the offsets of the sections read
    this.context = null;
  }

  // The bytes of the part of the file at `offset`, and `offset` within it. A file read in pieces has
  // every byte from there to the next offset its sections name.
  at(offset) {
    if (!Number.isInteger(offset) || offset < 0 || offset >= this.file.length) throw new NotLazy('An offset of the file lies past its end.');
    let part;
    if (this.file instanceof PiecedFile) {
      const end = this.extentEnd(offset);
      if (end - offset > PIECE_MAX) throw new NotLazy('An object of the file is too far from the next one to be read in pieces.');
      part = this.file.partAt(offset, end);
    } else {
      part = this.file.partAt(offset);
    }
    return { bytes: part.bytes, at: offset - part.start };
  }

  // The first offset after `offset` that a section names (an object or a section), or the file's end.
  extentEnd(offset) {
    let end = this.file.length;
    for (const o of this.sections) if (o > offset && o < end) end = o;
    for (const entry of this.entries.values()) if (entry.offset > offset && entry.offset < end) end = entry.offset;
    return end;
  }

  // An indirect object's header ("n g obj") at `offset`: the offset just after it.
  header(offset, number, gen) {
    const { bytes, at } = this.at(offset);
    const t = new Tokens(bytes, at);
    const n = asInteger(t.next());
    const g = asInteger(t.next());
    const word = t.next();
    if (n !== number || (gen !== null && g !== gen) || word !== 'obj') {
      throw new NotLazy(`Object ${number} is not where the file's cross-reference section says.`);
    }
    return { bytes, after: t.at };
  }

  parseAt(bytes, at, context) {
    try {
      return this.lib.PDFObjectParser.forBytes(bytes.subarray(at), context).parseObject();
    } catch (e) {
      throw new NotLazy(`An object of the file could not be read: ${e && e.message ? e.message : e}`);
    }
  }

  // An entry is set only when no newer section gave one for that object.
  put(number, entry) {
    if (!this.entries.has(number)) this.entries.set(number, entry);
  }

  // Every section along the /Prev chain from `startxref`, newest first.
  readChain(startxref) {
    const seen = new Set();
    for (let offset = startxref; offset !== null;) {
      if (seen.has(offset) || seen.size > 10000) throw new NotLazy('The file\'s cross-reference sections go round in a loop.');
      seen.add(offset);
      this.sections.add(offset);
      const trailer = this.readSection(offset);
      offset = this.integer(trailer, 'Prev');
    }
  }

  integer(dict, key) {
    const v = dict.get(this.lib.PDFName.of(key));
    if (v === undefined) return null;
    if (!(v instanceof this.lib.PDFNumber) || !Number.isInteger(v.asNumber()) || v.asNumber() < 0) {
      throw new NotLazy(`The file's /${key} is not a whole number.`);
    }
    return v.asNumber();
  }

  // One section: a table (with the stream of a hybrid file's /XRefStm after it) or a stream. Answers
  // its trailer dictionary.
  readSection(offset) {
    const { bytes, at } = this.at(offset);
    const t = new Tokens(bytes, at);
    if (t.next() === 'xref') {
      // In-use entries of the table stand; a hybrid file's stream gives the rest of this section.
      const given = new Map();
      for (;;) {
        const mark = t.at;
        const word = t.next();
        if (word === 'trailer') break;
        const first = asInteger(word);
        const count = asInteger(t.next());
        if (first === null || count === null || t.at === mark) throw new NotLazy('The file\'s cross-reference table could not be read.');
        for (let i = 0; i < count; i++) {
          const a = asInteger(t.next());
          const g = asInteger(t.next());
          const kind = t.next();
          if (a === null || g === null || (kind !== 'n' && kind !== 'f')) throw new NotLazy('The file\'s cross-reference table could not be read.');
          const n = first + i;
          if (!given.has(n)) given.set(n, kind === 'n' ? { offset: a, gen: g } : { free: true });
        }
      }
      const trailer = this.parseAt(bytes, t.at, this.lib.PDFContext.create());
      if (!(trailer instanceof this.lib.PDFDict)) throw new NotLazy('The file\'s trailer could not be read.');
      for (const [n, entry] of given) if (!entry.free) this.put(n, entry);
      const hybrid = this.integer(trailer, 'XRefStm');
      if (hybrid !== null) {
        this.sections.add(hybrid);
        this.readStream(hybrid);
      }
      for (const [n, entry] of given) if (entry.free) this.put(n, entry);
      return trailer;
    }
    return this.readStream(offset);
  }

  // A cross-reference stream at `offset`: its entries, and its dictionary.
  readStream(offset) {
    const lib = this.lib;
    const { bytes, at } = this.at(offset);
    const t = new Tokens(bytes, at);
    const number = asInteger(t.next());
    const gen = asInteger(t.next());
    if (number === null || gen === null || t.next() !== 'obj') throw new NotLazy('The file\'s cross-reference section isn\'t where the file says.');
    const stream = this.parseAt(bytes, t.at, this.lib.PDFContext.create());
    if (!(stream instanceof lib.PDFRawStream) || stream.dict.get(lib.PDFName.of('Type')) !== lib.PDFName.of('XRef')) {
      throw new NotLazy('The file\'s cross-reference section isn\'t where the file says.');
    }
    const dict = stream.dict;
    const w = dict.lookup(lib.PDFName.of('W'));
    const widths = w instanceof lib.PDFArray ? w.asArray().map((v) => (v instanceof lib.PDFNumber ? v.asNumber() : -1)) : [];
    if (widths.length !== 3 || widths.some((x) => !Number.isInteger(x) || x < 0 || x > 8)) throw new NotLazy('A cross-reference stream has no usable /W.');
    const size = this.integer(dict, 'Size');
    const index = dict.lookup(lib.PDFName.of('Index'));
    const runs = index instanceof lib.PDFArray ? index.asArray().map((v) => (v instanceof lib.PDFNumber ? v.asNumber() : -1)) : [0, size || 0];
    if (runs.length % 2 || runs.some((x) => !Number.isInteger(x) || x < 0)) throw new NotLazy('A cross-reference stream has no usable /Index.');
    let data = this.decoded(stream);
    const parms = dict.lookup(lib.PDFName.of('DecodeParms'));
    const predictor = parms instanceof lib.PDFDict ? this.integer(parms, 'Predictor') : null;
    if (predictor !== null && predictor >= 10) {
      const columns = this.integer(parms, 'Columns') ?? 1;
      if (columns !== widths[0] + widths[1] + widths[2]) throw new NotLazy('A cross-reference stream\'s rows are not as wide as its /W.');
      data = unpredict(data, columns);
    } else if (predictor !== null && predictor > 1) {
      throw new NotLazy('A cross-reference stream uses a predictor this reader does not know.');
    }
    const rowSize = widths[0] + widths[1] + widths[2];
    const field = (row, from, width, otherwise) => {
      if (!width) return otherwise;
      let v = 0;
      for (let k = 0; k < width; k++) v = v * 256 + data[row + from + k];
      return v;
    };
    let row = 0;
    for (let r = 0; r < runs.length; r += 2) {
      for (let i = 0; i < runs[r + 1]; i++, row += rowSize) {
        if (row + rowSize > data.length) throw new NotLazy('A cross-reference stream is shorter than its /Index.');
        const kind = field(row, 0, widths[0], 1);
        const a = field(row, widths[0], widths[1], 0);
        const b = field(row, widths[0] + widths[1], widths[2], 0);
        const n = runs[r] + i;
        if (kind === 0) this.put(n, { free: true });
        else if (kind === 1) this.put(n, { offset: a, gen: b });
        else if (kind === 2) this.put(n, { inStream: a, index: b });
        // Other kinds are reserved: such an entry names no object.
      }
    }
    return dict;
  }

  decoded(stream) {
    try {
      return this.lib.decodePDFRawStream(stream).decode();
    } catch (e) {
      throw new NotLazy(`A stream of the file could not be decoded: ${e && e.message ? e.message : e}`);
    }
  }

  // The object of `ref` as the file's newest section gives it; undefined for one it doesn't hold.
  load(ref) {
    const lib = this.lib;
    const entry = this.entries.get(ref.objectNumber);
    if (!entry || entry.free) return undefined;
    if (entry.inStream !== undefined) {
      if (ref.generationNumber !== 0) return undefined;
      const holder = this.objectStream(entry.inStream);
      const at = holder.offsets.get(ref.objectNumber);
      if (at === undefined) throw new NotLazy(`Object ${ref.objectNumber} is not in the object stream the file says.`);
      return this.parseAt(holder.bytes, at, this.context);
    }
    if (entry.gen !== ref.generationNumber) return undefined;
    const { bytes, after } = this.header(entry.offset, ref.objectNumber, entry.gen);
    const obj = this.parseAt(bytes, after, this.context);
    if (obj instanceof lib.PDFRawStream) {
      const length = obj.dict.get(lib.PDFName.of('Length'));
      if (length instanceof lib.PDFNumber && length.asNumber() !== obj.contents.length) {
        throw new NotLazy(`Stream ${ref.objectNumber} is not as long as it says.`);
      }
      // A stream's bytes are its own copy: the update may outlive the file's bytes in memory.
      return lib.PDFRawStream.of(obj.dict, obj.contents.slice());
    }
    return obj;
  }

  objectStream(number) {
    if (this.streams.has(number)) return this.streams.get(number);
    const lib = this.lib;
    const entry = this.entries.get(number);
    if (!entry || entry.offset === undefined) throw new NotLazy(`Object stream ${number} is not where the file says.`);
    const { bytes, after } = this.header(entry.offset, number, null);
    const stream = this.parseAt(bytes, after, this.context);
    if (!(stream instanceof lib.PDFRawStream)) throw new NotLazy(`Object stream ${number} is not a stream.`);
    const data = this.decoded(stream);
    const count = this.integer(stream.dict, 'N');
    const first = this.integer(stream.dict, 'First');
    if (count === null || first === null || first > data.length) throw new NotLazy(`Object stream ${number} has no usable /N and /First.`);
    const t = new Tokens(data, 0);
    const offsets = new Map();
    for (let i = 0; i < count; i++) {
      const n = asInteger(t.next());
      const off = asInteger(t.next());
      if (n === null || off === null || t.at > first) throw new NotLazy(`Object stream ${number}'s header could not be read.`);
      if (!offsets.has(n)) offsets.set(n, first + off);
    }
    const holder = { bytes: data, offsets };
    this.streams.set(number, holder);
    return holder;
  }
}

// The offset after the file's last "startxref".
function startxrefOf(file) {
  const last = file.last;
  let text = '';
  for (let i = Math.max(0, last.length - 1024); i < last.length; i++) text += String.fromCharCode(last[i]);
  const m = /startxref\s+(\d+)\s+%%EOF\s*$/.exec(text) || /startxref\s+(\d+)(?![\s\S]*startxref)/.exec(text);
  if (!m) throw new NotLazy('The file\'s end doesn\'t lead to its cross-reference section.');
  return Number(m[1]);
}

// pdf-lib's store of a document's objects, filled from the file as objects are looked up. An object
// once read, assigned or deleted is never read again. `faults` gathers what the file could not give as
// a whole parse would: each NotLazy met reading an object (a caller may have caught it), and each look
// for an object that no section holds in use (a whole parse finds objects by reading the file through,
// so it may have one there that a section doesn't name, or names as free).
function lazyStore(objects, faults) {
  const looked = new Set();
  class LazyObjects extends Map {
    get(ref) {
      if (!looked.has(ref)) {
        looked.add(ref);
        let obj;
        try {
          obj = objects.load(ref);
        } catch (e) {
          if (e instanceof NotLazy) faults.push(e);
          throw e;
        }
        if (obj !== undefined && !super.has(ref)) super.set(ref, obj);
        else if (obj === undefined && !super.has(ref)) faults.push(new NotLazy(`Object ${ref.objectNumber} ${ref.generationNumber} is in no cross-reference section of the file.`));
      }
      return super.get(ref);
    }

    has(ref) {
      return this.get(ref) !== undefined;
    }

    set(ref, value) {
      looked.add(ref);
      return super.set(ref, value);
    }

    delete(ref) {
      looked.add(ref);
      return super.delete(ref);
    }
  }
  return new LazyObjects();
}

// pdf-lib's document of `bytes` (a Uint8Array or FileBytes) whose objects are read when looked up.
// NotLazy for a file this reader does not follow.
const lazyDocs = new WeakMap();  // document -> the faults met reading its objects

// The first fault met reading the objects of the lazy document `pdf` (see lazyStore), null while
// every object looked up was read as a whole parse of the file would have it, or for another document.
export function lazyFault(pdf) {
  return lazyDocs.get(pdf)?.[0] ?? null;
}

// The page of `pdf` at `index` (from 0), undefined past the last. A lazy document walks its page tree
// down by the /Count of each branch, reading only the nodes on the way, as a viewer numbers the pages;
// a branch that doesn't hold what its /Count says is NotLazy. Other documents answer from all their pages.
export function pageOf(lib, pdf, index) {
  if (!lazyDocs.has(pdf)) return pdf.getPages()[index];
  const { PDFName, PDFArray, PDFNumber, PDFRef, PDFPageLeaf, PDFPageTree } = lib;
  let node = pdf.catalog.Pages();
  let left = index;
  const seen = new Set();
  for (let depth = 0; node instanceof PDFPageTree && depth < 64; depth++) {
    const kids = node.lookup(PDFName.of('Kids'));
    if (!(kids instanceof PDFArray)) break;
    let next = null;
    for (let i = 0; i < kids.size(); i++) {
      const ref = kids.get(i);
      if (!(ref instanceof PDFRef) || seen.has(ref)) throw new NotLazy('The file\'s page tree could not be followed.');
      seen.add(ref);
      const kid = pdf.context.lookup(ref);
      if (kid instanceof PDFPageLeaf) {
        if (left === 0) return lib.PDFPage.of(kid, ref, pdf);
        left--;
      } else if (kid instanceof PDFPageTree) {
        const count = kid.lookup(PDFName.of('Count'));
        if (!(count instanceof PDFNumber) || !Number.isInteger(count.asNumber()) || count.asNumber() < 0) {
          throw new NotLazy('A branch of the file\'s page tree has no usable /Count.');
        }
        if (left < count.asNumber()) { next = kid; break; }
        left -= count.asNumber();
      }
    }
    if (!next) break;
    node = next;
  }
  const total = pdf.catalog.Pages().lookup(PDFName.of('Count'));
  if (total instanceof PDFNumber && index >= total.asNumber()) return undefined;
  throw new NotLazy('The file\'s page tree doesn\'t hold what its /Count says.');
}

// `bytes` may be a PiecedFile: NeedBytes then names what to read before trying again.
export function lazyDocument(lib, bytes) {
  const file = FileBytes.of(bytes);
  const objects = new FileObjects(lib, file);
  // The sections first, each read whole, then what incremental.mjs reads of them.
  if (file instanceof PiecedFile) objects.readChain(startxrefOf(file));
  let tail;
  try {
    tail = readTail(lib, file);
  } catch (e) {
    if (e instanceof NotAppendable) throw new NotLazy(e.message);
    throw e;
  }
  if (!(file instanceof PiecedFile)) objects.readChain(tail.startxref);
  const context = lib.PDFContext.create();
  objects.context = context;
  const faults = [];
  context.indirectObjects = lazyStore(objects, faults);
  for (const key of ['Root', 'Info', 'ID']) if (tail.trailer[key] !== undefined) context.trailerInfo[key] = tail.trailer[key];
  if (!(context.trailerInfo.Root instanceof lib.PDFRef)) throw new NotLazy('The file\'s trailer names no catalog.');
  let pdf;
  try {
    pdf = new lib.PDFDocument(context, false, false);
  } catch (e) {
    throw new NotLazy(`The file could not be read this way: ${e && e.message ? e.message : e}`);
  }
  if (!(pdf.catalog instanceof lib.PDFCatalog)) throw new NotLazy('The file\'s catalog could not be read.');
  lazyDocs.set(pdf, faults);
  return pdf;
}

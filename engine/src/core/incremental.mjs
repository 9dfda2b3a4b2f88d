// Saving a PDF as an incremental update: the file's bytes stay exactly as they are, and the objects
// that changed follow them with a cross-reference section of the same kind as the file's last one (a
// table or a stream) and a trailer whose /Prev points back at that section. Whatever the file held
// before (signatures, object streams, linearization, its header and version, objects nobody touched)
// keeps its bytes; readers take the newest definition of each object.

const encoder = new TextEncoder();
const bytesOf = (text) => encoder.encode(text);

export class NotAppendable extends Error {}

// The bytes of a file as it grew: the bytes first read, then each update appended to them, kept apart
// so that an appended save never copies the file. `whole()` joins them, once, for a reader that needs
// the file in one piece.
export class FileBytes {
  constructor(parts) {
    this.parts = parts;
    this.length = parts.reduce((n, part) => n + part.length, 0);
    this.joined = parts.length === 1 ? parts[0] : null;
  }

  // A reader of a file's parts that is no FileBytes (lazyUpdate.mjs's file read in pieces) is taken as it is.
  static of(bytes) {
    return bytes instanceof FileBytes || (bytes && typeof bytes.partAt === 'function') ? bytes : new FileBytes([bytes]);
  }

  // This file followed by `update`.
  followedBy(update) {
    return new FileBytes([...this.parts, update]);
  }

  whole() {
    if (!this.joined) {
      const out = new Uint8Array(this.length);
      let at = 0;
      for (const part of this.parts) { out.set(part, at); at += part.length; }
      this.joined = out;
    }
    return this.joined;
  }

  get last() {
    return this.parts[this.parts.length - 1];
  }

  // The part that holds the byte at `offset`, and the offset where that part starts; null past the end.
  partAt(offset) {
    let start = 0;
    for (const bytes of this.parts) {
      if (offset < start + bytes.length) return { bytes, start };
      start += bytes.length;
    }
    return null;
  }
}

const WHITESPACE = new Set([0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20]);

function lastIndexOf(bytes, pattern) {
  const text = bytesOf(pattern);
  for (let i = bytes.length - text.length; i >= 0; i--) {
    let k = 0;
    while (k < text.length && bytes[i + k] === text[k]) k++;
    if (k === text.length) return i;
  }
  return -1;
}

function indexOf(bytes, pattern, from) {
  const text = bytesOf(pattern);
  const first = text[0];
  for (let i = bytes.indexOf(first, from); i >= 0 && i + text.length <= bytes.length; i = bytes.indexOf(first, i + 1)) {
    let k = 1;
    while (k < text.length && bytes[i + k] === text[k]) k++;
    if (k === text.length) return i;
  }
  return -1;
}

function skipWhitespace(bytes, at) {
  let i = at;
  while (i < bytes.length && WHITESPACE.has(bytes[i])) i++;
  return i;
}

const asciiAt = (bytes, at, length) => String.fromCharCode(...bytes.subarray(at, Math.min(bytes.length, at + length)));

const NO_XREF = 'The file\'s end doesn\'t lead to its cross-reference section.';

// The number after the file's last "startxref" (the last part of a grown file ends with its own).
function lastStartxref(file) {
  const bytes = file.last;
  const at = lastIndexOf(bytes, 'startxref');
  if (at < 0) throw new NotAppendable(NO_XREF);
  const m = /^\s*(\d+)/.exec(asciiAt(bytes, at + 9, 32));
  if (!m) throw new NotAppendable(NO_XREF);
  return Number(m[1]);
}

const misplaced = () => new NotAppendable('The file\'s cross-reference section isn\'t where the file says.');

// The cross-reference section at `offset` of `file`: its kind and its trailer dictionary (read into a
// scratch context, so that nothing in it resolves against the document). A section lies within one
// part of a grown file: each update was written whole, with its own section.
function sectionAt(lib, file, offset) {
  if (!Number.isInteger(offset) || offset < 0 || offset >= file.length) throw misplaced();
  const { bytes, start } = file.partAt(offset);
  const at = skipWhitespace(bytes, offset - start);
  const scratch = lib.PDFContext.create();
  const head = asciiAt(bytes, at, 48);
  if (/^xref\s+\d+\s+\d+\s/.test(head)) {
    const trailer = indexOf(bytes, 'trailer', at);
    if (trailer < 0) throw misplaced();
    const dict = lib.PDFObjectParser.forBytes(bytes.subarray(trailer + 7), scratch).parseObject();
    if (!(dict instanceof lib.PDFDict)) throw misplaced();
    return { kind: 'table', dict };
  }
  const obj = /^(\d+)\s+(\d+)\s+obj/.exec(head);
  if (obj) {
    let parsed;
    try {
      parsed = lib.PDFObjectParser.forBytes(bytes.subarray(at + obj[0].length), scratch).parseObject();
    } catch {
      throw misplaced();
    }
    const dict = parsed instanceof lib.PDFStream ? parsed.dict : null;
    if (dict && dict.get(lib.PDFName.of('Type')) === lib.PDFName.of('XRef')) return { kind: 'stream', dict };
  }
  throw misplaced();
}

function integer(lib, dict, key) {
  const v = dict.get(lib.PDFName.of(key));
  return v instanceof lib.PDFNumber && Number.isInteger(v.asNumber()) ? v.asNumber() : null;
}

const TRAILER_KEYS = ['Root', 'Info', 'ID', 'Encrypt'];
// Entries of a trailer that describe its own cross-reference section, not the document.
const SECTION_KEYS = new Set(['Size', 'Prev', 'XRefStm', 'Type', 'W', 'Index', 'Length', 'Filter', 'DecodeParms', 'DL',
  'F', 'FFilter', 'FDecodeParms']);

// Where the header "%PDF-" starts within the first kilobyte of the file; 0 when it isn't there.
function headerOffset(file) {
  const at = indexOf(file.parts[0].subarray(0, 1024), '%PDF-', 0);
  return at > 0 ? at : 0;
}

// The file's sections along the /Prev chain, with every offset counted from `shift` (the convention of
// a file whose header follows other bytes): see readTail.
function chainAt(lib, file, shift) {
  const startxref = lastStartxref(file);
  const last = sectionAt(lib, file, startxref + shift);
  let size = 0;
  const trailer = {};
  const take = (dict) => {
    size = Math.max(size, integer(lib, dict, 'Size') || 0);
    for (const [name, v] of dict.entries()) {
      const key = name.decodeText();
      if (!SECTION_KEYS.has(key) && trailer[key] === undefined) trailer[key] = v;
    }
  };
  take(last.dict);
  const seen = new Set([startxref]);
  for (let prev = integer(lib, last.dict, 'Prev'); prev !== null && !seen.has(prev) && seen.size < 10000;) {
    seen.add(prev);
    let section;
    try { section = sectionAt(lib, file, prev + shift); } catch { break; }  // older sections only add to what is known
    take(section.dict);
    prev = integer(lib, section.dict, 'Prev');
  }
  return { startxref, kind: last.kind, size, trailer };
}

// What an update of `bytes` needs to know: where the last cross-reference section starts, its kind,
// the first object number that no section of the file has used (the largest /Size along the /Prev
// chain) and the file's trailer entries (every entry that is not about a section), each the newest
// along that chain. Throws NotAppendable, with a sentence, for a file that can't take an update.
export function readTail(lib, bytes) {
  const file = FileBytes.of(bytes);
  // Readers differ on whether the offsets of such a file count from its first byte or from its header,
  // so an update can't be placed where all of them find it.
  const shift = headerOffset(file);
  if (shift) throw new NotAppendable(`The file has ${shift} bytes before its PDF header.`);
  const tail = chainAt(lib, file, 0);
  if (tail.trailer.Encrypt) throw new NotAppendable('The file is encrypted.');
  return tail;
}

// The trailer entries of a file that is to be written whole: as readTail reads them, also from a file
// with bytes before its header, whose offsets may count from either; null when the file's sections
// can't be read at all.
export function fileTrailer(lib, bytes) {
  const file = FileBytes.of(bytes);
  for (const shift of new Set([headerOffset(file), 0])) {
    try {
      return chainAt(lib, file, shift).trailer;
    } catch (e) {
      if (!(e instanceof NotAppendable)) throw e;
    }
  }
  return null;
}

// Puts the file's own trailer entries into `doc`: pdf-lib reads the file from start to end and keeps
// the trailer it met last, which in a linearized file lacks the document information; and it knows
// only the root, the information, the identifier and the encryption: the others are kept beside them
// (see withTrailer and the update's trailer).
export function keepTrailer(doc, trailer) {
  for (const [key, v] of Object.entries(trailer)) doc.context.trailerInfo[key] = v;
}

// The trailer entries of `doc` that pdf-lib does not write itself.
function carried(doc) {
  return Object.fromEntries(Object.entries(doc.context.trailerInfo).filter(([key, v]) => v !== undefined && !TRAILER_KEYS.includes(key)));
}

// A file that pdf-lib wrote whole from `doc`, with the trailer entries pdf-lib leaves out put back.
// The trailer follows the cross-reference table, so no offset in the file moves.
export function withTrailer(lib, doc, written) {
  const extra = carried(doc);
  if (!Object.keys(extra).length) return written;
  const at = lastIndexOf(written, 'trailer');
  const end = at < 0 ? -1 : indexOf(written, 'startxref', at);
  if (end < 0) return written;
  const dict = lib.PDFObjectParser.forBytes(written.subarray(at + 7, end), doc.context).parseObject();
  if (!(dict instanceof lib.PDFDict)) return written;
  for (const [key, v] of Object.entries(extra)) dict.set(lib.PDFName.of(key), v);
  const text = bytesOf(`trailer\n${dict.toString()}\n`);
  const tail = written.subarray(end);
  const out = new Uint8Array(at + text.length + tail.length);
  out.set(written.subarray(0, at));
  out.set(text, at);
  out.set(tail, at + text.length);
  return out;
}

// Readies `doc`, parsed from `bytes`, for edits that will be appended: the file's trailer entries are
// the document's, and objects registered from now on take numbers that no section of the file has used
// (object streams and cross-reference streams have numbers that the parsed document does not show).
// Returns the file's tail for appendUpdate.
export function beginUpdate(lib, bytes, doc) {
  const tail = readTail(lib, bytes);
  keepTrailer(doc, tail.trailer);
  const ctx = doc.context;
  ctx.largestObjectNumber = Math.max(ctx.largestObjectNumber, tail.size - 1);
  return { ...tail, firstNew: ctx.largestObjectNumber + 1 };
}

function serialized(ref, obj) {
  const head = bytesOf(`${ref.objectNumber} ${ref.generationNumber} obj\n`);
  const body = new Uint8Array(obj.sizeInBytes());
  obj.copyBytesInto(body, 0);
  const foot = bytesOf('\nendobj\n');
  const out = new Uint8Array(head.length + body.length + foot.length);
  out.set(head);
  out.set(body, head.length);
  out.set(foot, head.length + body.length);
  return out;
}

function randomHex(n) {
  const b = new Uint8Array(n);
  globalThis.crypto.getRandomValues(b);
  return [...b].map((x) => x.toString(16).padStart(2, '0')).join('').toUpperCase();
}

// The trailer entries every update carries: the file's own, and the update's size and /Prev. The
// file's identifier keeps its first part; the second changes, as it does for every new version of a file.
function trailerEntries(lib, doc, tail, size) {
  const ctx = doc.context;
  const { Root, Info, ID } = ctx.trailerInfo;
  const entries = { Size: size, Root, Prev: tail.startxref, ...carried(doc) };
  if (Info) entries.Info = Info;
  const id = ID ? ctx.lookup(ID) : null;
  if (id instanceof lib.PDFArray && id.size() >= 1) entries.ID = [id.get(0), lib.PDFHexString.of(randomHex(16))];
  return entries;
}

// Rows of the cross-reference section, grouped into runs of consecutive object numbers.
function runsOf(entries) {
  const numbers = [...entries.keys()].sort((a, b) => a - b);
  const runs = [];
  for (const n of numbers) {
    const run = runs[runs.length - 1];
    if (run && run.first + run.rows.length === n) run.rows.push(entries.get(n));
    else runs.push({ first: n, rows: [entries.get(n)] });
  }
  return runs;
}

function tableSection(runs, trailer) {
  let text = 'xref\n';
  for (const run of runs) {
    text += `${run.first} ${run.rows.length}\n`;
    for (const r of run.rows) {
      text += r.free
        ? `${String(r.next).padStart(10, '0')} ${String(r.gen).padStart(5, '0')} f\r\n`
        : `${String(r.offset).padStart(10, '0')} ${String(r.gen).padStart(5, '0')} n\r\n`;
    }
  }
  return `${text}trailer\n${trailer}\n`;
}

const widthFor = (n) => { let w = 1; while (n >= 256 ** w) w++; return w; };

function streamRows(runs) {
  let big = 0;
  let gen = 0;
  for (const run of runs) {
    for (const r of run.rows) {
      big = Math.max(big, r.free ? r.next : r.offset);
      gen = Math.max(gen, r.gen);
    }
  }
  const w = [1, widthFor(big), widthFor(gen)];
  const rowSize = w[0] + w[1] + w[2];
  const count = runs.reduce((n, run) => n + run.rows.length, 0);
  const data = new Uint8Array(count * rowSize);
  let at = 0;
  const put = (value, width) => {
    for (let k = width - 1; k >= 0; k--) data[at + k] = Math.floor(value / 256 ** (width - 1 - k)) % 256;
    at += width;
  };
  for (const run of runs) {
    for (const r of run.rows) {
      put(r.free ? 0 : 1, w[0]);
      put(r.free ? r.next : r.offset, w[1]);
      put(r.gen, w[2]);
    }
  }
  return { w, data, index: runs.flatMap((run) => [run.first, run.rows.length]) };
}

// The update that follows the file `bytes` (a Uint8Array or FileBytes): the objects of `refs` as `doc`
// now holds them (a ref that `doc` no longer holds is marked free), a cross-reference section and a
// trailer. `tail` comes from beginUpdate on the same bytes and document; every object registered since
// then is written too. Answers only the bytes that follow the file.
export function appendUpdate(lib, bytes, doc, refs, tail) {
  return writeUpdate(lib, FileBytes.of(bytes), doc, refs, tail, false);
}

// The file `bytes` with the update of appendUpdate after it, in one piece: written straight into the
// buffer of the whole file rather than into pieces joined to it afterwards.
export function appendedFile(lib, bytes, doc, refs, tail) {
  const file = FileBytes.of(bytes);
  if (!(file instanceof FileBytes)) return file.followedBy(writeUpdate(lib, file, doc, refs, tail, false)).whole();
  return writeUpdate(lib, file, doc, refs, tail, true);
}

// The update's bytes, after a copy of the file's with `withFile`. The objects' sizes are known before
// any is written, so their offsets, the cross-reference section and the buffer's length are too.
function writeUpdate(lib, file, doc, refs, tail, withFile) {
  const ctx = doc.context;
  const chosen = new Map();
  for (const ref of refs) if (ref && ref.objectNumber > 0) chosen.set(`${ref.objectNumber} ${ref.generationNumber}`, ref);
  for (let n = tail.firstNew; n <= ctx.largestObjectNumber; n++) {
    const ref = lib.PDFRef.of(n);
    if (ctx.lookup(ref) !== undefined) chosen.set(`${n} 0`, ref);
  }

  let offset = file.length;
  const end = file.last[file.last.length - 1];
  const newline = end !== 0x0A && end !== 0x0D;
  if (newline) offset += 1;

  const entries = new Map();
  const freed = [];
  const written = [];  // [head, obj]
  for (const ref of [...chosen.values()].sort((a, b) => a.objectNumber - b.objectNumber)) {
    const obj = ctx.lookup(ref);
    if (obj === undefined) {
      freed.push(ref.objectNumber);
      entries.set(ref.objectNumber, { free: true, next: 0, gen: Math.min(ref.generationNumber + 1, 65535) });
      continue;
    }
    entries.set(ref.objectNumber, { offset, gen: ref.generationNumber });
    const head = `${ref.objectNumber} ${ref.generationNumber} obj\n`;
    const size = obj.sizeInBytes();
    written.push([head, obj, size]);
    offset += head.length + size + OBJ_END.length;
  }
  // Free entries are linked from object 0 through every freed number, the last back to 0.
  if (freed.length) {
    entries.set(0, { free: true, next: freed[0], gen: 65535 });
    freed.forEach((n, i) => { entries.get(n).next = freed[i + 1] || 0; });
  }

  const xrefOffset = offset;
  let section;
  if (tail.kind === 'table') {
    const size = Math.max(tail.size, ctx.largestObjectNumber + 1);
    const trailer = ctx.obj(trailerEntries(lib, doc, tail, size)).toString();
    section = bytesOf(tableSection(runsOf(entries), trailer));
  } else {
    const xrefRef = ctx.nextRef();
    entries.set(xrefRef.objectNumber, { offset: xrefOffset, gen: 0 });
    const { w, data, index } = streamRows(runsOf(entries));
    const dict = { Type: 'XRef', ...trailerEntries(lib, doc, tail, Math.max(tail.size, xrefRef.objectNumber + 1)), W: w, Index: index };
    section = serialized(xrefRef, ctx.flateStream(data, dict));
  }
  const last = bytesOf(`startxref\n${xrefOffset}\n%%EOF\n`);

  const base = withFile ? 0 : file.length;
  const out = new Uint8Array(offset + section.length + last.length - base);
  let at = 0;
  if (withFile) for (const part of file.parts) { out.set(part, at); at += part.length; }
  if (newline) out[at++] = 0x0A;
  for (const [head, obj, size] of written) {
    at = ascii(out, at, head);
    const wrote = obj.copyBytesInto(out, at);
    if (wrote !== size) throw new Error(`object ${head.trim()} wrote ${wrote} bytes, not ${size}`);
    at = ascii(out, at + size, OBJ_END);
  }
  out.set(section, at);
  out.set(last, at + section.length);
  return out;
}

const OBJ_END = '\nendobj\n';

// Writes the ASCII text `text` into `out` at `at`; answers the offset after it.
function ascii(out, at, text) {
  for (let i = 0; i < text.length; i++) out[at + i] = text.charCodeAt(i);
  return at + text.length;
}

// How a file grew by appended saves: `updates`, the cross-reference sections that follow the end of
// its first revision, and `overhead`, the bytes after that end. The first revision ends with the first
// "%%EOF" after the oldest section along the /Prev chain. A file whose
// sections can't be read counts as one revision.
export function appendedSaves(lib, bytes) {
  const file = FileBytes.of(bytes);
  const offsets = [];
  try {
    let offset = lastStartxref(file);
    const seen = new Set();
    while (offset !== null && !seen.has(offset) && seen.size < 10000) {
      seen.add(offset);
      const section = sectionAt(lib, file, offset);
      offsets.push(offset);
      offset = integer(lib, section.dict, 'Prev');
    }
  } catch (e) {
    if (!(e instanceof NotAppendable)) throw e;
  }
  if (!offsets.length) return { updates: 0, overhead: 0 };
  const whole = file.whole();
  const oldest = Math.min(...offsets);
  let end = indexOf(whole, '%%EOF', oldest);
  if (end < 0) return { updates: 0, overhead: 0 };
  end += 5;
  return { updates: offsets.filter((o) => o >= end).length, overhead: Math.max(0, whole.length - end) };
}

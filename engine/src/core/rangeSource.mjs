// Reads a document through ranged GET requests of its document URL.
// The first read, and the size of pdf.js's further ranged reads (its chunks): a sheet's content and
// underlays come in a few large reads rather than many small ones, and the first read fills whole chunks.
export const FIRST_CHUNK = 262144;

// Parses "bytes a-b/size"; null when the header is missing or malformed.
export function parseContentRange(header) {
  const m = /^bytes (\d+)-(\d+)\/(\d+)$/.exec((header || '').trim());
  if (!m) return null;
  return { start: Number(m[1]), end: Number(m[2]), size: Number(m[3]) };
}

// The query of a read of the file as the document scheme last served it whole: answered from that file
// (kept open by the shell, even once another file took its name) while it is unchanged, else 412.
export const AS_READ_QUERY = 'asread=1';

// The answer to a read of the file as read, once the file was written since.
export class FileChangedError extends Error {
  constructor() {
    super('The file was changed by another program since it was opened.');
    this.name = 'FileChangedError';
  }
}

async function get(fetchImpl, url, start, end) {
  const headers = start === null ? {} : { Range: `bytes=${start}-${end}` };
  const response = await fetchImpl(url, { headers, cache: 'no-store' });
  if (response.status === 416 && /^bytes \*\/0$/.test((response.headers.get('Content-Range') || '').trim())) {
    // Not one byte to read: the first range of an empty file is refused.
    throw new Error('The file is empty.');
  }
  if (response.status === 412) throw new FileChangedError();
  if (response.status !== 200 && response.status !== 206) {
    throw new Error(`The document could not be read (status ${response.status}).`);
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  return { response, bytes };
}

// The whole file in one GET.
export async function readWhole(url, fetchImpl = globalThis.fetch) {
  const { bytes } = await get(fetchImpl, url, null, null);
  return bytes;
}

// The file as the document scheme last served it whole, in one GET; FileChangedError once it was
// written since.
export async function readAsRead(url, fetchImpl = globalThis.fetch) {
  return readWhole(`${url}?${AS_READ_QUERY}`, fetchImpl);
}

// Bytes `begin` to `last` of the file as the document scheme last served it whole (or as the page last
// appended to it); FileChangedError once it was written since.
export async function readAsReadRange(url, begin, last, fetchImpl = globalThis.fetch) {
  const { response, bytes } = await get(fetchImpl, `${url}?${AS_READ_QUERY}`, begin, last);
  return response.status === 206 ? bytes : bytes.subarray(begin, last + 1);
}

// How many bytes of ranges already read are kept for the next reader of the same range.
export const SHARED_RANGE_BYTES = 32 * 1024 * 1024;

// Opens a document: the first chunk, the total length, and a reader of further ranges. Once the
// whole file is known (`useBytes`), ranges are cut from it: the file on disk may be replaced by a
// save while the document is still being shown. Once those bytes are let go (`letGo`), ranges are read
// from the file as read, which the document scheme keeps (FileChangedError once it was written since).
// Before the whole file is known a range read once is kept (up to SHARED_RANGE_BYTES): the document is
// opened by pdf.js on several workers (its reading, the sheets' drawing, their text), each asking for
// the same ranges, and each range crosses the document scheme once.
export async function openRangeSource(url, fetchImpl = globalThis.fetch) {
  const { response, bytes } = await get(fetchImpl, url, 0, FIRST_CHUNK - 1);
  let length;
  let whole = null;
  const kept = new Map();  // "begin-last" -> a promise of those bytes
  let keptBytes = 0;
  let asRead = false;
  if (response.status === 206) {
    const range = parseContentRange(response.headers.get('Content-Range'));
    if (!range) throw new Error('The document answered without a usable Content-Range.');
    length = range.size;
  } else {
    length = bytes.length;  // the whole file came back
    whole = bytes;
  }
  // A range kept (read or being read) that holds bytes `begin` to `last`, cut to them: the readers read
  // in chunks of different sizes.
  function within(begin, last) {
    for (const [k, reading] of kept) {
      const [from, to] = k.split('-').map(Number);
      if (from <= begin && last <= to) return reading.then((chunk) => chunk.subarray(begin - from, last + 1 - from));
    }
    return null;
  }

  return {
    length,
    // pdf.js takes the first bytes over to its worker: a whole file keeps its own copy for the markups.
    initialData: whole ? whole.slice() : bytes,
    get whole() { return whole; },
    useBytes(all) {
      if (!all || all.length !== length) return;
      whole = all;
      asRead = false;
      kept.clear();
      keptBytes = 0;
    },
    // The whole file is let go: ranges come from the file as read, each for its reader alone (a range
    // kept here would hold the file again, piece by piece).
    letGo() {
      if (!whole) return;
      whole = null;
      asRead = true;
    },
    async read(begin, end) {  // end exclusive, as pdf.js asks
      if (begin >= length) return new Uint8Array(0);
      if (whole) return whole.slice(begin, Math.min(end, length));
      const last = Math.min(end, length) - 1;
      if (asRead) return (await get(fetchImpl, `${url}?${AS_READ_QUERY}`, begin, last)).bytes;
      const key = `${begin}-${last}`;
      let reading = kept.get(key) || within(begin, last);
      if (!reading) {
        reading = get(fetchImpl, url, begin, last).then(({ bytes: chunk }) => chunk);
        if (keptBytes + last + 1 - begin <= SHARED_RANGE_BYTES) {
          kept.set(key, reading);
          keptBytes += last + 1 - begin;
          // A read that failed is tried again by the next reader.
          reading.catch(() => {
            if (kept.get(key) !== reading) return;
            kept.delete(key);
            keptBytes -= last + 1 - begin;
          });
        }
      }
      // pdf.js takes each answer over to its worker: every reader gets a copy of its own.
      return (await reading).slice();
    },
  };
}

// A document held in memory, not yet written to its file: ranges are cut from these bytes, and pdf.js
// may be handed them whole (`held`).
export function bytesSource(bytes) {
  const whole = bytes;
  return {
    held: true,
    length: whole.length,
    get initialData() { return whole.slice(); },
    whole,
    useBytes() {},
    letGo() {},
    async read(begin, end) { return whole.slice(begin, Math.min(end, whole.length)); },
  };
}

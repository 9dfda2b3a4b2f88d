// Whether a body is a whole PDF file, read cheaply from its two ends: the header "%PDF-n.n" at the start;
// at the end (within its last 1,024 bytes) "startxref", the offset of the last cross-reference section,
// and "%%EOF"; at that offset a cross-reference table ("xref", then its "trailer" dictionary before the
// "startxref") or a cross-reference stream (an object whose dictionary is of /Type /XRef). Objects are
// not read. A file cut short, or something else that begins like a PDF, is not one.
const latin1 = (bytes, from, to) => bytes.subarray(Math.max(0, from), Math.min(bytes.length, to)).toString('latin1');
const WHITE = /[\0\t\n\f\r ]/;

export function isWholePdf(bytes) {
  if (!Buffer.isBuffer(bytes)) bytes = Buffer.from(bytes ?? []);
  if (!/^%PDF-\d\.\d/.test(latin1(bytes, 0, 16))) return false;
  const tail = latin1(bytes, bytes.length - 1024, bytes.length);
  const end = /startxref[\0\t\n\f\r ]+(\d{1,15})[\0\t\n\f\r ]+%%EOF[\0\t\n\f\r ]*$/.exec(tail);
  if (!end) return false;
  const startxref = bytes.length - tail.length + end.index;
  let at = Number(end[1]);
  if (!Number.isSafeInteger(at) || at >= startxref) return false;
  while (at < startxref && WHITE.test(String.fromCharCode(bytes[at]))) at += 1;
  if (latin1(bytes, at, at + 4) === 'xref') {
    const trailer = bytes.indexOf('trailer', at + 4, 'latin1');
    return trailer >= 0 && trailer < startxref && /^trailer[\0\t\n\f\r ]*<</.test(latin1(bytes, trailer, trailer + 64));
  }
  // A cross-reference stream: "N G obj" and its dictionary, of /Type /XRef, ahead of its stream.
  const head = latin1(bytes, at, Math.min(startxref, at + 4096));
  const object = /^\d+[\0\t\n\f\r ]+\d+[\0\t\n\f\r ]+obj[\0\t\n\f\r ]*<<([\s\S]*?)stream/.exec(head);
  return !!object && /\/Type[\0\t\n\f\r ]*\/XRef\b/.test(object[1]);
}

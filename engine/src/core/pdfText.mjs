// Text strings of PDF files: how their bytes become text and text becomes bytes again. A text string
// is UTF-16BE after the byte order mark FE FF, UTF-8 after EF BB BF (PDF 2.0 only), and
// PDFDocEncoding otherwise. Written text takes PDFDocEncoding when every character has a code there,
// else UTF-8 in PDF 2.0 files and UTF-16BE in older ones, so that each file keeps to its version's rules.

// PDFDocEncoding where it differs from Latin-1 (ISO 32000-2, Table D.2); null marks codes without a
// character. Control codes other than tab, line feed and carriage return have none either; when read
// they stay what they are, but text is never written with them.
const DOC_DIFFERENCES = {
  0x18: 0x02D8, 0x19: 0x02C7, 0x1A: 0x02C6, 0x1B: 0x02D9, 0x1C: 0x02DD, 0x1D: 0x02DB, 0x1E: 0x02DA, 0x1F: 0x02DC,
  0x7F: null,
  0x80: 0x2022, 0x81: 0x2020, 0x82: 0x2021, 0x83: 0x2026, 0x84: 0x2014, 0x85: 0x2013, 0x86: 0x0192, 0x87: 0x2044,
  0x88: 0x2039, 0x89: 0x203A, 0x8A: 0x2212, 0x8B: 0x2030, 0x8C: 0x201E, 0x8D: 0x201C, 0x8E: 0x201D, 0x8F: 0x2018,
  0x90: 0x2019, 0x91: 0x201A, 0x92: 0x2122, 0x93: 0xFB01, 0x94: 0xFB02, 0x95: 0x0141, 0x96: 0x0152, 0x97: 0x0160,
  0x98: 0x0178, 0x99: 0x017D, 0x9A: 0x0131, 0x9B: 0x0142, 0x9C: 0x0153, 0x9D: 0x0161, 0x9E: 0x017E, 0x9F: null,
  0xA0: 0x20AC, 0xAD: null,
};

const DOC_TO_UNICODE = new Array(256);
const UNICODE_TO_DOC = new Map();
for (let b = 0; b < 256; b++) {
  const cp = Object.hasOwn(DOC_DIFFERENCES, b) ? DOC_DIFFERENCES[b] : b;
  DOC_TO_UNICODE[b] = cp === null ? (b === 0xAD ? 0xAD : 0xFFFD) : cp;
  const control = b < 0x18 && b !== 0x09 && b !== 0x0A && b !== 0x0D;
  if (cp !== null && !control) UNICODE_TO_DOC.set(cp, b);
}

const UTF16_BOM = [0xFE, 0xFF];
const UTF8_BOM = [0xEF, 0xBB, 0xBF];

const startsWith = (bytes, prefix) => prefix.every((b, i) => bytes[i] === b);

// Unicode text strings may mark languages with ESC, a language code and ESC; the marks are no text.
const withoutLanguageMarks = (text) => text.replace(/\u001B[^\u001B]*\u001B/g, '');

// The text of a string's bytes.
export function decodeTextBytes(bytes) {
  if (startsWith(bytes, UTF16_BOM)) {
    let out = '';
    for (let i = 2; i + 1 < bytes.length; i += 2) out += String.fromCharCode((bytes[i] << 8) | bytes[i + 1]);
    return withoutLanguageMarks(out);
  }
  if (startsWith(bytes, UTF8_BOM)) {
    return withoutLanguageMarks(new TextDecoder('utf-8').decode(bytes.subarray(3)));
  }
  let out = '';
  for (const b of bytes) out += String.fromCharCode(DOC_TO_UNICODE[b]);
  return out;
}

// The bytes of `text` in PDFDocEncoding, or null when a character has no code there or the bytes would
// begin like a byte order mark.
function docEncoded(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    // Printable ASCII codes as itself; a character past U+FFFF (two code units) has no code.
    const u = text.charCodeAt(i);
    const b = u >= 0x20 && u < 0x7F ? u : UNICODE_TO_DOC.get(u);
    if (b === undefined) return null;
    bytes[i] = b;
  }
  return startsWith(bytes, UTF16_BOM) || startsWith(bytes, UTF8_BOM) ? null : bytes;
}

// The bytes of a text string. `utf8` (for PDF 2.0 files) chooses UTF-8 over UTF-16BE for text that
// PDFDocEncoding cannot hold.
export function encodeTextBytes(text, { utf8 = false } = {}) {
  const s = String(text ?? '');
  const doc = docEncoded(s);
  if (doc) return doc;
  if (utf8) {
    const body = new TextEncoder().encode(s);
    const out = new Uint8Array(body.length + 3);
    out.set(UTF8_BOM);
    out.set(body, 3);
    return out;
  }
  const out = new Uint8Array(2 + s.length * 2);
  out.set(UTF16_BOM);
  for (let i = 0; i < s.length; i++) {
    const u = s.charCodeAt(i);
    out[2 + i * 2] = u >> 8;
    out[3 + i * 2] = u & 0xFF;
  }
  return out;
}

const ESCAPES = { 0x0A: '\\n', 0x0D: '\\r', 0x09: '\\t', 0x08: '\\b', 0x0C: '\\f', 0x28: '\\(', 0x29: '\\)', 0x5C: '\\\\' };

// The inside of a literal string that holds `bytes`, in printable ASCII only.
export function literalOf(bytes) {
  let out = '';
  for (const b of bytes) {
    if (ESCAPES[b]) out += ESCAPES[b];
    else if (b >= 0x20 && b < 0x7F) out += String.fromCharCode(b);
    else out += `\\${b.toString(8).padStart(3, '0')}`;
  }
  return out;
}

// Printable ASCII that a literal string holds as it is (no parenthesis or backslash to escape).
const PLAIN = /^[\x20-\x27\x2A-\x5B\x5D-\x7E]*$/;
// Printable ASCII, which PDFDocEncoding codes as ASCII does: written as it is but for the escapes of
// parentheses and backslashes (as literalOf writes them).
const PRINTABLE = /^[\x20-\x7E]*$/;
// Printable ASCII with no escape in it: a literal string's text as it is written.
const UNESCAPED = /^[\x20-\x5B\x5D-\x7E]*$/;

// The PDF object of a text string: a literal string for PDFDocEncoding, a hex string for Unicode.
export function textObject(lib, text, options) {
  if (typeof text === 'string' && PLAIN.test(text)) return lib.PDFString.of(text);
  if (typeof text === 'string' && PRINTABLE.test(text)) return lib.PDFString.of(text.replace(/[()\\]/g, '\\$&'));
  const bytes = encodeTextBytes(text, options);
  const unicode = startsWith(bytes, UTF16_BOM) || startsWith(bytes, UTF8_BOM);
  if (!unicode) return lib.PDFString.of(literalOf(bytes));
  let hex = '';
  for (const b of bytes) hex += b.toString(16).padStart(2, '0').toUpperCase();
  return lib.PDFHexString.of(hex);
}

// The text of a string object, or undefined for anything else.
export function textOf(lib, obj) {
  if (obj instanceof lib.PDFString) {
    const plain = obj.asString();
    if (UNESCAPED.test(plain)) return plain;
  }
  if (obj instanceof lib.PDFString || obj instanceof lib.PDFHexString) return decodeTextBytes(obj.asBytes());
  return undefined;
}

// The PDF version a document declares: its header's, or its catalog's /Version when that is later.
export function pdfVersion(lib, doc) {
  const header = /%PDF-(\d+)\.(\d+)/.exec(doc.context.header.toString());
  let version = header ? Number(`${header[1]}.${header[2]}`) : 1.7;
  const v = doc.catalog.lookup(lib.PDFName.of('Version'));
  const named = v instanceof lib.PDFName ? /^(\d+)\.(\d+)$/.exec(v.decodeText()) : null;
  if (named) version = Math.max(version, Number(`${named[1]}.${named[2]}`));
  return version;
}

// How text is written into `doc`: UTF-8 where PDF 2.0 allows it.
export function textOptions(lib, doc) {
  return { utf8: pdfVersion(lib, doc) >= 2 };
}

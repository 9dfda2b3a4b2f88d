// What is wrong with a file that does not open, or with the sheets that could not be read, in words
// a user understands. Parser texts ("Invalid PDF structure.", "Illegal character: 41") never reach
// the user: they say nothing to someone who did not write the parser.

const latin1 = (bytes) => {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return s;
};

// Whether the bytes begin like a PDF: "%PDF-" within the first kilobyte, as readers allow.
export function hasPdfHeader(head) {
  return latin1(head.subarray(0, 1024)).includes('%PDF-');
}

// The first thing missing from a file with a PDF header that the parser could not open, from its bytes
// (the whole file, or its first and last parts when it is large).
export function damageOf(bytes) {
  const text = latin1(bytes);
  const xrefTable = /(^|[\r\n])\s*xref\s*[\r\n]/.test(text);
  const xrefStream = /\/Type\s*\/XRef\b/.test(text);
  if (!xrefTable && !xrefStream) return 'The file is damaged: its cross-reference table is missing.';
  if (!/\btrailer\b/.test(text) && !xrefStream) return 'The file is damaged: its trailer is missing.';
  if (!/\/Type\s*\/Catalog\b/.test(text)) return 'The file is damaged: its catalog, where the document begins, is missing.';
  if (!/%%EOF/.test(text.slice(-2048))) return 'The file is damaged: it ends early, as if it was not written or copied completely.';
  return 'The file is damaged: its structure could not be read.';
}

// The sentence that tells the user which sheets could not be read: indices counted from 0, shown
// from 1, and what pdf.js said of the first of them.
export function unreadableSheetsText(indices, reason) {
  const n = indices.map((i) => String(i + 1));
  const list = n.length === 1 ? `Sheet ${n[0]}` : `Sheets ${n.slice(0, -1).join(', ')} and ${n[n.length - 1]}`;
  return `${list} could not be read: ${sheetReason(reason)}.`;
}

// Why a sheet could not be read, from pdf.js's text.
export function sheetReason(text) {
  const t = String(text || '');
  if (/circular/i.test(t)) return 'the file\'s page tree refers back to itself';
  if (/invalid page index|not found/i.test(t)) return 'the file\'s page tree does not lead to it';
  return 'that part of the file is damaged';
}

// Why a sheet could not be drawn: the drawing took longer than its time, or pdf.js failed on it.
export function drawFailureText(e, budgetMs) {
  if (e === 'budget') return `drawing it took longer than ${Math.round(budgetMs / 1000)} seconds`;
  const t = String((e && e.message) || e || '');
  if (/memory|allocation|too large|array length/i.test(t)) return 'it needs more memory than there is';
  return 'its contents are damaged';
}

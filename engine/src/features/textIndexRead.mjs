// Reading a file's text index from its bytes: the pdf.js text of each sheet made into lines, and those
// lines into plain text with boxed runs. Nothing here touches the page, so that a reader worker
// (textIndexWorker.mjs) runs the same code as the page's own thread and both make the same index.

import { textLines, boxOf } from '../sheetText/textLines.mjs';

export const TEXT_INDEX_VERSION = 1;

const messageOf = (e) => (!e ? 'Unknown error' : typeof e === 'string' ? e : e.message || String(e));

// The index of a file's sheets: sheets = [{ page, label, items }] with pdf.js's text items.
export function indexOfSheets(sheets) {
  const out = [];
  for (const { page, label, items } of sheets) {
    let text = '';
    const runs = [];
    for (const line of textLines(items || [])) {
      if (text) text += '\n';
      const base = text.length;
      let from = 0;
      for (let k = 1; k <= line.text.length; k++) {
        if (k < line.text.length && line.at[k]?.item === line.at[from]?.item) continue;
        const box = line.at[from] ? boxOf(line, from, k) : null;
        if (box) runs.push([base + from, base + k, ...box]);
        from = k;
      }
      text += line.text;
    }
    out.push({ page, label: typeof label === 'string' ? label : '', text, runs });
  }
  return { v: TEXT_INDEX_VERSION, sheets: out };
}

// The bytes of a file read whole through its document URL; failures say so in a sentence.
export async function bytesOf(fetchImpl, url) {
  let response;
  try {
    response = await fetchImpl(url, { cache: 'no-store' });
  } catch (e) {
    throw new Error(`The other file could not be read: ${messageOf(e)}.`);
  }
  if (!response.ok) throw new Error(`The other file could not be read (status ${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// A file's sheets as indexOfSheets takes them, from pdf.js's document: only what the index needs, the
// page labels and each page's text items, no page drawn and no font handed to the page.
export async function sheetsOfPdf(pdf) {
  const labels = await pdf.getPageLabels().catch(() => null);
  const sheets = [];
  for (let i = 0; i < pdf.numPages; i++) {
    const page = await pdf.getPage(i + 1);
    const { items } = await page.getTextContent();
    const label = labels && typeof labels[i] === 'string' && labels[i] !== String(i + 1) ? labels[i] : '';
    sheets.push({ page: i, label, items });
  }
  return sheets;
}

// The index of a PDF's `data`, opened by `pdfjs` with `options` (getDocument's).
export async function indexOfPdf(pdfjs, data, options = {}) {
  let pdf;
  try {
    pdf = await pdfjs.getDocument({ data, isEvalSupported: false, verbosity: 0, ...options }).promise;
  } catch (e) {
    throw new Error(`The other file is not a PDF that can be read: ${messageOf(e)}`);
  }
  try {
    return indexOfSheets(await sheetsOfPdf(pdf));
  } finally {
    pdf.destroy();
  }
}

// The same index as JSON text.
export async function indexTextOfPdf(pdfjs, data, options = {}) {
  return JSON.stringify(await indexOfPdf(pdfjs, data, options));
}

// The labels of a document's pages, as its page-label tree (the catalog's /PageLabels number tree)
// gives them: a prefix and a number in the range's style (decimal, roman or letters, upper or lower
// case). Works on a pdf-lib document; reading only.

import { textOf } from '../core/pdfText.mjs';

// Roman numerals and letters of the page-label styles.
function roman(n) {
  const table = [[1000, 'm'], [900, 'cm'], [500, 'd'], [400, 'cd'], [100, 'c'], [90, 'xc'], [50, 'l'], [40, 'xl'], [10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i']];
  let out = '';
  for (const [value, text] of table) while (n >= value) { out += text; n -= value; }
  return out;
}
function letters(n) {
  const letter = String.fromCharCode(97 + ((n - 1) % 26));
  return letter.repeat(Math.floor((n - 1) / 26) + 1);
}

// Each page's label from the document's page-label tree, '' where the tree gives none.
export function pageLabels(lib, doc, count) {
  const { PDFArray, PDFDict, PDFName, PDFNumber } = lib;
  const ctx = doc.context;
  const look = (v) => (v === undefined ? undefined : ctx.lookup(v));
  const ranges = [];
  const walk = (node, depth) => {
    if (!(node instanceof PDFDict) || depth > 32) return;
    const nums = look(node.get(PDFName.of('Nums')));
    if (nums instanceof PDFArray) {
      for (let i = 0; i + 1 < nums.size(); i += 2) {
        const start = look(nums.get(i));
        const dict = look(nums.get(i + 1));
        if (start instanceof PDFNumber && dict instanceof PDFDict) ranges.push({ start: start.asNumber(), dict });
      }
    }
    const kids = look(node.get(PDFName.of('Kids')));
    if (kids instanceof PDFArray) for (let i = 0; i < kids.size(); i++) walk(look(kids.get(i)), depth + 1);
  };
  walk(look(doc.catalog.get(PDFName.of('PageLabels'))), 0);
  ranges.sort((a, b) => a.start - b.start);
  const labels = new Array(count).fill('');
  ranges.forEach(({ start, dict }, k) => {
    const end = k + 1 < ranges.length ? ranges[k + 1].start : count;
    const style = look(dict.get(PDFName.of('S')));
    const prefix = textOf(lib, look(dict.get(PDFName.of('P')))) ?? '';
    const first = look(dict.get(PDFName.of('St')));
    const from = first instanceof PDFNumber ? first.asNumber() : 1;
    for (let page = Math.max(0, start); page < Math.min(end, count); page++) {
      const n = from + page - start;
      const s = style instanceof PDFName ? style.decodeText() : '';
      const number = s === 'D' ? String(n) : s === 'R' ? roman(n).toUpperCase() : s === 'r' ? roman(n)
        : s === 'A' ? letters(n).toUpperCase() : s === 'a' ? letters(n) : '';
      labels[page] = prefix + number;
    }
  });
  return labels;
}

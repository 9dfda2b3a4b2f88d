// The one reader of sheet numbers (A-101, A1.01, S-201B, FP-3 ...) from the title blocks of drawings:
// the sheets' labels, slip-sheeting and comparing read them here, and pair two issues' sheets by them.

// A sheet number as title blocks print it.
const SHEET_NUMBER = /^[A-Z]{1,3}[-.]?\d{1,4}(?:[.-]\d{1,3})?[A-Z]?$/;

export function looksLikeSheetNumber(text) {
  return SHEET_NUMBER.test(String(text ?? '').trim());
}

// Where a point of the page lies as the sheet is shown: u to the right, v downwards, both 0..1.
function shownPosition(x, y, view, rotate) {
  const [x1, y1, x2, y2] = view;
  const px = (x - x1) / (x2 - x1 || 1);
  const py = (y - y1) / (y2 - y1 || 1);
  switch (((Number(rotate) % 360) + 360) % 360) {
    case 90: return { u: py, v: px };
    case 180: return { u: 1 - px, v: py };
    case 270: return { u: 1 - py, v: 1 - px };
    default: return { u: px, v: 1 - py };
  }
}

// The sheet number of one page from its pdf.js text items ({ str, transform, height }): the sheet
// number in the largest type of the title-block corner (the right half of the bottom half of the
// sheet as shown). A text item may hold more words than the number ("SHEET A-101"). Null when none.
export function sheetNumberOf(items, view, rotate = 0) {
  let best = null;
  for (const item of items || []) {
    const t = item.transform || [1, 0, 0, 1, 0, 0];
    const { u, v } = shownPosition(t[4], t[5], view, rotate);
    if (u < 0.5 || v < 0.5) continue;
    const size = Number(item.height) || Math.hypot(t[2], t[3]);
    for (const word of String(item.str ?? '').split(/\s+/)) {
      if (!looksLikeSheetNumber(word)) continue;
      if (!best || size > best.size) best = { text: word, size };
    }
  }
  return best ? best.text : null;
}

// The sheet number of every page of a pdf.js document, in page order (null where none was found). A page
// that cannot be read (a broken page tree, damaged contents) has none; the pages after it are still read.
export async function readSheetNumbers(pdf) {
  const numbers = [];
  for (let i = 1; i <= pdf.numPages; i++) {
    let number = null;
    try {
      const page = await pdf.getPage(i);
      const content = await page.getTextContent();
      number = sheetNumberOf(content.items, page.view, page.rotate);
    } catch {
      // unreadable: no number
    }
    numbers.push(number);
  }
  return numbers;
}

const keyOf = (number) => (typeof number === 'string' ? number.replace(/\s+/g, '').toUpperCase() : '');

// Pairs the pages of a newer issue with the open document's pages by sheet number; slip-sheeting and
// comparing both pair this way. Each newer page is used at most once, for the first open page that
// carries its number.
// Answer: { matches: [{ from, to, label }], source: [{ page, label }], targetCount, unmatchedSource,
// unmatchedTarget }: `from` is the newer file's page index, `to` the open document's, `label` the sheet
// number; `source` lists every page of the newer file with its sheet number (null when none);
// `targetCount` is the open document's page count; the unmatched lists name the pages of either side
// that no pair uses.
export function pairSheets(current, newer) {
  const byNumber = new Map();
  newer.forEach((number, page) => {
    const key = keyOf(number);
    if (key && !byNumber.has(key)) byNumber.set(key, page);
  });
  const matches = [];
  current.forEach((number, to) => {
    const key = keyOf(number);
    if (!key || !byNumber.has(key)) return;
    matches.push({ from: byNumber.get(key), to, label: number });
    byNumber.delete(key);
  });
  const from = new Set(matches.map((m) => m.from));
  const to = new Set(matches.map((m) => m.to));
  const unused = (list, used) => list.map((_, page) => page).filter((page) => !used.has(page));
  return {
    matches,
    source: newer.map((label, page) => ({ page, label: label ?? null })),
    targetCount: current.length,
    unmatchedSource: unused(newer, from),
    unmatchedTarget: unused(current, to),
  };
}

// The one reader of sheet numbers (A-101, A1.01, S-201B, FP-3 ...) from the title blocks of drawings:
// the sheets' labels and slip-sheeting both read them here.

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

// The sheet number of every page of a pdf.js document, in page order (null where none was found).
export async function readSheetNumbers(pdf) {
  const numbers = [];
  for (let i = 1; i <= pdf.numPages; i++) {
    const page = await pdf.getPage(i);
    const content = await page.getTextContent();
    numbers.push(sheetNumberOf(content.items, page.view, page.rotate));
  }
  return numbers;
}

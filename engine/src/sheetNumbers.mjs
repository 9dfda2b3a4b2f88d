// Finds a sheet's number (A-101, A1.01, S-201 ...) in the title block at the bottom right of a sheet.

const SHEET_NUMBER = /^[A-Z]{1,3}[-.]?\d{1,4}(?:[.-]\d{1,3})?[A-Z]?$/;

export function looksLikeSheetNumber(text) {
  return SHEET_NUMBER.test(String(text || '').trim());
}

// items: pdf.js text items ({ str, transform, height }); view: the page's view box [x1, y1, x2, y2];
// rotate: the page's rotation. Returns the sheet number in the largest type of the bottom-right area.
export function detectSheetNumber(items, view, rotate = 0) {
  const [x1, y1, x2, y2] = view;
  const w = x2 - x1;
  const h = y2 - y1;
  let best = null;
  for (const item of items || []) {
    const text = String(item.str || '').trim();
    if (!looksLikeSheetNumber(text)) continue;
    const t = item.transform || [1, 0, 0, 1, 0, 0];
    // Position as the sheet is shown: u to the right, v downwards, both 0..1.
    const px = (t[4] - x1) / w;
    const py = (t[5] - y1) / h;
    let u;
    let v;
    switch (((rotate % 360) + 360) % 360) {
      case 90: u = py; v = px; break;
      case 180: u = 1 - px; v = py; break;
      case 270: u = 1 - py; v = 1 - px; break;
      default: u = px; v = 1 - py;
    }
    if (u < 0.6 || v < 0.7) continue;
    const size = item.height || Math.hypot(t[2], t[3]);
    if (!best || size > best.size) best = { text, size };
  }
  return best ? best.text : null;
}

// The markups summary: pages that list markups (sheet, subject, author, date, comments) as a table,
// appended to a pdf-lib document. Stateless; used by the print copy and by exports of a summary.
//
// addSummaryPages(lib, doc, rows, options) → the number of pages added
//   rows:    [{ sheet, subject, author, date, comments }] as texts, in the order listed
//   options: { title = 'Markups Summary', subtitle = '', size = [612, 792] }
// Text the standard font cannot show is replaced by "?"; long texts wrap within their column.

const MARGIN = 40;
const FONT_SIZE = 8;
const LINE = 10;
const COLUMNS = [
  { key: 'sheet', title: 'Sheet', share: 0.13 },
  { key: 'subject', title: 'Subject', share: 0.2 },
  { key: 'author', title: 'Author', share: 0.15 },
  { key: 'date', title: 'Date', share: 0.14 },
  { key: 'comments', title: 'Comments', share: 0.38 },
];

// The text with every character the font cannot encode replaced.
function showable(font, text) {
  let out = '';
  for (const ch of String(text ?? '').replace(/[\r\n\t]+/g, ' ')) {
    try {
      font.encodeText(ch);
      out += ch;
    } catch {
      out += '?';
    }
  }
  return out;
}

// Lines of at most `width` points, broken at spaces where possible.
export function wrapText(font, size, text, width) {
  const words = text.split(' ');
  const lines = [];
  let line = '';
  const fits = (t) => font.widthOfTextAtSize(t, size) <= width;
  for (let word of words) {
    const tried = line ? `${line} ${word}` : word;
    if (fits(tried)) {
      line = tried;
      continue;
    }
    if (line) lines.push(line);
    line = '';
    while (word && !fits(word)) {
      let n = word.length - 1;
      while (n > 1 && !fits(word.slice(0, n))) n -= 1;
      lines.push(word.slice(0, n));
      word = word.slice(n);
    }
    line = word;
  }
  if (line || !lines.length) lines.push(line);
  return lines;
}

export async function addSummaryPages(lib, doc, rows, options = {}) {
  const { title = 'Markups Summary', subtitle = '', size = [612, 792] } = options;
  const font = await doc.embedFont(lib.StandardFonts.Helvetica);
  const bold = await doc.embedFont(lib.StandardFonts.HelveticaBold);
  const [width, height] = size;
  const inner = width - 2 * MARGIN;
  const columns = COLUMNS.map((c) => ({ ...c, width: c.share * inner }));
  const black = lib.rgb(0, 0, 0);
  const grey = lib.rgb(0.55, 0.55, 0.55);
  let page = null;
  let y = 0;
  let added = 0;
  const header = () => {
    page = doc.addPage([width, height]);
    added += 1;
    y = height - MARGIN;
    page.drawText(showable(bold, title), { x: MARGIN, y: y - 14, size: 14, font: bold, color: black });
    y -= 20;
    if (subtitle) {
      page.drawText(showable(font, subtitle), { x: MARGIN, y: y - FONT_SIZE, size: FONT_SIZE, font, color: grey });
      y -= LINE + 2;
    }
    y -= 8;
    let x = MARGIN;
    for (const c of columns) {
      page.drawText(c.title, { x, y: y - FONT_SIZE, size: FONT_SIZE, font: bold, color: black });
      x += c.width;
    }
    y -= LINE + 2;
    page.drawLine({ start: { x: MARGIN, y }, end: { x: width - MARGIN, y }, thickness: 0.5, color: black });
    y -= 4;
  };
  header();
  if (!rows.length) page.drawText('No markups.', { x: MARGIN, y: y - FONT_SIZE, size: FONT_SIZE, font, color: grey });
  for (const row of rows) {
    const cells = columns.map((c) => wrapText(font, FONT_SIZE, showable(font, row[c.key]), c.width - 6));
    const lines = Math.max(...cells.map((l) => l.length));
    if (y - lines * LINE < MARGIN) header();
    let x = MARGIN;
    cells.forEach((cellLines, i) => {
      cellLines.forEach((text, k) => {
        if (text) page.drawText(text, { x, y: y - FONT_SIZE - k * LINE, size: FONT_SIZE, font, color: black });
      });
      x += columns[i].width;
    });
    y -= lines * LINE + 3;
    page.drawLine({ start: { x: MARGIN, y: y + 1 }, end: { x: width - MARGIN, y: y + 1 }, thickness: 0.25, color: grey });
  }
  return added;
}

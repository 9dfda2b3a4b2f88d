// The markups summary: pages that list markups (sheet, subject, author, date, comments) as a table,
// appended to a pdf-lib document. Stateless; used by the print copy and by exports of a summary. The
// set's reports lay out their pages here too: a file's section with a picture of the sheet around each
// markup (addSectionPages), the one page that lists a set's sheets against its drawing index
// (addListingPage: the transmittal and the set print's cover), and the bookmarks of a joined report.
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

// ---- The set's reports: a section per file with a picture of the sheet around each markup, and the
// one-page listing of a set's sheets (the transmittal, and the cover of a set's print copy).

const SECTION_PAPER = [612, 792];
const PICTURE = [220, 150];
const BLOCK = 168;

// The part of a sheet a markup's picture shows: its box grown by half its size (at least an inch on
// every side), within the sheet, in the sheet's own coordinates. Null without a box.
export function pictureBox(markupBox, crop) {
  if (!Array.isArray(markupBox) || markupBox.length !== 4 || !markupBox.every(Number.isFinite)) return null;
  const [x1, y1, x2, y2] = [Math.min(markupBox[0], markupBox[2]), Math.min(markupBox[1], markupBox[3]),
    Math.max(markupBox[0], markupBox[2]), Math.max(markupBox[1], markupBox[3])];
  const grow = Math.max(72, (x2 - x1) / 2, (y2 - y1) / 2);
  const box = {
    left: Math.max(crop.left, x1 - grow),
    bottom: Math.max(crop.bottom, y1 - grow),
    right: Math.min(crop.right, x2 + grow),
    top: Math.min(crop.top, y2 + grow),
  };
  if (box.right - box.left < 1 || box.top - box.bottom < 1) return null;
  return box;
}

// One file's section appended to `out`: a heading page and a block per markup, the picture of the
// sheet around the markup (the markup framed in red) beside its details.
//   source:  the file's pdf-lib document (its markups drawn into its sheets), pages taken from it
//   section: { name, subtitle, markups: [{ page, box, sheet, subject, type, author, date, status, comments }] }
// Answers the index in `out` of the section's first page.
export async function addSectionPages(lib, out, source, section, options = {}) {
  const { title = '' } = options;
  const font = await out.embedFont(lib.StandardFonts.Helvetica);
  const bold = await out.embedFont(lib.StandardFonts.HelveticaBold);
  const [width, height] = SECTION_PAPER;
  const black = lib.rgb(0, 0, 0);
  const grey = lib.rgb(0.45, 0.45, 0.45);
  const red = lib.rgb(0.85, 0.1, 0.1);
  const first = out.getPageCount();
  let page = null;
  let y = 0;
  const newPage = (continued) => {
    page = out.addPage([width, height]);
    y = height - MARGIN;
    if (title) page.drawText(showable(font, title), { x: MARGIN, y: y - 8, size: 8, font, color: grey });
    y -= 14;
    const heading = continued ? `${section.name} (continued)` : section.name;
    page.drawText(showable(bold, heading), { x: MARGIN, y: y - 16, size: 16, font: bold, color: black });
    y -= 24;
    if (section.subtitle && !continued) {
      page.drawText(showable(font, section.subtitle), { x: MARGIN, y: y - 9, size: 9, font, color: grey });
      y -= 14;
    }
    page.drawLine({ start: { x: MARGIN, y }, end: { x: width - MARGIN, y }, thickness: 0.75, color: black });
    y -= 10;
  };
  newPage(false);
  if (!section.markups.length) {
    page.drawText('No markups.', { x: MARGIN, y: y - 10, size: 10, font, color: grey });
    return first;
  }
  const sheets = source.getPages();
  const embeds = new Map();
  for (const m of section.markups) {
    if (y - BLOCK < MARGIN) newPage(true);
    const top = y;
    // The picture, fitted into its frame.
    const sheet = Number.isInteger(m.page) ? sheets[m.page] : null;
    const crop = sheet ? sheet.getCropBox() : null;
    const box = sheet ? pictureBox(m.box, { left: crop.x, bottom: crop.y, right: crop.x + crop.width, top: crop.y + crop.height }) : null;
    const frame = { x: MARGIN, y: top - PICTURE[1], width: PICTURE[0], height: PICTURE[1] };
    if (box) {
      const key = `${m.page}:${box.left}:${box.bottom}:${box.right}:${box.top}`;
      let embedded = embeds.get(key);
      if (!embedded) {
        embedded = await out.embedPage(sheet, box);
        embeds.set(key, embedded);
      }
      const s = Math.min(PICTURE[0] / (box.right - box.left), PICTURE[1] / (box.top - box.bottom));
      const w = (box.right - box.left) * s;
      const h = (box.top - box.bottom) * s;
      const x = frame.x + (PICTURE[0] - w) / 2;
      const yy = frame.y + (PICTURE[1] - h) / 2;
      page.drawPage(embedded, { x, y: yy, xScale: s, yScale: s });
      const [mx1, my1, mx2, my2] = m.box;
      const fx = x + (Math.min(mx1, mx2) - box.left) * s;
      const fy = yy + (Math.min(my1, my2) - box.bottom) * s;
      page.drawRectangle({ x: fx - 2, y: fy - 2, width: Math.abs(mx2 - mx1) * s + 4, height: Math.abs(my2 - my1) * s + 4, borderColor: red, borderWidth: 1.2 });
    } else {
      page.drawText('No picture', { x: frame.x + 8, y: frame.y + frame.height / 2, size: 8, font, color: grey });
    }
    page.drawRectangle({ ...frame, borderColor: grey, borderWidth: 0.5 });
    // The details beside it.
    const dx = MARGIN + PICTURE[0] + 14;
    const dw = width - MARGIN - dx;
    let ty = top - 11;
    const subject = wrapText(bold, 11, showable(bold, m.subject || m.type || 'Markup'), dw);
    for (const line of subject.slice(0, 2)) {
      page.drawText(line, { x: dx, y: ty, size: 11, font: bold, color: black });
      ty -= 14;
    }
    const details = [['Sheet', m.sheet], ['Type', m.type], ['Author', m.author], ['Date', m.date], ['Status', m.status]];
    for (const [label, value] of details) {
      if (!value) continue;
      page.drawText(`${label}:`, { x: dx, y: ty, size: 8.5, font: bold, color: grey });
      page.drawText(showable(font, value), { x: dx + 46, y: ty, size: 8.5, font, color: black });
      ty -= 11.5;
    }
    if (m.comments) {
      const lines = wrapText(font, 8.5, showable(font, m.comments), dw);
      const room = Math.max(1, Math.floor((ty - (top - PICTURE[1])) / 11));
      lines.slice(0, room).forEach((line, k) => {
        const text = k === room - 1 && lines.length > room ? `${line.slice(0, Math.max(0, line.length - 1))}…` : line;
        page.drawText(showable(font, text), { x: dx, y: ty - 11 * k, size: 8.5, font, color: black });
      });
    }
    y = top - BLOCK;
    page.drawLine({ start: { x: MARGIN, y: y + 8 }, end: { x: width - MARGIN, y: y + 8 }, thickness: 0.25, color: grey });
  }
  return first;
}

// The sheets listed against the drawing index: each index row with the revision the set carries for
// it (matched by sheet number, case and blanks aside), then the set's sheets the index does not name.
// Without an index, the set's sheets as they are.
export function listingRows(sheets, index) {
  const norm = (s) => String(s ?? '').replace(/\s+/g, '').toUpperCase();
  const numberOf = (s) => String(s.label || '') || `Sheet ${(Number(s.page) || 0) + 1}`;
  if (!Array.isArray(index)) {
    return sheets.map((s) => ({ number: numberOf(s), title: String(s.title ?? ''), rev: String(s.rev ?? ''), file: String(s.file ?? s.name ?? ''), note: '' }));
  }
  const bySheet = new Map();
  for (const s of sheets) if (s.label && !bySheet.has(norm(s.label))) bySheet.set(norm(s.label), s);
  const used = new Set();
  const rows = index.map((row) => {
    const s = bySheet.get(norm(row.number));
    if (s) used.add(s);
    return {
      number: String(row.number ?? ''),
      title: String(row.title || s?.title || ''),
      rev: String((s && s.rev) || row.rev || ''),
      file: s ? String(s.file ?? s.name ?? '') : '',
      note: s ? '' : 'Not in the set',
    };
  });
  for (const s of sheets) {
    if (used.has(s)) continue;
    rows.push({ number: numberOf(s), title: String(s.title ?? ''), rev: String(s.rev ?? ''), file: String(s.file ?? s.name ?? ''), note: 'Not in the index' });
  }
  return rows;
}

// One page listing the set's sheets: the heading, the project and the date, then a row per sheet
// (listingRows). The rows shrink to fit the page; what still does not fit is counted in a last line.
//   options: { heading = 'Transmittal', project, date, sheets, index?, size = [612, 792] }
// Answers the page.
export async function addListingPage(lib, out, options, at) {
  const { heading = 'Transmittal', project = '', date = '', sheets = [], index, size = [612, 792] } = options;
  const font = await out.embedFont(lib.StandardFonts.Helvetica);
  const bold = await out.embedFont(lib.StandardFonts.HelveticaBold);
  const [width, height] = size;
  const black = lib.rgb(0, 0, 0);
  const grey = lib.rgb(0.45, 0.45, 0.45);
  const page = Number.isInteger(at) ? out.insertPage(at, [width, height]) : out.addPage([width, height]);
  let y = height - MARGIN;
  page.drawText(showable(bold, heading), { x: MARGIN, y: y - 20, size: 20, font: bold, color: black });
  y -= 34;
  for (const [label, value] of [['Project', project], ['Date', date]]) {
    page.drawText(`${label}:`, { x: MARGIN, y: y - 11, size: 11, font: bold, color: black });
    page.drawText(showable(font, value), { x: MARGIN + 56, y: y - 11, size: 11, font, color: black });
    y -= 16;
  }
  const rows = listingRows(sheets, index);
  const against = Array.isArray(index);
  page.drawText(showable(font, against
    ? `${rows.length} ${rows.length === 1 ? 'row' : 'rows'}, listed against the drawing index`
    : `${rows.length} ${rows.length === 1 ? 'sheet' : 'sheets'}`), { x: MARGIN, y: y - 9, size: 9, font, color: grey });
  y -= 22;
  const inner = width - 2 * MARGIN;
  const columns = [
    { key: 'number', title: 'Number', share: 0.16 },
    { key: 'title', title: 'Title', share: 0.38 },
    { key: 'rev', title: 'Rev', share: 0.08 },
    { key: against ? 'note' : 'file', title: against ? 'Note' : 'File', share: 0.38 },
  ].map((c) => ({ ...c, width: c.share * inner }));
  // The size that fits every row, down to 5 points.
  const room = y - MARGIN - 14;
  const sizeFor = Math.max(5, Math.min(10, room / Math.max(1, rows.length + 1) / 1.3));
  const line = sizeFor * 1.3;
  const fits = Math.max(0, Math.floor(room / line) - 1);
  const shown = rows.length > fits ? rows.slice(0, Math.max(0, fits - 1)) : rows;
  let x = MARGIN;
  for (const c of columns) {
    page.drawText(c.title, { x, y: y - sizeFor, size: sizeFor, font: bold, color: black });
    x += c.width;
  }
  y -= line + 2;
  page.drawLine({ start: { x: MARGIN, y }, end: { x: width - MARGIN, y }, thickness: 0.5, color: black });
  y -= 3;
  for (const row of shown) {
    x = MARGIN;
    for (const c of columns) {
      const text = wrapText(font, sizeFor, showable(font, row[c.key]), c.width - 4)[0] ?? '';
      if (text) page.drawText(text, { x, y: y - sizeFor, size: sizeFor, font, color: c.key === 'note' ? grey : black });
      x += c.width;
    }
    y -= line;
  }
  if (shown.length < rows.length) {
    page.drawText(`… and ${rows.length - shown.length} more`, { x: MARGIN, y: y - sizeFor, size: sizeFor, font, color: grey });
  }
  return page;
}

// Bookmarks of `out` (which has none yet): one per entry, { title, page } in page order.
export function addFlatOutline(lib, out, entries, pageRefs = out.getPages().map((p) => p.ref)) {
  const pages = pageRefs;
  const list = entries.filter((e) => Number.isInteger(e.page) && e.page >= 0 && e.page < pages.length);
  if (!list.length) return;
  const ctx = out.context;
  const N = (n) => lib.PDFName.of(n);
  const rootRef = ctx.register(ctx.obj({ Type: 'Outlines' }));
  const refs = list.map(() => ctx.register(ctx.obj({})));
  list.forEach((e, i) => {
    const item = ctx.lookup(refs[i]);
    item.set(N('Title'), lib.PDFHexString.fromText(String(e.title ?? '')));
    item.set(N('Parent'), rootRef);
    item.set(N('Dest'), ctx.obj([pages[e.page], N('Fit')]));
    if (i > 0) item.set(N('Prev'), refs[i - 1]);
    if (i + 1 < list.length) item.set(N('Next'), refs[i + 1]);
  });
  const root = ctx.lookup(rootRef);
  root.set(N('First'), refs[0]);
  root.set(N('Last'), refs.at(-1));
  root.set(N('Count'), ctx.obj(list.length));
  out.catalog.set(N('Outlines'), rootRef);
}

// Generates the sample drawing that `make run` opens, and small test fixtures.
//   node scripts/make-sample.mjs <out.pdf>                 the sample sheet A-101
//   node scripts/make-sample.mjs --fixture outline <out>   two pages with nested bookmarks
//   node scripts/make-sample.mjs --set <folder>            the sample set: twelve sheets, 27 review markups
// (tests/fixtures/no-pages.pdf, a PDF whose page tree is empty, is written by hand: pdf-lib adds a
// blank page to a document that has none.)
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb, PDFName, PDFString, PDFNumber, PDFArray, PDFNull } = require('pdf-lib');

const black = rgb(0, 0, 0);
const grey = rgb(0.45, 0.45, 0.45);
const light = rgb(0.75, 0.75, 0.75);

// Adds a flat or nested outline. items: [{title, page, children?}]
function addOutline(doc, items) {
  const ctx = doc.context;
  const pages = doc.getPages();
  const outlinesRef = ctx.nextRef();
  const build = (list, parentRef) => {
    const refs = list.map(() => ctx.nextRef());
    list.forEach((item, i) => {
      const page = pages[item.page];
      const dest = PDFArray.withContext(ctx);
      dest.push(page.ref);
      dest.push(PDFName.of('XYZ'));
      dest.push(PDFNull);
      dest.push(PDFNull);
      dest.push(PDFNull);
      const dict = ctx.obj({});
      dict.set(PDFName.of('Title'), PDFString.of(item.title));
      dict.set(PDFName.of('Parent'), parentRef);
      dict.set(PDFName.of('Dest'), dest);
      if (i > 0) dict.set(PDFName.of('Prev'), refs[i - 1]);
      if (i < list.length - 1) dict.set(PDFName.of('Next'), refs[i + 1]);
      if (item.children && item.children.length) {
        const sub = build(item.children, refs[i]);
        dict.set(PDFName.of('First'), sub.first);
        dict.set(PDFName.of('Last'), sub.last);
        dict.set(PDFName.of('Count'), PDFNumber.of(item.children.length));
      }
      ctx.assign(refs[i], dict);
    });
    return { first: refs[0], last: refs[refs.length - 1], count: list.length };
  };
  const top = build(items, outlinesRef);
  ctx.assign(outlinesRef, ctx.obj({ Type: 'Outlines', First: top.first, Last: top.last, Count: top.count }));
  doc.catalog.set(PDFName.of('Outlines'), outlinesRef);
}

async function samplePlan(out) {
  const doc = await PDFDocument.create();
  doc.setTitle('A-101 First Floor Plan');
  doc.setAuthor('Quova PDF sample set');
  doc.setSubject('Architectural floor plan');
  doc.setProducer('Quova PDF sample generator');
  doc.setCreator('Quova PDF');
  const fixedDate = new Date(Date.UTC(2026, 0, 15, 9, 0, 0));
  doc.setCreationDate(fixedDate);
  doc.setModificationDate(fixedDate);
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  // ARCH D landscape, 36 x 24 in.
  const W = 2592, H = 1728;
  const page = doc.addPage([W, H]);
  const line = (x1, y1, x2, y2, thickness = 1, color = black, dash) =>
    page.drawLine({ start: { x: x1, y: y1 }, end: { x: x2, y: y2 }, thickness, color, dashArray: dash });
  const text = (t, x, y, size = 12, f = font, color = black) => page.drawText(t, { x, y, size, font: f, color });
  const rect = (x, y, w, h, thickness = 1, color = black) =>
    page.drawRectangle({ x, y, width: w, height: h, borderWidth: thickness, borderColor: color });

  // Sheet border and title block along the right edge.
  rect(36, 36, W - 72, H - 72, 3);
  const tbX = W - 36 - 360;
  line(tbX, 36, tbX, H - 36, 2);
  text('QUOVA ARCHITECTS', tbX + 24, H - 100, 26, bold);
  text('1200 Harbour Street, Suite 400', tbX + 24, H - 126, 12);
  line(tbX, H - 160, W - 36, H - 160, 1);
  text('PROJECT', tbX + 24, H - 186, 10, bold, grey);
  text('Riverside Community Library', tbX + 24, H - 212, 16, bold);
  text('410 River Road', tbX + 24, H - 232, 12);
  line(tbX, H - 260, W - 36, H - 260, 1);
  text('REVISIONS', tbX + 24, H - 286, 10, bold, grey);
  const revs = [['1', '2026-01-15', 'Issued for review'], ['2', '2026-02-02', 'Issued for permit']];
  revs.forEach((r, i) => {
    const y = H - 312 - i * 20;
    text(r[0], tbX + 24, y, 11); text(r[1], tbX + 54, y, 11); text(r[2], tbX + 150, y, 11);
  });
  line(tbX, 420, W - 36, 420, 1);
  text('SHEET TITLE', tbX + 24, 392, 10, bold, grey);
  text('FIRST FLOOR PLAN', tbX + 24, 360, 24, bold);
  text('SCALE: 1/8" = 1\'-0"', tbX + 24, 330, 12);
  text('DRAWN: QA   CHECKED: RM', tbX + 24, 310, 12);
  line(tbX, 260, W - 36, 260, 1);
  text('SHEET NUMBER', tbX + 24, 232, 10, bold, grey);
  text('A-101', tbX + 24, 120, 96, bold);

  // Structural grid: columns 1-6, rows A-D, at 24'-0" (1/8" scale: 24 ft = 216 pt).
  const gx0 = 240, gy0 = 300, step = 288;
  const cols = 6, rows = 4;
  for (let c = 0; c < cols; c++) {
    const x = gx0 + c * step;
    line(x, gy0 - 80, x, gy0 + (rows - 1) * step + 80, 0.5, grey, [18, 6, 4, 6]);
    page.drawCircle({ x, y: gy0 + (rows - 1) * step + 110, size: 22, borderWidth: 1, borderColor: black });
    text(String(c + 1), x - 5, gy0 + (rows - 1) * step + 104, 16, bold);
  }
  for (let r = 0; r < rows; r++) {
    const y = gy0 + r * step;
    line(gx0 - 80, y, gx0 + (cols - 1) * step + 80, y, 0.5, grey, [18, 6, 4, 6]);
    page.drawCircle({ x: gx0 - 110, y, size: 22, borderWidth: 1, borderColor: black });
    text('ABCD'[rows - 1 - r], gx0 - 116, y - 6, 16, bold);
  }

  // Exterior walls and rooms.
  const x0 = gx0, y0 = gy0, x1 = gx0 + (cols - 1) * step, y1 = gy0 + (rows - 1) * step;
  rect(x0 - 6, y0 - 6, x1 - x0 + 12, y1 - y0 + 12, 6);
  const rooms = [
    ['LOBBY', '101', x0, y0, 2, 1], ['READING ROOM', '102', x0 + 2 * step, y0, 3, 2],
    ['CHILDREN', '103', x0, y0 + step, 2, 2], ['STAFF', '104', x0 + 2 * step, y0 + 2 * step, 1, 1],
    ['MEETING', '105', x0 + 3 * step, y0 + 2 * step, 2, 1],
  ];
  for (const [name, num, rx, ry, cw, ch] of rooms) {
    rect(rx, ry, cw * step, ch * step, 3);
    const cx = rx + (cw * step) / 2, cy = ry + (ch * step) / 2;
    const tw = bold.widthOfTextAtSize(name, 18);
    text(name, cx - tw / 2, cy + 4, 18, bold);
    rect(cx - 22, cy - 30, 44, 22, 1);
    text(num, cx - 12, cy - 24, 12);
  }
  // Door swings in the lobby.
  page.drawSvgPath('M 0 0 L 0 -72 A 72 72 0 0 1 72 0', { x: x0 + step - 36, y: y0 + 6, borderWidth: 1, borderColor: black });

  // Dimension strings above the plan.
  const dy = y1 + 180;
  line(x0, dy, x1, dy, 0.75);
  for (let c = 0; c < cols; c++) {
    const x = gx0 + c * step;
    line(x, dy - 10, x, dy + 10, 0.75);
    line(x - 6, dy - 6, x + 6, dy + 6, 1.5);
    if (c < cols - 1) text('32\'-0"', x + step / 2 - 20, dy + 8, 12);
  }
  line(x0, dy + 50, x1, dy + 50, 0.75);
  text('160\'-0"', (x0 + x1) / 2 - 24, dy + 58, 12);

  // North arrow and plan title.
  page.drawSvgPath('M 0 40 L 16 -20 L 0 -8 L -16 -20 Z', { x: x1 + 200, y: y0 + 120, color: black });
  text('N', x1 + 194, y0 + 170, 18, bold);
  text('1  FIRST FLOOR PLAN', x0, 150, 22, bold);
  text('SCALE: 1/8" = 1\'-0"', x0, 126, 12);
  line(x0, 144, x0 + 320, 144, 2);

  addOutline(doc, [
    { title: 'A-101 First Floor Plan', page: 0, children: [
      { title: 'Plan', page: 0 }, { title: 'Title Block', page: 0 },
    ] },
  ]);
  return doc;
}

async function outlineFixture() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const label of ['S-201 Foundation Plan', 'S-202 Framing Plan']) {
    const p = doc.addPage([612, 396]);
    p.drawText(label, { x: 40, y: 340, size: 18, font });
    p.drawRectangle({ x: 40, y: 40, width: 300, height: 200, borderWidth: 2, borderColor: black });
  }
  addOutline(doc, [
    { title: 'Structural', page: 0, children: [
      { title: 'S-201 Foundation Plan', page: 0 }, { title: 'S-202 Framing Plan', page: 1 },
    ] },
  ]);
  return doc;
}

// The sample set: one sheet per file across the disciplines, each with a title block and a few review
// markups (standard annotations), 27 in all.
const setSheets = [
  ['A-001', 'Cover Sheet', 1], ['A-101', 'First Floor Plan', 4], ['A-102', 'Second Floor Plan', 3],
  ['A-201', 'Building Elevations', 3], ['A-301', 'Building Sections', 2], ['A-501', 'Details', 2],
  ['S-101', 'Foundation Plan', 3], ['S-201', 'Framing Plan', 2], ['M-101', 'Mechanical Plan', 2],
  ['E-101', 'Lighting Plan', 2], ['P-101', 'Plumbing Plan', 2], ['C-101', 'Site Plan', 1],
];
const reviewNotes = ['Confirm dimension', 'Coordinate with structure', 'Door swing conflicts', 'Check clearance',
  'Revise callout', 'Match schedule'];

async function sampleSheet(number, title, markups, serial) {
  const doc = await PDFDocument.create();
  doc.setTitle(`${number} ${title}`);
  doc.setAuthor('Quova PDF sample set');
  doc.setProducer('Quova PDF sample generator');
  const fixedDate = new Date(Date.UTC(2026, 0, 15, 9, 0, 0));
  doc.setCreationDate(fixedDate);
  doc.setModificationDate(fixedDate);
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  const W = 1296, H = 864;
  const page = doc.addPage([W, H]);
  page.drawRectangle({ x: 24, y: 24, width: W - 48, height: H - 48, borderWidth: 2, borderColor: black });
  const tbX = W - 24 - 220;
  page.drawLine({ start: { x: tbX, y: 24 }, end: { x: tbX, y: H - 24 }, thickness: 1.5, color: black });
  page.drawText('QUOVA ARCHITECTS', { x: tbX + 16, y: H - 70, size: 16, font: bold, color: black });
  page.drawText('Riverside Community Library', { x: tbX + 16, y: H - 92, size: 10, font, color: grey });
  page.drawText('SHEET TITLE', { x: tbX + 16, y: 200, size: 8, font: bold, color: grey });
  page.drawText(title.toUpperCase(), { x: tbX + 16, y: 180, size: 13, font: bold, color: black });
  page.drawText('SHEET NUMBER', { x: tbX + 16, y: 140, size: 8, font: bold, color: grey });
  page.drawText(number, { x: tbX + 16, y: 70, size: 48, font: bold, color: black });
  // A plan outline with a grid of rooms, varied by the sheet's serial so the sheets differ.
  const x0 = 90, y0 = 110, w = tbX - 160, h = H - 240;
  page.drawRectangle({ x: x0, y: y0, width: w, height: h, borderWidth: 4, borderColor: black });
  const columns = 3 + (serial % 3), rows = 2 + (serial % 2);
  for (let c = 1; c < columns; c++) {
    const x = x0 + (w * c) / columns;
    page.drawLine({ start: { x, y: y0 }, end: { x, y: y0 + h }, thickness: 2, color: black });
  }
  for (let r = 1; r < rows; r++) {
    const y = y0 + (h * r) / rows;
    page.drawLine({ start: { x: x0, y }, end: { x: x0 + w, y }, thickness: 2, color: black });
  }
  page.drawText(`1  ${title.toUpperCase()}`, { x: x0, y: 70, size: 14, font: bold, color: black });
  const annots = doc.context.obj([]);
  for (let i = 0; i < markups; i++) {
    const x = x0 + 60 + i * 170, y = y0 + h - 120 - (i % 2) * 160;
    const annot = doc.context.obj({
      Type: 'Annot', Subtype: 'Square', Rect: [x, y, x + 120, y + 70], C: [0.86, 0.1, 0.12], BS: { W: 2 }, F: 4,
    });
    annot.set(PDFName.of('NM'), PDFString.of(`sample-${number}-${i + 1}`));
    annot.set(PDFName.of('Subj'), PDFString.of('Review'));
    annot.set(PDFName.of('T'), PDFString.of('Quova Sample'));
    annot.set(PDFName.of('Contents'), PDFString.of(reviewNotes[(serial + i) % reviewNotes.length]));
    annots.push(doc.context.register(annot));
  }
  if (markups > 0) page.node.set(PDFName.of('Annots'), annots);
  return doc;
}

const args = process.argv.slice(2);
if (args[0] === '--set') {
  const folder = args[1];
  if (!folder) { console.error('usage: make-sample.mjs --set <folder>'); process.exit(2); }
  mkdirSync(folder, { recursive: true });
  let total = 0;
  for (const [i, [number, title, markups]] of setSheets.entries()) {
    const sheet = await sampleSheet(number, title, markups, i);
    writeFileSync(path.join(folder, `${number} ${title}.pdf`), await sheet.save({ useObjectStreams: false }));
    total += markups;
  }
  console.log(`wrote ${setSheets.length} sheets with ${total} markups to ${folder}`);
  process.exit(0);
}
let doc, out;
if (args[0] === '--fixture') {
  const kind = args[1];
  out = args[2];
  doc = kind === 'outline' ? await outlineFixture() : null;
  if (!doc) { console.error(`unknown fixture: ${kind}`); process.exit(2); }
} else {
  out = args[0];
  doc = await samplePlan(out);
}
if (!out) { console.error('usage: make-sample.mjs [--fixture kind] <out.pdf>'); process.exit(2); }
const bytes = await doc.save({ useObjectStreams: false });
writeFileSync(out, bytes);
console.log(`wrote ${bytes.length} bytes to ${out}`);

// Two issues of a small drawing set for the compare tests and the compare bench: REV1 and REV2 carry
// the same sheets (walls, rooms and a title block with the sheet number), REV2 plotted with its
// drawing shifted on the paper, and with three changes planted on its first sheet: a door added, a
// column removed and a room renamed. The other sheets have no change.
//
//   node tests/support/make-compare-pair.mjs <folder> [--size W,H] [--shift DX,DY] [--sheets N] [--no-numbers]
//
// writes <folder>/REV1.pdf and <folder>/REV2.pdf; sizes and shifts in points (default 1224,792 and
// 36,-7.2: whole pixels at the compare resolution of 100 dpi).
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// Where the planted changes stand on the first sheet, as fractions of the sheet: the centre of each.
export const PLANTED = {
  added: [0.25, 0.3],
  removed: [0.6, 0.62],
  changed: [0.78, 0.3],
};

// One issue: `issue` 1 or 2; `shift` [dx, dy] moves all of issue 2's drawing; `sheets` its sheet count.
export async function compareIssue(PDFLib, issue, { size = [1224, 792], shift = [36, -7.2], sheets = 2, numbers = true } = {}) {
  const { PDFDocument, StandardFonts, rgb } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const [w, h] = size;
  const [sx, sy] = issue === 2 ? shift : [0, 0];
  const ink = rgb(0, 0, 0);
  for (let s = 0; s < sheets; s++) {
    const page = doc.addPage(size);
    const line = (x1, y1, x2, y2, thickness = 1.5) =>
      page.drawLine({ start: { x: x1 + sx, y: y1 + sy }, end: { x: x2 + sx, y: y2 + sy }, thickness, color: ink });
    const text = (t, x, y, sizePt) => page.drawText(t, { x: x + sx, y: y + sy, size: sizePt, font, color: ink });
    // The border and the walls: a grid of rooms over the sheet's left three quarters.
    page.drawRectangle({ x: 72 + sx, y: 72 + sy, width: w - 144, height: h - 144, borderWidth: 2, borderColor: ink });
    const cols = 4;
    const rows = 3;
    const left = 120;
    const bottom = 160;
    const right = w * 0.7;
    const top = h - 120;
    for (let c = 0; c <= cols; c++) line(left + ((right - left) * c) / cols, bottom, left + ((right - left) * c) / cols, top, 3);
    for (let r = 0; r <= rows; r++) line(left, bottom + ((top - bottom) * r) / rows, right, bottom + ((top - bottom) * r) / rows, 3);
    for (let c = 0; c < cols; c++) {
      for (let r = 0; r < rows; r++) {
        const number = 100 * (s + 1) + r * cols + c + 1;
        text(`ROOM ${number}`, left + ((right - left) * (c + 0.2)) / cols, bottom + ((top - bottom) * (r + 0.45)) / rows, 10);
      }
    }
    // The title block with the sheet number in large type.
    page.drawRectangle({ x: w - 320 + sx, y: 96 + sy, width: 220, height: 110, borderWidth: 1, borderColor: ink });
    text('PROJECT 12 OFFICE FIT-OUT', w - 308, 180, 10);
    text('ISSUED FOR CONSTRUCTION', w - 308, 160, 10);
    if (numbers) text(`A-10${s + 1}`, w - 308, 112, 32);
    if (s !== 0) continue;
    // The planted changes, each one region.
    const at = ([fx, fy]) => [w * fx, h * fy];
    const [ax, ay] = at(PLANTED.added);
    if (issue === 2) {
      page.drawRectangle({ x: ax - 30 + sx, y: ay - 20 + sy, width: 60, height: 40, borderWidth: 2, borderColor: ink });
      line(ax - 30, ay - 20, ax + 30, ay + 20, 1.5);
    }
    const [rx, ry] = at(PLANTED.removed);
    if (issue === 1) page.drawCircle({ x: rx + sx, y: ry + sy, size: 18, borderWidth: 2, borderColor: ink });
    const [cx, cy] = at(PLANTED.changed);
    text(issue === 1 ? 'STORE 31' : 'OFFICE 7', cx - 50, cy - 8, 20);
  }
  return doc.save({ useObjectStreams: false });
}

async function main(args) {
  const [folder, ...rest] = args;
  if (!folder) {
    console.error('usage: make-compare-pair.mjs <folder> [--size W,H] [--shift DX,DY] [--sheets N] [--no-numbers]');
    process.exit(2);
  }
  const option = (name) => {
    const at = rest.indexOf(name);
    return at >= 0 ? rest[at + 1] : null;
  };
  const pair = (text) => text.split(',').map(Number);
  const opts = {
    size: option('--size') ? pair(option('--size')) : undefined,
    shift: option('--shift') ? pair(option('--shift')) : undefined,
    sheets: option('--sheets') ? Number(option('--sheets')) : undefined,
    numbers: !rest.includes('--no-numbers'),
  };
  const here = dirname(fileURLToPath(import.meta.url));
  const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
  const PDFLib = require('pdf-lib');
  mkdirSync(folder, { recursive: true });
  for (const issue of [1, 2]) writeFileSync(join(folder, `REV${issue}.pdf`), await compareIssue(PDFLib, issue, opts));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

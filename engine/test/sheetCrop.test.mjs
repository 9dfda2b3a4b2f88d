// Sheets cropped: the margins a drawn rectangle leaves, the crop box each way of cropping gives at each
// turn, sizes and margins that leave nothing refused with the sheet named, the crop tool's messages,
// and a crop as one undo step whose saved file is sound and shows the box to an independent reader.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, degrees } from 'pdf-lib';
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { marginsOfRect, croppedBox } from '../src/features/sheetCrop.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D7';
const LETTER_WIDE = [0, 0, 792, 612];

const cropBoxes = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => {
  const c = p.getCropBox();
  return [c.x, c.y, c.x + c.width, c.y + c.height];
});

// pdfinfo -box of the file: the "Page    N CropBox:" lines' numbers, by page.
function pdfinfoCropBoxes(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-crop-'));
  try {
    const file = join(dir, 'file.pdf');
    writeFileSync(file, bytes);
    const r = spawnSync('pdfinfo', ['-box', '-f', '1', '-l', '99', file], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    return [...r.stdout.matchAll(/^Page\s+\d+\s+CropBox:\s+(.*)$/gm)].map((m) => m[1].trim().split(/\s+/).map(Number));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('a drawn rectangle leaves the margins of the sheet as it reads, at each turn', () => {
  const rect = [10, 20, 700, 600]; // 10 off the left, 20 off the bottom, 92 off the right, 12 off the top
  const cases = [
    [0, { top: 12, bottom: 20, left: 10, right: 92 }],
    [90, { top: 10, bottom: 92, left: 20, right: 12 }],
    [180, { top: 20, bottom: 12, left: 92, right: 10 }],
    [270, { top: 92, bottom: 10, left: 12, right: 20 }],
  ];
  for (const [rotate, want] of cases) assert.deepEqual(marginsOfRect(LETTER_WIDE, rotate, rect), want, `turned ${rotate}`);
  // Dragged from any corner, and past the sheet's edge: what lies outside the sheet trims nothing.
  assert.deepEqual(marginsOfRect([50, 50, 842, 662], 0, [900, 600, 100, -40]), { top: 62, bottom: 0, left: 50, right: 0 });
});

test('each way of cropping gives its box, kept on the paper, and nothing left is refused with the sheet named', () => {
  const media = [0, 0, 792, 612];
  const cases = [
    // [box, rotate, spec, want]
    [LETTER_WIDE, 0, { margins: { top: 36, bottom: 18, left: 9, right: 72 } }, [9, 18, 720, 576]],
    [LETTER_WIDE, 90, { margins: { top: 36 } }, [36, 0, 792, 612]],
    // Margins trim what the sheet shows now, not the paper.
    [[100, 100, 700, 500], 0, { margins: { top: 10, bottom: 10, left: 10, right: 10 } }, [110, 110, 690, 490]],
    [LETTER_WIDE, 0, { size: [396, 306] }, [198, 153, 594, 459]],
    // A size as the sheet reads: a quarter turn swaps it on the page.
    [LETTER_WIDE, 90, { size: [306, 396] }, [198, 153, 594, 459]],
    // A size larger than the paper keeps to the paper.
    [LETTER_WIDE, 0, { size: [1000, 100] }, [0, 256, 792, 356]],
    [LETTER_WIDE, 0, { reset: true, margins: { top: 5 } }, null],
  ];
  for (const [box, rotate, spec, want] of cases) assert.deepEqual(croppedBox(box, media, rotate, spec, 1), want, JSON.stringify(spec));
  const refused = [
    [{ margins: { left: 400, right: 400 } }, /: The margins leave nothing of sheet 3\.$/],
    [{ margins: { top: 612 } }, /: The margins leave nothing of sheet 3\.$/],
    [{ size: [0, 300] }, /: The size leaves nothing of sheet 3\.$/],
    [{ size: [-10, 300] }, /nothing of sheet 3/],
    [{ margins: { top: 'x' } }, /top margin must be a number/],
    [{ size: [1] }, /margins, a size or reset/],
    [null, /margins, a size or reset/],
  ];
  for (const [spec, message] of refused) assert.throws(() => croppedBox(LETTER_WIDE, media, 0, spec, 3), message, JSON.stringify(spec));
});

test('a crop of two sheets is one undo step told as "pages", saved soundly with the crop boxes, and removed again', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3 }));
  const margins = JSON.parse(e.quova.cropMargins(1, [36, 18, 720, 576]));
  assert.deepEqual(margins, { top: 36, bottom: 18, left: 36, right: 72 });
  const answer = JSON.parse(await e.quova.cropPages([2, 1], { margins }));
  assert.deepEqual(answer, { cropped: 2 });
  const { type, ...told } = e.of('pages').at(-1);
  assert.equal(type, 'pages');
  assert.deepEqual(told, { reason: 'crop', count: 3, current: 0, order: [0, 1, 2], rotated: [], resized: [1, 2], dirty: true });
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  assert.deepEqual(await cropBoxes(saved), [[0, 0, 792, 612], [36, 18, 720, 576], [36, 18, 720, 576]]);
  const shown = pdfinfoCropBoxes(saved);
  assert.deepEqual(shown.slice(1), [[36, 18, 720, 576], [36, 18, 720, 576]]);
  // The crop's margins now measure from the cropped box.
  assert.deepEqual(JSON.parse(e.quova.cropMargins(1, [36, 18, 700, 576])), { top: 0, bottom: 0, left: 0, right: 20 });

  e.quova.undo();
  await settled(e.engine);
  await e.quova.save();
  assert.deepEqual((await cropBoxes(e.server.store.get(DOC)))[1], [0, 0, 792, 612]);
  e.quova.redo();
  await settled(e.engine);
  await e.quova.cropPages('all', { reset: true });
  await e.quova.save();
  assert.deepEqual(await cropBoxes(e.server.store.get(DOC)), [[0, 0, 792, 612], [0, 0, 792, 612], [0, 0, 792, 612]]);
});

test('margins that leave nothing of one sheet change no sheet', async () => {
  const pdf = await PDFDocument.load(await makePdf({ count: 3 }));
  pdf.getPage(2).setSize(300, 300);
  const e = await openedEngine(DOC, await pdf.save({ useObjectStreams: false }));
  const before = e.of('pages').length;
  await assert.rejects(e.quova.cropPages('all', { margins: { left: 200, right: 150 } }), /^Error: The margins leave nothing of sheet 3\.$/);
  assert.equal(e.of('pages').length, before);
  assert.equal(JSON.parse(e.quova.getModel()).undoLabel ?? null, null);
  await assert.rejects(e.quova.cropPages([], { reset: true }), /needs the sheets/);
  assert.throws(() => e.quova.cropMargins(7, [0, 0, 1, 1]), /no sheet 7/);
  assert.throws(() => e.quova.cropMargins(0, [0, 0, 1]), /rectangle/);
});

test('the crop tool hands its rectangle on with the sheet, and Escape tells it was given up', async () => {
  const pdf = await PDFDocument.load(await makePdf({ count: 2 }));
  pdf.getPage(1).setRotation(degrees(90));
  const e = await openedEngine(DOC, await pdf.save({ useObjectStreams: false }));
  for (const [picked, want] of [
    [[1, [10, 20, 700, 600]], { type: 'cropDrawn', pageIndex: 1, rect: [10, 20, 700, 600] }],
    [[null, null], { type: 'cropCancelled' }],
  ]) {
    e.quova.setTool('crop', { sticky: false });
    e.engine.host.picked('crop', ...picked);
    assert.deepEqual(e.posted.filter((m) => m.type.startsWith('crop')).at(-1), want);
    assert.equal(e.of('tool').at(-1).name, 'select', 'the tool gives way to select');
  }
  assert.deepEqual(JSON.parse(e.quova.cropMargins(1, [10, 20, 700, 600])), { top: 10, bottom: 92, left: 20, right: 12 });
});

// Blank sheets and sheets put onto another paper: where a sheet lands on its new paper, the blank
// sheets' sizes, and each edit as one undo step with its "pages" message, the markups and the scale
// carried so that a length reads the same, and every saved file sound for qpdf.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { PDFDocument, PDFArray, PDFName, PDFRawStream, StandardFonts } from 'pdf-lib';
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { placement, blankSize } from '../src/features/paperEdits.mjs';
import { PAPERS } from '../src/features/pageTools.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C1';
const ARCH_D = [1728, 2592];
const model = (quova) => JSON.parse(quova.getModel());
const lastPages = (of) => {
  const { type, ...rest } = of('pages').at(-1);
  return rest;
};
const sizes = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => [p.getWidth(), p.getHeight(), p.getRotation().angle]);

test('a sheet lands on its paper fitted or kept, centred or at the corner that reads as its top left', () => {
  const near = (got, want, what) => {
    for (const k of Object.keys(want)) assert.ok(Math.abs(got[k] - want[k]) < 1e-6, `${what}: ${k} ${got[k]} ≠ ${want[k]}`);
  };
  const letterWide = [0, 0, 792, 612];
  const cases = [
    // [box, rotate, spec, want]
    [letterWide, 0, { orientation: 'same', content: 'fit', position: 'centre' }, { width: 2592, height: 1728, s: 1728 / 612, dx: (2592 - 792 * 1728 / 612) / 2, dy: 0 }],
    [letterWide, 0, { orientation: 'portrait', content: 'keep', position: 'centre' }, { width: 1728, height: 2592, s: 1, dx: (1728 - 792) / 2, dy: (2592 - 612) / 2 }],
    [letterWide, 0, { orientation: 'landscape', content: 'keep', position: 'topLeft' }, { width: 2592, height: 1728, s: 1, dx: 0, dy: 1728 - 612 }],
    // A portrait page turned a quarter reads wide: the paper goes on wide as it reads, tall unturned.
    [[0, 0, 612, 792], 90, { orientation: 'same', content: 'keep', position: 'topLeft' }, { width: 1728, height: 2592, s: 1, dx: 0, dy: 0 }],
    [[0, 0, 612, 792], 180, { orientation: 'portrait', content: 'keep', position: 'topLeft' }, { width: 1728, height: 2592, s: 1, dx: 1728 - 612, dy: 0 }],
    [[0, 0, 612, 792], 270, { orientation: 'same', content: 'keep', position: 'topLeft' }, { width: 1728, height: 2592, s: 1, dx: 1728 - 612, dy: 2592 - 792 }],
    // A crop box away from the origin is moved onto the paper.
    [[100, 50, 892, 662], 0, { orientation: 'same', content: 'keep', position: 'topLeft' }, { width: 2592, height: 1728, s: 1, dx: -100, dy: 1728 - 612 - 50 }],
  ];
  for (const [box, rotate, spec, want] of cases) near(placement(box, rotate, ARCH_D, spec), want, `${JSON.stringify(spec)} at ${rotate}`);
});

test('blank sheets take the current sheet\'s size and turn, or a paper in its orientation', () => {
  const cases = [
    [{ size: 'same', orientation: 'portrait' }, { w: 792, h: 612, rotate: 90 }, { size: [792, 612], rotate: 90 }],
    [{ size: 'archD', orientation: 'landscape' }, { w: 100, h: 100, rotate: 90 }, { size: [2592, 1728], rotate: 0 }],
    [{ size: 'archD', orientation: 'portrait' }, { w: 100, h: 100, rotate: 0 }, { size: [1728, 2592], rotate: 0 }],
  ];
  for (const [o, current, want] of cases) assert.deepEqual(blankSize(o, PAPERS, current), want, JSON.stringify(o));
  assert.throws(() => blankSize({ size: 'tabloid2' }, PAPERS, {}), /no paper “tabloid2”/);
});

test('two blank sheets after the third are one undo step, told as new sheets, and saved soundly', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 5 }));
  const answer = JSON.parse(await e.quova.insertBlankPage({ size: 'archD', orientation: 'landscape', at: 3, count: 2 }));
  assert.deepEqual(answer, { inserted: 2, at: 3 });
  assert.deepEqual(lastPages(e.of), { reason: 'insert', count: 7, current: 3, order: [0, 1, 2, null, null, 3, 4], rotated: [], resized: [], dirty: true });
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  assert.deepEqual((await sizes(saved)).slice(2, 6), [[792, 612, 0], [2592, 1728, 0], [2592, 1728, 0], [792, 612, 0]]);
  e.quova.undo();
  await settled(e.engine);
  assert.equal(model(e.quova).pages.length, 5);
  assert.deepEqual(lastPages(e.of).order, [0, 1, 2, 5, 6]);
  // Counts past the limits are brought within them.
  await e.quova.insertBlankPage({ size: 'same', orientation: 'landscape', at: 0, count: 75 });
  assert.equal(model(e.quova).pages.length, 55);
});

test('a sheet resized to ARCH D carries its markups and keeps a length measurement\'s text, and undo puts it back', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 2 }));
  await e.quova.setScale(0, { name: '1/4" = 1\'-0"', paperValue: 0.25, paperUnit: 'in', worldValue: 1, worldUnit: 'ft' });
  e.quova.applyEdits([
    { op: 'put', markup: { id: 'len', type: 'measureLength', page: 0, geometry: { points: [[100, 300], [244, 300]] } } },
    { op: 'put', markup: { id: 'box', type: 'rect', page: 0, geometry: { rect: [20, 20, 60, 60] } } },
    // The second sheet has no scale of its own: its length is read in the paper's inches.
    { op: 'put', markup: { id: 'free', type: 'measureLength', page: 1, geometry: { points: [[100, 100], [172, 100]] } } },
  ]);
  const before = Object.fromEntries(model(e.quova).markups.map((m) => [m.id, m.measureText]));
  const answer = JSON.parse(await e.quova.resizePages([0, 1], { paper: 'archD', orientation: 'same', content: 'fit', position: 'centre' }));
  assert.deepEqual(answer, { resized: 2 });
  assert.deepEqual(lastPages(e.of), { reason: 'resize', count: 2, current: 0, order: [0, 1], rotated: [], resized: [0, 1], dirty: true });
  const after = model(e.quova);
  const s = 1728 / 612;
  const byId = Object.fromEntries(after.markups.map((m) => [m.id, m]));
  assert.equal(byId.len.measureText, before.len, 'the length reads the same');
  assert.equal(byId.free.measureText, before.free, 'also on a sheet that had no scale of its own');
  const dx = (2592 - 792 * s) / 2;
  byId.box.geometry.rect.forEach((v, k) => assert.ok(Math.abs(v - [20 * s + dx, 20 * s, 60 * s + dx, 60 * s][k]) < 0.05, `rect ${k}: ${v}`));
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  assert.deepEqual(await sizes(saved), [[2592, 1728, 0], [2592, 1728, 0]]);
  e.quova.undo();
  await settled(e.engine);
  assert.deepEqual(JSON.parse(e.quova.pageFrames())[0], { w: 792, h: 612, rotate: 0 });
  assert.deepEqual(model(e.quova).markups.find((m) => m.id === 'box').geometry.rect, [20, 20, 60, 60]);
  await assert.rejects(e.quova.resizePages([0], { paper: 'archZ' }), /no paper “archZ”/);
});

test('after a resize the document is the file it would save: edited further and saved, it reads back the same', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3 }));
  await e.quova.setScale(1, { name: '1/4" = 1\'-0"', paperValue: 0.25, paperUnit: 'in', worldValue: 1, worldUnit: 'ft' });
  e.quova.applyEdits([
    { op: 'put', markup: { id: 'box', type: 'rect', page: 0, geometry: { rect: [20, 20, 60, 60] } } },
    { op: 'put', markup: { id: 'len', type: 'measureLength', page: 1, geometry: { points: [[100, 300], [244, 300]] } } },
  ]);
  await e.quova.save();
  await e.quova.resizePages('all', { paper: 'archD' });
  // Edited after the resize: a markup moved, one added on a resized sheet, then saved.
  e.quova.applyEdits([
    { op: 'put', markup: { id: 'box', type: 'rect', page: 0, geometry: { rect: [100, 100, 300, 200] } } },
    { op: 'put', markup: { id: 'late', type: 'ellipse', page: 2, geometry: { rect: [400, 400, 600, 500] } } },
  ]);
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  const shown = (quova) => {
    const m = model(quova);
    return {
      pages: m.pages.map((p) => [Math.round(p.width), Math.round(p.height), p.scaleName]),
      markups: m.markups.map((x) => [x.id, x.page, x.type, JSON.stringify(x.geometry), x.measureText ?? null]).sort(),
    };
  };
  const again = await openedEngine(`${DOC}-again`, saved);
  assert.deepEqual(shown(again.quova), shown(e.quova));
  assert.deepEqual(await sizes(saved), [[2592, 1728, 0], [2592, 1728, 0], [2592, 1728, 0]]);
  assert.equal(shown(e.quova).markups.length, 3);
});

test('a sheet with a scale region but no scale of its own gets the scale its other measurements read in', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 1 }));
  await e.quova.setDefaultScale({ name: '1:100', paperValue: 1, paperUnit: 'mm', worldValue: 100, worldUnit: 'mm' });
  await e.quova.addViewport(0, [0, 0, 200, 200], { name: '1:20', paperValue: 1, paperUnit: 'mm', worldValue: 20, worldUnit: 'mm' });
  e.quova.applyEdits([
    { op: 'put', markup: { id: 'inRegion', type: 'measureLength', page: 0, geometry: { points: [[20, 20], [92, 20]] } } },
    { op: 'put', markup: { id: 'outside', type: 'measureLength', page: 0, geometry: { points: [[300, 300], [372, 300]] } } },
  ]);
  const texts = () => Object.fromEntries(model(e.quova).markups.map((m) => [m.id, m.measureText]));
  const before = texts();
  await e.quova.resizePages([0], { paper: 'archD', orientation: 'same', content: 'fit', position: 'topLeft' });
  assert.deepEqual(texts(), before);
});

// Sheets drawn in two streams, as a drawing with a stamp added later is: the sheet number compressed (as
// pdf-lib writes text), then a plan of plain strokes. `sheets`: [{ size, boxes }], boxes set to the media box.
async function twoStreamPdf(sheets) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const { size: [w, h], boxes } of sheets) {
    const page = doc.addPage([w, h]);
    page.drawText('A-101', { x: 60, y: 60, size: 72, font });
    page.node.addContentStream(doc.context.register(doc.context.stream(`8 w 0 0 1 RG 100 200 m ${w - 100} ${h - 100} l S 100 ${h - 100} m ${w - 100} 200 l S 0 0 0 RG 50 50 ${w - 100} ${h - 100} re S`)));
    if (boxes) {
      page.setCropBox(0, 0, w, h);
      page.setTrimBox(0, 0, w, h);
    }
  }
  return doc.save({ useObjectStreams: false });
}

const renders = mkdtempSync(join(tmpdir(), 'paper-edits-'));
let rendered = 0;
// Sheet `index` (0-based) drawn by poppler at `dpi`, as the bytes of a PPM picture.
function render(bytes, index, dpi) {
  const base = join(renders, `r${rendered++}`);
  writeFileSync(`${base}.pdf`, bytes);
  execFileSync('pdftoppm', ['-r', String(dpi), '-f', String(index + 1), '-l', String(index + 1), '-singlefile', `${base}.pdf`, base]);
  return readFileSync(`${base}.ppm`);
}

// The share of the pixels of two pictures of one size that differ by more than a little.
function differing(a, b) {
  assert.equal(a.length, b.length, 'the pictures are of one size');
  let n = 0;
  for (let i = 0; i < a.length; i += 3) if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 48) n++;
  return n / (a.length / 3);
}

test('sheets put onto ARCH D draw as they did: one already on it keeps its drawing, a smaller one is scaled in one compressed stream', async () => {
  const before = await twoStreamPdf([{ size: [2592, 1728] }, { size: [2592, 1728], boxes: true }, { size: [1296, 864] }]);
  const e = await openedEngine(DOC, before);
  e.quova.applyEdits([{ op: 'put', markup: { id: 'box', type: 'rect', page: 0, geometry: { rect: [200, 200, 600, 500] } } }]);
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  const contents = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => p.node.get(PDFName.of('Contents')).toString());
  const kept = await contents(saved);
  assert.deepEqual(JSON.parse(await e.quova.resizePages('all', { paper: 'archD' })), { resized: 3 });
  await e.quova.save();
  const after = e.server.store.get(DOC);
  assert.equal(qpdfCheck(after).status, 0, qpdfCheck(after).output);
  assert.deepEqual(await sizes(after), [[2592, 1728, 0], [2592, 1728, 0], [2592, 1728, 0]]);
  const pdf = await PDFDocument.load(after);
  const pages = pdf.getPages();
  // [sheet, dpi of the sheet before, dpi after, at most this share of pixels differing]
  for (const [i, dpiBefore, dpiAfter, share] of [[0, 18, 18, 0], [1, 18, 18, 0], [2, 36, 18, 0.01]]) {
    const got = differing(render(saved, i, dpiBefore), render(after, i, dpiAfter));
    assert.ok(got <= share, `sheet ${i + 1}: ${(got * 100).toFixed(2)} % of the pixels differ`);
  }
  // The first two keep their streams as they were, and lose the boxes besides the media box.
  assert.deepEqual((await contents(after)).slice(0, 2), kept.slice(0, 2));
  for (const key of ['CropBox', 'TrimBox']) assert.equal(pages[1].node.get(PDFName.of(key)), undefined, key);
  assert.deepEqual(model(e.quova).markups.find((m) => m.id === 'box').geometry.rect, [200, 200, 600, 500]);
  // The third is one form XObject of both its streams, compressed as a zlib stream.
  const form = pages[2].node.Resources().lookup(PDFName.of('XObject')).lookup(PDFName.of('QvSheet'));
  assert.ok(form instanceof PDFRawStream);
  assert.equal(form.dict.get(PDFName.of('Filter')).toString(), '/FlateDecode');
  const drawn = new TextDecoder().decode(inflateSync(form.contents));
  assert.match(drawn, /A-101|<[0-9A-F]+> Tj/);
  assert.match(drawn, /8 w 0 0 1 RG 100 200 m 1196 764 l S/);
});

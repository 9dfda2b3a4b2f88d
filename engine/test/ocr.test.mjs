// Recognised text in the engine: the sheets without text named with their boxes and turns, a sheet's
// words kept (a correction stays where a new word lands on it; a region replaces only its own words),
// the sidecar text handed back at the next load, the search reading a picture-only sheet's words, and
// the invisible text layer a save writes, which pdf.js reads back as the sheet's own text.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { openedEngine, newEngine, documentServer, settled, tick } from '../testkit/support.mjs';
import { mergeWords, ocrLayerContent, ocrTitleRegion } from '../src/features/ocr.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const OCR_DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C1';

// Sheet 1 a drawing with no text, turned 90°; sheet 2 with a line of text; sheet 3 no text, a crop box
// off the origin.
async function ocrPdf() {
  const { PDFDocument, StandardFonts, degrees } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const a = doc.addPage([612, 792]);
  a.drawRectangle({ x: 100, y: 100, width: 200, height: 100, borderWidth: 2 });
  a.setRotation(degrees(90));
  doc.addPage([612, 792]).drawText('GENERAL NOTES', { x: 72, y: 700, size: 14, font });
  const c = doc.addPage([612, 792]);
  c.drawRectangle({ x: 50, y: 50, width: 20, height: 20 });
  c.setCropBox(30, 40, 500, 700);
  return doc.save({ useObjectStreams: false });
}

const ocrQuad = (x, y, w, h) => [x, y, x + w, y, x + w, y + h, x, y + h];
const OCR_WORDS = [
  { text: 'KITCHEN', quad: ocrQuad(330, 520, 110, 20), conf: 0.93 },
  { text: 'DOOR', quad: ocrQuad(120, 430, 66, 20), conf: 0.91 },
];

test('the sheets without text, every sheet and the current one, with their boxes and turns', async () => {
  const { quova } = await openedEngine(OCR_DOC, await ocrPdf());
  const untexted = JSON.parse(await quova.ocr.candidates('untexted')).pages;
  assert.deepEqual(untexted.map((p) => [p.index, p.sheet, p.label, p.rotate]), [[0, '0', 'Sheet 1', 90], [2, '2', 'Sheet 3', 0]]);
  assert.deepEqual(untexted[0].view, [0, 0, 612, 792]);
  assert.deepEqual(untexted[1].view, [30, 40, 530, 740]);
  assert.equal(JSON.parse(await quova.ocr.candidates('all')).pages.length, 3);
  assert.deepEqual(JSON.parse(await quova.ocr.candidates('current')).pages.map((p) => p.index), [0]);
  await assert.rejects(quova.ocr.candidates('some'), /Unknown scope/);
});

test('a sheet\'s words are kept, refused when the sheet is unknown, and searched on a picture-only sheet', async () => {
  const { quova } = await openedEngine(OCR_DOC, await ocrPdf());
  assert.equal(await quova.ocr.setWords('0', [...OCR_WORDS, { text: '  ', quad: ocrQuad(0, 0, 1, 1) }, { text: 'X' }], { dpi: 300, engine: 'T', keep: true }), 2);
  await assert.rejects(quova.ocr.setWords('7', OCR_WORDS, {}), /no sheet/);
  await assert.rejects(quova.ocr.setWords('x', OCR_WORDS, {}), /no sheet/);
  assert.deepEqual(quova.ocr.words(0).map((w) => w.text), ['KITCHEN', 'DOOR']);
  const hits = await quova.search('door', { markups: false });
  assert.deepEqual(hits.map((h) => [h.page, h.snippet.slice(h.match[0], h.match[1])]), [[0, 'DOOR']]);
  assert.ok(hits[0].rect[0] >= 119 && hits[0].rect[2] <= 187 && hits[0].rect[1] >= 424 && hits[0].rect[3] <= 452, `box ${hits[0].rect}`);
  // The words of a sheet with text of its own are not searched twice.
  await quova.ocr.setWords(1, [{ text: 'GENERAL', quad: ocrQuad(72, 700, 70, 14), conf: 1 }], {});
  assert.equal((await quova.search('general', { markups: false })).length, 1);
});

test('a new reading keeps the corrections when asked, and a region replaces only its own words', () => {
  const before = {
    words: [{ text: 'KITCHN', quad: ocrQuad(330, 520, 110, 20), conf: 0.5 }, { text: 'A-101', quad: ocrQuad(500, 40, 60, 20), conf: 0.9 }],
    corrections: [{ quad: ocrQuad(328, 518, 114, 24), text: 'KITCHEN' }, { quad: ocrQuad(118, 428, 70, 24), text: null }],
  };
  const fresh = [{ text: 'KITCHN', quad: ocrQuad(331, 521, 108, 19), conf: 0.6 }, { text: 'DOR', quad: ocrQuad(120, 430, 66, 20), conf: 0.4 }];
  const cases = [
    { opts: { keep: true }, want: ['KITCHEN'], corrections: 2 },
    { opts: { keep: false }, want: ['KITCHN', 'DOR'], corrections: 0 },
    { opts: { keep: true, region: [0, 0, 450, 600] }, want: ['A-101', 'KITCHEN'], corrections: 2 },
  ];
  for (const { opts, want, corrections } of cases) {
    const merged = mergeWords(before, fresh, opts);
    assert.deepEqual(merged.words.map((w) => w.text), want, JSON.stringify(opts));
    assert.equal(merged.corrections.length, corrections);
  }
});

test('the sidecar text comes back at the next load; a broken or empty one gives nothing', async () => {
  const bytes = await ocrPdf();
  const first = await openedEngine(OCR_DOC, bytes);
  assert.equal(first.quova.ocr.sidecar('Plan.pdf'), '');
  await first.quova.ocr.setWords('2', OCR_WORDS, { keep: true });
  const text = first.quova.ocr.sidecar('Plan.pdf');
  assert.equal(JSON.parse(text).sheets['2'].words.length, 2);

  for (const [given, words] of [[text, 2], ['{not json', 0], [null, 0], ['{"sheets":{"9x":{}}}', 0]]) {
    const e = newEngine({ server: documentServer({ [OCR_DOC]: bytes }) });
    e.quova.ocr.preload(given);
    await e.quova.open(OCR_DOC);
    await settled(e.engine);
    assert.equal(e.quova.ocr.words('2').length, words, String(given));
  }
});

test('embed writes an invisible text layer that pdf.js reads back, once, and refuses sheets without words', async () => {
  const { quova, server } = await openedEngine(OCR_DOC, await ocrPdf());
  await assert.rejects(quova.ocr.embed([0]), /no recognised words/);
  await quova.ocr.setWords('0', OCR_WORDS, {});
  assert.equal(await quova.ocr.embed([0, 2]), 1);
  await quova.save();
  await quova.save();
  const saved = server.store.get(OCR_DOC);
  const again = await openedEngine(OCR_DOC, saved);
  const hits = await again.quova.search('kitchen', { markups: false });
  assert.deepEqual(hits.map((h) => h.page), [0], 'read once, as the sheet\'s own text');
  assert.ok(hits[0].rect[0] > 320 && hits[0].rect[2] < 450, `box ${hits[0].rect}`);
  assert.deepEqual(JSON.parse(await again.quova.ocr.candidates('untexted')).pages.map((p) => p.index), [2]);
  const parsed = await PDFLib.PDFDocument.load(saved);
  assert.equal(parsed.getPageCount(), 3);
});

test('the layer\'s words are in render mode 3, sized and stretched to their boxes', () => {
  const content = ocrLayerContent([{ text: 'DOOR', quad: ocrQuad(120, 430, 66, 20) }, { text: 'flat', quad: ocrQuad(0, 0, 10, 0) }],
    () => ({ hex: '<444F4F52>', width: 3 }));
  assert.equal(content, ['q', 'BT', '3 Tr', '/QuovaOcrF1 20 Tf', '110 Tz', '1 0 0 1 120 430 Tm', '<444F4F52> Tj', 'ET', 'Q'].join('\n'));
});

test('the words under review show their boxes; a double-click corrects a word, which a new reading keeps', async () => {
  const { quova, view, of } = await openedEngine(OCR_DOC, await ocrPdf());
  await quova.ocr.setWords('0', OCR_WORDS, {});
  const layer = view.wordLayer;
  const inDoor = [150, 440];
  assert.deepEqual(layer.boxes(0), [], 'no boxes until the words are reviewed');
  assert.equal(layer.press(0, inDoor, { double: true }), false);
  quova.ocr.showOverlay(true);
  assert.equal(quova.ocr.overlayShown(), true);
  assert.deepEqual(layer.boxes(0).map((b) => [b.text, b.rect]), [['KITCHEN', [330, 520, 440, 540]], ['DOOR', [120, 430, 186, 450]]]);
  assert.equal(layer.press(0, inDoor, { double: false }), false, 'a single press selects, as on any text');
  assert.equal(layer.press(0, [10, 10], { double: true }), false, 'a double-click beside the words');

  view.editAnswer = 'DOORS';
  assert.equal(layer.press(0, inDoor, { double: true }), true);
  await tick();
  assert.deepEqual(view.edited.slice(1, 3), [[120, 430, 186, 450], 'DOOR'], 'the editor opens over the word with its text');
  assert.deepEqual(quova.ocr.words(0).map((w) => w.text), ['KITCHEN', 'DOORS']);
  assert.deepEqual(of('ocrEdited'), [{ type: 'ocrEdited', sheet: '0' }]);
  assert.equal((await quova.search('doors', { markups: false })).length, 1);

  // Removing a word, then reading the sheet again with the corrections kept.
  assert.equal(quova.ocr.correct('0', 0, ''), 1);
  await quova.ocr.setWords('0', [{ ...OCR_WORDS[0], text: 'KITCHN' }, OCR_WORDS[1]], { keep: true });
  assert.deepEqual(quova.ocr.words(0).map((w) => w.text), ['DOORS']);
  assert.equal(of('ocrEdited').length, 2);
  const kept = JSON.parse(quova.ocr.sidecar('scan.pdf')).sheets['0'].corrections;
  assert.deepEqual(kept.map((c) => c.text).sort(), ['DOORS', null].sort());

  quova.ocr.showOverlay(false);
  assert.deepEqual(layer.boxes(0), []);
  assert.throws(() => quova.ocr.showOverlay('yes'), /true or false/);
  assert.throws(() => quova.ocr.correct('0', 9, 'X'), /no word 9/);
});

test('the words are the text of a sheet without its own, for selection', async () => {
  const { quova, view } = await openedEngine(OCR_DOC, await ocrPdf());
  await quova.ocr.setWords('0', OCR_WORDS, {});
  const items = view.wordLayer.textItems(0);
  assert.deepEqual(items.map((it) => it.str), ['KITCHEN', 'DOOR']);
  assert.deepEqual(items[1].transform, [20, 0, -0, 20, 120, 430]);
  assert.equal(items[1].width, 66);
  assert.deepEqual(view.wordLayer.textItems(2), []);
});

test('the title block of a sheet as shown is its bottom right, whatever its turn', () => {
  const view = [0, 0, 1000, 500];
  const cases = [
    [0, [600, 0, 1000, 150]],
    [90, [700, 300, 1000, 500]],
    [180, [0, 350, 400, 500]],
    [270, [0, 0, 300, 200]],
    [-90, [0, 0, 300, 200]],
  ];
  for (const [rotate, want] of cases) assert.deepEqual(ocrTitleRegion(view, rotate), want, `turned ${rotate}`);
  assert.deepEqual(ocrTitleRegion([30, 40, 530, 740], 0), [330, 40, 530, 250]);
});

test('with automatic reading on, the title blocks of the sheets without text are asked for once', async () => {
  const bytes = await ocrPdf();
  const on = newEngine({ server: documentServer({ [OCR_DOC]: bytes }) });
  on.quova.ocr.setAuto(true);
  await on.quova.open(OCR_DOC);
  await settled(on.engine);
  for (let t = 0; !on.of('ocrWanted').length && t < 50; t++) await tick(10);
  assert.deepEqual(on.of('ocrWanted'), [{ type: 'ocrWanted', pages: [{ sheet: '0', region: ocrTitleRegion([0, 0, 612, 792], 90) }, { sheet: '2', region: ocrTitleRegion([30, 40, 530, 740], 0) }] }]);
  on.quova.ocr.setAuto(true);
  await tick(20);
  assert.equal(on.of('ocrWanted').length, 1, 'each sheet is asked for once');
  assert.equal(JSON.parse(on.quova.preferences()).ocrAuto, true);

  // Off, nothing is asked; switched on, a sheet that has words already is left out.
  const off = await openedEngine(OCR_DOC, bytes);
  await off.quova.ocr.setWords('2', OCR_WORDS, {});
  await tick(20);
  assert.deepEqual(off.of('ocrWanted'), []);
  off.quova.ocr.setAuto(true);
  for (let t = 0; !off.of('ocrWanted').length && t < 50; t++) await tick(10);
  assert.deepEqual(off.of('ocrWanted').map((m) => m.pages.map((p) => p.sheet)), [['0']]);
  assert.throws(() => off.quova.ocr.setAuto(1), /true or false/);
});

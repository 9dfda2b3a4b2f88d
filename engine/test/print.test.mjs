import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as PDFLib from 'pdf-lib';
import { openedEngine } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { appearanceMatrix, flattenAnnotations } from '../src/pdf/flatten.mjs';
import { composePrint, readPrintOptions, tileCount, TILE_OVERLAP } from '../src/print/printCompose.mjs';
import { wrapText } from '../src/print/summaryPages.mjs';

const { PDFDocument, PDFName, StandardFonts } = PDFLib;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A1';

// Three sheets of different sizes, so that their order shows in the copy: Arch D, Tabloid, Letter, each
// with its name in its text.
async function threeSheets() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  [[2592, 1728], [1224, 792], [612, 792]].forEach((size, i) => {
    const page = doc.addPage(size);
    page.drawText(`Sheet ${i + 1} plan`, { x: 40, y: size[1] - 60, size: 18, font });
  });
  return doc.save({ useObjectStreams: false });
}

function pdftotext(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-print-'));
  try {
    writeFileSync(join(dir, 'c.pdf'), bytes);
    const r = spawnSync('pdftotext', ['-layout', join(dir, 'c.pdf'), '-'], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    return r.stdout;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const sizes = (doc) => doc.getPages().map((p) => [Math.round(p.getWidth()), Math.round(p.getHeight())]);
const annotCount = (doc) => doc.getPages().reduce((n, p) => n + (p.node.Annots()?.size() ?? 0), 0);
const note = (id, page, contents) => ({ op: 'put', markup: { id, type: 'text', page, contents, geometry: { rect: [100, 100, 300, 160] } } });

async function printed(options, edits = [note('n1', 0, 'Door 7 check')]) {
  const e = await openedEngine(DOC, await threeSheets());
  if (edits.length) e.quova.applyEdits(edits);
  const answer = await e.quova.exportForPrint(options);
  const puts = e.server.puts.filter((p) => p.params.has('print'));
  return { ...e, answer, puts, copy: puts.length ? puts.at(-1).bytes : null };
}

test('the chosen sheets are printed in the order given, with their markups drawn in', async () => {
  const { answer, puts, copy, server } = await printed({ pages: [2, 0], markups: true, forms: true, summary: false });
  assert.equal(puts.length, 1, 'one print copy, sent before the answer');
  assert.deepEqual(answer, { pages: 2, bytes: copy.length });
  assert.equal(server.puts.filter((p) => !p.params.has('print')).length, 0, 'the document itself is not saved');
  const doc = await PDFDocument.load(copy);
  assert.deepEqual(sizes(doc), [[612, 792], [2592, 1728]]);
  assert.equal(annotCount(doc), 0, 'no annotation is left: the markups are part of the sheets');
  const text = pdftotext(copy);
  assert.ok(text.indexOf('Sheet 3 plan') < text.indexOf('Sheet 1 plan'));
  assert.match(text, /Door 7 check/);
  assert.equal(qpdfCheck(copy).status, 0, qpdfCheck(copy).output);
});

test('markups are left out when not wanted, and the summary lists those of the printed sheets', async () => {
  const edits = [note('n1', 0, 'Door 7 check'), note('n2', 1, 'Stair rail'), note('n3', 2, 'Window sill')];
  const without = await printed({ pages: [0, 2], markups: false, forms: true, summary: false }, edits);
  assert.doesNotMatch(pdftotext(without.copy), /Door 7 check/);
  assert.equal(annotCount(await PDFDocument.load(without.copy)), 0);

  const summary = await printed({ pages: [2, 0], markups: false, forms: true, summary: true }, edits);
  const doc = await PDFDocument.load(summary.copy);
  assert.equal(doc.getPageCount(), 3);
  assert.deepEqual(sizes(doc)[2], [612, 792]);
  const text = pdftotext(summary.copy).split('\f')[2];
  assert.match(text, /Markups Summary/);
  assert.ok(text.indexOf('Window sill') < text.indexOf('Door 7 check'), 'in the order printed');
  assert.doesNotMatch(text, /Stair rail/, 'a sheet not printed is not summarised');
  assert.equal(qpdfCheck(summary.copy).status, 0);
});

test('a custom scale makes each page the sheet\'s size at that scale', async () => {
  const { copy } = await printed({ pages: [1], markups: true, forms: true, summary: false, scale: 0.5 });
  const doc = await PDFDocument.load(copy);
  assert.deepEqual(sizes(doc), [[612, 396]]);
  assert.match(pdftotext(copy), /Sheet 2 plan[\s\S]*|Door/);
  assert.equal(qpdfCheck(copy).status, 0);
});

test('tiles cut each sheet onto pages of the paper, row by row', async () => {
  const tile = { paper: [612, 792], scale: 1, margin: 18 };
  const { copy } = await printed({ pages: [2, 0], markups: true, forms: true, summary: false, tile });
  const doc = await PDFDocument.load(copy);
  // Letter at full size overflows Letter's area by its margins: 2 × 2 tiles; Arch D landscape
  // (2592 × 1728) needs 5 columns of 540 and 3 rows of 720.
  const want = 4 + tileCount(2592, 576) * tileCount(1728, 756);
  assert.equal(tileCount(2592, 576), 5);
  assert.equal(tileCount(1728, 756), 3);
  assert.equal(doc.getPageCount(), want);
  assert.ok(sizes(doc).every(([w, h]) => w === 612 && h === 792));
  const pages = pdftotext(copy).split('\f');
  assert.match(pages[0], /Sheet 3 · tile 1 of 4 \(row 1, column 1\)/);
  assert.match(pages[4], /Sheet 1 · tile 1 of 15 \(row 1, column 1\)/);
  assert.match(pages[4], /Sheet 1 plan/, 'the top left tile shows the sheet\'s top left corner');
  assert.doesNotMatch(pages[18], /Sheet 1 plan/, 'the bottom right tile does not');
  assert.equal(qpdfCheck(copy).status, 0);
});

test('tile counts leave the overlap between neighbours', () => {
  const cases = [
    [500, 576, 1], [576, 576, 1], [577, 576, 2], [576 + 540, 576, 2], [576 + 541, 576, 3], [2592, 756, 4],
  ];
  for (const [length, area, want] of cases) assert.equal(tileCount(length, area), want, `${length} in ${area}`);
  assert.equal(TILE_OVERLAP, 36);
});

test('options that cannot be printed are refused before anything is sent', async () => {
  const e = await openedEngine(DOC, await threeSheets());
  const cases = [
    [{ pages: [3] }, /There is no sheet 4 to print/],
    [{ pages: [-1] }, /There is no sheet 0 to print/],
    [{ pages: ['1'] }, /There is no sheet 1 to print/],
    [{ pages: [] }, /No sheets were chosen/],
    [{}, /name no sheets/],
    [null, /not readable/],
    [{ pages: [0], raster: { dpi: 3000 } }, /picture options are not readable/],
    [{ pages: [0], scale: 0 }, /between 1% and 1000%/],
    [{ pages: [0], tile: { paper: [612, 792], scale: 1, margin: 400 } }, /tile options are not readable/],
    [{ pages: [0], tile: { paper: [612], scale: 1, margin: 18 } }, /tile options are not readable/],
  ];
  for (const [options, message] of cases) await assert.rejects(e.quova.exportForPrint(options), message, JSON.stringify(options));
  assert.equal(e.server.puts.length, 0);
  assert.deepEqual(readPrintOptions({ pages: [], summary: true }, 3).pages, []);
});

test('a copy the document scheme refuses is a failure with its text', async () => {
  const e = await openedEngine(DOC, await threeSheets());
  e.server.reply = () => ({ status: 500, text: 'The disk is full.' });
  await assert.rejects(e.quova.exportForPrint({ pages: [0], markups: true, forms: true, summary: false }), /The disk is full\./);
  assert.equal(JSON.parse(e.quova.printProgress()).phase, 'failed');
});

test('appearances are put onto the annotation\'s rectangle', () => {
  const cases = [
    [[10, 20, 110, 70], [0, 0, 100, 50], undefined, [1, 0, 0, 1, 10, 20]],
    [[10, 20, 110, 70], [0, 0, 50, 25], undefined, [2, 0, 0, 2, 10, 20]],
    [[110, 70, 10, 20], [5, 5, 105, 55], undefined, [1, 0, 0, 1, 5, 15]],
    [[0, 0, 50, 100], [0, 0, 100, 50], [0, 1, -1, 0, 0, 0], [1, 0, 0, 1, 50, 0]],
    [[0, 0, 10, 10], [0, 0, 0, 10], undefined, null],
  ];
  for (const [rect, bbox, matrix, want] of cases) assert.deepEqual(appearanceMatrix(rect, bbox, matrix), want, JSON.stringify({ rect, bbox }));
});

test('flattening draws what a printer shows, keeps or drops the rest', async () => {
  const doc = await PDFDocument.create();
  const page = doc.addPage([400, 400]);
  const ctx = doc.context;
  const appearance = () => ctx.register(ctx.stream('0 0 1 rg 0 0 10 10 re f', { BBox: [0, 0, 10, 10] }));
  const on = appearance();
  const annot = (extra) => ctx.register(ctx.obj({ Type: 'Annot', Rect: [10, 10, 20, 20], ...extra }));
  page.node.set(PDFName.of('Annots'), ctx.obj([
    annot({ Subtype: 'Square', F: 4, AP: { N: appearance() } }),
    annot({ Subtype: 'Square', F: 4 | 2, AP: { N: appearance() } }),        // hidden
    annot({ Subtype: 'Square', F: 0, AP: { N: appearance() } }),            // not for printing
    annot({ Subtype: 'Widget', F: 4, AS: PDFName.of('On'), AP: { N: { On: on, Off: appearance() } } }),
    annot({ Subtype: 'Link', F: 4 }),
    annot({ Subtype: 'Square', F: 4, NM: PDFLib.PDFString.of('bare') }),   // no appearance
  ]));
  const result = flattenAnnotations(PDFLib, doc, { markups: 'draw', forms: 'draw', others: 'keep' });
  assert.deepEqual([result.drawn, result.dropped], [2, 2]);
  assert.ok(result.changed.some((r) => r === page.ref), 'the page is among the objects edited');
  assert.deepEqual(result.undrawn, [{ page: 0, kind: 'Square', id: 'bare' }], 'the square without an appearance is named');
  assert.equal(page.node.Annots().size(), 2, 'the link stays, and the square that could not be drawn');
  const xobjects = page.node.Resources().lookup(PDFName.of('XObject'));
  assert.ok(xobjects.values().some((v) => v === on), 'the widget\'s own state is drawn');
  const screen = await PDFDocument.create();
  const p2 = screen.addPage([100, 100]);
  p2.node.set(PDFName.of('Annots'), screen.context.obj([
    screen.context.register(screen.context.obj({ Type: 'Annot', Subtype: 'Square', F: 0, Rect: [0, 0, 5, 5],
      AP: { N: screen.context.register(screen.context.stream('', { BBox: [0, 0, 5, 5] })) } })),
  ]));
  const shown = flattenAnnotations(PDFLib, screen, { printing: false });
  assert.deepEqual([shown.drawn, shown.dropped], [1, 0]);
  assert.equal(qpdfCheck(await doc.save()).status, 0);
});

test('summary texts wrap within their column and break words that are too long', async () => {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const cases = [
    ['short', 100, ['short']],
    ['', 100, ['']],
    ['one two three four', font.widthOfTextAtSize('three four', 8) + 1, ['one two', 'three four']],
  ];
  for (const [text, width, want] of cases) assert.deepEqual(wrapText(font, 8, text, width), want, text);
  const long = wrapText(font, 8, 'x'.repeat(200), 50);
  assert.ok(long.length > 1 && long.every((l) => font.widthOfTextAtSize(l, 8) <= 50));
  assert.equal(long.join(''), 'x'.repeat(200));
});

test('composition alone reads a file\'s bytes, for the set\'s print job', async () => {
  const bytes = await threeSheets();
  const { bytes: copy, pages } = await composePrint(PDFLib, bytes, { pages: [1, 1], markups: true, forms: true, summary: false });
  assert.equal(pages, 2);
  assert.deepEqual(sizes(await PDFDocument.load(copy)), [[1224, 792], [1224, 792]]);
});

// A Letter sheet with a blue block of drawing, and the page's pixels as poppler draws them at 30 dpi.
async function blueSheet() {
  const doc = await PDFDocument.create();
  const page = doc.addPage([612, 792]);
  page.drawRectangle({ x: 100, y: 100, width: 412, height: 300, color: PDFLib.rgb(0.1, 0.3, 0.9) });
  return doc.save({ useObjectStreams: false });
}

function pixelsOf(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-print-px-'));
  try {
    writeFileSync(join(dir, 'c.pdf'), bytes);
    const r = spawnSync('pdftoppm', ['-r', '30', '-f', '1', '-l', '1', join(dir, 'c.pdf')], { maxBuffer: 1 << 26 });
    assert.equal(r.status, 0, String(r.stderr));
    // P6: "P6\n<w> <h>\n255\n" then RGB.
    const text = r.stdout.subarray(0, 40).toString('latin1');
    const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(text);
    assert.ok(m, 'a PPM picture');
    return { width: Number(m[1]), height: Number(m[2]), rgb: r.stdout.subarray(m[0].length) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function countPixels({ rgb }, test) {
  let n = 0;
  for (let i = 0; i + 2 < rgb.length; i += 3) if (test(rgb[i], rgb[i + 1], rgb[i + 2])) n++;
  return n;
}
const isBlue = (r, g, b) => b > r + 80 && b > g + 40;
const isRed = (r, g, b) => r > 150 && g < 90 && b < 90;

const redCloud = { op: 'put', markup: { id: 'red', type: 'cloud', page: 0, geometry: { points: [[150, 450], [450, 450], [450, 700], [150, 700]] }, style: { stroke: '#E00000', width: 6 } } };

test('grey copies: all grey, or the drawing grey under its markups in colour', async () => {
  const cases = [
    [{}, { blue: true, red: true }],
    [{ grayscale: true }, { blue: false, red: false }],
    [{ grayscaleDrawing: true }, { blue: false, red: true }],
  ];
  for (const [colour, want] of cases) {
    const e = await openedEngine(DOC, await blueSheet());
    e.quova.applyEdits([redCloud]);
    const answer = await e.quova.exportForPrint({ pages: [0], markups: true, forms: true, summary: false, ...colour });
    const copy = e.server.puts.filter((p) => p.params.has('print')).at(-1).bytes;
    assert.equal(answer.pages, 1);
    const doc = await PDFDocument.load(copy);
    assert.deepEqual(sizes(doc), [[612, 792]], 'the page keeps its size');
    const px = pixelsOf(copy);
    const label = JSON.stringify(colour);
    assert.equal(countPixels(px, isBlue) > 50, want.blue, `blue drawing with ${label}`);
    assert.equal(countPixels(px, isRed) > 20, want.red, `red markup with ${label}`);
    if (!want.blue) assert.ok(countPixels(px, (r, g, b) => r < 200 && Math.abs(r - b) < 16) > 1000, `the drawing still shows, grey, with ${label}`);
  }
});

test('a copy as pictures has one JPEG page per sheet, reported in the progress', async () => {
  const e = await openedEngine(DOC, await threeSheets());
  await e.quova.exportForPrint({ pages: [2, 0], markups: true, forms: true, summary: false, raster: { dpi: 150 } });
  const copy = e.server.puts.filter((p) => p.params.has('print')).at(-1).bytes;
  const doc = await PDFDocument.load(copy);
  assert.deepEqual(sizes(doc), [[612, 792], [2592, 1728]]);
  assert.doesNotMatch(pdftotext(copy), /Sheet \d plan/, 'no text is left: each page is a picture');
  const progress = JSON.parse(e.quova.printProgress());
  assert.equal(progress.phase, 'done');
  assert.deepEqual(progress.raster, [
    { page: 0, width: 1275, height: 1650, dpi: 150, encoding: 'jpeg' },
    { page: 1, width: 5400, height: 3600, dpi: 150, encoding: 'jpeg' },
  ]);
  assert.deepEqual(progress.warnings, []);
  assert.ok(await qpdfCheck(copy));
});

test('a picture past 400 megapixels is drawn at 300 dpi with a warning', async () => {
  const { pageDpi, toGrey, greyDrawing } = await import('../src/print/printPictures.mjs');
  const cases = [
    [[2592, 3456], 600, 300, true], // Arch E at 600 dpi: 622 megapixels
    [[2592, 3456], 300, 300, false],
    [[1728, 2592], 600, 600, false], // Arch D at 600 dpi: 311 megapixels
    [[612, 792], 1200, 1200, false],
  ];
  for (const [[w, h], asked, dpi, warned] of cases) {
    const got = pageDpi(w, h, asked, 4);
    assert.equal(got.dpi, dpi, `${w} x ${h} at ${asked}`);
    assert.equal(got.warning !== null, warned);
    if (warned) assert.match(got.warning, /^Page 5 would be 622 megapixels at 600 dpi; it is printed at 300 dpi\.$/);
  }
  assert.deepEqual([...toGrey(new Uint8ClampedArray([255, 0, 0, 255, 10, 200, 30, 128]))], [76, 76, 76, 255, 124, 124, 124, 128]);
  // Where the copy with markups differs from the one without, the colour stays.
  const marked = new Uint8ClampedArray([224, 0, 0, 255, 20, 60, 230, 255]);
  const plain = new Uint8ClampedArray([20, 60, 230, 255, 20, 60, 230, 255]);
  assert.deepEqual([...greyDrawing(marked, plain)], [224, 0, 0, 255, 67, 67, 67, 255]);
});

test('unreadable picture options are refused', async () => {
  const cases = [
    [{ pages: [0], raster: { dpi: 5 } }, /picture options are not readable/],
    [{ pages: [0], raster: { dpi: '300' } }, /picture options are not readable/],
    [{ pages: [0], dpi: 0 }, /picture options are not readable/],
  ];
  for (const [options, message] of cases) assert.throws(() => readPrintOptions(options, 1), message, JSON.stringify(options));
  assert.deepEqual(pictureView(readPrintOptions({ pages: [0], grayscale: true, dpi: 60 }, 1)), { colour: 'gray', raster: false, pictureDpi: 60 });
  assert.deepEqual(pictureView(readPrintOptions({ pages: [0], raster: { dpi: 600 } }, 1)), { colour: 'color', raster: true, pictureDpi: 600 });
  assert.deepEqual(pictureView(readPrintOptions({ pages: [0], dpi: 60 }, 1)), { colour: 'color', raster: false, pictureDpi: null });
});

const pictureView = ({ colour, raster, pictureDpi }) => ({ colour, raster, pictureDpi });

test('grey pictures of black ink on white go as CCITT G4, others as JPEG', async () => {
  const { blackAndWhite } = await import('../src/print/printPictures.mjs');
  const cases = [
    [[0, 255, 255, 0], [1, 0, 0, 1]],
    [[30, 220, 255, 255], [1, 0, 0, 0]],
    [[128, 255, 255, 255], null],
  ];
  for (const [greys, want] of cases) {
    const rgba = new Uint8ClampedArray(greys.flatMap((v) => [v, v, v, 255]));
    const got = blackAndWhite(rgba, 2, 2);
    assert.deepEqual(got ? [...got] : null, want, JSON.stringify(greys));
  }
  for (const [sheet, encoding] of [[threeSheets, 'g4'], [blueSheet, 'jpeg']]) {
    const e = await openedEngine(DOC, await sheet());
    await e.quova.exportForPrint({ pages: [0], markups: true, forms: true, summary: false, grayscale: true, raster: { dpi: 150 } });
    const copy = e.server.puts.filter((p) => p.params.has('print')).at(-1).bytes;
    const progress = JSON.parse(e.quova.printProgress());
    assert.deepEqual(progress.raster.map((r) => r.encoding), [encoding], sheet.name);
    const dir = mkdtempSync(join(tmpdir(), 'quova-print-img-'));
    try {
      writeFileSync(join(dir, 'c.pdf'), copy);
      const list = spawnSync('pdfimages', ['-list', join(dir, 'c.pdf')], { encoding: 'utf8' });
      assert.equal(list.status, 0, list.stderr);
      assert.match(list.stdout, encoding === 'g4' ? /\bccitt\b/ : /\bjpeg\b/, list.stdout);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    assert.ok(await qpdfCheck(copy));
  }
});

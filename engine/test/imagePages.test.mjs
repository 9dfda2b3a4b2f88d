// Pictures inserted as sheets: which bytes are pictures, the resolution a file states, each sheet's size
// and the picture's place on it, where the new sheets go, and the insert itself as one undo step with
// the sheets named after their files and the saved file sound.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument } from 'pdf-lib';
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { pageLabels } from '../src/features/batch.mjs';
import { pictureKind, statedDpi, imageSheet, imagePagesAt } from '../src/features/imagePages.mjs';
import * as PDFLib from 'pdf-lib';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E1';
const IMG = (n) => `quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000001E${n}`;
const model = (quova) => JSON.parse(quova.getModel());

async function picture(kind, width, height) {
  const { createCanvas } = await import('@napi-rs/canvas');
  const canvas = createCanvas(width, height);
  const g = canvas.getContext('2d');
  g.fillStyle = 'rgba(200, 30, 30, 0.5)';
  g.fillRect(0, 0, width / 2, height);
  return new Uint8Array(canvas.encodeSync(kind, 90));
}

// The JPEG with a JFIF header stating `x` per `units` (1 inch, 2 centimetre).
function withJfif(jpeg, units, x) {
  const app0 = Uint8Array.of(0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1, units, x >> 8, x & 255, x >> 8, x & 255, 0, 0);
  let rest = jpeg.subarray(2);
  if (rest[0] === 0xff && rest[1] === 0xe0) rest = rest.subarray(2 + ((rest[2] << 8) | rest[3]));
  return Uint8Array.from([0xff, 0xd8, ...app0, ...rest]);
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

// The PNG with a pHYs chunk of `ppm` pixels per metre (unit 1) or per nothing (unit 0).
function withPhys(png, ppm, unit = 1) {
  const be = (v) => [(v >>> 24) & 255, (v >>> 16) & 255, (v >>> 8) & 255, v & 255];
  const body = Uint8Array.from([0x70, 0x48, 0x59, 0x73, ...be(ppm), ...be(ppm), unit]);
  const chunk = [...be(9), ...body, ...be(crc32(body))];
  const ihdrEnd = 8 + 25;
  return Uint8Array.from([...png.subarray(0, ihdrEnd), ...chunk, ...png.subarray(ihdrEnd)]);
}

test('pictures are told by their bytes, and the resolution a file states is read', async () => {
  const jpeg = await picture('jpeg', 40, 20);
  const png = await picture('png', 40, 20);
  assert.equal(pictureKind(jpeg), 'jpeg');
  assert.equal(pictureKind(png), 'png');
  assert.equal(pictureKind(new TextEncoder().encode('not a picture')), null);
  assert.equal(pictureKind(new Uint8Array(0)), null);
  const cases = [
    [withJfif(jpeg, 1, 300), 'jpeg', 300],
    [withJfif(jpeg, 2, 100), 'jpeg', 254],
    [withJfif(jpeg, 0, 1), 'jpeg', null],       // an aspect ratio only
    [withPhys(png, 11811), 'png', 11811 * 0.0254],
    [withPhys(png, 1, 0), 'png', null],
    [png, 'png', null],
    [jpeg.subarray(0, 6), 'jpeg', null],         // cut short
  ];
  for (const [bytes, kind, want] of cases) {
    const got = statedDpi(bytes, kind);
    if (want === null) assert.equal(got, null);
    else assert.ok(Math.abs(got - want) < 1e-9, `${got} ≠ ${want}`);
  }
});

test('each sheet takes the picture\'s size at its resolution, this sheet\'s size or a paper, within what a reader shows', () => {
  const papers = [{ key: 'letter', title: 'Letter', size: [612, 792] }];
  const near = (got, want, what) => got.forEach((v, k) => assert.ok(Math.abs(v - want[k]) < 1e-6, `${what}: ${got} ≠ ${want}`));
  const cases = [
    // [px, py, dpi, o, current, size, picture's place [x, y, w, h]]
    ['at 150 dpi', 1500, 1200, 150, { fit: 'picture' }, null, [720, 576], [0, 0, 720, 576]],
    ['a wide picture on letter, auto', 1000, 500, 150, { fit: 'letter', orientation: 'auto' }, null, [792, 612], [18, 117, 756, 378]],
    ['portrait asked', 1000, 500, 150, { fit: 'letter', orientation: 'portrait' }, null, [612, 792], [18, 252, 576, 288]],
    ['this sheet, turned', 100, 100, 150, { fit: 'current' }, { w: 612, h: 792, rotate: 90 }, [792, 612], [108, 18, 576, 576]],
    ['too large for a reader', 100000, 50000, 100, { fit: 'picture' }, null, [14400, 7200], [0, 0, 14400, 7200]],
  ];
  for (const [what, px, py, dpi, o, current, size, at] of cases) {
    const sheet = imageSheet(px, py, dpi, o, { papers, current });
    near(sheet.size, size, what);
    near([sheet.at.x, sheet.at.y, sheet.at.w, sheet.at.h], at, what);
  }
  assert.throws(() => imageSheet(10, 10, 150, { fit: 'tabloid2' }, { papers }), /no paper “tabloid2”/);
});

test('the new sheets go at the end, at an index, after a named sheet, or after the current one', () => {
  const pages = [{ sheet: 'A-101' }, {}, { sheet: 'A-103' }];
  const cases = [['end', 3], [0, 0], [2, 2], [9, 3], [-4, 0], [{ after: 'A-101' }, 1], [{ after: 'A-103' }, 3], [{ after: 'X' }, 2], [null, 2]];
  for (const [at, want] of cases) assert.equal(imagePagesAt(at, pages, 1), want, JSON.stringify(at));
});

test('two pictures after the first sheet are one undo step, named after their files, and saved soundly', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3 }));
  e.server.store.set(IMG(1), withJfif(await picture('jpeg', 300, 150), 1, 100));
  e.server.store.set(IMG(2), await picture('png', 150, 300));
  const images = [{ source: IMG(1), name: 'photo.JPG' }, { source: IMG(2), name: 'plan.png', dpi: 300 }];
  const answer = JSON.parse(await e.quova.insertImagePages(images, { fit: 'picture', dpi: 150, at: 1 }));
  assert.deepEqual(answer, { inserted: 2, at: 1 });
  const told = e.of('pages').at(-1);
  assert.deepEqual([told.reason, told.count, told.order], ['insert', 5, [0, null, null, 1, 2]]);
  assert.deepEqual(model(e.quova).pages.map((p) => p.label ?? ''), ['', 'photo.JPG', 'plan.png', '', '']);
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  const pdf = await PDFDocument.load(saved);
  // The JPEG's own 100 dpi; the PNG's record says 300.
  assert.deepEqual(pdf.getPages().slice(1, 3).map((p) => [p.getWidth(), p.getHeight()]), [[216, 108], [36, 72]]);
  assert.deepEqual(pageLabels(PDFLib, pdf, 5), ['1', 'photo.JPG', 'plan.png', '4', '5']);
  e.quova.undo();
  await settled(e.engine);
  assert.equal(model(e.quova).pages.length, 3);
});

test('a file that is no JPEG or PNG is refused by name, and nothing is inserted', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 2 }));
  e.server.store.set(IMG(1), await picture('jpeg', 20, 20));
  e.server.store.set(IMG(2), new TextEncoder().encode('GIF89a but not really'));
  await assert.rejects(
    e.quova.insertImagePages([{ source: IMG(1), name: 'a.jpg' }, { source: IMG(2), name: 'b.gif' }], { at: 'end' }),
    /“b\.gif” is neither a JPEG nor a PNG picture/,
  );
  await assert.rejects(e.quova.insertImagePages([], {}), /needs the pictures/);
  assert.equal(model(e.quova).pages.length, 2);
});

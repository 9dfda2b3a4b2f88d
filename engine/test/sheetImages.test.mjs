// Sheets as pictures: the planned names, the capped scale, the PNG written band by band, and the run
// that draws each sheet and sends it with the "file" flag, with progress and Cancel.
import test from 'node:test';
import assert from 'node:assert/strict';
import { loadImage } from '@napi-rs/canvas';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { planPictures, pictureScale, pngFromBands } from '../src/features/sheetImages.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D1';
const to = (i) => `quova-doc://doc/30000000-0000-4000-8000-00000000000${i}`;
const pngSize = (bytes) => {
  const v = new DataView(bytes.buffer, bytes.byteOffset);
  return [v.getUint32(16), v.getUint32(20)];
};

test('pictures are named after the file and the sheet, never two of one name', () => {
  const labels = ['A-101', '', 'A/102', 'A-101', 'a-101'];
  const cases = [
    [{ base: 'Tower', format: 'png', pages: [0, 1] }, ['Tower A-101.png', 'Tower 2.png']],
    [{ base: 'Tower', format: 'jpeg', pages: [2] }, ['Tower A-102.jpg']],
    [{ base: 'Tower', pages: [0, 3, 4] }, ['Tower A-101.png', 'Tower A-101 (2).png', 'Tower a-101 (3).png']],
    [{ pages: [1, 7, -1, 'x'] }, ['2.png']],
  ];
  for (const [o, want] of cases) assert.deepEqual(planPictures(o, labels).map((p) => p.name), want, JSON.stringify(o));
  assert.deepEqual(planPictures({ pages: [3] }, labels)[0].page, 3);
});

test('the scale is the resolution asked, capped at 16384 pixels a side and 150 million in all', () => {
  const cases = [
    [2592, 1728, 300, [10800, 7200]],
    [2592, 1728, 600, [15000, 10000]],
    [20000, 100, 72, [16384, 82]],
    [612, 792, 150, [1275, 1650]],
  ];
  for (const [w, h, dpi, want] of cases) {
    const s = pictureScale(w, h, dpi);
    assert.deepEqual([Math.round(w * s), Math.round(h * s)], want, `${w} × ${h} at ${dpi}`);
  }
});

test('a PNG written band by band holds every row in its place', async () => {
  const width = 5;
  const height = 7;
  const png = await pngFromBands(width, height, 150, 3, async (y, rows) => {
    const rgba = new Uint8ClampedArray(width * rows * 4);
    for (let r = 0; r < rows; r++) for (let x = 0; x < width; x++) rgba.set([(y + r) * 30, x * 50, 7, 255], (r * width + x) * 4);
    return rgba;
  });
  const image = await loadImage(Buffer.from(png));
  assert.deepEqual([image.width, image.height], [width, height]);
  const { createCanvas } = await import('@napi-rs/canvas');
  const c = createCanvas(width, height);
  const g = c.getContext('2d');
  g.drawImage(image, 0, 0);
  const data = g.getImageData(0, 0, width, height).data;
  for (const [x, y] of [[0, 0], [4, 2], [3, 3], [1, 6]]) {
    assert.deepEqual([...data.slice((y * width + x) * 4, (y * width + x) * 4 + 3)], [y * 30, x * 50, 7], `pixel ${x},${y}`);
  }
});

test('a run draws each sheet at its size, sends it with the file flag, and tells its progress', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3, labels: ['A-1', 'A-2', 'A-3'] }));
  const plan = JSON.parse(await e.quova.sheetImages.plan({ format: 'png', dpi: 72, markups: false, pages: [0, 2], base: 'Plans' }));
  assert.deepEqual(plan.map((p) => p.name), ['Plans A-1.png', 'Plans A-3.png']);
  const answer = JSON.parse(await e.quova.sheetImages.run({ format: 'png', dpi: 72, markups: true, pages: plan.map((p, i) => ({ ...p, to: to(i) })) }));
  assert.deepEqual(answer, { cancelled: false, images: 2 });
  const puts = e.server.puts.filter((p) => p.url.includes('30000000'));
  assert.equal(puts.length, 2);
  for (const put of puts) {
    assert.equal(put.params.get('file'), '1', 'written whole, not through the safe replace');
    assert.deepEqual([...put.bytes.slice(1, 4)].map((c) => String.fromCharCode(c)).join(''), 'PNG');
    assert.deepEqual(pngSize(put.bytes), [792, 612]);
  }
  assert.deepEqual(e.of('docToolsProgress').map((m) => m.done), [0, 1, 2]);
  assert.equal(e.of('docToolsProgress')[1].label, 'Drawing “Plans A-3.png”');

  const jpeg = JSON.parse(await e.quova.sheetImages.run({ format: 'jpeg', dpi: 36, markups: false, pages: [{ name: 'x.jpg', page: 1, to: to(5) }] }));
  assert.equal(jpeg.images, 1);
  const put = e.server.puts.at(-1);
  assert.deepEqual([...put.bytes.slice(0, 2)], [0xff, 0xd8], 'a JPEG');
  const image = await loadImage(Buffer.from(put.bytes));
  assert.deepEqual([image.width, image.height], [396, 306]);
});

test('sheetImages.cancel stops a run after the picture in hand, and a refused write is an error', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3 }));
  const entries = [0, 1, 2].map((i) => ({ name: `${i}.png`, page: i, to: to(i) }));
  e.server.reply = () => { e.quova.sheetImages.cancel(); return null; };
  assert.deepEqual(JSON.parse(await e.quova.sheetImages.run({ format: 'png', dpi: 10, pages: entries })), { cancelled: true, images: 1 });
  e.server.reply = () => ({ status: 403, text: 'Not a file name of the folder.' });
  await assert.rejects(e.quova.sheetImages.run({ format: 'png', dpi: 10, pages: entries }), /“0.png” could not be written: Not a file name of the folder\./);
});

test('the markups are drawn into a picture only when they are asked for', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 1, text: false }));
  e.quova.applyEdits([{ op: 'put', markup: { id: 'box', type: 'rect', page: 0, geometry: { rect: [300, 200, 500, 400] }, style: { fill: '#FF0000', stroke: '#FF0000', width: 4 } } }]);
  const { createCanvas } = await import('@napi-rs/canvas');
  const centre = async (markups, i) => {
    await e.quova.sheetImages.run({ format: 'png', dpi: 36, markups, pages: [{ name: `${i}.png`, page: 0, to: to(i) }] });
    const image = await loadImage(Buffer.from(e.server.puts.at(-1).bytes));
    const c = createCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    // The box's middle, at half a pixel a point, counted from the top.
    return [...g.getImageData(200, image.height - 150, 1, 1).data.slice(0, 3)];
  };
  const drawn = await centre(true, 1);
  assert.ok(drawn[0] > 200 && drawn[1] < 80 && drawn[2] < 80, `red where the markup is: ${drawn}`);
  assert.deepEqual(await centre(false, 2), [255, 255, 255]);
});

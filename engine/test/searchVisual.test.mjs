// Finding a boxed symbol: upright copies always, turned and resized copies when asked, never the
// other shapes of the sheet; overlapping finds are one; a symbol without contrast finds nothing.
import test from 'node:test';
import assert from 'node:assert/strict';
import { openedEngine, tick } from '../testkit/support.mjs';
import { greyImage, shrink, turn, resize, scorePlaces, mergeFinds, findSymbol } from '../src/features/visualSearch.mjs';

// A door tag as a grey image of 36 × 36: a frame, a diagonal and a filled corner, so that each of its
// quarter turns differs.
function doorTag() {
  const n = 36;
  const data = new Float32Array(n * n).fill(255);
  for (let y = 0; y < n; y++) {
    for (let x = 0; x < n; x++) {
      const frame = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
      const diagonal = Math.abs(x - y) < 2;
      const corner = x >= n - 12 && y < 12;
      if (frame || diagonal || corner) data[y * n + x] = 0;
    }
  }
  return greyImage(n, n, data);
}

function sheetWith(placed) {
  const w = 480;
  const h = 320;
  const data = new Float32Array(w * h).fill(255);
  const paste = (img, x0, y0) => {
    for (let y = 0; y < img.h; y++) for (let x = 0; x < img.w; x++) data[(y0 + y) * w + x0 + x] = img.data[y * img.w + x];
  };
  for (const p of placed) paste(p.img, p.x, p.y);
  // Other shapes: a ring and a plain rectangle.
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const r = Math.hypot(x - 400, y - 250);
      if (r > 20 && r < 25) data[y * w + x] = 0;
      if (x >= 380 && x < 440 && y >= 40 && y < 70 && (x < 383 || x >= 437 || y < 43 || y >= 67)) data[y * w + x] = 0;
    }
  }
  return greyImage(w, h, data);
}

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E8';
const tag = doorTag();
const planted = [
  { name: 'upright', img: tag, x: 20, y: 30 },
  { name: 'upright', img: tag, x: 200, y: 220 },
  { name: 'turned', img: turn(tag, 1), x: 120, y: 120 },
  { name: 'larger', img: resize(tag, 1.1), x: 280, y: 40 },
  { name: 'smaller', img: resize(tag, 0.9), x: 300, y: 200 },
];
const sheet = sheetWith(planted);
const near = (f, p) => Math.abs(f.x - p.x) <= 2 && Math.abs(f.y - p.y) <= 2;
const named = (finds) => finds.map((f) => planted.find((p) => near(f, p))?.name ?? `extra at ${f.x},${f.y}`);

test('the symbol is found where it was planted, turned and resized copies only when asked', () => {
  const cases = [
    { o: {}, want: ['upright', 'upright'] },
    { o: { rotations: true }, want: ['upright', 'turned', 'upright'] },
    { o: { sizes: true }, want: ['upright', 'larger', 'smaller', 'upright'] },
    { o: { rotations: true, sizes: true }, want: ['upright', 'larger', 'turned', 'smaller', 'upright'] },
  ];
  for (const c of cases) {
    const finds = findSymbol(sheet, tag, { threshold: 0.8, ...c.o });
    assert.deepEqual(named(finds).sort(), [...c.want].sort(), JSON.stringify(c.o));
  }
  const [turned] = findSymbol(sheet, tag, { rotations: true }).filter((f) => near(f, planted[2]));
  assert.equal(turned.turn, 90);
  for (const f of findSymbol(sheet, tag, {})) assert.ok(f.score > 0.99, `an exact copy scores ${f.score}`);
});

test('a higher threshold than any place reaches finds nothing, and a flat symbol finds nothing', () => {
  const blurred = resize(resize(tag, 0.5), 2);
  assert.equal(findSymbol(sheetWith([{ img: blurred, x: 50, y: 50 }]), tag, { threshold: 0.995 }).length, 0);
  assert.deepEqual(findSymbol(sheet, greyImage(20, 20, new Float32Array(400).fill(255)), {}), []);
  assert.deepEqual(scorePlaces(greyImage(10, 10, new Float32Array(100)), tag, 0.5), [], 'a symbol larger than the sheet');
});

test('finds that overlap are one, the best of them', () => {
  const f = (x, y, score) => ({ x, y, w: 10, h: 10, score });
  const cases = [
    { finds: [f(0, 0, 0.9), f(5, 5, 0.95)], want: [f(5, 5, 0.95)] },
    { finds: [f(0, 0, 0.9), f(10, 0, 0.85)], want: [f(0, 0, 0.9), f(10, 0, 0.85)] },
    { finds: [f(0, 0, 0.9), f(9, 9, 0.8), f(18, 18, 0.85)], want: [f(0, 0, 0.9), f(18, 18, 0.85)] },
    { finds: [], want: [] },
  ];
  for (const c of cases) assert.deepEqual(mergeFinds(c.finds), c.want);
});

test('shrinking averages blocks, turning four times comes back, and a grey image needs its pixels', () => {
  const img = greyImage(4, 2, [0, 255, 10, 20, 255, 0, 30, 40]);
  assert.deepEqual([...shrink(img, 2).data], [127.5, 25]);
  assert.deepEqual([...turn(img, 1).data], [255, 0, 0, 255, 30, 10, 40, 20]);
  assert.deepEqual(turn(turn(img, 2), 2), img);
  assert.throws(() => greyImage(4, 4, [1, 2]), /value per pixel/);
});

// Two sheets of 36 × 24 in: door tags (a circle with a bar and a flag) four times on the first, twice on
// the second, with other shapes beside them.
async function tagsPdf() {
  const pdflib = await import('pdf-lib');
  const { PDFDocument, rgb } = pdflib.PDFDocument ? pdflib : pdflib.default;
  const doc = await PDFDocument.create();
  const tagAt = (page, x, y) => {
    page.drawCircle({ x, y, size: 14, borderWidth: 2, borderColor: rgb(0, 0, 0) });
    page.drawLine({ start: { x: x - 14, y }, end: { x: x + 14, y }, thickness: 2, color: rgb(0, 0, 0) });
    page.drawRectangle({ x: x + 2, y: y + 2, width: 8, height: 8, color: rgb(0, 0, 0) });
  };
  const layouts = [[[200, 300], [900, 1200], [1800, 500], [2200, 1500]], [[400, 400], [1500, 1000]]];
  for (const spots of layouts) {
    const page = doc.addPage([2592, 1728]);
    for (const [x, y] of spots) tagAt(page, x, y);
    page.drawRectangle({ x: 1200, y: 200, width: 60, height: 40, borderWidth: 2, borderColor: rgb(0, 0, 0) });
    page.drawCircle({ x: 600, y: 1400, size: 30, borderWidth: 2, borderColor: rgb(0, 0, 0) });
  }
  return doc.save({ useObjectStreams: false });
}

// A sheet with the boxed tag and three copies, each crossed by three hairlines of a plan (0.3 pt), and the
// same hairlines once without a tag: the renderer draws each hairline a whole pixel wide and dark at the
// search's resolution.
async function crossedTagsPdf() {
  const pdflib = await import('pdf-lib');
  const { PDFDocument, rgb } = pdflib.PDFDocument ? pdflib : pdflib.default;
  const doc = await PDFDocument.create();
  const page = doc.addPage([2592, 1728]);
  const tagAt = (x, y) => {
    page.drawCircle({ x, y, size: 14, borderWidth: 2, borderColor: rgb(0, 0, 0) });
    page.drawLine({ start: { x: x - 14, y }, end: { x: x + 14, y }, thickness: 2, color: rgb(0, 0, 0) });
    page.drawRectangle({ x: x + 2, y: y + 2, width: 8, height: 8, color: rgb(0, 0, 0) });
  };
  tagAt(200, 300);
  let hairlines = '0.3 w\n';
  // The last spot has the hairlines without a tag.
  for (const [x, y, tag] of [[900, 1200, true], [1500, 700, true], [601, 1401, true], [2000, 400, false]]) {
    if (tag) tagAt(x, y);
    for (const [ax, ay, bx, by] of [[-30, -8, 30, 4], [-6, -30, 4, 30], [-30, 20, 30, -14]]) hairlines += `${x + ax} ${y + ay} m ${x + bx} ${y + by} l S\n`;
  }
  page.node.addContentStream(doc.context.register(doc.context.stream(hairlines)));
  return doc.save({ useObjectStreams: false });
}

test('a copy of the symbol crossed by a plan\'s hairlines is found, and the hairlines alone are not', async () => {
  const { quova } = await openedEngine(DOC, await crossedTagsPdf());
  const answer = JSON.parse(await quova.visualSearch.run({ threshold: 0.8, scope: 'sheet', rect: [180, 280, 220, 320], page: 0 }));
  const spots = answer.hits.map((h) => [Math.round((h.rect[0] + h.rect[2]) / 20) * 10, Math.round((h.rect[1] + h.rect[3]) / 20) * 10]);
  assert.deepEqual(spots.sort((a, b) => a[0] - b[0]), [[200, 300], [600, 1400], [900, 1200], [1500, 700]]);
});

test('run looks on every sheet for the boxed symbol, with progress per sheet, and remembers the box', async () => {
  const { quova, posted } = await openedEngine(DOC, await tagsPdf());
  const box = [180, 280, 220, 320];
  const answer = JSON.parse(await quova.visualSearch.run({ threshold: 0.8, rotations: false, sizes: false, scope: 'document', rect: box, page: 0 }));
  assert.equal(answer.pagesSearched, 2);
  const spots = answer.hits.map((h) => [h.page, Math.round((h.rect[0] + h.rect[2]) / 2 / 10) * 10, Math.round((h.rect[1] + h.rect[3]) / 2 / 10) * 10]);
  assert.deepEqual(spots.sort((a, b) => a[0] - b[0] || a[1] - b[1]),
    [[0, 200, 300], [0, 900, 1200], [0, 1800, 500], [0, 2200, 1500], [1, 400, 400], [1, 1500, 1000]]);
  for (const h of answer.hits) assert.equal(h.kind, 'visual');
  assert.deepEqual(posted.filter((m) => m.type === 'visualSearchProgress').map((m) => [m.done, m.total]), [[1, 2], [2, 2]]);
  assert.deepEqual(JSON.parse(quova.visualSearch.last()), { source: { rect: box, page: 0 } });

  const one = JSON.parse(await quova.visualSearch.run({ scope: 'sheet', rect: box, page: 1 }));
  assert.ok(one.hits.every((h) => h.page === 1));
  await assert.rejects(quova.visualSearch.run({ scope: 'document', page: 0 }), /box of the symbol/);
  await assert.rejects(quova.visualSearch.run({ rect: [10, 10, 11, 11], page: 0 }), /too small/);
});

test('cancelSearch stops the visual search between sheets', async () => {
  const { quova } = await openedEngine(DOC, await tagsPdf());
  const running = quova.visualSearch.run({ scope: 'document', rect: [180, 280, 220, 320], page: 0 });
  quova.cancelSearch();
  await assert.rejects(running, /cancelled/);
});

test('placeCounts makes one Count per sheet with a point on each find, as one undo step', async () => {
  const { quova } = await openedEngine(DOC, await tagsPdf());
  const { hits } = JSON.parse(await quova.visualSearch.run({ scope: 'document', rect: [180, 280, 220, 320], page: 0 }));
  const ids = JSON.parse(quova.visualSearch.placeCounts([...hits, { kind: 'text', page: 0, rect: [0, 0, 1, 1] }, { kind: 'visual', page: 9, rect: [0, 0, 1, 1] }, 'x'], null));
  assert.equal(ids.length, 2);
  const counts = JSON.parse(quova.getModel()).markups.filter((m) => m.type === 'measureCount');
  assert.deepEqual(counts.map((m) => [m.page, m.geometry.points.length]), [[0, 4], [1, 2]]);
  for (const p of counts[1].geometry.points) {
    assert.ok(hits.some((h) => h.page === 1 && p[0] > h.rect[0] && p[0] < h.rect[2] && p[1] > h.rect[1] && p[1] < h.rect[3]), `${p} is on a find`);
  }
  quova.undo();
  assert.equal(JSON.parse(quova.getModel()).markups.length, 0, 'one undo step takes both');
  assert.deepEqual(JSON.parse(quova.visualSearch.placeCounts([], null)), []);
});

test('pick arms the symbol box, looks for what the box holds, and a box given up ends it with nothing', async () => {
  const { quova, engine, posted } = await openedEngine(DOC, await tagsPdf());
  const o = { threshold: 0.8, rotations: false, sizes: false, scope: 'document' };
  const picking = quova.visualSearch.pick(o);
  await tick();
  assert.equal(engine.host.tool, 'symbol', 'the stage drags a box');
  // The box the user drags round the first tag of sheet 1, as the stage hands it over.
  engine.host.picked('symbol', 0, [180, 280, 220, 320]);
  const answer = JSON.parse(await picking);
  assert.equal(answer.hits.length, 6);
  assert.equal(engine.host.tool, 'select');
  assert.deepEqual(posted.filter((m) => m.type === 'visualSearchPicked').map((m) => m.cancelled), [false]);
  assert.deepEqual(JSON.parse(quova.visualSearch.last()).source, { rect: [180, 280, 220, 320], page: 0 });

  // Escape on the stage (no box) and another tool chosen both end a pick with nothing.
  for (const giveUp of [() => engine.host.picked('symbol', null, null), () => quova.setTool('rect')]) {
    const again = quova.visualSearch.pick(o);
    await tick();
    giveUp();
    assert.equal(await again, null);
  }
  assert.deepEqual(posted.filter((m) => m.type === 'visualSearchPicked').map((m) => m.cancelled), [false, true, true]);
});

// Comparing two issues under Node: sheets drawn by pdf.js and @napi-rs/canvas, lined up, their
// differences found and classed, clouded on layer "Compare" as one undo step and removed again; the
// compare view's pairing and colours; and the pixel work on small made-up pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { compareIssue } from '../../tests/support/make-compare-pair.mjs';
import { openedEngine, settled } from '../testkit/support.mjs';
import { alignShift, regionsOf, comparePictures, overlayColours, inkOf } from '../src/compare/compareRaster.mjs';
import { comparePairs, kindOf, reportOf } from '../src/features/compare.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/rev2';
const OTHER = 'quova-doc://doc/rev1';

async function comparing(opts = {}) {
  const newer = await compareIssue(PDFLib, 2, opts);
  const older = await compareIssue(PDFLib, 1, opts);
  const e = await openedEngine(DOC, newer);
  e.server.store.set(OTHER, older);
  return e;
}

// A white picture with black boxes [x0, y0, x1, y1] (pixels).
function picture(width, height, boxes) {
  const grey = new Uint8Array(width * height).fill(255);
  for (const [x0, y0, x1, y1] of boxes) for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) grey[y * width + x] = 0;
  return grey;
}

test('two issues plotted apart are lined up and only the three planted changes are found', async () => {
  const { quova, of } = await comparing();
  const regions = await quova.compare.diff(OTHER, 'all', { sensitivity: 'medium', minArea: 9, newer: 'open', file: 'REV1.pdf' });
  const last = quova.compare.lastDiff();
  assert.equal(last.pairs, 2);
  assert.deepEqual(last.stats.map((s) => [s.page, s.otherPage, s.regions]), [[0, 0, 3], [1, 1, 0]]);
  for (const s of last.stats) assert.deepEqual(s.shift, [36, -7.2], 'the other issue moved by its plot shift');
  assert.deepEqual(regions.map((r) => r.kind).sort(), ['added', 'changed', 'removed']);
  assert.ok(regions.every((r) => r.page === 0 && r.otherPage === 0));
  // Each region lies where its change was planted on the open (newer) sheet: 1224 × 792 points.
  const centre = (r) => [(r.rect[0] + r.rect[2]) / 2 / 1224, (r.rect[1] + r.rect[3]) / 2 / 792];
  const byKind = Object.fromEntries(regions.map((r) => [r.kind, centre(r)]));
  const planted = { added: [0.25 + 36 / 1224, 0.3 - 7.2 / 792], removed: [0.6 + 36 / 1224, 0.62 - 7.2 / 792], changed: [0.78 + 36 / 1224, 0.3 - 7.2 / 792] };
  for (const [kind, [x, y]] of Object.entries(planted)) {
    assert.ok(Math.abs(byKind[kind][0] - x) < 0.04 && Math.abs(byKind[kind][1] - y) < 0.06, `${kind} at ${byKind[kind]}`);
  }
  assert.deepEqual(quova.compare.report(regions), { count: 3, pages: 1, added: 1, removed: 1, changed: 1 });
  const progress = of('compareProgress');
  assert.deepEqual(progress.map((m) => [m.done, m.total]), [[0, 2], [1, 2], [2, 2]]);
  assert.equal(progress.at(-1).regions, 3);
});

test('the newer issue decides what was added and what removed', async () => {
  const { quova } = await comparing();
  const regions = await quova.compare.diff(OTHER, 'all', { newer: 'other', minArea: 9 });
  assert.deepEqual(quova.compare.report(regions), { count: 3, pages: 1, added: 1, removed: 1, changed: 1 });
  const removed = regions.find((r) => r.kind === 'removed');
  assert.ok(removed.rect[0] / 1224 < 0.4, 'with the other issue newer, the added door counts as removed');
});

test('This Sheet compares the current sheet alone, and a large smallest change drops the small ones', async () => {
  const { quova } = await comparing();
  const first = await quova.compare.diff(OTHER, 'current', { minArea: 9 });
  assert.equal(quova.compare.lastDiff().pairs, 1);
  assert.equal(first.length, 3, 'the first sheet carries the changes');
  const big = await quova.compare.diff(OTHER, 'current', { minArea: 144 * 144 });
  assert.deepEqual(big, []);
  await quova.goTo(1);
  const second = await quova.compare.diff(OTHER, 'current', { minArea: 9 });
  assert.deepEqual(quova.compare.lastDiff().stats.map((s) => [s.page, s.otherPage]), [[1, 1]]);
  assert.deepEqual(second, [], 'the second sheet has none');
});

test('sheets pair by sheet number when both files carry them, else page by page', () => {
  const cases = [
    { what: 'numbers in another order', map: 'all', current: 0, a: ['A-101', 'A-102'], b: ['A-102', 'A-101'], want: [[0, 1], [1, 0]] },
    { what: 'a sheet without a counterpart is left out', map: 'all', current: 0, a: ['A-101', 'A-103'], b: ['A-101', 'A-102'], want: [[0, 0]] },
    { what: 'no numbers: page by page, as far as both go', map: 'all', current: 0, a: [null, null, null], b: [null, null], want: [[0, 0], [1, 1]] },
    { what: 'numbers on one side only: page by page', map: 'all', current: 0, a: ['A-101', null], b: [null, null], want: [[0, 0], [1, 1]] },
    { what: 'the current sheet by its number', map: 'current', current: 1, a: ['A-101', 'A-102'], b: ['A-102', 'A-101'], want: [[1, 0]] },
    { what: 'the current sheet past the other file', map: 'current', current: 2, a: [null, null, null], b: [null, null], want: [] },
  ];
  for (const c of cases) {
    assert.deepEqual(comparePairs(c.map, c.current, c.a, c.b).map((p) => [p.page, p.otherPage]), c.want, c.what);
  }
});

test('clouds go on layer Compare in one undo step, and Remove Compare Clouds takes only them', async () => {
  const { quova, engine } = await comparing();
  const regions = await quova.compare.diff(OTHER, 'all', {});
  quova.applyEdits([{ op: 'put', markup: { id: 'own', type: 'cloud', page: 0, geometry: { points: [[10, 10], [50, 10], [50, 50], [10, 50]] } } }]);
  const ids = quova.compare.cloud(regions, { stroke: '#2563C9', width: 1.5 });
  assert.equal(ids.length, 3);
  const clouds = engine.model.markups.filter((m) => ids.includes(m.id));
  for (const m of clouds) {
    assert.equal(m.type, 'cloud');
    assert.equal(m.layer, 'Compare');
    assert.equal(m.page, 0);
    assert.equal(m.style.stroke, '#2563C9');
    assert.equal(m.style.width, 1.5);
  }
  const region = regions[0];
  const cloud = clouds.find((m) => m.id === ids[0]);
  assert.deepEqual(cloud.geometry.points[0], [region.rect[0] - 6, region.rect[1] - 6], 'the cloud stands off its region');
  quova.undo();
  assert.equal(engine.model.markups.filter((m) => m.layer === 'Compare').length, 0, 'one undo step takes all three');
  quova.redo();
  assert.equal(quova.compare.removeClouds(), 3);
  assert.deepEqual(engine.model.markups.map((m) => m.id), ['own'], 'a cloud of the user\'s own stays');
  assert.equal(quova.compare.removeClouds(), 0);
});

test('regions that are not regions of this document are not clouded', async () => {
  const { quova } = await comparing();
  const ids = quova.compare.cloud([null, { page: 9, rect: [0, 0, 1, 1] }, { page: 0, rect: [0, 0, 1] }, { page: 0, rect: [0, 0, 'x', 1] }, 'r'], {});
  assert.deepEqual(ids, []);
  assert.deepEqual(quova.compare.cloud('not a list', {}), []);
});

test('cancelling rejects the diff with exactly "cancelled", and the next diff runs', async () => {
  const { quova } = await comparing();
  const running = quova.compare.diff(OTHER, 'all', {});
  assert.equal(quova.compare.cancelDiff(), true);
  await assert.rejects(running, (e) => e.message === 'cancelled');
  assert.equal(quova.compare.cancelDiff(), false, 'nothing runs any more');
  const regions = await quova.compare.diff(OTHER, 'all', {});
  assert.equal(regions.length, 3);
});

test('an other file that cannot be read is refused with its reason', async () => {
  const { quova, server } = await comparing();
  await assert.rejects(quova.compare.diff('quova-doc://doc/missing', 'all', {}), /^Error: The other file could not be read: Load failed\.$/);
  server.store.set('quova-doc://doc/junk', new TextEncoder().encode('not a pdf'));
  await assert.rejects(quova.compare.diff('quova-doc://doc/junk', 'all', {}), /not a PDF that can be read/);
  await assert.rejects(quova.compare.diff(42, 'all', {}), /address of the other file/);
});

test('the compare view lines the other sheet up and reports its status until closed', async () => {
  const { quova, of } = await comparing();
  assert.equal(quova.compare.status(), null);
  await quova.compare.open(OTHER, 0);
  const status = quova.compare.status();
  assert.deepEqual(status.shift, [36, -7.2]);
  assert.equal(status.otherPage, 0);
  assert.deepEqual(of('compare').at(-1), { type: 'compare', active: true, url: OTHER, page: 0, pageIndex: 0, pageCount: 2 });
  await quova.compare.setPage(5);
  assert.equal(quova.compare.status().otherPage, 1, 'a page past the other file shows its last');
  quova.compare.close();
  assert.equal(quova.compare.status(), null);
  assert.deepEqual(of('compare').at(-1), { type: 'compare', active: false });
  await assert.rejects(quova.compare.setPage(0), /No comparison is shown/);
});

test('the view colours each issue\'s own ink apart from the ink both share', () => {
  const a = Uint8Array.from([1, 1, 0, 0]);
  const b = Uint8Array.from([1, 0, 1, 0]);
  const px = overlayColours(a, b);
  const colour = (i) => Array.from(px.slice(i * 4, i * 4 + 3));
  assert.deepEqual([colour(0), colour(1), colour(2), colour(3)], [[40, 40, 40], [220, 30, 30], [30, 70, 220], [255, 255, 255]]);
  // Ink of one alone next to the other's counts as shared unless it is unmatched.
  const lined = overlayColours(a, b, [], [2]);
  assert.deepEqual([1, 2].map((i) => Array.from(lined.slice(i * 4, i * 4 + 3))), [[40, 40, 40], [30, 70, 220]]);
});

test('the plot shift is found over the whole range, also past the coarse level\'s cells', () => {
  const width = 400;
  const height = 300;
  const boxes = [[40, 40, 200, 44], [40, 40, 44, 200], [120, 150, 300, 154], [250, 60, 254, 260], [300, 200, 340, 240]];
  for (const [dx, dy] of [[0, 0], [13, -7], [-60, 45], [66, 66]]) {
    const a = inkOf(picture(width, height, boxes.map(([x0, y0, x1, y1]) => [x0 + dx + 60, y0 + dy + 30, x1 + dx + 60, y1 + dy + 30])), 128);
    const b = inkOf(picture(width, height, boxes.map(([x0, y0, x1, y1]) => [x0 + 60, y0 + 30, x1 + 60, y1 + 30])), 128);
    assert.deepEqual(alignShift(a, b, width, height, 67), { dx, dy }, `${dx}, ${dy}`);
  }
});

test('differing ink gathers into regions by nearness, counted by the side that has it', () => {
  const width = 100;
  const height = 60;
  const onlyA = new Uint8Array(width * height);
  const onlyB = new Uint8Array(width * height);
  onlyA[10 * width + 10] = 1;
  onlyB[12 * width + 14] = 1;  // near the first: one region, both sides
  onlyB[50 * width + 90] = 1;  // far: a region of its own
  const regions = regionsOf(onlyA, onlyB, width, height, { cell: 4, gap: 2 });
  assert.deepEqual(regions.map((r) => [r.x0, r.y0, r.onlyA, r.onlyB]), [[8, 8, 1, 1], [88, 48, 0, 1]]);
  assert.equal(kindOf(regions[0], 'open'), 'changed');
  assert.equal(kindOf(regions[1], 'open'), 'removed');
  assert.equal(kindOf(regions[1], 'other'), 'added');
  assert.deepEqual(reportOf([{ page: 1, kind: 'added' }, { page: 3, kind: 'changed' }, { page: 1, kind: 'added' }, 'x']),
    { count: 3, pages: 2, added: 2, removed: 0, changed: 1 });
});

test('a line one pixel off, as two plots of one line come out, is no change', () => {
  const width = 200;
  const height = 100;
  const a = picture(width, height, [[20, 50, 180, 52]]);
  const b = picture(width, height, [[20, 51, 180, 53]]);
  const result = comparePictures({ a, b, width, height, sensitivity: 'medium', maxShift: 0, minArea: 17 });
  assert.deepEqual(result.regions, []);
  const moved = comparePictures({ a, b: picture(width, height, [[20, 56, 180, 58]]), width, height, sensitivity: 'medium', maxShift: 0, minArea: 17 });
  assert.equal(moved.regions.length, 1, 'a line moved far is a change');
});

test('the open document\'s own markups are not part of the drawing compared', async () => {
  const { quova, engine } = await comparing();
  quova.applyEdits([{ op: 'put', markup: { id: 'note', type: 'rect', page: 1, geometry: { rect: [300, 300, 500, 400] }, style: { stroke: '#000000', width: 4 } } }]);
  await quova.save();
  await settled(engine);
  await quova.goTo(1);
  const regions = await quova.compare.diff(OTHER, 'current', {});
  assert.deepEqual(regions, []);
});

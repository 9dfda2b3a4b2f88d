import test from 'node:test';
import assert from 'node:assert/strict';
import * as G from '../src/geometry/geometry.mjs';
import { scaleFrom, PRESETS, PAPER_SCALE } from '../src/markup/measure.mjs';
import { parseLength } from '../src/features/position.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E0';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));

const rect = (id, r, extra = {}) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: r }, ...extra } });

async function sheetWith(ops, select) {
  const e = await openedEngine(DOC, await makePdf({ count: 1, size: [792, 612] }));
  e.quova.applyEdits(ops);
  e.quova.select(select);
  return e;
}

const boxOf = (quova, id) => G.bbox(quova.model.onPage(0).find((m) => m.id === id).geometry);

// The markups as a fresh engine reads them back from the saved file.
async function savedRecords(e) {
  await e.quova.save();
  const again = await openedEngine(DOC, e.server.store.get(DOC));
  return Object.fromEntries(again.quova.model.onPage(0).map((m) => [m.id, m]));
}

test('aligned rectangles share the edge in the saved file, and one undo puts them back', async () => {
  const e = await sheetWith([rect('a', [50, 100, 150, 150]), rect('b', [200, 300, 260, 400]), rect('c', [400, 50, 420, 70])], ['a', 'b', 'c']);
  e.quova.alignSelection('left');
  assert.deepEqual(['a', 'b', 'c'].map((id) => boxOf(e.quova, id)[0]), [50, 50, 50]);
  const saved = await savedRecords(e);
  assert.deepEqual(['a', 'b', 'c'].map((id) => G.bbox(saved[id].geometry)[0]), [50, 50, 50]);
  assert.deepEqual(G.bbox(saved.b.geometry), [50, 300, 110, 400], 'moved, not resized');
  e.quova.undo();
  assert.equal(boxOf(e.quova, 'b')[0], 200);
});

test('each alignment lines the boxes up on the matching edge or centre', async () => {
  const cases = [
    ['right', (b) => b[2], 420], ['centre', (b) => (b[0] + b[2]) / 2, 235],
    ['top', (b) => b[3], 400], ['bottom', (b) => b[1], 50], ['middle', (b) => (b[1] + b[3]) / 2, 225],
  ];
  for (const [where, edge, expected] of cases) {
    const e = await sheetWith([rect('a', [50, 100, 150, 150]), rect('b', [200, 300, 260, 400]), rect('c', [400, 50, 420, 70])], ['a', 'b', 'c']);
    e.quova.alignSelection(where);
    assert.deepEqual(['a', 'b', 'c'].map((id) => edge(boxOf(e.quova, id))), [expected, expected, expected], where);
  }
});

test('a locked markup stays put, and one selected markup has nothing to align with', async () => {
  const e = await sheetWith([rect('a', [50, 100, 150, 150]), rect('b', [200, 300, 260, 400], { locked: true }), rect('c', [400, 50, 420, 70])], ['a', 'b', 'c']);
  e.quova.alignSelection('left');
  assert.deepEqual(['a', 'b', 'c'].map((id) => boxOf(e.quova, id)[0]), [50, 200, 50]);
  e.quova.select(['c']);
  e.quova.alignSelection('right');
  assert.equal(boxOf(e.quova, 'c')[0], 50);
  assert.throws(() => e.quova.alignSelection('diagonal'), /align/);
});

test('distributing leaves equal gaps between the outer two markups', async () => {
  const e = await sheetWith([rect('a', [0, 0, 10, 10]), rect('b', [15, 0, 45, 10]), rect('c', [90, 0, 100, 10])], ['a', 'b', 'c']);
  e.quova.distributeSelection('horizontal');
  assert.deepEqual(['a', 'b', 'c'].map((id) => boxOf(e.quova, id)[0]), [0, 35, 90], 'gaps of 25 points');
});

test('match size takes the first markup in sheet order as the measure', async () => {
  const e = await sheetWith([rect('a', [0, 0, 40, 20]), rect('b', [100, 100, 110, 200])], ['b', 'a']);
  e.quova.matchSize('width');
  assert.deepEqual(boxOf(e.quova, 'b'), [100, 100, 140, 200]);
  e.quova.matchSize('size');
  assert.deepEqual(boxOf(e.quova, 'b'), [100, 180, 140, 200], 'the top edge stays');
});

test('rotating a quarter turn swaps a rectangle\'s sides about its centre; flipping mirrors a line', async () => {
  const e = await sheetWith([rect('a', [0, 0, 40, 20]), { op: 'put', markup: { id: 'l', type: 'line', page: 0, geometry: { points: [[0, 0], [10, 30]] } } }], ['a']);
  e.quova.rotateSelection(90);
  assert.deepEqual(boxOf(e.quova, 'a'), [10, -10, 30, 30]);
  e.quova.select(['l']);
  e.quova.flipSelection('horizontal');
  assert.deepEqual(e.quova.model.onPage(0).find((m) => m.id === 'l').geometry.points, [[10, 0], [0, 30]]);
  e.quova.rotateSelection(180);
  assert.deepEqual(e.quova.model.onPage(0).find((m) => m.id === 'l').geometry.points, [[0, 30], [10, 0]]);
});

test('groups are kept in the saved file and ungrouping removes them', async () => {
  const e = await sheetWith([rect('a', [0, 0, 10, 10]), rect('b', [20, 0, 30, 10])], ['a', 'b']);
  e.quova.groupSelection();
  const saved = await savedRecords(e);
  assert.equal(typeof saved.a.group, 'string');
  assert.equal(saved.a.group, saved.b.group);
  e.quova.ungroupSelection();
  assert.equal(e.quova.model.onPage(0).some((m) => 'group' in m), false);
});

test('bring forward and send backward move one step past the next markup of the sheet', async () => {
  const e = await sheetWith([rect('a', [0, 0, 1, 1]), rect('b', [0, 0, 2, 2]), rect('c', [0, 0, 3, 3])], ['a']);
  const order = () => e.quova.model.onPage(0).map((m) => m.id).join('');
  e.quova.arrange('forward');
  assert.equal(order(), 'bac');
  e.quova.arrange('forward');
  e.quova.arrange('forward');
  assert.equal(order(), 'bca', 'already at the front');
  e.quova.select(['c']);
  e.quova.arrange('backward');
  assert.equal(order(), 'cba');
  e.quova.undo();
  assert.equal(order(), 'bca');
});

test('select similar picks the same type, or the same type and look', async () => {
  const e = await sheetWith([rect('a', [0, 0, 1, 1], { style: { color: '#FF0000' } }), rect('b', [0, 0, 2, 2], { style: { color: '#0000FF' } }),
    rect('c', [0, 0, 3, 3], { style: { color: '#FF0000' } }), { op: 'put', markup: { id: 'l', type: 'line', page: 0, geometry: { points: [[0, 0], [1, 1]] } } }], ['a']);
  e.quova.selectSimilar('type');
  assert.deepEqual(e.of('selection').at(-1).ids, ['a', 'b', 'c']);
  e.quova.select(['a']);
  e.quova.selectSimilar('similar');
  assert.deepEqual(e.of('selection').at(-1).ids, ['a', 'c']);
});

test('a copied style pastes onto other markups and is saved; null turns a key off', async () => {
  const e = await sheetWith([rect('a', [0, 0, 10, 10], { style: { color: '#FF0000', width: 4, dash: [2, 2] } }), rect('b', [20, 0, 30, 10])], ['a']);
  const style = JSON.parse(e.quova.copyStyle());
  assert.equal(style.color, '#FF0000');
  e.quova.select(['b']);
  e.quova.pasteStyle({ ...style, dash: null });
  const saved = await savedRecords(e);
  assert.equal(saved.b.style.color, '#FF0000');
  assert.equal(saved.b.style.width, 4);
  assert.equal('dash' in saved.b.style, false);
  assert.throws(() => e.quova.pasteStyle('red'), /style object/);
});

test('the tool style comes from the first markup in sheet order, with its tool', async () => {
  const e = await sheetWith([rect('a', [0, 0, 10, 10], { style: { color: '#00FF00' } }), { op: 'put', markup: { id: 'l', type: 'line', page: 0, geometry: { points: [[0, 0], [1, 1]] } } }], ['l', 'a']);
  const from = JSON.parse(e.quova.toolStyleFrom());
  assert.equal(from.tool, 'rect');
  assert.equal(from.style.color, '#00FF00');
});

test('markups move to a layer named with blanks trimmed, and back to none', async () => {
  const e = await sheetWith([rect('a', [0, 0, 10, 10]), rect('b', [20, 0, 30, 10])], ['a', 'b']);
  assert.equal(e.quova.markupLayers(), '[]');
  e.quova.moveToLayer('\tElectrical ');
  assert.equal(e.quova.markupLayers(), '["Electrical"]');
  const saved = await savedRecords(e);
  assert.equal(saved.a.layer, 'Electrical');
  e.quova.select(['a']);
  e.quova.moveToLayer('');
  assert.equal('layer' in e.quova.model.onPage(0).find((m) => m.id === 'a'), false);
});

test('typed lengths are read as points or as lengths in the sheet\'s scale', () => {
  const cases = [
    ['72', PAPER_SCALE, 72], ['10.5', PAPER_SCALE, 10.5], ['1 in', PAPER_SCALE, 72], ['2.54 cm', PAPER_SCALE, 72],
    ['12\'-6"', QUARTER, 225], ['12\' 6"', QUARTER, 225], ['1\'', QUARTER, 18], ['6"', QUARTER, 9], ['1\'-0 1/2"', QUARTER, 18.75],
    ['abc', PAPER_SCALE, null], ['', PAPER_SCALE, null], ['3 parsecs', PAPER_SCALE, null], ['1 1/0"', PAPER_SCALE, null],
  ];
  for (const [text, scale, expected] of cases) {
    const got = parseLength(text, scale);
    if (expected === null) assert.equal(got, null, text);
    else assert.ok(Math.abs(got - expected) < 1e-9, `${text}: ${got}`);
  }
});

test('setting a position moves or sizes the selection box; a bad or locked value is refused', async () => {
  const e = await sheetWith([rect('a', [72, 400, 252, 490]), rect('k', [0, 0, 10, 10], { locked: true })], ['a']);
  assert.equal(e.quova.setSelectionGeometry({ x: '100' }, ['a']), '');
  assert.deepEqual(boxOf(e.quova, 'a'), [100, 400, 280, 490]);
  assert.equal(e.quova.setSelectionGeometry({ y: '22' }, ['a']), '');
  assert.deepEqual(boxOf(e.quova, 'a'), [100, 500, 280, 590], 'y counts from the sheet\'s top');
  assert.equal(e.quova.setSelectionGeometry({ w: '1 in' }, ['a']), '');
  assert.deepEqual(boxOf(e.quova, 'a'), [100, 500, 172, 590]);
  assert.equal(e.quova.setSelectionGeometry({ h: '45' }, ['a']), '');
  assert.deepEqual(boxOf(e.quova, 'a'), [100, 545, 172, 590], 'the top edge stays');
  assert.match(e.quova.setSelectionGeometry({ w: 'wide' }, ['a']), /not a length/);
  assert.match(e.quova.setSelectionGeometry({ w: '0' }, ['a']), /more than zero/);
  assert.match(e.quova.setSelectionGeometry({ x: '5' }, ['k']), /locked/);
  e.quova.undo();
  assert.deepEqual(boxOf(e.quova, 'a'), [100, 500, 172, 590]);
});

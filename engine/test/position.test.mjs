import test from 'node:test';
import assert from 'node:assert/strict';
import { scaleFrom, PRESETS } from '../src/markup/measure.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B7';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));

const opened = (bytes) => openedEngine(DOC, bytes);

test('the selection\'s box is given from the sheet\'s top left, and sized in the scale of its markups', async () => {
  const { quova } = await opened(await makePdf({ count: 1, size: [792, 612] }));
  quova.applyEdits([
    { op: 'put', markup: { id: 'a', type: 'rect', page: 0, geometry: { rect: [72, 400, 252, 490] } } },
    { op: 'put', markup: { id: 'b', type: 'line', page: 0, locked: true, geometry: { points: [[300, 100], [318, 100]] } } },
  ]);
  // Paper scale: one inch of paper is one inch.
  const paper = JSON.parse(quova.selectionGeometry(['a']));
  assert.deepEqual([paper.x, paper.y, paper.w, paper.h], [72, 122, 180, 90]);
  assert.equal(paper.scaled.w, '2.50 in');
  assert.equal(paper.locked, false);

  quova.setScale(0, QUARTER);
  const both = JSON.parse(quova.selectionGeometry(['a', 'b', 'gone']));
  assert.deepEqual([both.x, both.y, both.w, both.h], [72, 122, 246, 390]);
  assert.equal(both.scaled.w, '13\'-8"', '246 points at 1/4" = 1\'-0"');
  assert.equal(both.locked, true);
  assert.equal(both.scale, QUARTER.name);
  assert.equal(quova.selectionGeometry(['gone']), 'null');
  assert.throws(() => quova.markupScale('gone'), /no such markup/);
});

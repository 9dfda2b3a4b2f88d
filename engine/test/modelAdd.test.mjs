// Markups added from a record the shell builds: stamped like a drawn one, carrying their column values,
// their formula columns worked out at once, one undo step; records that cannot be drawn are refused.
import test from 'node:test';
import assert from 'node:assert/strict';
import { makePdf, openedEngine } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B9';
const CLOUD = { points: [[300, 300], [600, 300], [600, 500], [300, 500]] };
const markups = (quova) => JSON.parse(quova.getModel()).markups;

test('an added cloud carries its style, contents and column values, and its formula columns are worked out', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 2 }));
  quova.setColumns([
    { key: 'col0', name: 'QTY', type: 'number' },
    { key: 'col1', name: 'Unit Cost', type: 'number', unit: '$' },
    { key: 'col2', name: 'Total', type: 'formula', formula: '[Qty] * [Unit Cost]', unit: '$' },
  ]);
  const id = quova.model.add({
    type: 'cloud', page: 1, geometry: CLOUD, style: { stroke: '#E00000', width: 2 }, contents: 'check',
    columns: { col0: '4', col1: '12.50', gone: { nested: true } },
  });
  const row = markups(quova).find((m) => m.id === id);
  assert.ok(row, 'the markup is in the model');
  assert.equal(row.type, 'cloud');
  assert.equal(row.page, 1);
  assert.equal(row.contents, 'check');
  assert.equal(row.style.stroke, '#E00000');
  assert.equal(row.style.width, 2);
  assert.deepEqual(row.columns, { col0: '4', col1: '12.50' });
  assert.equal(row.columnText.col2, '$50.00');
  assert.ok(row.created && row.modified, 'stamped like a drawn markup');

  quova.undo();
  assert.equal(markups(quova).find((m) => m.id === id), undefined, 'one undo step takes it away');
});

test('records that cannot be drawn are refused and the model is left as it was', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  const before = markups(quova).length;
  const cases = [
    [null, /object/],
    [['cloud'], /object/],
    [{ type: 'bogus', page: 0, geometry: CLOUD }, /can't be added/],
    [{ type: 'cloud', page: 3, geometry: CLOUD }, /no sheet 3/],
    [{ type: 'cloud', page: 0, geometry: { points: [[0, 0]] } }, /points/],
  ];
  for (const [record, message] of cases) assert.throws(() => quova.model.add(record), message, JSON.stringify(record));
  assert.equal(markups(quova).length, before);
});

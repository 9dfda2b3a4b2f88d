// The Markups List's exports and custom columns in the engine: the workbook's sheets and string cells,
// the take-off as CSV text with formulas disarmed, the formula check and the replacement of columns.
import test from 'node:test';
import assert from 'node:assert/strict';
import ExcelJS from 'exceljs';
import { csvField, sheetName, useExcel } from '../src/features/exports.mjs';
import { scaleFrom, PRESETS } from '../src/markup/measure.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';

useExcel(ExcelJS);

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E8';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
const model = (quova) => JSON.parse(quova.getModel());
const SQUARE = { points: [[0, 0], [180, 0], [180, 180], [0, 180]] };

async function drawing() {
  const opened = await openedEngine(DOC, await makePdf({ count: 1 }));
  const { quova, engine } = opened;
  quova.setScale(0, QUARTER);
  quova.setTool('measureArea', { sticky: false });
  const a = engine.host.create('measureArea', 0, SQUARE);
  const b = engine.host.create('measureArea', 0, SQUARE);
  const records = model(quova).markups;
  quova.applyEdits([
    { op: 'put', markup: { ...records.find((m) => m.id === a.id), contents: '=1+1', space: 'Kitchen' } },
    { op: 'put', markup: { ...records.find((m) => m.id === b.id), contents: '-5', space: 'Hall' } },
  ]);
  return { ...opened, ids: [a.id, b.id] };
}

test('CSV fields disarm formulas but keep plain numbers bare', () => {
  const cases = [['=1+1', "'=1+1"], ['-5', '-5'], ['+2.5e3', '+2.5e3'], ['@x', "'@x"], ['a,b', '"a,b"'], ['\tx', "'\tx"], ['plain', 'plain']];
  for (const [text, want] of cases) assert.equal(csvField(text), want, text);
});

test('worksheet names are made acceptable and unique', () => {
  const taken = new Set();
  assert.equal(sheetName('A/B: [x]', taken), 'A B   x');
  assert.equal(sheetName('All Markups', taken), 'All Markups');
  assert.equal(sheetName('all markups', taken), 'all markups (2)');
  assert.equal(sheetName('x'.repeat(40), taken).length, 31);
});

test('the workbook holds every listed markup in string cells, a sheet per group and a take-off sheet', async () => {
  const { quova, ids } = await drawing();
  const answer = JSON.parse(await quova.exportXlsx({
    columns: ['subject', 'page', 'contents', 'measureText', 'space'], columnNames: {}, sheetPerGroup: true, title: 'T',
    groupBy: 'space', groups: [{ title: 'Hall', n: 1 }, { title: 'Kitchen', n: 1 }], ids: [ids[1], ids[0], 'gone'],
    sheetNames: { 0: 'A-101' }, summary: 'space',
  }));
  assert.equal(answer.rows, 2);
  assert.equal(answer.missing, 1);
  assert.deepEqual(answer.sheets, ['All Markups', 'Hall', 'Kitchen', 'Take-off']);
  const book = new ExcelJS.Workbook();
  await book.xlsx.load(Buffer.from(answer.data, 'base64'));
  const all = book.getWorksheet('All Markups');
  assert.deepEqual(all.getRow(1).values.slice(1), ['Subject', 'Sheet', 'Comments', 'Measurement', 'Space']);
  const comment = all.getRow(3).getCell(3);
  assert.equal(comment.value, '=1+1');
  assert.equal(comment.type, ExcelJS.ValueType.String);
  assert.equal(all.getRow(2).getCell(2).value, 'A-101');
  assert.equal(book.getWorksheet('Kitchen').getRow(2).getCell(5).value, 'Kitchen');
  const takeoff = book.getWorksheet('Take-off');
  assert.deepEqual(takeoff.getRow(1).values.slice(1), ['Quantity', 'Hall', 'Kitchen', 'Total']);
});

test('the take-off comes as CSV text and as a workbook, grouped as asked', async () => {
  const { quova, ids } = await drawing();
  const answer = JSON.parse(await quova.exportTakeoff({ columns: ['subject'], columnNames: {}, groupBy: 'space', ids }));
  assert.equal(answer.groupBy, 'space');
  assert.deepEqual(answer.columns, ['Quantity', 'Kitchen', 'Hall', 'Total']);
  const lines = answer.csv.split('\r\n');
  assert.equal(lines[0], 'Quantity,Kitchen,Hall,Total');
  assert.match(lines[1], /^Area \(sq ft\),100,100,200$/);
  assert.ok(answer.data.length > 100);
  await assert.rejects(() => quova.exportTakeoff(null), /no columns/);
});

test('a formula check names what is wrong, and reads a good formula', async () => {
  const { quova } = await drawing();
  const cols = [{ key: 'c0', name: 'Unit Cost', type: 'number' }, { key: 'c1', name: 'Total', type: 'formula', formula: '' }];
  assert.equal(quova.checkFormula('area * [Unit Cost]', cols, 'c1'), '');
  assert.equal(quova.checkFormula('round(area, 2) + if(count > 1, 2, 3)', cols, 'c1'), '');
  assert.equal(quova.checkFormula('min(area, 2) + max(length, 1, 3) + abs(-[Unit Cost])', cols, 'c1'), '');
  assert.match(quova.checkFormula('abs(1, 2)', cols, 'c1'), /abs takes one value/);
  assert.match(quova.checkFormula('area * [Nope]', cols, 'c1'), /no column \[Nope\]/);
  assert.match(quova.checkFormula('[Total] + 1', cols, 'c1'), /refers to itself/);
  assert.notEqual(quova.checkFormula('area *', cols, 'c1'), '');
  assert.notEqual(quova.checkFormula('constructor', cols, 'c1'), '');
});

test('new column definitions replace the old ones and drop the values of removed columns', async () => {
  const { quova, ids } = await drawing();
  quova.setColumns([{ key: 'a', name: 'A', type: 'text' }, { key: 'b', name: 'B', type: 'number' }]);
  const record = model(quova).markups.find((m) => m.id === ids[0]);
  quova.applyEdits([{ op: 'put', markup: { ...record, columns: { a: 'x', b: 3 } } }]);
  quova.setColumns([{ key: 'b', name: 'Cost', type: 'number', unit: '$', decimals: 2, bluebeam: 'x' }, { key: 'b' }, 7, { key: 'c' }]);
  const after = model(quova);
  assert.deepEqual(after.columns, [{ key: 'b', name: 'Cost', type: 'number', unit: '$', decimals: 2, bluebeam: 'x' },
    { key: 'c', name: 'c', type: 'text' }]);
  assert.deepEqual(after.markups.find((m) => m.id === ids[0]).columns, { b: 3 });
  assert.throws(() => quova.setColumns('no'), /must be a list/);
});

test('a formula column given by new definitions is worked out for every markup at once, and goes with them', async () => {
  const { quova, ids } = await drawing();
  quova.setColumns([{ key: 'f', name: 'Twice', type: 'formula', formula: '6 * 7' }]);
  for (const id of ids) assert.deepEqual(model(quova).markups.find((m) => m.id === id).columnText, { f: '42' }, id);
  quova.setColumns([]);
  for (const id of ids) assert.equal(model(quova).markups.find((m) => m.id === id).columnText, undefined, id);
});

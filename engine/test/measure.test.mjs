import test from 'node:test';
import assert from 'node:assert/strict';
import { formatFeetInches, measureOf, scaleFrom, calibratedScale, totalsOf, listTotals, PRESETS, PAPER_SCALE } from '../src/markup/measure.mjs';

const preset = (name) => scaleFrom(PRESETS.find((p) => p.name === name));

test('feet and inches are rounded to the fraction of an inch asked for', () => {
  const cases = [
    [12.5, 16, '12\'-6"'],
    [0.5, 16, '0\'-6"'],
    [10.541666666666666, 16, '10\'-6 1/2"'],
    [1 / 96, 16, '0\'-1/8"'],
    [11.999, 16, '12\'-0"'],
    [2.26, 2, '2\'-3"'],
    [-2.25, 16, '-2\'-3"'],
  ];
  for (const [feet, den, text] of cases) assert.equal(formatFeetInches(feet, den), text, `${feet} ft at 1/${den}`);
});

test('measurements follow the scale of their sheet', () => {
  const quarter = preset('1/4" = 1\'-0"');
  const metric = preset('1:100');
  const square = [[0, 0], [72, 0], [72, 72], [0, 72]];
  const cases = [
    ['measureLength', { points: [[0, 0], [72, 0]] }, quarter, 4, '4\'-0"'],
    ['measureLength', { points: [[0, 0], [72, 0]] }, metric, 2.54, '2.54 m'],
    ['measurePolylength', { points: [[0, 0], [72, 0], [72, 36]] }, quarter, 6, '6\'-0"'],
    ['measurePerimeter', { points: square }, quarter, 16, '16\'-0"'],
    ['measureArea', { points: square }, quarter, 16, '16.00 sq ft'],
    ['measureArea', { points: square }, metric, 6.4516, '6.45 sq m'],
    ['measureCount', { points: [[1, 1], [2, 2], [3, 3]] }, quarter, 3, '3'],
    ['measureLength', { points: [[0, 0], [0, 144]] }, PAPER_SCALE, 2, '2.00 in'],
  ];
  for (const [type, geometry, scale, value, text] of cases) {
    const m = measureOf(type, geometry, scale);
    assert.ok(Math.abs(m.measure.value - value) < 1e-9, `${type} ${scale.name}: ${m.measure.value}`);
    assert.equal(m.measureText, text);
  }
  assert.equal(measureOf('rect', { rect: [0, 0, 1, 1] }, quarter), null);
});

test('the shell’s preset with its precision and display is understood', () => {
  const s = scaleFrom({ name: '1" = 20\'', kind: 'engineering', paperValue: 1, paperUnit: 'in', worldValue: 20, worldUnit: 'ft', precision: 2, display: 'ftin' });
  assert.equal(measureOf('measureLength', { points: [[0, 0], [72 * 1.01, 0]] }, s).measureText, '20\'-2 1/2"');
  assert.equal(scaleFrom({ name: 'broken', worldValue: 0 }), null);
  assert.equal(scaleFrom(null), null);
});

test('calibration turns a known distance into a scale', () => {
  const s = calibratedScale([[0, 0], [144, 0]], 10, 'ft');
  assert.equal(measureOf('measureLength', { points: [[10, 10], [82, 10]] }, s).measureText, '5\'-0"');
  const mm = calibratedScale([[0, 0], [0, 100]], 2500, 'mm');
  assert.equal(measureOf('measureLength', { points: [[0, 0], [0, 10]] }, mm).measureText, '250.00 mm');
  for (const [points, distance, unit] of [[[[0, 0], [0, 0]], 1, 'ft'], [[[0, 0], [1, 0]], 0, 'ft'], [[[0, 0], [1, 0]], 1, 'furlong'], [[[0, 0]], 1, 'ft']]) {
    assert.throws(() => calibratedScale(points, distance, unit));
  }
});

test('totals add up measurements of the same kind and unit', () => {
  const rows = totalsOf([
    { measure: { kind: 'length', value: 4, unit: 'ft' } },
    { measure: { kind: 'length', value: 2.5, unit: 'ft' } },
    { measure: { kind: 'area', value: 16, unit: 'sq ft' } },
    { measure: { kind: 'count', value: 3, unit: '' } },
    { type: 'rect' },
  ]);
  assert.deepEqual(rows.map((r) => [r.kind, r.count, r.value, r.text]), [
    ['length', 2, 6.5, '6.50 ft'],
    ['area', 1, 16, '16.00 sq ft'],
    ['count', 1, 3, '3'],
    ['markups', 1, 1, '1'],
  ]);
});

test('the list totals count each kind and sum the number and formula columns', () => {
  const columns = [
    { key: 'col0', name: 'Cost', type: 'number', unit: '$' },
    { key: 'col1', name: 'Hours', type: 'formula', unit: 'hr', decimals: 1 },
    { key: 'col2', name: 'Finish', type: 'text' },
  ];
  const rows = listTotals([
    { measure: { kind: 'length', value: 4, unit: 'ft' }, columns: { col0: 10, col1: '1.5', col2: 'Tile' } },
    { measure: { kind: 'length', value: 2.5, unit: 'ft' }, columns: { col0: '30' } },
    { type: 'rect', columns: { col0: 'n/a', col1: '' } },
  ], columns);
  assert.deepEqual(rows, [
    { kind: 'length', unit: 'ft', count: 2, value: 6.5, text: '6.50 ft', n: 2 },
    { kind: 'columns', columns: {
      col0: { text: '$40.00', sum: 40, name: 'Cost', n: 2 },
      col1: { text: '1.5 hr', sum: 1.5, name: 'Hours', n: 1 },
    } },
  ]);
  assert.deepEqual(listTotals([{ type: 'rect' }], []), []);
});

test('the shell\'s presets, in page and world lengths, give the engine\'s scale of the same name', () => {
  // As the shell's presets and a standard's default scale write them.
  const cases = [
    [{ name: '1/4" = 1\'-0"', kind: 'architectural', pageUnit: 'in', pageLength: 0.25, worldUnit: 'ft', worldLength: 1, precision: 16, display: 'ftin' }, '1/4" = 1\'-0"', 'ftin'],
    [{ name: '1" = 20\'', kind: 'engineering', pageUnit: 'in', pageLength: 1, worldUnit: 'ft', worldLength: 20, precision: 2, display: 'decimalFt' }, '1" = 20\'', 'ft'],
  ];
  for (const [shell, name, display] of cases) {
    const s = scaleFrom(shell);
    const engine = preset(name);
    assert.equal(s.name, engine.name);
    assert.equal(s.worldUnit, engine.worldUnit);
    assert.ok(Math.abs(s.perPoint - engine.perPoint) < 1e-12, name);
    assert.equal(s.display, display, `${name}: its display is one the engine draws`);
  }
  // 1:100 in millimetres on both sides measures what the engine's 1:100 in metres does.
  const metric = scaleFrom({ name: '1:100', pageUnit: 'mm', pageLength: 1, worldUnit: 'mm', worldLength: 100, precision: 0, display: 'mm' });
  const line = { points: [[0, 0], [72, 0]] };
  assert.equal(measureOf('measureLength', line, metric).measureText, '2540 mm');
  assert.equal(measureOf('measureLength', line, preset('1:100')).measureText, '2.54 m');
  assert.equal(scaleFrom({ pageLength: 1, worldLength: 0 }), null);
});

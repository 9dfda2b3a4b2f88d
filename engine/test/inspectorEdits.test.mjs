// What the Properties pane's edits rely on in the engine: the depth and slopes a user sets on a
// measurement survive a save, the slope texts and true 3D lengths, and the texts of formula columns.
import test from 'node:test';
import assert from 'node:assert/strict';
import { parseSlope, scaleFrom, PRESETS } from '../src/markup/measure.mjs';
import { evaluate } from '../src/markup/formula.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E7';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
const model = (quova) => JSON.parse(quova.getModel());
const byId = (quova, id) => model(quova).markups.find((m) => m.id === id);
const put = (quova, record) => quova.applyEdits([{ op: 'put', markup: record }]);
const SQUARE = { points: [[0, 0], [180, 0], [180, 180], [0, 180]] };  // 10 ft × 10 ft at 1/4" = 1'-0"

test('slope texts read as ratios, percentages, angles and rises', () => {
  const cases = [
    ['', { gradient: 0 }], ['1:12', { gradient: 1 / 12 }], ['8 %', { gradient: 0.08 }], ['45°', { gradient: 1 }],
    ['3\'-6"', { rise: 3.5 }], ['6"', { rise: 0.5 }], ['1:0', null], ['90°', null], ['steep', null],
  ];
  for (const [text, want] of cases) {
    const got = parseSlope(text, QUARTER);
    if (want === null) assert.equal(got, null, text);
    else for (const [k, v] of Object.entries(want)) assert.ok(Math.abs(got[k] - v) < 1e-9, `${text}: ${JSON.stringify(got)}`);
  }
});

test('a volume keeps its own depth through a save and follows the default depth until it has one', async () => {
  const { quova, engine, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  quova.setDefaultDepth(1, 'ft');
  quova.setTool('measureVolume', { sticky: false });
  const a = engine.host.create('measureVolume', 0, SQUARE);
  const b = engine.host.create('measureVolume', 0, SQUARE);
  assert.equal(byId(quova, a.id).measureText, '100.00 cu ft');
  // The shell sends the whole record back with the measure's depth changed.
  const record = byId(quova, a.id);
  put(quova, { ...record, measure: { ...record.measure, depth: 2.5, depthUnit: 'ft' } });
  assert.equal(byId(quova, a.id).measureText, '250.00 cu ft');
  quova.setDefaultDepth(2, 'ft');
  assert.equal(byId(quova, a.id).measureText, '250.00 cu ft', 'its own depth stays');
  assert.equal(byId(quova, b.id).measureText, '200.00 cu ft', 'the other follows the default');
  await quova.save();

  const again = await openedEngine(DOC, server.store.get(DOC));
  const back = byId(again.quova, a.id);
  assert.equal(back.measure.depth, 2.5);
  assert.equal(back.measure.depthUnit, 'ft');
  assert.equal(back.measureText, '250.00 cu ft');
});

test('slopes give a true 3D length, per segment on a polyline, and are kept in the file', async () => {
  const { quova, engine, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  quova.setTool('measurePolylength', { sticky: false });
  const p = engine.host.create('measurePolylength', 0, { points: [[0, 0], [180, 0], [180, 180]] });
  let shown = byId(quova, p.id);
  assert.equal(shown.length3dText, '', 'flat');
  assert.equal(shown.slopeSegments.length, 2);
  put(quova, { ...shown, measure: { ...shown.measure, slopes: ['', '1:1'] } });
  shown = byId(quova, p.id);
  assert.equal(shown.slopeText, 'mixed');
  assert.deepEqual(shown.slopeSegments.map((s) => s.length3dText), ['', '14\'-1 11/16"']);
  assert.equal(shown.length3dText, '24\'-1 11/16"');
  assert.equal(shown.measureText, '20\'-0"', 'the plan length stays the measurement');
  await quova.save();
  const again = await openedEngine(DOC, server.store.get(DOC));
  const back = byId(again.quova, p.id);
  assert.deepEqual(back.measure.slopes, ['', '1:1']);
  assert.equal(back.length3dText, '24\'-1 11/16"');
});

test('an area counts its cut-outs\' edges in its perimeter exactly while its measure says so, also after a save', async () => {
  const { quova, engine, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  engine.model.setColumns([{ key: 'edge', name: 'Edge', type: 'formula', formula: 'length', decimals: 2 }]);
  // A 10 ft square room with a 2 ft square column cut out of it: 40 ft round the room, 8 ft round the column.
  const hole = [[36, 36], [72, 36], [72, 72], [36, 72]];
  const cases = [
    { type: 'measureArea', on: false, perimeter: 40, text: '40\'-0"', edge: '40.00' },
    { type: 'measureArea', on: true, perimeter: 48, text: '48\'-0"', edge: '48.00' },
    { type: 'measureVolume', on: true, perimeter: 48, text: '48\'-0"', edge: '48.00' },
  ];
  const ids = [];
  for (const c of cases) {
    quova.setTool(c.type, { sticky: false });
    const made = engine.host.create(c.type, 0, SQUARE);
    const record = byId(quova, made.id);
    put(quova, { ...record, geometry: { ...SQUARE, holes: [hole] }, measure: { ...record.measure, includeHolePerimeter: c.on } });
    ids.push(made.id);
  }
  const check = (q, label) => cases.forEach((c, i) => {
    const shown = byId(q, ids[i]);
    assert.ok(Math.abs(shown.measure.perimeter - c.perimeter) < 1e-9, `${label} ${c.type} ${c.on}: ${shown.measure.perimeter}`);
    assert.equal(shown.measure.perimeterText, c.text, `${label} ${c.type} ${c.on}`);
    assert.equal(shown.columnText.edge, c.edge, `${label} ${c.type} ${c.on}`);
  });
  check(quova, 'shown');
  assert.equal(byId(quova, ids[0]).measureText, '96.00 sq ft', 'the area stays the net area');
  await quova.save();
  const again = await openedEngine(DOC, server.store.get(DOC));
  check(again.quova, 'read back');
  // Turned off again, the perimeter is the outline's.
  const on = byId(again.quova, ids[1]);
  put(again.quova, { ...on, measure: { ...on.measure, includeHolePerimeter: false } });
  assert.equal(byId(again.quova, ids[1]).measure.perimeterText, '40\'-0"');
});

test('formula columns show their value, or #ERR where they cannot be worked out', async () => {
  const { quova, engine } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  engine.model.setColumns([
    { key: 'rate', name: 'Unit Cost', type: 'number', unit: '$' },
    { key: 'total', name: 'Total', type: 'formula', formula: 'area * [Unit Cost]', unit: '$', decimals: 2 },
    { key: 'bad', name: 'Bad', type: 'formula', formula: 'area / 0' },
    { key: 'loop', name: 'Loop', type: 'formula', formula: '[Loop] + 1' },
  ]);
  quova.setTool('measureArea', { sticky: false });
  const a = engine.host.create('measureArea', 0, SQUARE);
  put(quova, { ...byId(quova, a.id), columns: { rate: '12.5' } });
  assert.deepEqual(byId(quova, a.id).columnText, { total: '$1250.00', bad: '#ERR', loop: '#ERR' });
  put(quova, { ...byId(quova, a.id), columns: { rate: 'twelve' } });
  assert.equal(byId(quova, a.id).columnText.total, '#ERR');
  assert.throws(() => evaluate('area; alert(1)', () => 1), /can't be read/);
  assert.equal(evaluate('if(count >= 2, round(length / 3, 1), 0)', (n) => ({ count: 2, length: 10 }[n])), 3.3);
});

import test from 'node:test';
import assert from 'node:assert/strict';
import { scaleFrom, PRESETS } from '../src/markup/measure.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { initialsOf, labelsOf } from '../src/features/standards.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C7';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));

const model = (quova) => JSON.parse(quova.getModel());
const byId = (quova, id) => model(quova).markups.find((m) => m.id === id);

// As the shell builds it: the author rule, the profile's name and the items the drawing uses.
const OFFICE = {
  author: { rule: 'initials' },
  name: 'Office',
  toolStyles: {
    pen: { locked: true, style: { stroke: '#E00000', width: 2, dash: null } },
    rect: { locked: false, style: { stroke: '#00FF00' } },
  },
  measureFormats: { imperial: { display: 'decimalFt', precision: 2 }, metric: { display: 'mm', precision: 0 } },
  subjects: { values: ['Door', 'Window'], freeText: false },
};

test('initials are the first letter or digit of the first three pieces of the name', () => {
  const cases = [
    ['Tova P Wren', 'TPW'],
    ['anne-marie  o\'neil', 'AMO'],
    ['Ann Bo Cy Dee', 'ABC'],
    ['  - 3rd  floor', '3F'],
    ['straße ßen', 'SSS'],
    ['', ''],
  ];
  for (const [name, initials] of cases) assert.equal(initialsOf(name), initials, name);
});

test('measurement labels come from the side of the scale\'s unit system', () => {
  const cases = [
    ['ft', { display: 'ft', precision: 2 }],
    ['in', { display: 'ft', precision: 2 }],
    ['m', { display: 'mm', precision: 0 }],
    ['mm', { display: 'mm', precision: 0 }],
  ];
  for (const [unit, labels] of cases) assert.deepEqual(labelsOf(OFFICE, unit), labels, unit);
  assert.equal(labelsOf({ measureFormats: { imperial: { display: 'furlongs' } } }, 'ft'), null);
  assert.equal(labelsOf({}, 'ft'), null);
});

test('a locked tool style is forced on the tool and on what it draws, under the author rule', async () => {
  const { quova, engine } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setAuthor('Tova P Wren');
  quova.setTool('pen', { sticky: true });
  quova.setStyle({ stroke: '#0000FF', width: 7, dash: 'dot', opacity: 0.5 });
  quova.standards.set(OFFICE);
  const pen = engine.host.create('pen', 0, { paths: [[[10, 10], [50, 60], [90, 20]]] }, {});
  const drawn = byId(quova, pen.id);
  assert.equal(drawn.style.stroke, '#E00000');
  assert.equal(drawn.style.width, 2);
  assert.equal(drawn.style.dash, undefined, 'a locked null removes the key');
  assert.equal(drawn.style.opacity, 0.5, 'keys the standard does not lock stay as the user set them');
  assert.equal(drawn.author, 'TPW');
  assert.equal(engine.host.toolStyle('pen').stroke, '#E00000', 'the tool itself draws in the locked style');

  // An unlocked style is a starting value only; under "fullName" the name is written whole.
  quova.standards.set({ ...OFFICE, author: { rule: 'fullName' } });
  quova.setTool('rect', { sticky: true });
  quova.setStyle({ stroke: '#123456' });
  const rect = engine.host.create('rect', 0, { rect: [100, 100, 200, 150] }, {});
  assert.equal(byId(quova, rect.id).style.stroke, '#123456');
  assert.equal(byId(quova, rect.id).author, 'Tova P Wren');

  // Each delivery replaces what was held: without the standard nothing is forced.
  quova.standards.set({ author: { rule: 'fullName' } });
  quova.setTool('pen', { sticky: true });
  quova.setStyle({ stroke: '#0000FF' });
  const free = engine.host.create('pen', 0, { paths: [[[10, 10], [20, 20]]] }, {});
  assert.equal(byId(quova, free.id).style.stroke, '#0000FF');
  assert.deepEqual(JSON.parse(quova.standards.get()), { author: { rule: 'fullName' } });
  assert.equal(byId(quova, pen.id).style.stroke, '#E00000', 'markups drawn before keep their style');
});

test('measurements are labelled as the standard says, at once and until it is removed', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  // 72 points at 1/4" = 1'-0" are 4 feet 2 inches (and a bit).
  quova.applyEdits([{ op: 'put', markup: { id: 'len', type: 'measureLength', page: 0, geometry: { points: [[0, 0], [75, 0]] } } }]);
  assert.equal(byId(quova, 'len').measureText, '4\'-2"');
  quova.standards.set(OFFICE);
  assert.equal(byId(quova, 'len').measureText, '4.17 ft');
  assert.equal(JSON.parse(quova.markupScale('len')).display, 'ft');
  quova.standards.set(null);
  assert.equal(byId(quova, 'len').measureText, '4\'-2"');
  assert.equal(quova.standards.get(), 'null');
  assert.throws(() => quova.standards.set('Office'), /object/);
});

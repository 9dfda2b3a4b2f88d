import test from 'node:test';
import assert from 'node:assert/strict';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { usableParts, placedAt } from '../src/markup/placeParts.mjs';
import { bbox } from '../src/geometry/geometry.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B7';
const model = (quova) => JSON.parse(quova.getModel());

// A door tag: a box and a line under it, as the tool chest keeps a placed group.
const PARTS = [
  { type: 'rect', geometry: { rect: [0, 0, 40, 20] }, style: { stroke: '#00A000', width: 2 }, subject: 'Door tag', contents: 'D1' },
  { type: 'line', geometry: { points: [[0, -10], [40, -10]] }, style: { stroke: '#00A000', width: 1 } },
];

test('the parts that can be drawn are kept, and moved together so that their middle is at the point', () => {
  const parts = usableParts({
    parts: [
      ...PARTS,
      null, 'rect', { type: 'nothing', geometry: { rect: [0, 0, 1, 1] } },
      { type: 'line', geometry: { points: [[0, 0]] } }, { type: 'rect' }, { type: 'polygon', geometry: { points: [[0, 0], ['x', 1], [2, 2]] } },
    ],
  });
  assert.deepEqual(parts.map((p) => p.type), ['rect', 'line']);
  assert.equal(parts[0].subject, 'Door tag');
  const placed = placedAt(parts, [300, 400]);
  const box = placed.map((p) => bbox(p.geometry));
  assert.deepEqual(box, [[280, 395, 320, 415], [280, 385, 320, 385]]);
  assert.deepEqual(PARTS[0].geometry.rect, [0, 0, 40, 20], 'the entry itself is left as it was');
  for (const preset of [null, {}, { parts: 'no' }, { parts: [] }]) assert.deepEqual(usableParts(preset), []);
});

test('the place tool puts a group down where the sheet is clicked, as one undo step, and stays armed', async () => {
  const { quova, of } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setTool('place', { preset: { parts: PARTS }, sticky: true });
  assert.deepEqual(of('tool').at(-1), { type: 'tool', name: 'place' });

  // The stage's press with the tool armed.
  quova.overlay.pointerDown([300, 300], { target: null });
  const placed = model(quova).markups;
  assert.deepEqual(placed.map((m) => [m.type, m.page]), [['rect', 0], ['line', 0]]);
  assert.deepEqual(placed[0].geometry.rect, [280, 295, 320, 315]);
  assert.deepEqual(placed[1].geometry.points, [[280, 285], [320, 285]]);
  assert.equal(placed[0].style.stroke, '#00A000');
  assert.equal(placed[0].contents, 'D1');
  assert.equal(placed[0].subject, 'Door tag');
  assert.ok(placed[0].group && placed[0].group === placed[1].group, 'the parts stay together');
  assert.deepEqual(of('selection').at(-1).ids, placed.map((m) => m.id));

  // Sticky: a second click places a second copy.
  quova.overlay.pointerDown([100, 100], { target: null });
  assert.equal(model(quova).markups.length, 4);
  assert.notEqual(model(quova).markups[2].group, placed[0].group);

  quova.undo();
  assert.equal(model(quova).markups.length, 2, 'one undo takes one placed group back');

  // One part: no group. No part that can be drawn: nothing, and the log line says why.
  quova.setTool('place', { preset: { parts: [PARTS[0]] }, sticky: false });
  quova.overlay.pointerDown([500, 300], { target: null });
  const single = model(quova).markups.at(-1);
  assert.equal(single.group, undefined);
  assert.equal(of('tool').at(-1).name, 'select', 'a tool that is not sticky gives way');
  quova.setTool('place', { preset: { parts: [{ type: 'rect' }] }, sticky: true });
  quova.overlay.pointerDown([500, 300], { target: null });
  assert.equal(model(quova).markups.length, 3);
  assert.match(of('log').at(-1).text, /^\[place\] not placed: the entry holds no markups that can be drawn$/);
});

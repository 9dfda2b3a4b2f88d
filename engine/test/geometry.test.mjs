import test from 'node:test';
import assert from 'node:assert/strict';
import { geometryProblem, hits, translate, fitTo, bbox, cloudPath, insidePolygon, shapeOf, wrapText } from '../src/geometry/geometry.mjs';

test('geometry must fit its markup type', () => {
  const cases = [
    ['rect', { rect: [0, 0, 10, 10] }, true],
    ['rect', { rect: [0, 0, 10] }, false],
    ['rect', null, false],
    ['line', { points: [[0, 0], [1, 1]] }, true],
    ['arrow', { points: [[0, 0], [1, 1], [2, 2]] }, false],
    ['polygon', { points: [[0, 0], [1, 1]] }, false],
    ['polygon', { points: [[0, 0], [1, 1], [1, 0]] }, true],
    ['pen', { paths: [[[0, 0], [1, 1]]] }, true],
    ['pen', { paths: [] }, false],
    ['measureCount', { points: [[5, 5]] }, true],
    ['measureLength', { points: [[0, 'a'], [1, 1]] }, false],
    ['sound', { whatever: true }, true],
    ['stamp', { rect: [0, 0, 10, 10] }, true],
    ['snapshot', { points: [[0, 0]] }, false],
  ];
  for (const [type, g, ok] of cases) assert.equal(geometryProblem(type, g) === null, ok, `${type} ${JSON.stringify(g)}`);
});

test('a point hits a markup on its outline or inside its area', () => {
  const rect = { type: 'rect', geometry: { rect: [0, 0, 100, 50] } };
  const line = { type: 'line', geometry: { points: [[0, 0], [100, 0]] } };
  const poly = { type: 'polygon', geometry: { points: [[0, 0], [100, 0], [50, 100]] } };
  const pen = { type: 'pen', geometry: { paths: [[[0, 0], [10, 10]], [[50, 50], [60, 50]]] } };
  const cases = [
    [rect, [50, 25], true], [rect, [103, 25], true], [rect, [110, 25], false],
    [line, [50, 3], true], [line, [50, 8], false], [line, [104, 0], true],
    [poly, [50, 40], true], [poly, [95, 90], false],
    [pen, [55, 51], true], [pen, [30, 30], false],
  ];
  for (const [rec, p, hit] of cases) assert.equal(hits(rec, p, 4), hit, `${rec.type} at ${p}`);
});

test('moving and resizing keep the geometry’s form', () => {
  assert.deepEqual(translate({ rect: [0, 0, 10, 10] }, 5, -5), { rect: [5, -5, 15, 5] });
  assert.deepEqual(translate({ paths: [[[0, 0], [1, 1]]] }, 1, 1), { paths: [[[1, 1], [2, 2]]] });
  const g = { points: [[0, 0], [10, 0], [10, 20]] };
  const resized = fitTo(g, bbox(g), [100, 100, 120, 110]);
  assert.deepEqual(resized, { points: [[100, 100], [120, 100], [120, 110]] });
});

test('a cloud bulges outward whichever way its outline runs', () => {
  const square = [[0, 0], [100, 0], [100, 100], [0, 100]];
  for (const pts of [square, [...square].reverse()]) {
    const segs = cloudPath(pts, 20);
    const controls = segs.filter((s) => s[0] === 'C').flatMap((s) => [[s[1], s[2]], [s[3], s[4]]]);
    assert.ok(controls.length >= 16);
    for (const c of controls) assert.ok(!insidePolygon(c, [[1, 1], [99, 1], [99, 99], [1, 99]]), `control point ${c} inside`);
  }
});

test('text boxes wrap their contents to the box', () => {
  const measure = (s, size) => s.length * size * 0.5;
  assert.deepEqual(wrapText('one two three four', 45, (s) => measure(s, 10)), ['one two', 'three', 'four']);
  assert.deepEqual(wrapText('a\n\nb', 100, (s) => measure(s, 10)), ['a', '', 'b']);
  const shape = shapeOf({ type: 'text', contents: 'Check this detail', style: { fontSize: 10, width: 1 }, geometry: { rect: [0, 0, 60, 100] } }, measure);
  assert.deepEqual(shape.texts.map((t) => t.text), ['Check this', 'detail']);
  assert.ok(shape.texts[0].y > shape.texts[1].y, 'lines run downwards');
});

test('a closed shape draws its cut-outs as rings of its own path, filled by the even-odd rule', () => {
  const measure = (s, size) => s.length * size * 0.5;
  const points = [[0, 0], [100, 0], [100, 100], [0, 100]];
  const hole = [[20, 20], [40, 20], [40, 40]];
  const style = { stroke: '#0050E0', fill: '#0050E0', width: 1 };
  const cases = [
    { holes: [hole], rings: 2, evenOdd: true },
    { holes: [hole, [[60, 60], [80, 60], [80, 80], [60, 80]]], rings: 3, evenOdd: true },
    // Nothing drawable: no hole, a ring of two points, points that are not numbers.
    { holes: undefined, rings: 1, evenOdd: undefined },
    { holes: [[[1, 1], [2, 2]]], rings: 1, evenOdd: undefined },
    { holes: [[[1, 1], ['a', 2], [3, 3]]], rings: 1, evenOdd: undefined },
  ];
  for (const c of cases) {
    const shape = shapeOf({ type: 'measureArea', style, geometry: { points, holes: c.holes } }, measure);
    const body = shape.items[0];
    assert.equal(body.path.filter((s) => s[0] === 'M').length, c.rings, JSON.stringify(c.holes));
    assert.equal(body.path.filter((s) => s[0] === 'Z').length, c.rings);
    assert.equal(body.evenOdd, c.evenOdd);
    assert.equal(body.fill, '#0050E0');
  }
});

test('an area\'s cut-outs move, flip and resize with it', () => {
  const g = { points: [[0, 0], [100, 0], [100, 100], [0, 100]], holes: [[[20, 20], [40, 20], [40, 40]]] };
  assert.deepEqual(translate(g, 10, -5).holes, [[[30, 15], [50, 15], [50, 35]]]);
  assert.deepEqual(fitTo(g, [0, 0, 100, 100], [0, 0, 200, 100]).holes[0][1], [80, 20]);
  assert.deepEqual(g.holes, [[[20, 20], [40, 20], [40, 40]]], 'the geometry itself is left as it was');
});

test('a point inside a cut-out does not touch the area, but the hole\'s edge does', () => {
  const area = { type: 'measureArea', geometry: { points: [[0, 0], [100, 0], [100, 100], [0, 100]], holes: [[[20, 20], [40, 20], [40, 40], [20, 40]]] } };
  const cases = [[[10, 10], true], [[30, 30], false], [[20.5, 30], true], [[60, 60], true], [[150, 50], false]];
  for (const [p, touches] of cases) assert.equal(hits(area, p, 1), touches, JSON.stringify(p));
});

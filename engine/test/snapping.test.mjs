// Snapping: the grid's look-ups, the line work read from an operator list, the sources the shell's
// choice allows, and a real sheet's lines snapped to through the engine.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, rgb } from 'pdf-lib';
import { SnapGrid, lineworkOf, nearestOnSegment } from '../src/geometry/snapGrid.mjs';
import { snapPoint, guideSnap, spacingSnap, markupSnapPoints } from '../src/features/snapping.mjs';
import { documentServer, newEngine, settled } from '../testkit/support.mjs';

const near = (a, b, eps = 1e-9) => Math.abs(a - b) <= eps;
const at = (hit) => (hit ? [Math.round(hit.x * 1000) / 1000, Math.round(hit.y * 1000) / 1000, hit.kind] : null);

test('a look-up answers the nearest point of the best kind within reach', () => {
  // Two lines crossing at (30, 50), and a short line apart.
  const grid = new SnapGrid([[0, 50, 100, 50], [30, 0, 30, 120], [200, 200, 260, 200]]);
  const cases = [
    ['an end 4 away', [203, 203], 5, [200, 200, 'endpoint']],
    ['the crossing', [33, 52], 5, [30, 50, 'intersection']],
    ['a midpoint', [229, 197], 5, [230, 200, 'midpoint']],
    ['only a line within reach: its nearest point', [12, 53], 5, [12, 50, 'on line']],
    ['an end beats a nearer point on a line', [97, 51], 4, [100, 50, 'endpoint']],
    ['nothing within reach', [150, 150], 5, null],
    ['just past reach', [206, 207], 5.9, null],
  ];
  for (const [name, [x, y], reach, want] of cases) assert.deepEqual(at(grid.snap(x, y, reach)), want, name);
});

test('the grid finds what a scan of every segment finds, long diagonals included', () => {
  let seed = 7;
  const rand = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const segments = [];
  for (let i = 0; i < 3000; i += 1) {
    const x = rand() * 2000; const y = rand() * 1400;
    const long = i % 100 === 0;
    segments.push([x, y, x + (rand() - 0.5) * (long ? 3000 : 40), y + (rand() - 0.5) * (long ? 2000 : 40)]);
  }
  const grid = new SnapGrid(segments);
  for (let k = 0; k < 400; k += 1) {
    const x = rand() * 2000; const y = rand() * 1400; const reach = 6;
    const close = segments.filter((s) => { const q = nearestOnSegment(s, x, y); return Math.hypot(q[0] - x, q[1] - y) <= reach; });
    const found = grid.near(x, y, reach).segments;
    for (const s of close) assert.ok(found.includes(s), `segment ${s} near (${x}, ${y})`);
  }
});

// pdf.js's operator codes, as far as the line work uses them.
const OPS = { save: 10, restore: 11, transform: 12, moveTo: 13, lineTo: 14, curveTo: 15, curveTo2: 16, curveTo3: 17, closePath: 18, rectangle: 19, constructPath: 91, paintFormXObjectBegin: 74, paintFormXObjectEnd: 75, paintImageXObject: 85, paintInlineImageXObject: 86, paintImageMaskXObject: 83 };

test('the line work of an operator list lies in page space, under the transforms in force', () => {
  const list = {
    fnArray: [OPS.constructPath, OPS.save, OPS.transform, OPS.constructPath, OPS.restore, OPS.constructPath, OPS.save, OPS.transform, OPS.paintImageXObject, OPS.restore, OPS.paintFormXObjectBegin, OPS.constructPath, OPS.paintFormXObjectEnd],
    argsArray: [
      [[OPS.moveTo, OPS.lineTo, OPS.lineTo, OPS.closePath], [0, 0, 10, 0, 10, 10]],
      null,
      [2, 0, 0, 2, 100, 100],
      [[OPS.rectangle], [0, 0, 5, 5]],
      null,
      [[OPS.moveTo, OPS.curveTo, OPS.curveTo2], [0, 20, 1, 1, 2, 2, 30, 20, 5, 5, 30, 40]],
      null,
      [50, 0, 0, 20, 300, 400],
      ['img'],
      null,
      [[1, 0, 0, 1, 1000, 0], [0, 0, 10, 10]],
      [[OPS.moveTo, OPS.lineTo], [0, 0, 0, 7]],
      null,
    ],
  };
  const { segments, images } = lineworkOf(list, OPS);
  assert.deepEqual(segments, [
    [0, 0, 10, 0], [10, 0, 10, 10], [10, 10, 0, 0],                       // a closed triangle
    [100, 100, 110, 100], [110, 100, 110, 110], [110, 110, 100, 110], [100, 110, 100, 100],  // a square, scaled and moved
    [0, 20, 30, 20], [30, 20, 30, 40],                                    // curves as their chords, back under the page's transform
    [1000, 0, 1000, 7],                                                   // inside a form
  ]);
  assert.deepEqual(images, [[[300, 400], [350, 400], [350, 420], [300, 420]]]);
  assert.deepEqual(lineworkOf(null, OPS), { segments: [], images: [] });
});

test('the choice decides which sources pull the point', () => {
  const sheet = {
    linework: new SnapGrid([[0, 0, 100, 0]]),
    text: new SnapGrid([[200, 0, 260, 0]], [{ x: 200, y: 0, kind: 'corner' }]),
    images: new SnapGrid([[400, 0, 450, 0]], [{ x: 400, y: 0, kind: 'corner' }]),
  };
  const records = [{ id: 'a', page: 0, type: 'rect', geometry: { rect: [600, 300, 640, 330] } }];
  const all = { on: true, linework: true, text: true, images: true, markups: true, guides: true, spacing: true };
  const cases = [
    ['snapping off', { ...all, on: false }, [3, 2], null],
    ['linework on', all, [3, 2], [0, 0, 'endpoint']],
    ['linework off', { ...all, linework: false }, [3, 2], null],
    ['a text corner', all, [202, 3], [200, 0, 'corner']],
    ['text off', { ...all, text: false }, [202, 3], null],
    ['an image corner', all, [398, 2], [400, 0, 'corner']],
    ['images off', { ...all, images: false }, [398, 2], null],
    ['a markup corner', all, [603, 328], [600, 330, 'corner']],
    ['a markup centre', all, [618, 314], [620, 315, 'centre']],
    ['markups off: the guide of its left edge', { ...all, markups: false }, [603, 60], [600, 60, 'guide']],
    ['a guide far off the markup', all, [621, 500], [620, 500, 'guide']],
    ['guides off too', { ...all, markups: false, guides: false, spacing: false }, [603, 60], null],
    ['a source left out of the choice is on', { on: true }, [3, 2], [0, 0, 'endpoint']],
  ];
  for (const [name, choice, [x, y], want] of cases) assert.deepEqual(at(snapPoint(choice, sheet, records, x, y, 5)), want, name);
  assert.equal(snapPoint(all, undefined, [], 3, 2, 5), null, 'a sheet not read yet pulls nowhere');
});

test('guides show the line they align with, and spacing repeats or halves the gap between two markups', () => {
  const boxes = markupSnapPoints([
    { geometry: { rect: [0, 0, 10, 10] } },
    { geometry: { rect: [40, 0, 50, 10] } },
  ]).boxes;
  assert.deepEqual(guideSnap(boxes, 44, 103, 2), { x: 45, y: 103, guides: [[45, 0, 45, 103]] });
  assert.equal(guideSnap(boxes, 30, 103, 2), null);
  const cases = [
    ['the same gap again past the second', [84, 200], { x: 85, y: 200, gaps: [[5, 200, 45, 200], [45, 200, 85, 200]] }],
    ['the same gap before the first', [-36, 200], { x: -35, y: 200, gaps: [[-35, 200, 5, 200], [5, 200, 45, 200]] }],
    ['midway', [26, 200], { x: 25, y: 200, gaps: [[5, 200, 25, 200], [25, 200, 45, 200]] }],
    ['nowhere near', [60, 200], null],
  ];
  for (const [name, [x, y], want] of cases) assert.deepEqual(spacingSnap(boxes, x, y, 2), want, name);
});

async function linedPdf() {
  const doc = await PDFDocument.create();
  const page = doc.addPage([612, 792]);
  page.drawLine({ start: { x: 100, y: 500 }, end: { x: 340, y: 500 }, thickness: 1, color: rgb(0, 0, 0) });
  page.drawLine({ start: { x: 200, y: 450 }, end: { x: 200, y: 600 }, thickness: 1, color: rgb(0, 0, 0) });
  doc.addPage([612, 792]);
  return doc.save({ useObjectStreams: false });
}

test('a sheet\'s own lines pull the point once the sheet is read, and Ctrl held leaves it free', async () => {
  const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A1';
  const { quova, engine } = newEngine({ server: documentServer({ [DOC]: await linedPdf() }) });
  await quova.open(DOC);
  await settled(engine);
  quova.setSnap({ on: true, linework: true, text: false, images: false, markups: false, guides: false, spacing: false });
  const counts = JSON.parse(await quova.snapping.prepare(0));
  assert.ok(counts.segments >= 2, `lines read: ${counts.segments}`);
  const hit = (x, y, scale = 1, free = false) => JSON.parse(quova.snapping.at(0, x, y, scale, free));
  const end = hit(103, 497);  // 4.2 px from the line's end at a scale of 1
  assert.ok(end && near(end.x, 100, 0.6) && near(end.y, 500, 0.6) && end.kind === 'endpoint', JSON.stringify(end));
  const cross = hit(202, 502);
  assert.ok(cross && near(cross.x, 200, 0.6) && near(cross.y, 500, 0.6) && cross.kind === 'intersection', JSON.stringify(cross));
  assert.equal(hit(103, 497, 1, true), null, 'Ctrl held');
  assert.equal(hit(112, 512, 0.25)?.kind, 'endpoint', 'zoomed out, the reach in points grows');
  assert.equal(hit(112, 512, 4), null, 'zoomed in, the reach in points shrinks');
  assert.equal(hit(60, 700), null, 'nothing near');
  quova.setSnap({ on: false, linework: true });
  assert.equal(hit(103, 497), null, 'snapping off');
  assert.throws(() => quova.snapping.at(5, 1, 1), /sheet|page/i);
});

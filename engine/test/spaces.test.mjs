import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { makePdf, openedEngine, tick } from '../testkit/support.mjs';
import { closedRegions } from '../src/geometry/fill.mjs';
import { scaleFrom, PRESETS } from '../src/markup/measure.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B7';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
const opened = (bytes) => openedEngine(DOC, bytes);
const model = (quova) => JSON.parse(quova.getModel());
const byType = (quova, type) => model(quova).markups.filter((m) => m.type === type);
const square = (x1, y1, x2, y2) => [[x1, y1], [x2, y1], [x2, y2], [x1, y2]];

// A white sheet of `w` × `h` pixels with black lines drawn as rectangles [x1, y1, x2, y2] (inclusive).
function raster(w, h, lines) {
  const data = new Uint8ClampedArray(w * h * 4).fill(255);
  for (const [x1, y1, x2, y2] of lines) {
    for (let y = y1; y <= y2; y++) for (let x = x1; x <= x2; x++) data.fill(0, (y * w + x) * 4, (y * w + x) * 4 + 3);
  }
  return { width: w, height: h, data };
}

// A plan of four rooms inside a sheet's frame, at a pixel a point (y down from the top of a 612-point
// sheet): walls 2 pixels thick around (50, 50)–(350, 250), split at x 200 and y 150, with an 8-pixel
// door in the wall between the two rooms on the left and a closet of 30 × 30 in the bottom right room.
function plan() {
  const wall = (x1, y1, x2, y2) => [x1, y1, x2, y2];
  const lines = [
    wall(5, 5, 394, 6), wall(5, 293, 394, 294), wall(5, 5, 6, 294), wall(393, 5, 394, 294),  // the frame
    wall(50, 50, 350, 51), wall(50, 249, 350, 250), wall(50, 50, 51, 250), wall(349, 50, 350, 250),
    wall(199, 50, 200, 250),
    wall(50, 149, 99, 150), wall(108, 149, 350, 150),  // the door: x 100 to 107
    wall(300, 200, 330, 201), wall(300, 200, 301, 230), wall(329, 200, 330, 230), wall(300, 229, 330, 230),
  ];
  return { ...raster(400, 300, lines), scale: 1, toPdf: ([x, y]) => [x, 612 - y], fromPdf: ([x, y]) => [x, 612 - y] };
}
// A run of the sheet's text centred on pixel (x, y) of the plan.
const label = (text, x, y) => ({ text, rect: [x - 20, 612 - y - 5, x + 20, 612 - y + 5], angle: 0 });

test('the closed regions of a drawing are found in one pass, leaving out the open ones and the small ones', () => {
  const rooms = closedRegions(plan(), { gap: 8, minPixels: 2000 });
  // The four rooms; the closet, the outside and the band between the frame and the plan are left out.
  assert.equal(rooms.length, 4);
  const boxes = rooms.map((r) => r.box.join(','));
  assert.ok(boxes.includes('52,52,198,148'), 'top left room, grown back to its walls');
  // Without the gap closed, the door joins the two left rooms.
  const open = closedRegions(plan(), { gap: 0, minPixels: 2000 });
  assert.equal(open.length, 3);
});

test('a space drawn with the tool is named, coloured and asked about; markups inside take its name, also after a move', async () => {
  const { quova, engine, of, server } = await opened(await makePdf({ count: 1 }));
  quova.setTool('space', { sticky: true });
  const drawn = (points) => engine.model.get(engine.host.create('space', 0, { points }).id);
  const space = drawn(square(100, 100, 300, 300));
  await tick();
  assert.deepEqual([space.name, space.colour], ['Space 1', '#2563C9']);
  assert.deepEqual(of('spaceAdded').at(-1), { type: 'spaceAdded', id: space.id, name: 'Space 1' });
  assert.deepEqual(of('spaces').at(-1).spaces, [{ id: space.id, name: 'Space 1', colour: '#2563C9' }]);

  quova.spaces.rename(space.id, '  Lobby\n ');
  const rect = engine.host.create('rect', 0, { rect: [150, 150, 200, 200] });
  const outside = engine.host.create('rect', 0, { rect: [400, 400, 450, 450] });
  const spaceOf = (id) => model(quova).markups.find((m) => m.id === id).space ?? null;
  assert.equal(spaceOf(rect.id), 'Lobby');
  assert.equal(spaceOf(outside.id), null);
  engine.host.move([outside.id], -250, -250);
  assert.equal(spaceOf(outside.id), 'Lobby', 'moved inside');
  engine.host.move([rect.id], 300, 0);
  assert.equal(spaceOf(rect.id), null, 'moved out');

  // A second space takes the next colour; blanks keep a name.
  const second = drawn(square(400, 100, 500, 200));
  assert.deepEqual([second.name, second.colour], ['Space 2', '#E5007D']);
  quova.spaces.rename(second.id, ' \n ');
  assert.equal(byType(quova, 'space').find((s) => s.id === second.id).name, 'Space 2');

  // Other readers see a polygon; our record brings the name and colour back.
  await quova.save();
  const pdf = await PDFLib.PDFDocument.load(server.store.get(DOC));
  const annots = pdf.getPage(0).node.Annots().asArray().map((ref) => pdf.context.lookup(ref));
  assert.ok(annots.some((a) => a.get(PDFLib.PDFName.of('Subtype')).decodeText() === 'Polygon' && a.get(PDFLib.PDFName.of('AP'))));
  const again = await opened(server.store.get(DOC));
  assert.deepEqual(byType(again.quova, 'space').map((s) => [s.name, s.colour]), [['Lobby', '#2563C9'], ['Space 2', '#E5007D']]);

  // Removing the space takes its name off the markups in it; undo brings both back.
  quova.spaces.remove([space.id]);
  assert.equal(spaceOf(outside.id), null);
  quova.undo();
  assert.equal(spaceOf(outside.id), 'Lobby');
});

test('spaces are copied to every other sheet unless a sheet has one of that name, as one undo step', async () => {
  const { quova, engine } = await opened(await makePdf({ count: 3 }));
  quova.spaces.addMany([{ page: 0, name: 'Hall', points: square(10, 10, 100, 100), colour: '#00A86B' },
    { page: 0, name: 'Kitchen', points: square(200, 10, 300, 100) }, { page: 2, name: 'Hall', points: square(0, 0, 50, 50) }]);
  assert.equal(quova.spaces.copyToAll(0), 3, 'Hall and Kitchen on sheet 2, Kitchen on sheet 3');
  assert.equal(quova.spaces.copyToAll(0), 0, 'every sheet has them now');
  const onSheet = (page) => byType(quova, 'space').filter((s) => s.page === page).map((s) => `${s.name} ${s.colour}`).sort();
  assert.deepEqual(onSheet(1), ['Hall #00A86B', 'Kitchen #E5007D']);
  quova.undo();
  assert.deepEqual(onSheet(1), []);
  assert.equal(byType(quova, 'space').length, 3);
  assert.throws(() => quova.spaces.copyToAll(7), /no sheet/);
  assert.equal(engine.model.markups.length, 3);
});

test('spaces made from a list are one undo step; entries on no sheet or with too few corners are left out', async () => {
  const { quova } = await opened(await makePdf({ count: 1 }));
  const made = quova.spaces.addMany([
    { page: 0, name: 'A\n  B', points: square(10, 10, 100, 100), colour: '#7A3FD1' },
    { page: 4, name: 'Nowhere', points: square(10, 10, 100, 100) },
    { page: 0, name: 'Line', points: [[0, 0], [5, 5]] },
    { page: 0, name: 'C', points: square(200, 200, 300, 300) },
  ]);
  assert.equal(made.length, 2);
  assert.deepEqual(byType(quova, 'space').map((s) => s.name), ['A B', 'C']);
  quova.undo();
  assert.equal(byType(quova, 'space').length, 0);
  assert.throws(() => quova.spaces.addMany('x'), /list/);
});

test('rooms are proposed from the drawing: named after their text, measured, and marked when a space covers them', async () => {
  const { quova, view, of } = await opened(await makePdf({ count: 2 }));
  view.raster = plan();
  view.runs = [label('LOBBY', 120, 100), label('101', 120, 115), label('OFFICE', 270, 100), label('STORE', 120, 200)];
  quova.setFillGap(8);
  quova.spaces.addMany([{ page: 0, name: 'Kitchen', points: square(210, 612 - 245, 345, 612 - 160) }]);
  const answer = JSON.parse(await quova.spaces.fromRooms({ pages: [0] }));
  const names = answer.proposals.map((p) => `${p.name}${p.skip ? ` (${p.skip}: ${p.existing})` : ''}`);
  assert.deepEqual(names.sort(), ['LOBBY 101', 'OFFICE', 'Room 1.4 (already a Space: Kitchen)', 'STORE'].sort());
  const lobby = answer.proposals.find((p) => p.name === 'LOBBY 101');
  assert.deepEqual([lobby.page, lobby.label], [0, 'Sheet 1']);
  assert.equal(lobby.areaText, `${((147 * 97) / 5184).toFixed(2)} sq in`, 'paper inches without a scale');
  assert.deepEqual(of('spacesFromRoomsProgress').at(-1), { type: 'spacesFromRoomsProgress', done: 1, total: 1, n: 4 });

  // Every sheet: progress per sheet; at a quarter inch a foot the rooms are far above 20 sq ft.
  quova.setScale(1, QUARTER);
  const all = JSON.parse(await quova.spaces.fromRooms({ pages: 'all' }));
  assert.deepEqual(of('spacesFromRoomsProgress').slice(-2).map((m) => [m.done, m.total]), [[1, 2], [2, 2]]);
  assert.equal(all.proposals.filter((p) => p.page === 1).length, 4);
  assert.match(all.proposals.find((p) => p.page === 1).areaText, /sq ft$/);

  // Made as one undo step.
  const before = byType(quova, 'space').length;
  quova.spaces.addMany(answer.proposals.filter((p) => !p.skip).map((p) => ({ page: p.page, name: p.name, points: p.points })));
  assert.equal(byType(quova, 'space').length, before + 3);
  quova.undo();
  assert.equal(byType(quova, 'space').length, before);
});

test('spaces show only when switched on or while the space tool draws', async () => {
  const { quova, engine, view } = await opened(await makePdf({ count: 1 }));
  const [id] = quova.spaces.addMany([{ page: 0, name: 'Hall', points: square(10, 10, 100, 100) }]);
  const record = engine.model.get(id);
  assert.equal(engine.host.drawn(record), false);
  const redrawn = () => view.log.filter(([what, ids]) => what === 'markupsChanged' && ids?.includes(id)).length;
  const before = redrawn();
  quova.setTool('space', { sticky: true });
  assert.equal(engine.host.drawn(record), true);
  assert.equal(redrawn(), before + 1, 'the stage draws the hidden spaces for the space tool');
  quova.setTool('select');
  quova.spaces.setVisible(true);
  assert.equal(engine.host.drawn(record), true);
  assert.equal(JSON.parse(quova.preferences()).spaces, true);
});

test('a markup that comes with a space of its own and lies in no space keeps it; one put inside a space takes that space', async () => {
  const { quova } = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C1', await makePdf({ count: 1 }));
  const square = (x, y) => [[x, y], [x + 100, y], [x + 100, y + 100], [x, y + 100]];
  quova.applyEdits([
    { op: 'put', markup: { id: 'lobby', type: 'space', page: 0, name: 'Lobby', geometry: { points: square(300, 300) } } },
    { op: 'put', markup: { id: 'pasted', type: 'rect', page: 0, space: 'Kitchen', geometry: { rect: [10, 10, 60, 60] } } },
    { op: 'put', markup: { id: 'inside', type: 'rect', page: 0, space: 'Kitchen', geometry: { rect: [320, 320, 360, 360] } } },
  ]);
  const byId = Object.fromEntries(JSON.parse(quova.getModel()).markups.map((m) => [m.id, m]));
  assert.equal(byId.pasted.space, 'Kitchen');
  assert.equal(byId.inside.space, 'Lobby');
});

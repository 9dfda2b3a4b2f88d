// Two stages on one document: edits handed from one to the other without coming back, the second stage
// started from the first's copy of the document and its markups, and the view followed between them.
import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, newEngine, settled, makePdf, manualTimers } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/7A2B3C4D-0000-4000-8000-000000000001';
const COPY = 'quova-doc://doc/7A2B3C4D-0000-4000-8000-000000000002';
const rect = (id, page = 0, x = 50) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [x, 50, x + 100, 120] } } });
const ids = (quova) => JSON.parse(quova.getModel()).markups.map((m) => m.id);

// Both panes on the same file, the way the split view starts them.
async function panes({ count = 3, timers } = {}) {
  const server = documentServer({ [DOC]: await makePdf({ count }) });
  const first = newEngine({ server, timers });
  first.quova.setShellCapabilities({ modelDeltas: true });
  await first.quova.open(DOC);
  await settled(first.engine);
  first.quova.applyEdits([rect('saved')]);
  await first.quova.save();
  const second = newEngine({ server, timers });
  second.quova.setShellCapabilities({ modelDeltas: true });
  await second.quova.open(DOC);
  await settled(second.engine);
  first.quova.viewsync.setRole({ pane: 1, role: 'primary', mirror: true });
  second.quova.viewsync.setRole({ pane: 2, role: 'secondary' });
  return { server, first, second };
}

// What the window does with a "mirror" message: the other pane receives it.
function relay(from, to) {
  for (const m of from.of('mirror')) to.quova.viewsync.receive(m.ops, { reason: 'mirror', from: m.from, seq: m.seq });
  from.posted.length = 0;
}

test('an edit in either pane reaches the other once and is not handed back', async () => {
  const { first, second } = await panes();
  first.posted.length = 0;
  second.posted.length = 0;
  first.quova.applyEdits([rect('a'), rect('b', 1)]);
  assert.deepEqual(first.of('mirror').map((m) => [m.from, m.seq, m.ops.map((o) => [o.op, o.markup.id])]),
    [[1, 1, [['put', 'a'], ['put', 'b']]]]);
  relay(first, second);
  assert.deepEqual(ids(second.quova), ['saved', 'a', 'b']);
  assert.deepEqual(second.of('mirror'), [], 'the received edit is not handed back');

  // The second pane edits, deletes and undoes; the first follows each step, and becomes dirty.
  second.quova.applyEdits([rect('c', 2)]);
  second.quova.select(['a']);
  second.quova.deleteSelection();
  second.quova.undo();
  assert.deepEqual(second.of('mirror').map((m) => [m.from, m.seq, m.ops.map((o) => o.op)]),
    [[2, 1, ['put']], [2, 2, ['remove']], [2, 3, ['put']]]);
  relay(second, first);
  assert.deepEqual(first.of('mirror'), []);
  assert.deepEqual(ids(first.quova), ids(second.quova));
  assert.ok(ids(first.quova).includes('c'));
  assert.equal(first.engine.dirty, true);
  // What the first pane received is not on its own undo history: its undo takes back its own edit.
  first.quova.undo();
  assert.deepEqual(ids(first.quova).sort(), ['c', 'saved']);
});

test('a pane hands on its edits only in a role that mirrors', async () => {
  const { first, second } = await panes();
  const cases = [
    [first, { pane: 1, role: 'primary' }, false],
    [first, { pane: 1, role: 'primary', mirror: false }, false],
    [first, { pane: 1, role: 'primary', mirror: true }, true],
    [second, { pane: 2, role: 'secondary' }, true],
    [second, { pane: 2, role: 'other', mirror: true }, false],
  ];
  for (const [[pane, role, hands], n] of cases.map((c, i) => [c, i])) {
    pane.quova.viewsync.setRole(role);
    pane.posted.length = 0;
    pane.quova.applyEdits([rect(`r${n}`)]);
    assert.equal(pane.of('mirror').length, hands ? 1 : 0, JSON.stringify(role));
  }
  for (const bad of [{ pane: 3, role: 'primary' }, { pane: 1, role: 'main' }, null]) {
    assert.throws(() => first.quova.viewsync.setRole(bad), /pane 1 or pane 2|role is one of/);
  }
});

test('moving sheets is not handed on as edits: the other pane reloads instead', async () => {
  const { first } = await panes();
  first.quova.applyEdits([rect('b', 1)]);
  first.posted.length = 0;
  assert.equal(await first.quova.movePages([1], 0), true);
  assert.equal(first.of('pages').length, 1);
  assert.equal(first.of('mirror').length, 0);
  // The next edit is handed on as usual.
  first.quova.applyEdits([rect('c', 2)]);
  assert.equal(first.of('mirror').length, 1);
});

test('the second pane is seeded with the first pane\'s markups, sheets and columns', async () => {
  const { first, second } = await panes();
  // Unsaved in the first pane: one added, the saved one removed.
  first.quova.applyEdits([rect('new', 2), { op: 'remove', id: 'saved' }]);
  assert.deepEqual(ids(second.quova), ['saved']);
  second.posted.length = 0;
  const data = await first.quova.viewsync.seedData();
  assert.equal(typeof data, 'string');
  assert.equal(await second.quova.viewsync.seed(data), 1);
  assert.deepEqual(ids(second.quova), ['new']);
  assert.equal(second.of('mirror').length, 0, 'seeding hands nothing back');
  assert.equal(second.engine.dirty, false, 'the seeded pane has nothing of its own to save');
  assert.deepEqual(JSON.parse(second.quova.getModel()).pages, JSON.parse(first.quova.getModel()).pages);
  for (const bad of ['not json', '{"pages": []}', '[]']) await assert.rejects(second.quova.viewsync.seed(bad), /seed/);
  // A markup on a sheet the second document does not have is left out.
  const foreign = JSON.stringify({ markups: [rect('far', 9).markup, { ...rect('ok', 1).markup }] });
  assert.equal(await second.quova.viewsync.seed(foreign), 1);
  assert.deepEqual(ids(second.quova), ['ok']);
});

test('a snapshot is the document as a save would write it now, in Base64', async () => {
  const { first, server } = await panes();
  first.quova.applyEdits([rect('unsaved', 1)]);
  const puts = server.puts.length;
  const text = await first.quova.viewsync.snapshot();
  assert.match(text, /^[A-Za-z0-9+/]+=*$/);
  const bytes = new Uint8Array(Buffer.from(text, 'base64'));
  assert.equal(Buffer.from(bytes.subarray(0, 5)).toString(), '%PDF-');
  server.store.set(COPY, bytes);
  const reader = newEngine({ server });
  await reader.quova.open(COPY);
  await settled(reader.engine);
  assert.deepEqual(ids(reader.quova).sort(), ['saved', 'unsaved']);
  assert.equal(server.puts.length, puts, 'taking a snapshot saves nothing');
  assert.equal(first.engine.dirty, true);
  const empty = newEngine({ server });
  await assert.rejects(empty.quova.viewsync.snapshot(), /No document is open/);
});

test('received edits show in a read-only pane, whose own edits are refused', async () => {
  const { first, second } = await panes();
  second.quova.setReadOnly(true);
  assert.throws(() => second.quova.applyEdits([rect('mine')]), /read-only/);
  first.quova.applyEdits([rect('theirs')]);
  relay(first, second);
  assert.ok(ids(second.quova).includes('theirs'));
  // Operations that do not fit this document are skipped, the rest taken.
  const taken = second.quova.viewsync.receive([{ op: 'put', markup: { id: 'x', type: 'rect', page: 7 } }, 'junk',
    { op: 'remove', id: 'nobody' }, { op: 'remove', id: 'theirs' }], { reason: 'mirror', from: 1, seq: 9 });
  assert.equal(taken, 1);
  assert.ok(!ids(second.quova).includes('theirs'));
  assert.throws(() => second.quova.viewsync.receive({}, {}), /list of edits/);
});

test('the view is followed with the nudge shift, and the sheet only with same-sheet sync', async () => {
  const timers = manualTimers();
  const { first, second } = await panes({ timers });
  assert.equal(newEngine({ server: documentServer() }).quova.viewsync.current(), null, 'no view without a document');
  first.view.place(100, 500);
  first.quova.zoomTo(2);
  await first.quova.goTo(2);
  const place = ({ seq, ...rest }) => rest;
  const view = first.quova.viewsync.current();
  assert.deepEqual(place(view), { page: 2, zoom: 2, left: 100, top: 500 });

  await second.quova.viewsync.follow(place(view), { dx: -4, dy: 2 });
  assert.deepEqual(place(second.quova.viewsync.current()), { page: 0, zoom: 2, left: 96, top: 498 }, 'pan and zoom only');
  second.quova.setViewSync({ on: true, sheets: true });
  await second.quova.viewsync.follow(view, { dx: 0, dy: 0 });
  assert.deepEqual(place(second.quova.viewsync.current()), place(view), 'same-sheet sync brings the sheet too');
  // A view overtaken by a newer one of the same pane is not shown.
  await first.quova.goTo(1);
  const newer = first.quova.viewsync.current();
  assert.ok(newer.seq > view.seq);
  await second.quova.viewsync.follow(newer, {});
  await second.quova.viewsync.follow({ ...view, zoom: 9 }, {});
  assert.deepEqual(place(second.quova.viewsync.current()), place(newer));
  await second.quova.viewsync.follow({ page: 40, zoom: 1 }, null);
  assert.equal(second.quova.state.pageIndex, 1, 'a sheet the document lacks is not shown');
  await assert.rejects(second.quova.viewsync.follow('x'), /needs a view/);
});

test('with view sync on, a moved view is posted once; a followed one is not handed back', async () => {
  const timers = manualTimers();
  const { first } = await panes({ timers });
  first.quova.setViewSync({ on: true });
  first.posted.length = 0;
  await timers.fire();
  assert.deepEqual(first.of('viewChanged'), [], 'nothing moved since sync was turned on');
  first.view.place(10, 20);
  await timers.fire();
  await timers.fire();
  assert.deepEqual(first.of('viewChanged').map(({ seq, ...v }) => v), [{ type: 'viewChanged', page: 0, zoom: 1, left: 10, top: 20 }]);
  first.posted.length = 0;
  await first.quova.viewsync.follow({ page: 0, zoom: 3, left: 1, top: 2 }, {});
  // The stage settling after the follow (its scrolling catching up) is not handed back either.
  first.view.place(1, 3);
  await timers.fire();
  await timers.fire();
  await timers.fire();
  assert.deepEqual(first.of('viewChanged'), []);
  first.view.place(40, 50);
  await timers.fire();
  assert.deepEqual(first.of('viewChanged').map((m) => [m.left, m.top, m.zoom]), [[40, 50, 3]]);
  first.quova.setViewSync({ on: false });
  assert.equal(timers.intervals.size, 0, 'the view is no longer watched');
});

test('announce posts the sheet, the zoom and the selection again', async () => {
  const { first } = await panes();
  await first.quova.goTo(1);
  first.quova.select(['saved']);
  first.posted.length = 0;
  first.quova.viewsync.announce();
  assert.deepEqual(first.posted.map((m) => m.type), ['page', 'view', 'selection']);
  assert.deepEqual([first.posted[0].index, first.posted[2].ids], [1, ['saved']]);
});

// The window's relay as it is: the metadata carries the edit's number and the layout it was made on.
function relayAll(from, to) {
  const taken = from.of('mirror').map((m) => to.quova.viewsync.receive(m.ops, { reason: 'mirror', from: m.from, seq: m.seq, layout: m.layout }));
  from.posted.length = 0;
  return taken;
}

test('the status counts what a pane handed on and took in; a relayed edit under a used number is dropped', async () => {
  const { first, second } = await panes();
  assert.deepEqual(second.quova.viewsync.status(), { pane: 2, role: 'secondary', sent: 0, received: 0, dropped: 0, layout: '3/0' });
  second.quova.applyEdits([rect('a')]);
  second.quova.applyEdits([rect('b')]);
  assert.deepEqual(relayAll(second, first), [1, 1]);
  assert.equal(second.quova.viewsync.status().sent, 2);
  assert.deepEqual(first.quova.viewsync.status(), { pane: 1, role: 'primary', sent: 0, received: 2, dropped: 0, layout: '3/0' });
  // Handed the same number again (a relay repeated), or an older one, the pane takes nothing.
  const ghost = { op: 'put', markup: { id: 'ghost', page: 0, type: 'rect', geometry: { rect: [10, 10, 20, 20] }, style: {} } };
  for (const seq of [2, 1]) assert.equal(first.quova.viewsync.receive([ghost], { reason: 'mirror', from: 2, seq }), 0);
  assert.ok(!ids(first.quova).includes('ghost'));
  assert.equal(first.quova.viewsync.status().dropped, 2);
  // A newer number, or an edit without one, is taken.
  assert.equal(first.quova.viewsync.receive([ghost], { reason: 'mirror', from: 2, seq: 3 }), 1);
  assert.equal(first.quova.viewsync.receive([{ op: 'remove', id: 'ghost' }], { reason: 'mirror' }), 1);
  // Seeded again, the second pane numbers from 1: the first pane takes its edits from the start again.
  first.quova.viewsync.setRole({ pane: 1, role: 'primary', mirror: true });
  assert.equal(first.quova.viewsync.receive([rect('c')], { reason: 'mirror', from: 2, seq: 1 }), 1);
});

test('an edit made on another layout of the sheets is dropped, and the panes agree again after the seed', async () => {
  const { first, second } = await panes();
  await first.quova.movePages([2], 0);
  assert.equal(first.quova.viewsync.status().layout, '3/1');
  // The second pane has not reloaded: its edit would land on another sheet.
  second.quova.applyEdits([rect('stale', 0)]);
  assert.deepEqual(relayAll(second, first), [0]);
  assert.ok(!ids(first.quova).includes('stale'));
  assert.equal(first.quova.viewsync.status().dropped, 1);
  // Nor does the second pane take the first pane's edits on the new layout.
  first.quova.applyEdits([rect('new', 0)]);
  assert.deepEqual(relayAll(first, second), [0]);
  // Reloaded and seeded, the second pane has the first's layout and their edits pass again.
  await second.quova.viewsync.seed(await first.quova.viewsync.seedData());
  assert.equal(second.quova.viewsync.status().layout, '3/1');
  second.quova.applyEdits([rect('fresh', 0)]);
  assert.deepEqual(relayAll(second, first), [1]);
  assert.ok(ids(first.quova).includes('fresh'));
});

test('links, scales and recognised words of a sheet reach the other pane, and are not handed back', async () => {
  const { first, second } = await panes();
  const link = first.quova.links.add({ page: 1, rect: [100, 100, 220, 140], action: { kind: 'sheet', page: 2, view: { fit: 'page' } } });
  first.quova.setScale(1, { name: '1:50', kind: 'metric', paperUnit: 'mm', paperValue: 1, worldUnit: 'mm', worldValue: 50 });
  await first.quova.ocr.setWords(1, [{ text: 'SPLITWORD', quad: [100, 700, 180, 700, 180, 716, 100, 716], conf: 0.9 }], {});
  assert.ok(relayAll(first, second).every((n) => n >= 1));
  assert.deepEqual(JSON.parse(await second.quova.links.list(1)).map((l) => [l.id, l.rect, l.action.page]), [[link, [100, 100, 220, 140], 2]]);
  assert.equal(JSON.parse(await second.quova.sheetScale(1)).name, '1:50');
  assert.deepEqual(second.quova.ocr.words(1).map((w) => w.text), ['SPLITWORD']);
  assert.deepEqual(second.of('mirror'), [], 'what was taken in is not handed back');

  // The second pane moves the link and adds a scale region; the first pane has both.
  second.quova.links.update(link, { rect: [300, 300, 420, 340] });
  second.quova.addViewport(1, [0, 0, 300, 300], { name: '1:20', kind: 'metric', paperUnit: 'mm', paperValue: 1, worldUnit: 'mm', worldValue: 20 });
  relayAll(second, first);
  assert.deepEqual(JSON.parse(await first.quova.links.list(1))[0].rect, [300, 300, 420, 340]);
  assert.deepEqual(JSON.parse(first.quova.getModel()).pages[1].viewports.map((v) => v.scaleName), ['1:20']);
  assert.equal(first.engine.dirty, true);
  // Cleared in the first pane, gone from the second.
  first.quova.removeViewports(1);
  await first.quova.ocr.setWords(1, [], {});
  relayAll(first, second);
  assert.equal(JSON.parse(second.quova.getModel()).pages[1].viewports, undefined);
  assert.deepEqual(second.quova.ocr.words(1), []);
});

test('a sheet\'s links replaced by another copy of it are kept with their ids and re-pointed', async () => {
  const { first, second } = await panes();
  const own = first.quova.links.add({ page: 0, rect: [10, 10, 50, 50], action: { kind: 'url', url: 'https://example.com/a' } });
  const other = first.quova.links.add({ page: 1, rect: [10, 10, 50, 50], action: { kind: 'url', url: 'https://example.com/b' } });
  first.posted.length = 0;
  const list = [
    { id: 'l_SYNCIN', rect: [10, 10, 60, 40], action: { kind: 'url', url: 'https://example.com/rfi/42' } },
    // The copy's sheet 0 is this document's sheet 2.
    { id: 'l_TO', rect: [70, 10, 90, 40], action: { kind: 'sheet', page: 0, view: { fit: 'page' } } },
    // A link to a sheet the copy has and this document has not is left out, as is one that is no link.
    { id: 'l_FAR', rect: [70, 50, 90, 80], action: { kind: 'sheet', page: 7 } },
    { id: other, rect: [0, 0, 0, 0], action: { kind: 'url', url: 'https://example.com/c' } },
    'not a link',
  ];
  assert.equal(first.quova.model.linkStore.replaceSheet(0, list, (page) => (page === 0 ? 2 : -1), 'sync'), 2);
  const now = JSON.parse(await first.quova.links.list());
  assert.deepEqual(now.map((l) => [l.id, l.page, l.action.page ?? l.action.url]).sort(),
    [[other, 1, 'https://example.com/b'], ['l_SYNCIN', 0, 'https://example.com/rfi/42'], ['l_TO', 0, 2]].sort());
  assert.ok(!now.some((l) => l.id === own), 'the sheet\'s own links were replaced');
  assert.equal(first.engine.dirty, true);
  // The other pane has them too; an empty list takes them away there as well.
  relayAll(first, second);
  assert.equal(JSON.parse(await second.quova.links.list(0)).find((l) => l.id === 'l_SYNCIN').action.url, 'https://example.com/rfi/42');
  assert.equal(first.quova.model.linkStore.replaceSheet(0, [], () => -1, 'sync'), 0);
  relayAll(first, second);
  assert.deepEqual(JSON.parse(await second.quova.links.list(0)), []);
  // An id used on another sheet is not taken twice.
  first.quova.model.linkStore.replaceSheet(0, [{ id: other, rect: [1, 1, 9, 9], action: { kind: 'url', url: 'https://example.com/d' } }], null, 'slip');
  const ids0 = JSON.parse(await first.quova.links.list()).map((l) => l.id);
  assert.equal(new Set(ids0).size, ids0.length);
  assert.throws(() => first.quova.model.linkStore.replaceSheet(5, [], null, 'sync'), /sheet|page/i);
  assert.throws(() => first.quova.model.linkStore.replaceSheet(0, 'x', null, 'sync'), /list/);
  second.quova.setReadOnly(true);
  assert.throws(() => second.quova.model.linkStore.replaceSheet(0, [], null, 'sync'), /read-only/);
});

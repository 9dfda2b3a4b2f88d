// Turning, moving, deleting, inserting and extracting sheets: each edit is one undo step, the "pages"
// message tells the shell what moved, and every file written passes qpdf --check.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument } from 'pdf-lib';
import { makePdf, openedEngine, settled, tick } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B1';
const OTHER = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B2';
const rect = (id, page) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [20, 20, 60, 60] } } });
const model = (quova) => JSON.parse(quova.getModel());
const widths = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => p.getWidth());
const rotations = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => p.getRotation().angle);

// Sheets told apart by their widths: 100, 200, 300 … points.
async function sized(count, first = 100) {
  const doc = await PDFDocument.load(await makePdf({ count, text: false }));
  doc.getPages().forEach((p, i) => p.setSize(first + 100 * i, 100));
  return doc.save({ useObjectStreams: false });
}

// A PDF of `count` sheets whose first carries a markup of this engine's.
async function withMarkup(count, first) {
  const { quova, server } = await openedEngine(OTHER, await sized(count, first));
  quova.applyEdits([rect('from-other', 0)]);
  await quova.save();
  return server.store.get(OTHER);
}

const lastPages = (of) => { const { type, ...rest } = of('pages').at(-1); return rest; };
const stateOf = async (e) => {
  await settled(e.engine);
  const m = model(e.quova);
  return { widths: m.pages.map((p) => p.width), markups: m.markups.map((r) => [r.id, r.page]).sort() };
};

test('sheets move by index, before a sheet named by its reference, or to the end, as one undo step each', async () => {
  const cases = [
    { indexes: [1, 3], to: 0, order: [1, 3, 0, 2, 4] },
    { indexes: [1, 3], to: 3, order: [0, 2, 4, 1, 3] },
    { indexes: [1, 2], to: { end: true }, order: [0, 3, 4, 1, 2] },
    { indexes: ['4'], to: { before: 0 }, order: [4, 0, 1, 2, 3] },
    { indexes: [0], to: { before: '3' }, order: [1, 2, 0, 3, 4] },
  ];
  for (const c of cases) {
    const e = await openedEngine(DOC, await sized(5));
    assert.equal(await e.quova.movePages(c.indexes, c.to), true, JSON.stringify(c));
    assert.deepEqual(lastPages(e.of), { reason: 'move', count: 5, current: c.order.indexOf(0), order: c.order, rotated: [], resized: [] });
    assert.deepEqual((await stateOf(e)).widths, c.order.map((k) => 100 + 100 * k));
    e.quova.undo();
    assert.deepEqual((await stateOf(e)).widths, [100, 200, 300, 400, 500], 'undone');
    e.quova.redo();
    assert.deepEqual((await stateOf(e)).widths, c.order.map((k) => 100 + 100 * k), 'redone');
  }
  const e = await openedEngine(DOC, await sized(3));
  await assert.rejects(e.quova.movePages([1], { before: 1 }), /before a sheet that stays/);
  await assert.rejects(e.quova.movePages([1], { after: 0 }), /movePages needs/);
});

test('turning sheets is one undo step, and the saved file has the turns', async () => {
  const e = await openedEngine(DOC, await sized(3));
  e.quova.rotatePages([0, 2], 90);
  assert.deepEqual(lastPages(e.of), { reason: 'rotate', count: 3, current: 0, order: [0, 1, 2], rotated: [0, 2], resized: [] });
  e.quova.rotatePages([2], -90);
  e.quova.undo();
  assert.deepEqual(model(e.quova).pages.map((p) => p.rotate), [90, 0, 90]);
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  assert.deepEqual(await rotations(saved), [90, 0, 90]);
  e.quova.undo();
  assert.deepEqual(model(e.quova).pages.map((p) => p.rotate), [0, 0, 0]);
});

test('deleting sheets takes their markups, saves a sound file without them, and undo brings them back', async () => {
  const e = await openedEngine(DOC, await sized(5));
  e.quova.applyEdits([rect('on-1', 1), rect('on-2', 2), rect('on-4', 4)]);
  await e.quova.goTo(3);
  await e.quova.deletePages([1, '3']);
  assert.deepEqual(lastPages(e.of), { reason: 'delete', count: 3, current: 2, order: [0, 2, 4], rotated: [], resized: [], dirty: true });
  assert.deepEqual(await stateOf(e), { widths: [100, 300, 500], markups: [['on-2', 1], ['on-4', 2]] });
  assert.equal(e.engine.dirty, true);
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  assert.deepEqual(await widths(saved), [100, 300, 500]);

  e.quova.undo();
  await settled(e.engine);
  assert.deepEqual(lastPages(e.of).order, [0, null, 1, null, 2], 'the deleted sheets come back as new ones');
  assert.deepEqual(await stateOf(e), { widths: [100, 200, 300, 400, 500], markups: [['on-1', 1], ['on-2', 2], ['on-4', 4]] });
  e.quova.redo();
  assert.deepEqual((await stateOf(e)).widths, [100, 300, 500]);

  // Undone, the delete gives back the history from before it: the markups' edits undo as they did.
  e.quova.undo();
  await settled(e.engine);
  e.quova.undo();
  await settled(e.engine);
  assert.deepEqual((await stateOf(e)).markups, [], 'the markups drawn before the delete are undone too');
  e.quova.redo();
  e.quova.redo();
  await settled(e.engine);
  assert.deepEqual(await stateOf(e), { widths: [100, 300, 500], markups: [['on-2', 1], ['on-4', 2]] });

  await assert.rejects(e.quova.deletePages([0, 1, 2]), /at least one sheet/);
  await assert.rejects(e.quova.deletePages([7]), /no sheet 7/);
});

test('a sheet edit is done once its new file is read, not once its sheet is drawn, and a save asked meanwhile is told after its "pages" message', { timeout: 20000 }, async () => {
  const e = await openedEngine(DOC, await sized(3));
  const goTo = e.view.goTo;
  // A page that is not shown draws nothing: the sheet gone to is never drawn while it stays hidden.
  e.view.goTo = (i) => { goTo(i); return new Promise(() => {}); };
  await e.quova.deletePages([1]);
  assert.equal(lastPages(e.of).count, 2);
  assert.equal(lastPages(e.of).dirty, true);
  e.view.goTo = (i) => {
    const saved = e.quova.save();
    return saved.then(() => goTo(i));
  };
  await e.quova.deletePages([0]);
  await settled(e.engine);
  await tick(50);
  const told = e.posted.filter((m) => m.type === 'pages' || m.type === 'saved').slice(-2).map((m) => [m.type, m.dirty]);
  assert.deepEqual(told, [['pages', true], ['saved', false]], 'the save made as the edit goes to its sheet is told last');
  assert.equal(e.engine.dirty, false);
  assert.deepEqual(await widths(e.server.store.get(DOC)), [300]);
});

test('a save asked while a sheet edit\'s new file is still read writes its markups and leaves the document saved', async () => {
  const e = await openedEngine(DOC, await withMarkup(3, 100), { caps: { modelDeltas: true, chunkedLoad: true, chunkSize: 1 } });
  e.quova.applyEdits([rect('mine', 2)]);
  const show = e.view.show;
  let saved = null;
  // The new file's first sheet is shown before its markups are read: the save is asked there.
  e.view.show = (...args) => {
    saved ??= e.quova.save();
    return show(...args);
  };
  await e.quova.deletePages([1]);
  await saved;
  assert.equal(e.engine.dirty, false);
  assert.equal(e.of('saved').at(-1).dirty, false);
  const again = await openedEngine(OTHER, e.server.store.get(DOC));
  assert.deepEqual(model(again.quova).markups.map((r) => [r.id, r.page]).sort(), [['from-other', 0], ['mine', 1]]);
});

test('inserting a PDF puts its pages with their markups after the sheet named, as one undo step', async () => {
  const other = await withMarkup(2, 1000);
  const e = await openedEngine(DOC, await sized(3));
  e.server.store.set(OTHER, other);
  e.quova.applyEdits([rect('mine', 2)]);
  await e.quova.insertPages(OTHER, { after: 0 });
  assert.deepEqual(lastPages(e.of), { reason: 'insert', count: 5, current: 1, order: [0, null, null, 1, 2], rotated: [], resized: [], dirty: true });
  assert.deepEqual(await stateOf(e), { widths: [100, 1000, 1100, 200, 300], markups: [['from-other', 1], ['mine', 4]] });
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  assert.deepEqual(await widths(saved), [100, 1000, 1100, 200, 300]);
  const again = await openedEngine(DOC, saved);
  assert.deepEqual((await stateOf(again)).markups, [['from-other', 1], ['mine', 4]]);

  e.quova.undo();
  assert.deepEqual(await stateOf(e), { widths: [100, 200, 300], markups: [['mine', 2]] });
  assert.deepEqual(lastPages(e.of).order, [0, 3, 4]);
  // At the start, and a file that is no PDF.
  await e.quova.insertPages(OTHER, { after: -1 });
  assert.deepEqual((await stateOf(e)).widths, [1000, 1100, 100, 200, 300]);
  e.server.store.set(OTHER, new TextEncoder().encode('not a pdf'));
  await assert.rejects(e.quova.insertPages(OTHER, { after: 0 }), /could not be read as a PDF/);
});

test('extracting writes a sound PDF of the sheets with their markups to the export target and leaves the document', async () => {
  const e = await openedEngine(DOC, await sized(4));
  e.quova.applyEdits([rect('kept', 2)]);
  await e.quova.save();
  e.quova.rotatePages([3], 90);
  assert.equal(await e.quova.extractPages([3, '2']), 2);
  const put = e.server.puts.at(-1);
  assert.equal(put.params.has('export'), true);
  assert.equal(qpdfCheck(put.bytes).status, 0, qpdfCheck(put.bytes).output);
  assert.deepEqual(await widths(put.bytes), [300, 400]);
  assert.deepEqual(await rotations(put.bytes), [0, 90]);
  const extracted = await openedEngine(OTHER, put.bytes);
  assert.deepEqual((await stateOf(extracted)).markups, [['kept', 0]]);
  assert.deepEqual(e.of('exported').at(-1), { type: 'exported', bytes: put.bytes.length, pages: 2 });
  assert.equal(model(e.quova).pages.length, 4, 'the document keeps its sheets');
  assert.equal(e.engine.dirty, true, 'the turn not saved yet stays a change of the document');
  // A refused write is the call's failure.
  e.server.reply = () => ({ status: 500, text: 'The disk is full.' });
  await assert.rejects(e.quova.extractPages([0]), /The disk is full/);
});

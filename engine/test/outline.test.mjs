// Bookmarks: the outline read from the file, replaced by the shell's tree, written into the file by the
// next save (appended or whole), and new bookmark records for the view, a markup and every sheet.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName, PDFDict } from 'pdf-lib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B1';
const read = async (quova) => JSON.parse(await quova.outline()).map((e) => {
  const row = [e.title, e.depth, e.page ?? null];
  if (e.url) row.push(e.url);
  if (e.open === false) row.push('closed');
  return row;
});

const TREE = [
  { title: 'Architectural', page: 0, open: false, children: [{ title: 'A-101 Plan', page: 1 }, { title: 'A-102 Roof', page: 2 }] },
  { title: 'Spec site', url: 'https://example.com/spec', colour: '#FF0000' },
  { title: 'Électrique', page: 2, children: [{ title: 'E-1', page: 2, children: [{ title: 'E-1 detail', page: 0 }] }] },
];
const FLAT = [
  ['Architectural', 0, 0, 'closed'], ['A-101 Plan', 1, 1], ['A-102 Roof', 1, 2],
  ['Spec site', 0, null, 'https://example.com/spec'],
  ['Électrique', 0, 2], ['E-1', 1, 2], ['E-1 detail', 2, 0],
];

test('a tree set by the shell is the outline at once, and the saved file holds it for every reader', async () => {
  const { quova, server, engine } = await openedEngine(DOC, await makePdf({ count: 3 }));
  assert.deepEqual(await read(quova), []);
  assert.equal(quova.setOutline(TREE), 7);
  assert.deepEqual(await read(quova), FLAT);
  assert.equal(JSON.parse(await quova.outline())[3].colour, '#FF0000', 'keys the engine does not read travel along');
  assert.equal(engine.dirty, true, 'the document has unsaved changes');

  await quova.save();
  const saved = server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0);
  const again = await openedEngine(DOC, saved);
  assert.deepEqual(await read(again.quova), FLAT);

  // The counts readers use to show the tree: the closed parent negative, the root all shown items.
  const pdf = await PDFDocument.load(saved);
  const root = pdf.context.lookup(pdf.catalog.get(PDFName.of('Outlines')));
  assert.ok(root instanceof PDFDict);
  assert.equal(root.get(PDFName.of('Count')).asNumber(), 5);
  const first = pdf.context.lookup(root.get(PDFName.of('First')));
  assert.equal(first.get(PDFName.of('Count')).asNumber(), -2);
});

test('a second tree replaces the first in an appended save, and an empty one removes the outline', async () => {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 2 }));
  quova.setOutline([{ title: 'Old', page: 1, children: [{ title: 'Old child', page: 0 }] }]);
  await quova.save();
  const first = server.store.get(DOC);
  quova.setOutline([{ title: 'A', page: 0, children: [{ title: 'B', page: 1 }] }]);
  await quova.save();
  const second = server.store.get(DOC);
  assert.deepEqual(second.subarray(0, first.length), first, 'the second save was appended');
  assert.equal(qpdfCheck(second).status, 0);
  assert.deepEqual(await read((await openedEngine(DOC, second)).quova), [['A', 0, 0], ['B', 1, 1]]);

  quova.setOutline([]);
  await quova.save();
  const third = server.store.get(DOC);
  assert.equal(qpdfCheck(third).status, 0);
  assert.deepEqual(await read((await openedEngine(DOC, third)).quova), []);
  assert.equal((await PDFDocument.load(third)).catalog.get(PDFName.of('Outlines')), undefined);
});

test('setOutline takes a single record as a one-bookmark tree and refuses what is no outline', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 2 }));
  assert.equal(quova.setOutline({ title: 'Only', page: 1, depth: 4, children: 'x' }), 1);
  assert.deepEqual(await read(quova), [['Only', 0, 1]]);
  for (const bad of ['[]', 3, null]) assert.throws(() => quova.setOutline(bad), /An outline is a list of bookmarks/);
});

test('bookmarks follow their sheets when the sheets move, and the shell is told', async () => {
  const { quova, of } = await openedEngine(DOC, await makePdf({ count: 3 }));
  quova.setOutline([{ title: 'First', page: 0 }, { title: 'Third', page: 2 }]);
  await quova.movePages([2], 0);
  assert.ok(of('outline').length >= 1);
  assert.deepEqual(await read(quova), [['First', 0, 1], ['Third', 0, 0]]);
});

test('new bookmark records: the sheet shown, a markup, every sheet by its label', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 3, labels: ['A-1', 'A-2', 'A-3'] }));
  await quova.goTo(1);
  assert.deepEqual(JSON.parse(quova.bookmarkHere()), { title: 'A-2', page: 1 });
  quova.applyEdits([{ op: 'put', markup: { id: 'm1', type: 'rect', page: 2, contents: 'Check the beam\nsecond line', geometry: { rect: [10, 10, 50, 50] } } }]);
  assert.deepEqual(JSON.parse(quova.bookmarkForMarkup('m1')), { title: 'Check the beam', page: 2 });
  assert.throws(() => quova.bookmarkForMarkup('nope'), /no such markup/);
  await quova.ensureLabels();
  assert.deepEqual(JSON.parse(quova.sheetBookmarks()), [{ title: 'A-1', page: 0 }, { title: 'A-2', page: 1 }, { title: 'A-3', page: 2 }]);
});

// Moving sheets: the model, the markups, the undo history and the saved file's page tree follow.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName, PDFNumber } from 'pdf-lib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000F1';
const rect = (id, page) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [50, 50, 150, 120] } } });

const opened = (bytes) => openedEngine(DOC, bytes);

const model = (quova) => JSON.parse(quova.getModel());
const widths = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => p.getWidth());

// Sheets told apart by their widths: 100, 200, 300, 400 points.
async function sized(count = 4, labels = null) {
  const doc = await PDFDocument.load(await makePdf({ count, labels, text: false }));
  doc.getPages().forEach((p, i) => p.setSize(100 * (i + 1), 100));
  return doc.save({ useObjectStreams: false });
}

test('moving sheets reorders them, keeps each markup on its sheet and saves the pages in the new order', async () => {
  const { quova, of, server, view } = await opened(await sized(4, ['A-1', 'A-2', 'A-3', 'A-4']));
  quova.applyEdits([rect('on-second', 1), rect('on-fourth', 3)]);
  await quova.goTo(1);
  // Sheets 0 and 1 dropped above row 3: one unmoved sheet (2) lies above the drop point.
  assert.equal(await quova.movePages([1, 0], 1), true);
  const pages = of('pages').at(-1);
  assert.deepEqual(pages, { type: 'pages', reason: 'move', count: 4, current: 2, order: [2, 0, 1, 3], rotated: [], resized: [] });
  assert.deepEqual(view.log.find((e) => e[0] === 'reorder'), ['reorder', [2, 0, 1, 3]]);
  assert.deepEqual(of('page').at(-1), { type: 'page', index: 2, count: 4 }, 'the sheet shown keeps showing under its new index');
  const m = model(quova);
  assert.deepEqual(m.pages.map((p) => p.label), ['A-3', 'A-1', 'A-2', 'A-4']);
  assert.deepEqual(m.markups.map((r) => [r.id, r.page]), [['on-second', 2], ['on-fourth', 3]]);

  await quova.save();
  const saved = server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0);
  assert.deepEqual(await widths(saved), [300, 100, 200, 400]);
  const again = await opened(saved);
  const m2 = model(again.quova);
  assert.deepEqual(m2.pages.map((p) => p.label), ['A-3', 'A-1', 'A-2', 'A-4']);
  assert.deepEqual(m2.markups.map((r) => [r.id, r.page]).sort(), [['on-fourth', 3], ['on-second', 2]]);
});

test('a move that changes nothing posts nothing, and bad arguments are refused', async () => {
  const { quova, of } = await opened(await sized(3));
  assert.equal(await quova.movePages([0], 0), false);
  assert.equal(await quova.movePages([2], 5), false, 'past the end is the end');
  assert.equal(of('pages').length, 0);
  await assert.rejects(quova.movePages([3], 0), /no sheet 3/);
  await assert.rejects(quova.movePages([], 0), /movePages needs/);
  await assert.rejects(quova.movePages([0], 'x'), /movePages needs/);
});

test('undo after a move brings a markup back onto the sheet it was on', async () => {
  const { quova } = await opened(await sized(3));
  quova.applyEdits([rect('a', 0)]);
  quova.applyEdits([{ op: 'put', markup: { ...model(quova).markups[0], contents: 'edited' } }]);
  await quova.movePages([0], 2);
  assert.equal(model(quova).markups[0].page, 2);
  // The move is an undo step of its own: the first undo takes the sheet back with the markup as edited,
  // the second undoes the edit on the sheet where the markup is now.
  quova.undo();
  assert.deepEqual([model(quova).markups[0].page, model(quova).markups[0].contents], [0, 'edited']);
  quova.redo();
  assert.equal(model(quova).markups[0].page, 2);
  quova.undo();
  quova.undo();
  const [a] = model(quova).markups;
  assert.equal(a.contents, '');
  assert.equal(a.page, 0, 'back on its sheet where the move was undone');
});

test('pages taking their size from a node between them and the root keep it when moved, also in an appended save', async () => {
  const doc = await PDFDocument.load(await sized(3));
  const ctx = doc.context;
  const rootRef = doc.catalog.get(PDFName.of('Pages'));
  const root = ctx.lookup(rootRef);
  const [p0, p1, p2] = doc.getPages();
  // Sheets 1 and 2 hang from a node of their own, which gives them their size.
  const mid = ctx.register(ctx.obj({ Type: 'Pages', Kids: [p1.ref, p2.ref], Count: 2, MediaBox: [0, 0, 250, 100] }));
  for (const p of [p1, p2]) {
    p.node.delete(PDFName.of('MediaBox'));
    p.node.set(PDFName.of('Parent'), mid);
  }
  root.set(PDFName.of('Kids'), ctx.obj([p0.ref, mid]));
  root.set(PDFName.of('Count'), PDFNumber.of(3));
  const bytes = await doc.save({ useObjectStreams: false });
  assert.deepEqual(await widths(bytes), [100, 250, 250]);

  const { quova, server } = await opened(bytes);
  await quova.movePages([0], 2);
  await quova.save();
  const saved = server.store.get(DOC);
  assert.ok(saved.length > bytes.length && Buffer.from(saved.subarray(0, bytes.length)).equals(Buffer.from(bytes)), 'appended');
  assert.equal(qpdfCheck(saved).status, 0);
  assert.deepEqual(await widths(saved), [250, 250, 100]);
});

test('an empty label clears the sheet\'s own label, so it is known by its position again', async () => {
  const { quova, server } = await opened(await sized(2, ['A-1', 'A-2']));
  quova.setPageLabel(1, '');
  assert.deepEqual(model(quova).pages.map((p) => p.label), ['A-1', undefined]);
  quova.setPageLabel(1, '');
  await quova.save();
  const again = await opened(server.store.get(DOC));
  assert.deepEqual(model(again.quova).pages.map((p) => p.label), ['A-1', undefined], 'saved as the plain page number');
});

import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, newEngine, openedEngine, settled, makePdf, tick } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000F157';

const rect = (id, page, r, contents = '') => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: r }, contents } });

// A drawing of two sheets with three markups saved into it.
async function markedDrawing() {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 2 }));
  quova.applyEdits([rect('door', 0, [50, 50, 150, 120], 'Door'), rect('wall', 0, [200, 200, 300, 260]), rect('stair', 1, [60, 60, 90, 90])]);
  await quova.save();
  return server.store.get(DOC);
}

// An engine opening the drawing whose stage tells that its first sheet is on screen when the test says.
async function opening(bytes) {
  const server = documentServer({ [DOC]: bytes });
  const e = newEngine({ server });
  e.quova.setShellCapabilities({ modelDeltas: true });
  let paint;
  const shown = new Promise((resolve) => { paint = resolve; });
  e.view.firstShown = () => shown;
  e.paint = paint;
  e.server = server;
  await e.quova.open(DOC);
  return e;
}

const ids = (quova) => JSON.parse(quova.getModel()).markups.map((m) => m.id).sort();
const pending = async (promise) => Promise.race([promise.then(() => false, () => false), tick(50).then(() => true)]);
const wholeReads = (server) => server.gets.filter((g) => g.range === null).length;

test('the whole file is read and its markups parsed only once the first sheet is on screen', async () => {
  const e = await opening(await markedDrawing());
  const { engine, quova, posted, server, view } = e;
  assert.deepEqual(posted.filter((m) => m.type === 'page'), [{ type: 'page', index: 0, count: 2 }]);
  assert.ok(await pending(engine.loaded), 'the document is not loaded while its first sheet is being drawn');
  assert.equal(wholeReads(server), 0, 'the whole file is not read before the first sheet is on screen');
  assert.deepEqual(ids(quova), []);
  assert.deepEqual(view.hidden, [], 'pdf.js keeps drawing the file\'s markups in the sheets');

  const pageAt = posted.findIndex((m) => m.type === 'page');
  const before = posted.length;
  e.paint();
  await settled(engine);
  assert.equal(wholeReads(server), 1);
  assert.deepEqual(ids(quova), ['door', 'stair', 'wall']);
  assert.equal(view.hidden.length, 3, 'the stage draws them once they are in the model');
  const markupsAt = posted.findIndex((m, i) => i >= before && m.type === 'markups');
  assert.ok(markupsAt > pageAt, 'the markups follow the first "page"');
});

test('edits and saves asked for before the markups are read wait for them and act on the whole model', async () => {
  const bytes = await markedDrawing();
  const cases = [
    // [what is asked, the markups after it]
    ['a new markup', (q) => q.applyEdits([rect('new', 1, [10, 10, 40, 40])]), ['door', 'new', 'stair', 'wall']],
    ['a file markup deleted by id', (q) => q.deleteMarkups(['wall']), ['door', 'stair']],
    ['a file markup changed by id', (q) => q.applyEdits([rect('door', 0, [50, 50, 150, 120], 'Door 2')]), ['door', 'stair', 'wall']],
  ];
  for (const [name, ask, after] of cases) {
    const e = await opening(bytes);
    const asked = Promise.resolve(ask(e.quova));
    assert.ok(await pending(asked), `${name}: waits for the markups`);
    assert.deepEqual(ids(e.quova), [], `${name}: nothing acted on a model without the file's markups`);
    e.paint();
    await asked;
    await settled(e.engine);
    assert.deepEqual(ids(e.quova), after, name);
    const door = JSON.parse(e.quova.getModel()).markups.find((m) => m.id === 'door');
    assert.equal(door?.contents, name === 'a file markup changed by id' ? 'Door 2' : 'Door', name);
  }

  // A save asked for meanwhile writes the edit with every markup of the file.
  const e = await opening(bytes);
  const edit = e.quova.applyEdits([rect('late', 0, [400, 300, 450, 350])]);
  const saved = e.quova.save();
  assert.ok(await pending(saved), 'the save waits for the markups');
  e.paint();
  await Promise.all([edit, saved]);
  const again = await openedEngine(DOC, e.server.store.get(DOC));
  assert.deepEqual(ids(again.quova), ['door', 'late', 'stair', 'wall']);
  // The edit is one undo step of its own, after the file's markups.
  await e.quova.undo();
  assert.deepEqual(ids(e.quova), ['door', 'stair', 'wall']);
});

test('a document opened again while the first one waits for its sheet drops the first one\'s edits', async () => {
  const e = await opening(await markedDrawing());
  const edit = Promise.resolve(e.quova.applyEdits([rect('lost', 0, [10, 10, 20, 20])]));
  edit.catch(() => {});
  e.server.store.set('quova-doc://doc/B', await makePdf({ count: 3 }));
  await e.quova.open('quova-doc://doc/B');
  await assert.rejects(edit, { message: 'superseded' });
  e.paint();
  await settled(e.engine);
  assert.deepEqual(ids(e.quova), []);
  assert.equal(e.quova.state.pageCount, 3);
});

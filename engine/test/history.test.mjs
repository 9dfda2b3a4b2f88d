import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E7';

// A clock the test moves: each reading is the time set last.
function clock(start = '2024-05-02T14:00:00Z') {
  let t = Date.parse(start);
  return { now: () => new Date(t), set: (iso) => { t = Date.parse(iso); } };
}

const record = (quova, id) => JSON.parse(quova.getModel()).markups.find((m) => m.id === id);
const events = async (quova, id) => JSON.parse(await quova.history.events(id)).events;
const put = (markup) => ({ op: 'put', markup });
const rect = (id, x = 50) => ({ id, type: 'rect', page: 0, geometry: { rect: [x, 50, x + 100, 120] } });

test('each kind of change becomes one event with its author and time, in order', async () => {
  const time = clock();
  const { quova, engine } = await openedEngine(DOC, await makePdf({ count: 2 }), { now: time.now });
  quova.setAuthor('Ana');
  quova.applyEdits([put(rect('a'))]);

  time.set('2024-05-02T14:05:00Z');
  quova.setAuthor('Ben');
  engine.host.move(['a'], 20, 0);
  time.set('2024-05-02T14:06:00Z');
  quova.applyEdits([put({ ...record(quova, 'a'), style: { ...record(quova, 'a').style, stroke: '#0000FF' } })]);
  time.set('2024-05-02T14:07:00Z');
  quova.applyEdits([put({ ...record(quova, 'a'), status: 'Accepted' })]);
  quova.applyEdits([put({ ...record(quova, 'a'), status: 'Rejected' })]);
  quova.applyEdits([put({ ...record(quova, 'a'), replies: [{ id: 'r_1', author: 'Cy', created: '2024-05-02T14:08:00Z', contents: 'Checked' }] })]);
  quova.applyEdits([put({ ...record(quova, 'a'), page: 1 })]);

  assert.deepEqual(await events(quova, 'a'), [
    { kind: 'created', by: 'Ana', at: '2024-05-02T14:00:00Z' },
    { kind: 'moved', from: '50, 50', to: '70, 50', by: 'Ben', at: '2024-05-02T14:05:00Z' },
    { kind: 'modified', by: 'Ben', at: '2024-05-02T14:06:00Z' },
    { kind: 'status', from: 'None', to: 'Accepted', by: 'Ben', at: '2024-05-02T14:07:00Z' },
    { kind: 'status', from: 'Accepted', to: 'Rejected', by: 'Ben', at: '2024-05-02T14:07:00Z' },
    { kind: 'replied', text: 'Checked', by: 'Cy', at: '2024-05-02T14:08:00Z' },
    { kind: 'moved', from: 'sheet 1', to: 'sheet 2', by: 'Ben', at: '2024-05-02T14:07:00Z' },
  ]);
  assert.equal(record(quova, 'a').changedAt, '2024-05-02T14:07:00Z', 'changedAt is the time of the last event');

  time.set('2024-05-02T15:00:00Z');
  quova.deleteMarkups(['a']);
  const afterDelete = await events(quova, 'a');
  assert.deepEqual(afterDelete.at(-1), { kind: 'deleted', by: 'Ben', at: '2024-05-02T15:00:00Z' });
  assert.equal(afterDelete.length, 8);
  assert.deepEqual(await events(quova, 'nothing'), []);
});

test('a history sent with an edit is not taken: the engine keeps its own', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.applyEdits([put(rect('a'))]);
  const forged = [{ kind: 'created', by: 'Mallory', at: '2000-01-01T00:00:00Z' }];
  quova.applyEdits([put({ ...record(quova, 'a'), contents: 'x', history: forged, changedAt: '2000-01-01T00:00:00Z' })]);
  const kinds = (await events(quova, 'a')).map((e) => [e.kind, e.by]);
  assert.deepEqual(kinds, [['created', ''], ['modified', '']]);
  assert.notEqual(record(quova, 'a').changedAt, '2000-01-01T00:00:00Z');
});

test('the history is kept in the saved file and read back with the drawing', async () => {
  const time = clock();
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 1 }), { now: time.now });
  quova.setAuthor('Ana');
  quova.applyEdits([put(rect('a'))]);
  time.set('2024-05-03T09:00:00Z');
  quova.applyEdits([put({ ...record(quova, 'a'), status: 'Accepted' })]);
  const before = await events(quova, 'a');
  await quova.save();

  const again = await openedEngine(DOC, server.store.get(DOC));
  assert.deepEqual(await events(again.quova, 'a'), before);
  assert.equal(record(again.quova, 'a').changedAt, '2024-05-03T09:00:00Z');
});

test('a markup another application made has the event of its making, and nothing is recorded by reading it', async () => {
  const doc = await PDFLib.PDFDocument.load(await makePdf({ count: 1 }));
  const ctx = doc.context;
  const square = ctx.register(ctx.obj({
    Type: 'Annot', Subtype: 'Square', Rect: [10, 10, 60, 40], NM: PDFLib.PDFHexString.fromText('sq'),
    T: PDFLib.PDFHexString.fromText('Bo'), CreationDate: PDFLib.PDFString.fromDate(new Date('2023-11-20T08:30:00Z')),
  }));
  doc.getPages()[0].node.set(PDFLib.PDFName.of('Annots'), ctx.obj([square]));
  const { quova } = await openedEngine(DOC, await doc.save({ useObjectStreams: false }));
  assert.deepEqual(await events(quova, 'sq'), [{ kind: 'created', by: 'Bo', at: '2023-11-20T08:30:00Z' }]);
  assert.equal(record(quova, 'sq').history, undefined, 'reading the file records nothing');
  await assert.rejects(() => quova.history.events(5), /needs a markup id/);
});

test('Show Changes marks the markups changed at or after the time, follows edits, and clears', async () => {
  const time = clock('2024-05-02T10:00:00Z');
  const { quova, engine, view, of } = await openedEngine(DOC, await makePdf({ count: 1 }), { now: time.now });
  quova.applyEdits([put(rect('old'))]);
  time.set('2024-05-02T12:00:00Z');
  quova.applyEdits([put(rect('edge', 200))]);
  time.set('2024-05-02T13:00:00Z');
  quova.applyEdits([put(rect('new', 350))]);

  assert.equal(quova.history.showChanges('2024-05-02T12:00:00Z'), 2, 'a change at the time itself counts');
  assert.deepEqual(view.marked.sort(), ['edge', 'new']);
  time.set('2024-05-02T14:00:00Z');
  engine.host.move(['old'], 5, 5);
  await settled(engine);
  assert.deepEqual(view.marked.sort(), ['edge', 'new', 'old'], 'a markup changed while shown is marked too');
  assert.equal(quova.history.showChanges(null), 0);
  assert.deepEqual(view.marked, []);
  assert.equal(quova.history.showChanges(null), 0, 'clearing again');
  assert.deepEqual(of('changesShown').map((m) => [m.count, m.since]), [[2, '2024-05-02T12:00:00Z'], [0, null]],
    'clearing when nothing is marked tells nobody');
  assert.throws(() => quova.history.showChanges('yesterday'), /ISO-8601/);
});

test('the last revision time is the newest revision tag, or null', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  assert.equal(quova.history.lastRevisionTime(), null);
  quova.applyEdits([
    put({ ...rect('t1'), rev: { number: '1' }, created: '2024-01-05T08:00:00Z' }),
    put({ ...rect('t2', 200), rev: { number: '2' }, created: '2024-03-01T08:00:00Z' }),
    put({ ...rect('plain', 350), created: '2024-06-01T08:00:00Z' }),
  ]);
  assert.equal(quova.history.lastRevisionTime(), '2024-03-01T08:00:00Z');
});

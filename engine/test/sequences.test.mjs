import test from 'node:test';
import assert from 'node:assert/strict';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { valueText, parseValue } from '../src/features/sequences.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C3';
const DOOR = { key: 'Door Tag', prefix: 'D-', start: 1, step: 1, padding: 2, format: 'number' };

const opened = (bytes) => openedEngine(DOC, bytes);
const record = (quova, id) => JSON.parse(quova.getModel()).markups.find((m) => m.id === id);

// Places one text box per point with the text tool armed with the door tag sequence, as clicks do.
function place(quova, engine, points, sequence = DOOR) {
  quova.setTool('text', { sticky: true, preset: { subject: sequence.key, contents: '', sequence } });
  return points.map(([x, y]) => engine.host.create('text', 0, { rect: [x, y, x + 60, y + 20] }, { contents: '' }).id);
}

test('value texts: letters from 1 on, padded digits otherwise, padding kept to 8 digits', () => {
  const cases = [
    [27, 'upper', 3, 'AA'], [1, 'upper', 0, 'A'], [26, 'upper', 0, 'Z'], [52, 'upper', 0, 'AZ'], [702, 'upper', 0, 'ZZ'],
    [703, 'lower', 0, 'aaa'], [0, 'lower', 2, '0'], [-3, 'upper', 2, '-3'],
    [7, 'number', 2, '07'], [123, 'number', 2, '123'], [-5, 'number', 3, '-005'], [4, 'number', 12, '00000004'],
    [4, 'number', -1, '4'], [Number.MIN_SAFE_INTEGER, 'number', 0, '-9007199254740991'],
  ];
  for (const [value, format, padding, text] of cases) assert.equal(valueText(value, format, padding), text, `${value} ${format} ${padding}`);
  assert.equal(parseValue(' 12 ', 'number'), 12);
  assert.equal(parseValue('aa', 'upper'), 27);
  assert.equal(parseValue('AA', 'number'), null);
  assert.equal(parseValue('1e3', 'number'), null);
});

test('each box of a sequence takes the next value with its prefix; list and members follow', async () => {
  const { quova, engine } = await opened(await makePdf({ count: 1 }));
  const ids = place(quova, engine, [[50, 500], [150, 500], [250, 500]]);
  assert.deepEqual(ids.map((id) => record(quova, id).contents), ['D-01', 'D-02', 'D-03']);
  assert.equal(record(quova, ids[0]).subject, 'Door Tag');
  assert.deepEqual(JSON.parse(quova.sequence.members('Door Tag')), ids);
  const listed = JSON.parse(quova.sequence.list())['Door Tag'];
  assert.deepEqual([listed.next, listed.format, listed.padding], [4, 'number', 2]);

  quova.sequence.set('Door Tag', { next: '10' });
  const [tenth] = place(quova, engine, [[350, 500]]);
  assert.equal(record(quova, tenth).contents, 'D-10');
  assert.equal(JSON.parse(quova.sequence.list())['Door Tag'].next, 11);
  assert.throws(() => quova.sequence.set('Door Tag', { next: 'x1' }), /not a value/);
  assert.throws(() => quova.sequence.set('Nothing', { next: '1' }), /No sequence/);
});

test('deleting a middle box reports the gap, and renumbering in order closes it; the last box leaves none', async () => {
  const { quova, engine, of } = await opened(await makePdf({ count: 1 }));
  const [a, b, c] = place(quova, engine, [[50, 500], [150, 500], [250, 500]]);
  quova.deleteMarkups([c]);
  assert.equal(of('sequenceGap').length, 0, 'the last box leaves no gap');
  const [d] = place(quova, engine, [[250, 400]]);
  assert.equal(record(quova, d).contents, 'D-03');
  quova.deleteMarkups([b]);
  assert.deepEqual(of('sequenceGap'), [{ type: 'sequenceGap', key: 'Door Tag', ids: [a, d], removed: ['D-02'] }]);
  quova.renumber([a, d], 'order');
  assert.deepEqual([a, d].map((id) => record(quova, id).contents), ['D-01', 'D-02']);
  quova.undo();
  assert.equal(record(quova, d).contents, 'D-03', 'a renumber is one undo step');
});

test('renumbering by position goes by rows from the top, then left to right; text the user wrote stays', async () => {
  const { quova, engine } = await opened(await makePdf({ count: 1 }));
  const [low, highRight, highLeft] = place(quova, engine, [[50, 100], [300, 502], [60, 500]]);
  quova.applyEdits([{ op: 'put', markup: { ...record(quova, low), contents: 'Stair door' } }]);
  quova.renumber([low, highRight, highLeft], 'position');
  assert.deepEqual([highLeft, highRight, low].map((id) => record(quova, id).sequence.value), [1, 2, 3]);
  assert.equal(record(quova, highRight).contents, 'D-02');
  assert.equal(record(quova, low).contents, 'Stair door');
  assert.throws(() => quova.renumber([low], 'sideways'), /Renumber/);
});

test('attach numbers plain boxes in the last sequence, detach un-numbers them, edits to the sequence relabel', async () => {
  const { quova, engine } = await opened(await makePdf({ count: 1 }));
  const [first] = place(quova, engine, [[50, 500]]);
  quova.applyEdits([{ op: 'put', markup: { id: 'p', type: 'text', page: 0, geometry: { rect: [50, 300, 110, 320] } } },
    { op: 'put', markup: { id: 'q', type: 'text', page: 0, geometry: { rect: [150, 300, 210, 320] } } }]);
  quova.sequence.attach(['p', 'q', 'missing']);
  assert.deepEqual(['p', 'q'].map((id) => record(quova, id).contents), ['D-02', 'D-03']);
  quova.sequence.detach(['q']);
  assert.equal(record(quova, 'q').sequence, undefined);
  const m = record(quova, first);
  quova.applyEdits([{ op: 'put', markup: { ...m, sequence: { ...m.sequence, prefix: 'DR-', padding: 99, format: 'upper' } } }]);
  assert.equal(record(quova, first).contents, 'DR-A');
  assert.equal(record(quova, first).sequence.padding, 8);
});

test('a saved sequence reads back from the file and goes on from its last value', async () => {
  const { quova, engine, server } = await opened(await makePdf({ count: 1 }));
  const ids = place(quova, engine, [[50, 500], [150, 500]]);
  await quova.save();
  const again = await opened(server.store.get(DOC));
  assert.deepEqual(ids.map((id) => record(again.quova, id).contents), ['D-01', 'D-02']);
  const [third] = place(again.quova, again.engine, [[250, 500]]);
  assert.equal(record(again.quova, third).contents, 'D-03');
});

test('count.selectAll selects the Count and answers its points', async () => {
  const { quova, of } = await opened(await makePdf({ count: 1 }));
  quova.applyEdits([{ op: 'put', markup: { id: 'n', type: 'measureCount', page: 0, geometry: { points: [[10, 10], [20, 20], [30, 30]] } } }]);
  assert.equal(quova.count.selectAll('n'), 3);
  assert.deepEqual(of('selection').at(-1).ids, ['n']);
  assert.throws(() => quova.count.selectAll('nothing'), /No Count/);
});

test('a box placed by its sequence takes the next label, starting a new sequence with what it is given', async () => {
  const { quova } = await opened(await makePdf({ count: 2 }));
  // A new sequence starts from the settings the call gives.
  const first = quova.sequence.place({ at: [600, 600], type: 'text', sequence: { key: 'Doors', prefix: 'D-', padding: 2, start: 1, step: 1 } });
  const m = record(quova, first);
  assert.deepEqual([m.type, m.page, m.contents, m.geometry.rect], ['text', 0, 'D-01', [600, 576, 672, 600]]);
  assert.deepEqual(JSON.parse(quova.sequence.list()).Doors.nextLabel, 'D-02');
  // A sequence with members goes on as they have it, whatever else the call gives; `page` picks the sheet.
  const second = quova.sequence.place({ at: [100, 100], page: 1, sequence: { key: 'Doors', prefix: 'X-', start: 40 } });
  assert.deepEqual([record(quova, second).page, record(quova, second).contents], [1, 'D-02']);
  const callout = quova.sequence.place({ at: [300, 300], type: 'callout', sequence: { key: 'Doors' } });
  assert.equal(record(quova, callout).contents, 'D-03');
  assert.deepEqual(JSON.parse(quova.sequence.members('Doors')), [first, second, callout]);
  // Each placing is one undo step.
  quova.undo();
  assert.equal(record(quova, callout), undefined);
  assert.equal(JSON.parse(quova.sequence.list()).Doors.next, 3);

  const refused = [
    [{ at: [1, 2], type: 'rect', sequence: { key: 'Doors' } }, /text box or a callout/],
    [{ at: [1], sequence: { key: 'Doors' } }, /"at" a point/],
    [{ at: [1, 2], sequence: {} }, /"key"/],
    [{ at: [1, 2], page: 5, sequence: { key: 'Doors' } }, /sheet|page/i],
    [null, /an object/],
  ];
  for (const [spec, why] of refused) assert.throws(() => quova.sequence.place(spec), why, JSON.stringify(spec));
});

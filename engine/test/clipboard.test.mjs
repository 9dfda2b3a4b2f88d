import test from 'node:test';
import assert from 'node:assert/strict';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { runsOf } from '../src/core/textLayer.mjs';
import { pastedRecord } from '../src/features/clipboard.mjs';

const A = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C1';
const B = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C2';
const model = (quova) => JSON.parse(quova.getModel());

const rect = (id, r, extra = {}) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: r }, ...extra } });

test('markups copied in one document paste into another as new markups of that document, undoably', async () => {
  const bytes = await makePdf({ count: 1 });
  const a = await openedEngine(A, bytes);
  a.quova.applyEdits([rect('r1', [10, 10, 60, 40], { contents: 'Door', locked: true, group: 'g1', style: { stroke: '#00AA00', width: 3 } }),
    rect('r2', [100, 100, 150, 140])]);
  a.quova.select(['r1']);
  const payload = JSON.parse(a.quova.copyMarkups());
  assert.deepEqual(payload.markups.map((m) => m.id), ['r1']);
  a.quova.select([]);
  assert.equal(a.quova.copyMarkups(), '', 'nothing selected, nothing copied');

  const b = await openedEngine(B, await makePdf({ count: 1 }));
  assert.equal(b.quova.pasteMarkups(payload), 1);
  const [pasted] = model(b.quova).markups;
  assert.notEqual(pasted.id, 'r1');
  assert.deepEqual(pasted.geometry.rect, [10, 10, 60, 40], 'in another document it keeps its place');
  assert.equal(pasted.contents, 'Door');
  assert.equal(pasted.style.stroke, '#00AA00');
  assert.equal(pasted.locked, false);
  assert.equal(pasted.group, undefined);
  assert.deepEqual(b.of('selection').at(-1).ids, [pasted.id], 'what was pasted is selected');
  b.quova.undo();
  assert.deepEqual(model(b.quova).markups, []);

  // Pasted over its original on the same sheet, a copy moves aside as Duplicate does.
  a.quova.pasteMarkups(payload);
  const copy = model(a.quova).markups.find((m) => m.id !== 'r1' && m.id !== 'r2');
  assert.deepEqual(copy.geometry.rect, [20, 0, 70, 30]);
});

test('a pasted payload is checked record by record, and one bad record pastes nothing', async () => {
  const b = await openedEngine(B, await makePdf({ count: 1 }));
  const good = { type: 'rect', geometry: { rect: [0, 0, 10, 10] } };
  const cases = [
    [null, /no markups/],
    [{ markups: [] }, /no markups/],
    [{ markups: 'rect' }, /no markups/],
    [{ markups: [good, { type: 'script', geometry: { rect: [0, 0, 1, 1] } }] }, /type "script"/],
    [{ markups: [good, { type: 'rect', geometry: { rect: [0, 0, 'x', 1] } }] }, /four numbers/],
    [{ markups: [good, { type: 'rect' }] }, /geometry/],
    [{ markups: [good, 'rect'] }, /not a record/],
    [{ markups: new Array(5001).fill(good) }, /At most 5000/],
  ];
  for (const [payload, error] of cases) assert.throws(() => b.quova.pasteMarkups(payload), error, JSON.stringify(payload)?.slice(0, 80));
  assert.deepEqual(model(b.quova).markups, []);

  // Only plain style values and the markup's own texts are taken.
  const taken = pastedRecord({ ...good, id: 'x', author: 'Someone', locked: true, contents: 'A', layer: 'L',
    style: { stroke: '#000000', width: 2, dash: [1, 2], font: { evil: true }, opacity: Infinity, cloud: true } });
  assert.deepEqual(taken.extra, { style: { stroke: '#000000', width: 2, cloud: true }, contents: 'A', layer: 'L' });
});

test('Edit Text opens at a press of the overlay, settles, and the run reads as it shows', async () => {
  const bytes = await makePdf({ count: 1 });
  const { quova, view } = await openedEngine(A, bytes);
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  view.runs = runsOf(await (await pdf.getPage(1)).getTextContent());
  await pdf.destroy();
  assert.equal(await quova.textRunAt(0, [60, 558]), 'Sheet 1 plan');
  assert.equal(await quova.textRunAt(0, [300, 300]), '');

  // The stage's editor stays open until the test answers it.
  let answer;
  view.runEditor = () => (answer ? { text: 'Sheet 1 plan' } : null);
  view.editRun = () => new Promise((resolve) => { answer = resolve; });
  quova.setTool('edittext', {});
  quova.overlay.pointerDown([60, 558], { target: null });
  assert.deepEqual(await quova.editTextSettled(), { open: true, text: 'Sheet 1 plan' });
  assert.deepEqual(quova.editTextEditor(), { text: 'Sheet 1 plan' });
  answer('Sheet 1 plan, revised');
  await new Promise((r) => setTimeout(r, 10));
  answer = null;
  assert.equal(quova.editTextEditor(), null);
  assert.equal(await quova.textRunAt(0, [60, 558]), 'Sheet 1 plan, revised');

  // A press where there is no text settles at once with the editor closed.
  quova.overlay.pointerDown([300, 300], { target: null });
  assert.deepEqual(await quova.editTextSettled(), { open: false, text: '' });
  assert.throws(() => quova.overlay.pointerDown(['a', 1]), /point/);
});

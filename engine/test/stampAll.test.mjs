// One stamp on every sheet: where a copy lands for each position, one copy per sheet with that sheet's
// name and number filled in as one undo step, the selected stamp's own sheet skipped, the zero answers
// with their reasons, a stamp's fields filled in again, and copies that draw alike saved with an
// appearance each.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFDict, PDFName, decodePDFRawStream } from 'pdf-lib';
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { stampAllRect } from '../src/features/stampAll.mjs';
import { STAMP_LIBRARY, stampEntry } from '../src/features/stamps.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D8';
const model = (quova) => JSON.parse(quova.getModel());
const stamps = (quova) => model(quova).markups.filter((m) => m.type === 'stamp');

test('a copy lands in the corner asked, the margin from its edges, or in the middle, or where the selected stamp is', () => {
  const cases = [
    ['bottomRight', 36, null, [656, 36, 756, 76]],
    ['bottomLeft', 18, null, [18, 18, 118, 58]],
    ['topRight', 72, null, [620, 500, 720, 540]],
    ['topLeft', 36, null, [36, 536, 136, 576]],
    ['centre', 36, null, [346, 286, 446, 326]],
    ['same', 36, [1, 2, 101, 42], [1, 2, 101, 42]],
    ['somewhere', 36, null, [656, 36, 756, 76]],
  ];
  for (const [position, margin, at, want] of cases) assert.deepEqual(stampAllRect(position, margin, [100, 40], [792, 612], at), want, position);
});

test('a library stamp goes on every sheet with each sheet\'s name and number, as one undo step', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3, labels: ['A-101', 'A-102', 'A-103'] }));
  const entry = stampEntry('Checked', 'sheet {sheet} of the set', ['sheet', 'page'], 'rect', '#0050E0');
  const answer = JSON.parse(await e.quova.stampToSheets({ entry }, { pages: null, position: 'topLeft', margin: 18 }));
  assert.deepEqual(answer, { added: 3 });
  const made = stamps(e.quova);
  assert.deepEqual(made.map((m) => m.page), [0, 1, 2]);
  assert.deepEqual(made.map((m) => m.stampLines), [0, 1, 2].map((i) => [`sheet A-10${i + 1} of the set`, `Sheet: A-10${i + 1}   Page: ${i + 1}`]));
  for (const m of made) assert.equal(m.geometry.rect[0], 18);
  e.quova.undo();
  await settled(e.engine);
  assert.equal(stamps(e.quova).length, 0, 'one step takes them all');
  e.quova.redo();
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
});

test('the selected stamp is copied to the other sheets at its place; zero copies say why', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3 }));
  const id = await e.quova.placeStamp(STAMP_LIBRARY[0], [200, 300]);
  const rect = stamps(e.quova)[0].geometry.rect;
  assert.deepEqual(JSON.parse(await e.quova.stampToSheets({ id }, { pages: [0, 2], position: 'same', margin: 36 })), { added: 1 });
  const copy = stamps(e.quova).find((m) => m.page === 2);
  assert.deepEqual(copy.geometry.rect, rect);
  assert.deepEqual(JSON.parse(await e.quova.stampToSheets({ id }, { pages: [0], position: 'same', margin: 36 })),
    { added: 0, reason: 'The selected stamp\'s own sheet is the only one chosen.' });
  assert.deepEqual(JSON.parse(await e.quova.stampToSheets({ entry: STAMP_LIBRARY[1] }, { pages: [9], position: 'centre', margin: 36 })),
    { added: 0, reason: 'No sheet was chosen.' });
  await assert.rejects(e.quova.stampToSheets({ id: 'gone' }, {}), /no longer on the drawing/);
  await assert.rejects(e.quova.stampToSheets({ entry: { type: 'stamp' } }, {}), /needs a stamp/);
});

test('a stamp\'s fields are filled in again for its own sheet', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 2, labels: ['S-1', 'S-2'] }));
  const entry = stampEntry('Seen', '', ['sheet'], 'rect', '#0050E0');
  await e.quova.stampToSheets({ entry }, { pages: [1], position: 'centre', margin: 36 });
  const [m] = stamps(e.quova);
  e.quova.applyEdits([{ op: 'put', markup: { ...m, stampLines: ['Sheet: old'] } }]);
  e.quova.select([m.id]);
  assert.equal(await e.quova.restamp(), 1);
  assert.deepEqual(stamps(e.quova)[0].stampLines, ['Sheet: S-2']);
});

test('copies that draw alike are saved with an appearance each, and a change to one leaves the others', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3, labels: ['S-1', 'S-2', 'S-3'] }));
  await e.quova.stampToSheets({ entry: STAMP_LIBRARY[0] }, { pages: null, position: 'bottomRight', margin: 36 });
  // Beside them, in the same save, copies that each draw their own sheet's name.
  await e.quova.stampToSheets({ entry: stampEntry('Seen', '', ['sheet'], 'rect', '#0050E0') }, { pages: null, position: 'topLeft', margin: 36 });
  // What each sheet's stamps draw ([alike, own]), and their appearance objects, as the saved file holds them.
  const saved = async () => {
    await e.quova.save();
    const bytes = e.server.store.get(DOC);
    assert.equal(qpdfCheck(bytes).status, 0, qpdfCheck(bytes).output);
    const pdf = await PDFDocument.load(bytes);
    return pdf.getPages().map((page) => [0, 1].map((k) => {
      const ref = page.node.Annots().lookup(k, PDFDict).lookup(PDFName.of('AP'), PDFDict).get(PDFName.of('N'));
      return { ref: ref.toString(), drawn: new TextDecoder('latin1').decode(decodePDFRawStream(pdf.context.lookup(ref)).decode()) };
    }));
  };
  const before = await saved();
  const alike = before.map(([a]) => a);
  assert.equal(new Set(before.flat().map((a) => a.ref)).size, 6, 'an object each');
  assert.match(alike[0].drawn, /Tj/);
  assert.ok(alike.every((a) => a.drawn === alike[0].drawn), 'the same drawing in each');
  assert.equal(new Set(before.map(([, own]) => own.drawn)).size, 3, 'each its own sheet\'s name');
  e.quova.select([stamps(e.quova).find((m) => m.page === 1 && m.stamp.title === 'APPROVED').id]);
  e.quova.setStyle({ stroke: '#E00000', color: '#E00000' }, { edit: true });
  const after = await saved();
  assert.notEqual(after[1][0].drawn, alike[1].drawn, 'the changed stamp is drawn anew');
  assert.deepEqual([after[0][0].drawn, after[2][0].drawn], [alike[0].drawn, alike[2].drawn], 'the others stay as they were');
});

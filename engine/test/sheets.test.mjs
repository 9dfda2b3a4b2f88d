// Detect Sheet Numbers: what it answers, and that only a sheet it renames is a change to save.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName } from 'pdf-lib';
import { makePdf, tick, openedEngine } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000a1';

test('a detection that renames no sheet leaves the document without changes to save', async () => {
  const cases = [
    { corner: [null, null], answer: { found: 0, changed: 0, pages: 2 }, dirty: false },
    { corner: ['A-101', null], answer: { found: 1, changed: 1, pages: 2 }, dirty: true },
  ];
  for (const c of cases) {
    const { quova, of, engine } = await openedEngine(DOC, await makePdf({ count: 2, corner: c.corner }));
    assert.equal(engine.dirty, false);
    assert.deepEqual(JSON.parse(await quova.detectSheetNumbers()), c.answer);
    await tick(50);
    assert.equal(engine.dirty, c.dirty, JSON.stringify(c.corner));
    assert.equal(of('markups').at(-1).dirty, c.dirty, 'the shell hears the same');
    if (!c.dirty) continue;
    // Detecting again finds the same number and renames nothing more: still one change to save.
    assert.deepEqual(JSON.parse(await quova.detectSheetNumbers()), { found: 1, changed: 0, pages: 2 });
    assert.equal(engine.dirty, true);
  }
});

test('a sheet that cannot be read gets no number, and the sheets after it still get theirs', async () => {
  // Three sheets with numbers in their title blocks; the second one's place in the page tree leads back
  // to the tree's root, so that pdf.js cannot reach that sheet.
  const pdf = await PDFDocument.load(await makePdf({ count: 3, corner: ['A-101', 'A-102', 'A-103'] }));
  const root = pdf.catalog.get(PDFName.of('Pages'));
  const loop = pdf.context.register(pdf.context.obj({ Type: 'Pages', Parent: root, Kids: [root], Count: 1 }));
  pdf.catalog.Pages().Kids().set(1, loop);
  const { quova, of } = await openedEngine(DOC, await pdf.save({ useObjectStreams: false }));
  assert.deepEqual(of('sheetsUnreadable').map((m) => m.sheets), [[1]]);
  assert.deepEqual(JSON.parse(await quova.detectSheetNumbers()), { found: 2, changed: 2, pages: 3 });
  const pages = JSON.parse(quova.getModel()).pages;
  assert.deepEqual(pages.map((p) => p.label ?? null), ['A-101', null, 'A-103']);
  assert.deepEqual(pages.map((p) => p.sheet ?? null), ['A-101', null, 'A-103']);
});

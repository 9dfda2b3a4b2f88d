// Redaction marks: the selected text, the text hits of a search and an area become "redact" markups,
// written as standard Redact annotations with their quadrilaterals, fill and overlay text, and read
// back as they were; nothing of the sheet's content is removed by marking.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { openedEngine } from '../testkit/support.mjs';
import { redactStyleOf } from '../src/features/redaction.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D7';

// Two sheets: SECRET beside KEEP on the first, SECRET twice on the second; one embedded file.
async function secretPdf() {
  const { PDFDocument, StandardFonts } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const first = doc.addPage([792, 612]);
  first.drawText('SECRET KEEP', { x: 72, y: 500, size: 12, font });
  const second = doc.addPage([792, 612]);
  second.drawText('SECRET PLAN', { x: 72, y: 500, size: 12, font });
  second.drawText('NOT SECRET', { x: 72, y: 400, size: 12, font });
  await doc.attach(new TextEncoder().encode('cost plan'), 'costs.txt', { mimeType: 'text/plain' });
  return doc.save({ useObjectStreams: false });
}

const marks = (quova) => JSON.parse(quova.getModel()).markups.filter((m) => m.type === 'redact');

test('the style a mark takes: the four keys, hex colours in upper case, nothing else', () => {
  const cases = [
    [{ fill: '#ffd426', color: '#16181D', overlayText: 'REDACTED', stroke: '#E00000', width: 3 },
      { fill: '#FFD426', color: '#16181D', overlayText: 'REDACTED', stroke: '#E00000' }],
    [{ fill: 'yellow', color: null, overlayText: '' }, { overlayText: '' }],
    [null, {}],
    ['#000000', {}],
  ];
  for (const [given, want] of cases) assert.deepEqual(redactStyleOf(given), want, JSON.stringify(given));
});

test('search hits of the text are marked, one mark each, in one undo step, and the terms are kept', async () => {
  const { quova } = await openedEngine(DOC, await secretPdf());
  assert.equal(await quova.redact.markSearch('secret', { matchCase: false, wholeWord: false, regex: false },
    { fill: '#E00000', overlayText: 'X' }), 3);
  const made = marks(quova);
  assert.deepEqual(made.map((m) => m.page), [0, 1, 1]);
  for (const m of made) {
    assert.equal(m.style.fill, '#E00000');
    assert.equal(m.style.overlayText, 'X');
    assert.ok(m.geometry.rect[0] >= 71 && m.geometry.rect[2] < 150, `box ${m.geometry.rect}`);
  }
  assert.equal(quova.redact.count(), 3);
  assert.equal(await quova.redact.markSearch('MISSING', {}, {}), 0);
  assert.deepEqual(JSON.parse(quova.redact.searches()), ['secret']);
  quova.undo();
  assert.equal(quova.redact.count(), 0, 'the three marks go back together');
  assert.deepEqual(JSON.parse(quova.redact.embeddedFiles()), [{ name: 'costs.txt', where: 'document' }]);
});

test('the find pane\'s hits become marks: symbols by their box, text by its words, the rest passed over, in one undo step', async () => {
  const { quova } = await openedEngine(DOC, await secretPdf());
  const text = await quova.search('secret', { markups: false, text: true });
  assert.equal(text.length, 3);
  const hits = [
    { kind: 'visual', page: 1, rect: [300, 300, 340, 260], score: 0.9 },
    text[0],
    { kind: 'markup', page: 0, rect: [0, 0, 10, 10] },
    { kind: 'visual', page: 7, rect: [0, 0, 10, 10] },
    { kind: 'visual', page: 0 },
    null,
  ];
  const ids = JSON.parse(quova.visualSearch.markForRedaction(hits, { fill: '#E00000' }));
  assert.equal(ids.length, 2);
  const made = marks(quova);
  assert.deepEqual(made.map((m) => [m.page, m.geometry.rect, m.contents, m.style.fill]),
    [[0, text[0].rect, 'SECRET', '#E00000'], [1, [300, 260, 340, 300], '', '#E00000']]);
  assert.deepEqual(JSON.parse(quova.redact.markHits([], {})), []);
  quova.undo();
  assert.equal(quova.redact.count(), 0, 'both marks go back together');
});

test('selected text and an area are marked, and the file keeps them as Redact annotations', async () => {
  const { quova, view, server } = await openedEngine(DOC, await secretPdf());
  assert.throws(() => quova.redact.markText({}), /No text/);
  view.selected = [{ page: 0, lines: [[72, 498, 120, 510]], text: 'SECRET' }];
  assert.equal(quova.redact.markText({ fill: '#FFD426', color: '#16181D', overlayText: 'GONE' }), 1);
  const id = quova.redact.mark({ page: 1, rect: [300, 300, 200, 250], style: { fill: '#2563C9' } });
  assert.equal(typeof id, 'string');
  assert.throws(() => quova.redact.mark({ page: 9, rect: [0, 0, 1, 1] }), /sheet 9/);
  assert.throws(() => quova.redact.mark({ page: 0 }), /rect/);
  const before = marks(quova);
  assert.deepEqual(before.map((m) => [m.page, m.geometry.rect, m.contents]),
    [[0, [72, 498, 120, 510], 'SECRET'], [1, [200, 250, 300, 300], '']]);
  await quova.save();

  const bytes = server.store.get(DOC);
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const first = await (await pdf.getPage(1)).getAnnotations();
  const second = await (await pdf.getPage(2)).getAnnotations();
  const text = (await (await pdf.getPage(1)).getTextContent()).items.map((i) => i.str).join(' ');
  await pdf.destroy();
  assert.deepEqual(first.map((a) => a.subtype), ['Redact']);
  assert.deepEqual(second.map((a) => a.subtype), ['Redact']);
  assert.match(text, /SECRET/, 'marking removes nothing');

  const doc = await PDFLib.PDFDocument.load(bytes);
  const annot = doc.getPage(0).node.Annots().lookup(0);
  assert.equal(annot.lookup(PDFLib.PDFName.of('OverlayText')).decodeText(), 'GONE');
  assert.deepEqual(annot.lookup(PDFLib.PDFName.of('QuadPoints')).asArray().map((n) => n.asNumber()),
    [72, 510, 120, 510, 72, 498, 120, 498], 'one quadrilateral for the marked line');
  assert.deepEqual(annot.lookup(PDFLib.PDFName.of('IC')).asArray().map((n) => Math.round(n.asNumber() * 255)), [255, 212, 38]);

  const again = await openedEngine(DOC, bytes);
  const after = marks(again.quova);
  assert.deepEqual(after.map((m) => [m.id, m.page, m.geometry, m.style.fill, m.style.overlayText]),
    before.map((m) => [m.id, m.page, m.geometry, m.style.fill, m.style.overlayText]));
});

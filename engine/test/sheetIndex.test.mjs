// The drawing index of a cover sheet: its rows read from positioned text, applied as labels, titles and
// index order (the order one undo step), kept by a save, written into a set file by the batch, and
// listed in a transmittal.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { openedEngine, documentServer, settled, newEngine } from '../testkit/support.mjs';
import { index4, indexSet, INDEX4_ROWS } from '../../tests/support/make-index.mjs';
import { readIndex } from '../src/features/sheetIndex.mjs';
import { batchOf, pageLabels } from '../src/features/batch.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B1';

// A line of words at height y, each [text, x].
const line = (y, ...cells) => cells.map(([text, x]) => ({ text, x, y, w: text.length * 5, h: 10 }));

test('an index is two or more rows of a sheet number and a title standing in one column', () => {
  const cases = [
    ['number, title, rev and date', [...line(700, ['A-101', 60], ['FLOOR PLAN', 150], ['2', 460], ['2026-03-02', 510]),
      ...line(682, ['A1.02', 60], ['ROOF PLAN', 150])],
    [{ number: 'A-101', title: 'FLOOR PLAN', rev: '2', date: '2026-03-02' }, { number: 'A1.02', title: 'ROOF PLAN', rev: '', date: '' }]],
    ['a header line and a number without a title are left out', [...line(718, ['SHEET NO.', 60], ['SHEET TITLE', 150]),
      ...line(700, ['A-101', 60], ['FLOOR PLAN', 150]), ...line(682, ['A-102', 60]), ...line(664, ['S-201', 60], ['FRAMING', 150])],
    [{ number: 'A-101', title: 'FLOOR PLAN', rev: '', date: '' }, { number: 'S-201', title: 'FRAMING', rev: '', date: '' }]],
    ['one row is no index', line(700, ['A-101', 60], ['FLOOR PLAN', 150]), []],
    ['a number listed twice counts once', [...line(700, ['A-101', 60], ['FLOOR PLAN', 150]), ...line(682, ['a-101', 60], ['AGAIN', 150]),
      ...line(664, ['A-102', 60], ['ROOF', 150])],
    [{ number: 'A-101', title: 'FLOOR PLAN', rev: '', date: '' }, { number: 'A-102', title: 'ROOF', rev: '', date: '' }]],
    ['an index set in two columns reads the left column first', [...line(700, ['A-101', 60], ['PLAN', 150], ['M-101', 600], ['DUCTS', 700]),
      ...line(682, ['A-102', 60], ['ROOF', 150]), ...line(664, ['A-103', 60], ['WALLS', 150], ['M-102', 600], ['PIPES', 700])],
    [{ number: 'A-101', title: 'PLAN', rev: '', date: '' }, { number: 'A-102', title: 'ROOF', rev: '', date: '' }, { number: 'A-103', title: 'WALLS', rev: '', date: '' },
      { number: 'M-101', title: 'DUCTS', rev: '', date: '' }, { number: 'M-102', title: 'PIPES', rev: '', date: '' }]],
  ];
  for (const [what, words, rows] of cases) {
    const found = readIndex(words.map((w) => ({ text: w.text, x: w.x, y: w.y, w: w.w, size: w.h })));
    assert.deepEqual(found, rows, what);
  }
});

test('detect reads the cover of INDEX4 and apply labels, titles and orders its sheets, the order one undo step', async () => {
  const { engine, quova, server } = await openedEngine(DOC, await index4(PDFLib));
  const d = JSON.parse(await quova.sheetIndex.detect({ sheets: [{ label: 'G001' }, { label: 'Z-9', rev: 'B' }] }));
  assert.equal(d.page, 0);
  assert.deepEqual(d.rows.map((r) => [r.number, r.title, r.rev, r.date]), INDEX4_ROWS);
  assert.deepEqual(d.unindexed, [{ label: 'Z-9', rev: 'B' }]);

  const depth = quova.undoDepth();
  // The rows matched to the sheets as the file has them: G-001 is sheet 0, A-101 sheet 2, A-102 sheet 3,
  // A-201 sheet 1 (named by its label); a row without a match and a second row for sheet 0 change nothing.
  const rows = [...d.rows, { number: 'Z-1', title: 'NOWHERE' }, { number: 'G-002', title: 'TWICE' }];
  const applied = JSON.parse(await quova.sheetIndex.apply({ rows, matches: [0, 2, 3, 'A 201', null, 0], titles: true, reorder: true }));
  assert.deepEqual(applied, { labelled: 3, titled: 4, moved: 3 });
  const pages = () => engine.model.pages.map((p) => [p.label, p.title]);
  assert.deepEqual(pages(), INDEX4_ROWS.map((r) => [r[0], r[1]]));
  assert.equal(quova.undoDepth(), depth + 1, 'the order is one undo step');
  quova.undo();
  assert.deepEqual(engine.model.pages.map((p) => p.label), ['G-001', 'A-201', 'A-101', 'A-102'], 'undo puts the sheets back');
  quova.redo();

  await quova.save();
  const saved = await PDFLib.PDFDocument.load(server.store.get(DOC));
  assert.deepEqual(pageLabels(PDFLib, saved, saved.getPageCount()), ['G-001', 'A-101', 'A-102', 'A-201']);

  // Opened again, the titles come back with their sheets.
  const again = newEngine({ server });
  await again.quova.open(DOC);
  await settled(again.engine);
  assert.deepEqual(again.engine.model.pages.map((p) => [p.label, p.title]), INDEX4_ROWS.map((r) => [r[0], r[1]]));
  // Applying the same again changes nothing.
  const same = JSON.parse(await again.quova.sheetIndex.apply({ rows: d.rows, matches: [0, 1, 2, 3], titles: true, reorder: true }));
  assert.deepEqual(same, { labelled: 0, titled: 0, moved: 0 });
});

test('a document without an index answers no rows and no page', async () => {
  const { quova } = await openedEngine(DOC, (await indexSet(PDFLib))['A.pdf']);
  assert.deepEqual(JSON.parse(await quova.sheetIndex.detect({})), { rows: [], page: null, unindexed: [] });
});

test("'sheetInfo' writes a set file's labels and titles, saving only a file that changed", async () => {
  const set = await indexSet(PDFLib);
  const server = documentServer({ 'quova-doc://doc/A': set['A.pdf'], 'quova-doc://doc/B': set['B.pdf'] });
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib });
  const files = [
    { url: 'quova-doc://doc/A', key: '/set/A.pdf', name: 'A.pdf', args: { labels: { 0: 'A-111' }, titles: { 0: 'FIRST FLOOR PLAN' } } },
    { url: 'quova-doc://doc/B', key: '/set/B.pdf', name: 'B.pdf', args: { labels: { 0: 'A-102', 7: 'NO SUCH SHEET' }, titles: {} } },
  ];
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'sheetInfo', {}, { save: 'changed' }));
  assert.deepEqual(results.map((r) => [r.name, r.ok, r.result, r.saved ?? false]), [
    ['A.pdf', true, { labels: 1, titles: 1 }, true], ['B.pdf', true, { labels: 0, titles: 0 }, false]]);
  assert.equal(server.puts.length, 1);
  const a = await PDFLib.PDFDocument.load(server.store.get('quova-doc://doc/A'));
  assert.deepEqual(pageLabels(PDFLib, a, 1), ['A-111']);

  // The title is read back when the file is opened.
  const opened = await openedEngine(DOC, server.store.get('quova-doc://doc/A'));
  assert.deepEqual(opened.engine.model.pages.map((p) => [p.label, p.title]), [['A-111', 'FIRST FLOOR PLAN']]);
});

test('a transmittal lists the index of the open document and is written with the export flag', async () => {
  const { quova, server } = await openedEngine(DOC, await index4(PDFLib));
  const out = 'quova-doc://doc/OUT';
  const bytes = await quova.sheetIndex.transmittal(out, { detect: true, project: 'Harbour \u2013 Hall', date: '2026-03-04' });
  const put = server.puts.find((p) => p.url.startsWith(out));
  assert.ok(put && put.params.has('export'));
  assert.equal(put.bytes.length, bytes);
  const pdf = await PDFLib.PDFDocument.load(put.bytes);
  assert.equal(pdf.getTitle(), 'Transmittal Harbour \u2013 Hall');
  server.reply = () => ({ status: 403, text: 'No place to write to.' });
  await assert.rejects(quova.sheetIndex.transmittal(out, { detect: false }), /No place to write to/);
});

// Reading revision tables in title blocks, proposing the schedule from them, applying a proposal as
// one undo step, and the same over every file of a set.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { openedEngine, documentServer } from '../testkit/support.mjs';
import { titleBlocksPdf } from '../testkit/titleBlocks.mjs';
import { readTable, propose, wordsOf } from '../src/sheetText/revisionTables.mjs';
import { batchOf } from '../src/features/batch.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A7';
const VIEW = [0, 0, 1000, 800];

// A line of words at height y, each [text, x].
const line = (y, ...cells) => cells.map(([text, x]) => ({ text, x, y, w: text.length * 4, h: 8 }));

test('a revision table row is a number, a date and a description in the title-block strips', () => {
  const cases = [
    [line(60, ['A', 700], ['2026-01-05', 740], ['Issued for bid', 820]), [{ number: 'A', date: '2026-01-05', description: 'Issued for bid' }]],
    [line(60, ['\u25B3 3', 700], ['03/04/26', 740], ['Revised per RFI 12', 820]), [{ number: '3', date: '03/04/26', description: 'Revised per RFI 12' }]],
    [line(60, ['P2', 700], ['5 Jan 2026', 740], ['For permit', 820]), [{ number: 'P2', date: '5 Jan 2026', description: 'For permit' }]],
    [line(700, ['A', 810], ['2026-01-05', 830], ['along the right edge', 890]), [{ number: 'A', date: '2026-01-05', description: 'along the right edge' }]],
    [line(60, ['1', 100], ['2026-01-05', 140], ['along the bottom edge', 220]), [{ number: '1', date: '2026-01-05', description: 'along the bottom edge' }]],
    [line(600, ['1', 100], ['2026-01-05', 140], ['a note on the plan', 220]), []],
    [line(60, ['REV', 700], ['DATE', 740], ['DESCRIPTION', 820]), []],
    [line(60, ['A', 700], ['Issued for bid', 820]), []],
    [line(60, ['2026-01-05', 740], ['Issued for bid', 820]), []],
    [line(60, ['A-101', 700], ['2026-01-05', 740], ['Sheet number, not a revision', 820]), []],
    [[...line(74, ['B', 700], ['2026-02-01', 740], ['For permit', 820]), ...line(60, ['b', 700], ['2026-01-05', 740], ['Issued', 820])],
      [{ number: 'B', date: '2026-02-01', description: 'For permit' }]],
  ];
  for (const [words, rows] of cases) assert.deepEqual(readTable(wordsOf(words), VIEW), rows, JSON.stringify(words.map((w) => w.text)));
  const oneRun = [{ str: 'C   2026-03-01   Issued for construction', transform: [8, 0, 0, 8, 700, 40], width: 200, height: 8 }];
  assert.deepEqual(readTable(wordsOf(oneRun), VIEW), [{ number: 'C', date: '2026-03-01', description: 'Issued for construction' }], 'columns in one text run');
});

test('each number is one row with the reading most sheets give, its variants and the schedule entry', () => {
  const r = (number, date, description) => ({ number, date, description });
  const rows = propose([
    { page: 0, rows: [r('10', '2026-03-01', 'Tender'), r('9', '2026-02-01', 'Bid')] },
    { page: 1, rows: [r('9', '2026-02-01', ' BID '), r('A', '2026-01-01', 'For permit')] },
    { page: 2, rows: [r('9', '2026-02-09', 'Bid')] },
    { page: 3, rows: [r('a', '2026-01-01', 'Permit set')] },
  ], [{ number: '10', date: '2026-03-01', description: 'Tender' }]);
  assert.deepEqual(rows.map((x) => x.number), ['9', '10', 'A'], 'natural order');
  assert.deepEqual(rows[0], {
    number: '9', use: true, description: 'Bid', date: '2026-02-01', sheets: [0, 1, 2], conflict: ['date'],
    variants: [{ description: 'Bid', date: '2026-02-09', sheets: [2] }],
  });
  assert.deepEqual(rows[1].existing, { description: 'Tender', date: '2026-03-01' });
  assert.deepEqual(rows[1].conflict, []);
  assert.deepEqual([rows[2].description, rows[2].conflict, rows[2].sheets], ['For permit', ['description'], [1, 3]], 'a tie keeps the first reading');
});

async function threeSheets() {
  return titleBlocksPdf({
    sheets: [
      { label: 'A-101', rows: [['A', '2026-01-05', 'Issued for bid'], ['B', '2026-02-01', 'Issud for permit']] },
      { label: 'A-102', rows: [['A', '2026-01-05', 'Issued for bid']] },
      { label: 'A-103', rows: [] },
    ],
  });
}

test('detection reads every sheet, and an apply is one undo step for the schedule and the sheets', async () => {
  const { engine, quova } = await openedEngine(DOC, await threeSheets());
  const d = JSON.parse(await quova.detectRevisions({}));
  assert.equal(d.read, 3);
  assert.deepEqual(d.rows.map((r) => [r.number, r.description, r.date, r.sheets]), [
    ['A', 'Issued for bid', '2026-01-05', [0, 1]], ['B', 'Issud for permit', '2026-02-01', [0]]]);
  assert.deepEqual(d.sheets.map((s) => [s.page, s.numbers]), [[0, ['A', 'B']], [1, ['A']], [2, []]]);

  const depth = quova.undoDepth();
  const rows = d.rows.map((r) => (r.number === 'B' ? { ...r, description: 'Issued for permit' } : r));
  const applied = JSON.parse(quova.applyDetectedRevisions({ rows, sheets: d.sheets }));
  assert.deepEqual(applied, { added: 2, replaced: 0, tagged: 2 });
  assert.equal(quova.undoDepth(), depth + 1, 'one undo step');
  const revs = () => JSON.parse(quova.sheetRevisions()).map((s) => s.rev);
  const scheduled = () => JSON.parse(quova.revisions()).schedule.map((e) => [e.number, e.description]);
  assert.deepEqual(scheduled(), [['A', 'Issued for bid'], ['B', 'Issued for permit']]);
  assert.deepEqual(revs(), ['B', 'A', '']);
  assert.equal(engine.model.pages[0].rev, 'B', "the sheet's record carries its revision");

  quova.undo();
  assert.deepEqual(scheduled(), []);
  assert.deepEqual(revs(), ['', '', '']);
  quova.redo();
  assert.deepEqual(scheduled(), [['A', 'Issued for bid'], ['B', 'Issued for permit']]);
  assert.deepEqual(revs(), ['B', 'A', '']);

  const again = JSON.parse(await quova.detectRevisions({}));
  assert.deepEqual(again.rows[1].existing, { description: 'Issued for permit', date: '2026-02-01' }, 'the schedule entry shows as existing');
  const unticked = JSON.parse(quova.applyDetectedRevisions({ rows: [{ number: 'C', description: 'x', date: '', use: false }], sheets: [] }));
  assert.deepEqual(unticked, { added: 0, replaced: 0, tagged: 0 }, 'an unticked row stays out');
});

test('the revisions of the sheets are kept in the saved file', async () => {
  const { quova, server } = await openedEngine(DOC, await threeSheets());
  const d = JSON.parse(await quova.detectRevisions({}));
  quova.applyDetectedRevisions({ rows: d.rows, sheets: d.sheets });
  await quova.save();
  const { quova: reopened } = await openedEngine(DOC, server.store.get(DOC));
  assert.deepEqual(JSON.parse(reopened.sheetRevisions()).map((s) => s.rev), ['B', 'A', '']);
  assert.deepEqual(JSON.parse(reopened.revisions()).schedule.map((e) => e.number), ['A', 'B']);
});

test('over a set: one proposal across files, each file updated and saved, a signed file left and named', async () => {
  const server = documentServer({
    'quova-doc://doc/S1': await titleBlocksPdf({ sheets: [{ rows: [['1', '2026-01-05', 'Issued for bid']] }, { rows: [['1', '2026-01-05', 'Issued for bid'], ['2', '2026-02-01', 'Permit']] }] }),
    'quova-doc://doc/S2': await titleBlocksPdf({ sheets: [{ rows: [['1', '2026-01-06', 'Issued for bid']] }] }),
    'quova-doc://doc/S3': await titleBlocksPdf({ sheets: [{ rows: [['2', '2026-02-01', 'Permit']] }], signed: true }),
  });
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib });
  const files = ['S1', 'S2', 'S3'].map((n) => ({ url: `quova-doc://doc/${n}`, key: `/set/${n}.pdf`, name: `${n}.pdf` }));
  const d = JSON.parse(await batch.calls['batch.detectRevisions'](files));
  assert.equal(d.read, 4);
  assert.deepEqual(d.sheets.map((s) => [s.page, s.file, s.key, s.filePage, s.numbers]), [
    [0, 'S1.pdf', '/set/S1.pdf', 0, ['1']], [1, 'S1.pdf', '/set/S1.pdf', 1, ['1', '2']],
    [2, 'S2.pdf', '/set/S2.pdf', 0, ['1']], [3, 'S3.pdf', '/set/S3.pdf', 0, ['2']]]);
  assert.deepEqual(d.rows.map((r) => [r.number, r.date, r.conflict, r.sheets]), [
    ['1', '2026-01-05', ['date'], [0, 1, 2]], ['2', '2026-02-01', [], [1, 3]]]);
  assert.equal(server.puts.length, 0, 'reading saves nothing');

  const sheets = d.sheets.map((s) => ({ page: s.page, numbers: s.numbers, key: s.key, filePage: s.filePage }));
  const out = JSON.parse(await batch.calls['batch.applyDetectedRevisions']({ rows: d.rows, sheets }, files));
  assert.deepEqual([out.files, out.sheets, out.signed], [2, 3, ['S3.pdf']]);
  assert.deepEqual(server.puts.map((p) => p.url), ['quova-doc://doc/S1?batch=1', 'quova-doc://doc/S2?batch=1']);
  const written = await PDFLib.PDFDocument.load(server.store.get('quova-doc://doc/S1'));
  const record = JSON.parse(written.catalog.lookup(PDFLib.PDFName.of('QuovaRevisions')).decodeText());
  assert.deepEqual(record.schedule.map((e) => e.number), ['1', '2']);
  assert.deepEqual(record.sheets, ['1', '2']);
  const second = await PDFLib.PDFDocument.load(server.store.get('quova-doc://doc/S2'));
  assert.deepEqual(JSON.parse(second.catalog.lookup(PDFLib.PDFName.of('QuovaRevisions')).decodeText()).schedule.map((e) => e.number), ['1'],
    'a file takes only the rows its sheets list');
});

test('a revision cloud placed by fractions of the sheet is a tagged cloud there, undone in one step', async () => {
  const { quova } = await openedEngine(DOC, await threeSheets());
  const depth = quova.undoDepth();
  const id = quova.placeRevisionCloud([[0.30, 0.30], [0.45, 0.30], [0.45, 0.42]]);
  const markups = JSON.parse(quova.getModel()).markups;
  const cloud = markups.find((m) => m.id === id);
  assert.equal(cloud.type, 'cloud');
  assert.deepEqual(cloud.geometry.points, [[367.2, 237.6], [550.8, 237.6], [550.8, 332.64]], 'fractions of a 1224 × 792 sheet');
  assert.ok(markups.some((m) => m.type === 'revtag' && m.group === cloud.group), 'tagged');
  assert.equal(quova.undoDepth(), depth + 1);
  assert.throws(() => quova.placeRevisionCloud([[0, 0], [1, 1]]), /three points/);
});

// A set's summary, transmittal and print made by the batch runner: sections gathered per file and
// joined with a bookmark each, the one-page listing against the drawing index, and the set's print
// copies, joined (with a cover when asked) or one per file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { batchOf } from '../src/features/batch.mjs';
import { filePages, PIECE_BYTES } from '../src/print/setOutputs.mjs';
import { listingRows, pictureBox } from '../src/print/summaryPages.mjs';
import { documentServer } from '../testkit/support.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;

// A-101 (one sheet, one markup), A-102 (two sheets, a markup on the second), and a file that is gone.
// Pieces of one byte send every file's sheets on their own.
async function servedSet({ pieceBytes = 1 } = {}) {
  const a = await drawingPdf(PDFLib, [{ number: 'A-101' }], { markups: [0] });
  const b = await drawingPdf(PDFLib, [{ number: 'A-102' }, { number: 'A-103' }], { markups: [1] });
  const server = documentServer({ 'quova-doc://doc/A': a, 'quova-doc://doc/B': b, 'quova-doc://doc/OUT': new Uint8Array() });
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib, pieceBytes });
  const files = [
    { url: 'quova-doc://doc/A', key: '/set/A-101.pdf', name: 'A-101.pdf' },
    { url: 'quova-doc://doc/B', key: '/set/A-102.pdf', name: 'A-102.pdf' },
    { url: 'quova-doc://doc/missing', key: '/set/gone.pdf', name: 'gone.pdf' },
  ];
  return { server, batch, files, run: (op, args, list = files) => batch.calls['batch.runAll'](list, op, args, { save: 'never' }).then(JSON.parse) };
}

// The bookmarks' titles and the page each points at.
function outlineOf(doc) {
  const { PDFName, PDFDict, PDFRef } = PDFLib;
  const ctx = doc.context;
  const refs = doc.getPages().map((p) => p.ref.toString());
  const root = ctx.lookup(doc.catalog.get(PDFName.of('Outlines')));
  if (!(root instanceof PDFDict)) return [];
  const out = [];
  let ref = root.get(PDFName.of('First'));
  while (ref instanceof PDFRef) {
    const item = ctx.lookup(ref);
    const dest = ctx.lookup(item.get(PDFName.of('Dest')));
    out.push([item.lookup(PDFName.of('Title')).decodeText(), refs.indexOf(dest.get(0).toString())]);
    ref = item.get(PDFName.of('Next'));
  }
  return out;
}

test("'summary' gathers a section per file and finishSummary writes them as one file-flagged PDF with a bookmark per file", async () => {
  const { server, batch, run } = await servedSet();
  batch.calls['batch.beginSummary']();
  const results = await run('summary', { target: 'quova-doc://doc/OUT', setName: 'Tower' });
  assert.deepEqual(results.map((r) => [r.name, r.ok, r.result?.markups]), [['A-101.pdf', true, 1], ['A-102.pdf', true, 1], ['gone.pdf', false, undefined]]);
  const bytes = await batch.calls['batch.finishSummary']('quova-doc://doc/OUT', { title: 'Tower' });
  const put = server.puts.at(-1);
  assert.equal(put.url, 'quova-doc://doc/OUT?file=1');
  assert.equal(bytes, put.bytes.length);
  const report = await PDFLib.PDFDocument.load(put.bytes);
  assert.deepEqual(outlineOf(report), [['A-101.pdf', 0], ['A-102.pdf', 1]]);
  assert.equal(report.getTitle(), 'Tower set summary');
  // Each markup's picture is a piece of its sheet drawn on the section's page.
  const xobjects = report.getPage(0).node.Resources().lookup(PDFLib.PDFName.of('XObject'));
  assert.ok(xobjects && xobjects.keys().length >= 1, 'a picture of the sheet');
});

test('beginning a summary again drops the sections gathered by a run that was not finished', async () => {
  const { server, batch, run, files } = await servedSet();
  batch.calls['batch.beginSummary']();
  await run('summary', { setName: 'Tower' });
  batch.calls['batch.beginSummary']();
  await run('summary', { setName: 'Tower' }, files.slice(1, 2));
  await batch.calls['batch.finishSummary']('quova-doc://doc/OUT', { title: 'Tower' });
  assert.deepEqual(outlineOf(await PDFLib.PDFDocument.load(server.puts.at(-1).bytes)), [['A-102.pdf', 0]]);
});

test('a summary whose output cannot be written fails with the writer\'s sentence', async () => {
  const { server, batch, run } = await servedSet();
  batch.calls['batch.beginSummary']();
  await run('summary', {});
  server.reply = () => ({ status: 500, text: 'The disk is full.' });
  await assert.rejects(batch.calls['batch.finishSummary']('quova-doc://doc/OUT', {}), /The disk is full/);
});

test('the transmittal is one page sent to its address, answering its bytes', async () => {
  const { server, batch } = await servedSet();
  const sheets = [{ file: 'A-101.pdf', page: 0, label: 'A-101', title: 'Plan', rev: 'B' }];
  for (const index of [undefined, [{ number: 'A-101', title: 'Plan', rev: 'A', date: '' }, { number: 'A-201', title: 'Sections', rev: '' }]]) {
    const bytes = await batch.calls['batch.transmittal']('quova-doc://doc/OUT', { project: 'Tower', date: '2026-12-16', sheets, ...(index ? { index } : {}) });
    const put = server.puts.at(-1);
    assert.equal(put.url, 'quova-doc://doc/OUT?file=1');
    assert.equal(bytes, put.bytes.length);
    assert.equal((await PDFLib.PDFDocument.load(put.bytes)).getPageCount(), 1);
  }
});

test('the listing against the drawing index: every index row, the set revision where a sheet matches, then the sheets it does not name', () => {
  const sheets = [
    { file: 'a.pdf', page: 0, label: 'A-101', title: 'Plan', rev: 'C' },
    { file: 'a.pdf', page: 1, label: 'a 102', title: 'Elevations', rev: '' },
    { file: 'b.pdf', page: 0, label: '', title: '', rev: '' },
  ];
  const cases = [
    ['no index', undefined, [
      ['A-101', 'Plan', 'C', 'a.pdf', ''], ['a 102', 'Elevations', '', 'a.pdf', ''], ['Sheet 1', '', '', 'b.pdf', '']]],
    ['an index', [{ number: 'a-101', title: 'Floor plan', rev: 'B' }, { number: 'A102', title: '', rev: 'A' }, { number: 'A-900', title: 'Details', rev: '1' }], [
      ['a-101', 'Floor plan', 'C', 'a.pdf', ''], ['A102', 'Elevations', 'A', 'a.pdf', ''], ['A-900', 'Details', '1', '', 'Not in the set'],
      ['Sheet 1', '', '', 'b.pdf', 'Not in the index']]],
  ];
  for (const [name, index, rows] of cases) {
    assert.deepEqual(listingRows(sheets, index).map((r) => [r.number, r.title, r.rev, r.file, r.note]), rows, name);
  }
});

test("a markup's picture box: grown around the markup, at least an inch, within the sheet", () => {
  const crop = { left: 0, bottom: 0, right: 1224, top: 792 };
  const cases = [
    [[100, 100, 300, 250], { left: 0, bottom: 0, right: 400, top: 350 }],
    [[600, 400, 610, 410], { left: 528, bottom: 328, right: 682, top: 482 }],
    [[1200, 780, 1300, 900], { left: 1128, bottom: 708, right: 1224, top: 792 }],
    [null, null],
    [[2000, 2000, 2100, 2100], null],
  ];
  for (const [box, want] of cases) assert.deepEqual(pictureBox(box, crop), want, JSON.stringify(box));
});

test('the sheets of a file its print copy takes: the options\' own within the file, else every sheet', () => {
  assert.deepEqual(filePages({}, 3), [0, 1, 2]);
  assert.deepEqual(filePages({ pages: [2, 0, 5, -1, 1.5] }, 3), [2, 0]);
  assert.deepEqual(filePages({ pages: [7] }, 3), []);
});

// The bytes of the joined print's pieces sent to `url`, in order, and their "piece" values.
function piecesTo(server, url) {
  const puts = server.puts.filter((p) => p.url.startsWith(url));
  const bytes = new Uint8Array(puts.reduce((n, p) => n + p.bytes.length, 0));
  let at = 0;
  for (const p of puts) {
    bytes.set(p.bytes, at);
    at += p.bytes.length;
  }
  return { bytes, pieces: puts.map((p) => p.params.get('piece')), flags: puts.map((p) => [...p.params.keys()].filter((k) => k !== 'piece')) };
}

test("'print' sends each file's sheets as the run goes and finishPrint ends the PDF behind a cover, a bookmark per file", async () => {
  const { server, batch, run } = await servedSet();
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  const results = await run('print', { markups: true });
  assert.deepEqual(results.map((r) => [r.ok, r.result?.pages]), [[true, 1], [true, 2], [false, undefined]]);
  // A piece per file that gave sheets, before the finish: nothing of the set is held for it.
  assert.deepEqual(piecesTo(server, 'quova-doc://doc/OUT').pieces, ['first', 'next']);
  const answer = JSON.parse(await batch.calls['batch.finishPrint']({ mode: 'pdf', title: 'Tower', cover: { project: 'Tower', date: '2026-12-16' } }));
  assert.deepEqual([answer.pages, answer.files, answer.cover], [4, 2, 1]);
  const { bytes, pieces, flags } = piecesTo(server, 'quova-doc://doc/OUT');
  assert.deepEqual(pieces, ['first', 'next', 'last']);
  assert.deepEqual(flags, [['file'], ['file'], ['file']]);
  assert.equal(answer.bytes, bytes.length);
  const joined = await PDFLib.PDFDocument.load(bytes, { throwOnInvalidObject: true });
  assert.equal(joined.getPageCount(), 4);
  assert.equal(joined.getTitle(), 'Tower');
  assert.deepEqual(outlineOf(joined), [['A-101.pdf', 1], ['A-102.pdf', 2]]);
});

test('the joined print keeps every sheet in order with its size and drawing, and no annotation a printer leaves out', async () => {
  const a = await drawingPdf(PDFLib, [{ number: 'A-101' }], { markups: [0] });
  const c = await drawingPdf(PDFLib, [{ number: 'C-201' }, { number: 'C-202' }], { size: [842, 595] });
  const server = documentServer({ 'quova-doc://doc/A': a, 'quova-doc://doc/C': c });
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib });
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  await batch.calls['batch.runAll']([{ url: 'quova-doc://doc/C', name: 'C.pdf' }, { url: 'quova-doc://doc/A', name: 'A.pdf' }], 'print', {}, { save: 'never' });
  await batch.calls['batch.finishPrint']({ mode: 'pdf' });
  const { bytes } = piecesTo(server, 'quova-doc://doc/OUT');
  const doc = await pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0 }).promise;
  const sheets = [];
  for (let n = 1; n <= doc.numPages; n += 1) {
    const page = await doc.getPage(n);
    const [, , w, h] = page.view;
    const text = (await page.getTextContent()).items.map((i) => i.str).join(' ');
    sheets.push({ size: [w, h], number: text.match(/[AC]-\d{3}/g)?.at(-1), annots: (await page.getAnnotations()).length });
  }
  await doc.destroy();
  assert.deepEqual(sheets.map((s) => [s.number, s.size]), [['C-201', [842, 595]], ['C-202', [842, 595]], ['A-101', [1224, 792]]]);
  // A-101's markup is not marked for printing: it is left out, as a printer leaves it out.
  assert.deepEqual(sheets.map((s) => s.annots), [0, 0, 0]);
});

test('a joined print that fits in one piece is sent whole at the finish, and larger ones in pieces of about the size asked', async () => {
  const cases = [
    { pieceBytes: PIECE_BYTES, pieces: [null] },
    { pieceBytes: 1, pieces: ['first', 'next', 'next', 'next', 'last'] },
    // Two files' sheets make a piece; the sheets of a file are never split.
    { pieceBytes: 'two files', pieces: ['first', 'next', 'last'] },
  ];
  const { files } = await servedSet();
  const list = [files[0], files[1], files[0], files[1]];
  let oneFile = 0;
  for (const c of cases) {
    const { server, batch, run } = await servedSet({ pieceBytes: c.pieceBytes === 'two files' ? oneFile + 1 : c.pieceBytes });
    await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
    await run('print', {}, list);
    if (c.pieceBytes === 1) oneFile = server.puts[0].bytes.length;
    const answer = JSON.parse(await batch.calls['batch.finishPrint']({ mode: 'pdf' }));
    const { bytes, pieces } = piecesTo(server, 'quova-doc://doc/OUT');
    assert.deepEqual(pieces, c.pieces, String(c.pieceBytes));
    assert.equal((await PDFLib.PDFDocument.load(bytes)).getPageCount(), answer.pages);
    assert.equal(answer.pages, 6);
  }
});

test('printing without a PDF sends the joined copy print-flagged, with no cover unless asked', async () => {
  const { server, batch, run, files } = await servedSet();
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'print' });
  await run('print', {}, files.slice(0, 2));
  const answer = JSON.parse(await batch.calls['batch.finishPrint']({ mode: 'print', title: 'Tower' }));
  assert.deepEqual([answer.pages, answer.files, answer.cover], [3, 2, 0]);
  assert.deepEqual(piecesTo(server, 'quova-doc://doc/OUT').flags, [['print'], ['print'], ['print']]);
});

test('a print dropped or begun again after files were sent tells the target to drop what it has', async () => {
  const { server, batch, run, files } = await servedSet();
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  await run('print', {}, files.slice(0, 1));
  await batch.calls['batch.dropPrint']();
  assert.deepEqual(piecesTo(server, 'quova-doc://doc/OUT').pieces, ['first', 'drop']);
  assert.deepEqual(JSON.parse(await batch.calls['batch.finishPrint']({ mode: 'pdf' })), { pages: 0, files: 0, cover: 0 });
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  await run('print', {}, files.slice(0, 1));
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  assert.deepEqual(piecesTo(server, 'quova-doc://doc/OUT').pieces, ['first', 'drop', 'first', 'drop']);
  // Nothing sent, nothing to drop.
  await batch.calls['batch.dropPrint']();
  assert.equal(server.puts.length, 4);
});

test('a piece the target refuses fails the files after it and the finish, and the print is dropped', async () => {
  const { server, batch, run, files } = await servedSet();
  server.reply = ({ params }) => (params.get('piece') === 'next' ? { status: 500, text: 'The disk is full.' } : null);
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  const results = await run('print', {}, [files[0], files[1], files[0]]);
  assert.deepEqual(results.map((r) => [r.ok, r.error]), [[true, undefined], [false, 'The disk is full.'], [false, 'The disk is full.']]);
  await assert.rejects(batch.calls['batch.finishPrint']({ mode: 'pdf' }), /The disk is full/);
  assert.deepEqual(piecesTo(server, 'quova-doc://doc/OUT').pieces, ['first', 'next', 'drop']);
});

test('in each mode every file\'s copy goes print-flagged to its own address at once, and nothing is kept to join', async () => {
  const { server, batch, run, files } = await servedSet();
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  const each = files.slice(0, 2).map((f) => ({ ...f, args: { each: true, url: f.url } }));
  const results = await run('print', {}, each);
  assert.deepEqual(results.map((r) => r.result.pages), [1, 2]);
  assert.deepEqual(server.puts.map((p) => p.url), ['quova-doc://doc/A?print=1', 'quova-doc://doc/B?print=1']);
  assert.deepEqual((await Promise.all(server.puts.map((p) => PDFLib.PDFDocument.load(p.bytes)))).map((d) => d.getPageCount()), [1, 2]);
  assert.deepEqual(JSON.parse(await batch.calls['batch.finishPrint']({ mode: 'pdf', cover: { project: 'T' } })), { pages: 0, files: 0, cover: 0 });
});

test('a page range that matches no sheet of a file composes nothing for it', async () => {
  const { server, batch, run, files } = await servedSet();
  await batch.calls['batch.beginPrint']('quova-doc://doc/OUT', { mode: 'pdf' });
  const results = await run('print', { pages: [5] }, files.slice(0, 2));
  assert.deepEqual(results.map((r) => [r.ok, r.result.pages]), [[true, 0], [true, 0]]);
  assert.equal(JSON.parse(await batch.calls['batch.finishPrint']({ mode: 'pdf' })).pages, 0);
  assert.equal(server.puts.length, 0, 'nothing was sent');
});

// Slip-sheeting under Node: sheet numbers read with pdf.js, pages paired by them and replaced with
// pdf-lib while the old pages keep their markups.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import * as pdflib from 'pdf-lib';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { sheetNumberOf, readSheetNumbers } from '../src/sheetText/sheetNumbers.mjs';
import { pairSheets, usablePairs, slipPages, slipSheetCalls, reopeningHost } from '../src/features/slipsheet.mjs';
import { openedEngine, settled } from '../testkit/support.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const open = (bytes) => pdfjs.getDocument({ data: bytes.slice(), verbosity: 0, isEvalSupported: false }).promise;

async function pageText(pdf, index) {
  const page = await pdf.getPage(index + 1);
  return (await page.getTextContent()).items.map((i) => i.str).join(' ');
}

test('the sheet number is the largest number-like word of the title-block corner', () => {
  const view = [0, 0, 1000, 800];
  const item = (str, x, y, height) => ({ str, transform: [height, 0, 0, height, x, y], height });
  const cases = [
    { name: 'large number beats a small one in the corner', rotate: 0,
      items: [item('A-501', 700, 60, 8), item('A-101', 800, 40, 30)], want: 'A-101' },
    { name: 'a reference at the top left is no sheet number', rotate: 0,
      items: [item('SEE A-501', 40, 760, 40)], want: null },
    { name: 'the number may share its item with other words', rotate: 0,
      items: [item('SHEET S-201B', 820, 30, 20)], want: 'S-201B' },
    { name: 'plain words and page numbers are no sheet numbers', rotate: 0,
      items: [item('PLAN', 820, 30, 40), item('12', 900, 30, 40)], want: null },
    { name: 'a page turned a quarter shows its corner elsewhere', rotate: 90,
      items: [item('A-101', 800, 40, 30), item('A-102', 900, 700, 30)], want: 'A-102' },
  ];
  for (const c of cases) assert.equal(sheetNumberOf(c.items, view, c.rotate), c.want, c.name);
});

test('newer pages pair with the open pages by sheet number, each used once', async () => {
  const current = await open(await drawingPdf(PDFLib, [{ number: 'A-101' }, { number: 'A-102' }, { number: '' }, { number: 'A-101' }]));
  const newer = await open(await drawingPdf(PDFLib, [{ number: 'A-102' }, { number: 'A-103' }, { number: 'A-101' }]));
  const numbers = await readSheetNumbers(current);
  assert.deepEqual(numbers, ['A-101', 'A-102', null, 'A-101']);
  const paired = pairSheets(numbers, await readSheetNumbers(newer));
  assert.deepEqual(paired.matches, [{ from: 2, to: 0, label: 'A-101' }, { from: 0, to: 1, label: 'A-102' }]);
  assert.deepEqual(paired.source, [{ page: 0, label: 'A-102' }, { page: 1, label: 'A-103' }, { page: 2, label: 'A-101' }]);
  assert.equal(paired.targetCount, 4);
  assert.deepEqual(paired.unmatchedSource, [1], 'A-103 has no counterpart');
  assert.deepEqual(paired.unmatchedTarget, [2, 3], 'no number, and a second A-101');
});

test('only whole page indices inside both documents are slip-sheeted, each open page once', () => {
  const map = [
    { from: 0, to: 0 }, { from: 1, to: 0 }, { from: 5, to: 1 }, { from: 0, to: -1 },
    { from: '1', to: 1 }, { from: 1.5, to: 1 }, null, { from: 1, to: 1, label: 'A' },
  ];
  assert.deepEqual(usablePairs(map, 2, 2), [{ from: 0, to: 0 }, { from: 1, to: 1 }]);
  assert.deepEqual(usablePairs('not a list', 2, 2), []);
});

test('a slip-sheeted page shows the newer drawing and keeps its markups, object and neighbours', async () => {
  const currentBytes = await drawingPdf(PDFLib, [
    { number: 'A-101', title: 'OLD PLAN', issue: 'ISSUE 1' },
    { number: 'A-102', title: 'OLD ELEVATIONS', issue: 'ISSUE 1' },
  ], { markups: [0], size: [1224, 792] });
  const newerBytes = await drawingPdf(PDFLib, [{ number: 'A-101', title: 'NEW PLAN', issue: 'ISSUE 2' }], { size: [1190, 842] });
  const before = await PDFLib.PDFDocument.load(currentBytes);
  const { bytes, replaced } = await slipPages(PDFLib, currentBytes, newerBytes, [{ from: 0, to: 0, label: 'A-101' }]);
  assert.equal(replaced, 1);

  const out = await open(bytes);
  assert.equal(out.numPages, 2);
  assert.match(await pageText(out, 0), /NEW PLAN.*ISSUE 2.*A-101/);
  assert.match(await pageText(out, 1), /OLD ELEVATIONS/);
  const annotations = await (await out.getPage(1)).getAnnotations();
  assert.deepEqual(annotations.map((a) => a.contentsObj?.str), ['markup on sheet 1']);
  assert.deepEqual((await out.getPage(1)).view, [0, 0, 1190, 842]);

  const after = await PDFLib.PDFDocument.load(bytes);
  assert.equal(after.getPage(0).ref.objectNumber, before.getPage(0).ref.objectNumber);
  const annot = after.getPage(0).node.lookup(PDFLib.PDFName.of('Annots')).lookup(0);
  assert.equal(annot.get(PDFLib.PDFName.of('P')), after.getPage(0).ref);
  // The old drawing is gone from the file, not only from the page.
  const oldContents = before.getPage(0).node.get(PDFLib.PDFName.of('Contents'));
  const refs = oldContents instanceof PDFLib.PDFArray ? oldContents.asArray() : [oldContents];
  assert.ok(refs.length > 0 && refs.every((r) => before.context.lookup(r)));
  assert.ok(refs.every((r) => after.context.lookup(r) === undefined));
});

test('an empty map replaces nothing and writes nothing', async () => {
  const bytes = await drawingPdf(PDFLib, [{ number: 'A-101' }]);
  assert.deepEqual(await slipPages(PDFLib, bytes, bytes, []), { bytes: null, replaced: 0 });
});

test('the engine calls match a fetched newer file and hand the slip-sheeted bytes to the engine', async () => {
  const currentBytes = await drawingPdf(PDFLib, [{ number: 'A-101', title: 'OLD PLAN' }, { number: 'A-102' }], { markups: [0] });
  const newerBytes = await drawingPdf(PDFLib, [{ number: 'A-101', title: 'NEW PLAN' }]);
  const seen = { posted: [], adopted: null };
  const host = {
    bytes: async () => currentBytes,
    adopt: async (bytes) => { seen.adopted = bytes; },
    post: (m) => seen.posted.push(m),
  };
  const fetch = async (url) => (url === 'quova-doc://doc/NEWER' ? new Response(newerBytes) : new Response('', { status: 404 }));
  const calls = slipSheetCalls(host, { pdfjs, PDFLib, fetch });

  await assert.rejects(calls.slipSheet([{ from: 0, to: 0 }]), /No newer file was matched/);
  assert.equal(await calls.detectSheetLabels(), 2);
  await assert.rejects(calls.matchSheets('quova-doc://doc/MISSING'), /status 404/);
  const m = JSON.parse(await calls.matchSheets('quova-doc://doc/NEWER'));
  assert.deepEqual(m.matches, [{ from: 0, to: 0, label: 'A-101' }]);
  assert.equal(m.source.length, 1);

  assert.equal(await calls.slipSheet([]), 0);
  assert.deepEqual(seen.posted, []);
  assert.equal(seen.adopted, null);
  assert.equal(await calls.slipSheet(m.matches), 1);
  assert.deepEqual(seen.posted, [{ type: 'slipSheet', replaced: 1 }]);
  assert.match(await pageText(await open(seen.adopted), 0), /NEW PLAN/);
});

test('the engine calls need an open document', async () => {
  const calls = slipSheetCalls({ bytes: async () => null }, { pdfjs, PDFLib, fetch: async () => new Response('') });
  await assert.rejects(calls.detectSheetLabels(), /No document is open/);
  await assert.rejects(calls.matchSheets('quova-doc://doc/X'), /No document is open/);
});

test('the reopening host opens the slip-sheeted bytes in the file\'s place as changed, writing nothing', async () => {
  const opened = [];
  const requests = [];
  const document = {
    url: null,
    async open(url, options) { opened.push([url, options]); this.url = url; },
    loaded: Promise.resolve(),
    dirty: false,
  };
  const fetch = async (url, init = {}) => {
    requests.push([init.method || 'GET', url]);
    return new Response(new Uint8Array([1, 2, 3]));
  };
  const host = reopeningHost(document, { fetch, post: () => {} });
  assert.equal(await host.bytes(), null, 'nothing was opened yet');

  await document.open('quova-doc://doc/ID', undefined);
  assert.deepEqual(await host.bytes(), new Uint8Array([1, 2, 3]));
  const slipped = new Uint8Array(10);
  await host.adopt(slipped);
  assert.deepEqual(requests, [['GET', 'quova-doc://doc/ID']], 'no write');
  assert.deepEqual(opened, [['quova-doc://doc/ID', undefined], ['quova-doc://doc/ID', { recovered: true, bytes: slipped }]]);

  document.dirty = true;
  await assert.rejects(host.bytes(), /Save the document before slip-sheeting it/);
});

test('a slip-sheeted document is an unsaved change: the file is written whole by the save, and only then', async () => {
  const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A1';
  const NEWER = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A2';
  const current = await drawingPdf(PDFLib, [{ number: 'A-101', issue: 'ISSUE-1' }, { number: 'A-102', issue: 'ISSUE-1' }], { markups: [0] });
  const e = await openedEngine(DOC, current);
  e.server.store.set(NEWER, await drawingPdf(PDFLib, [{ number: 'A-101', issue: 'ISSUE-2' }]));

  const m = JSON.parse(await e.quova.matchSheets(NEWER));
  assert.equal(await e.quova.slipSheet(m.matches), 1);
  await settled(e.engine);
  assert.deepEqual(e.server.puts, [], 'nothing written before the save');
  assert.deepEqual(e.server.store.get(DOC), current);
  assert.equal(e.engine.dirty, true);
  assert.deepEqual(e.of('slipSheet'), [{ type: 'slipSheet', replaced: 1 }]);
  // What the shell makes of the messages: "slipSheet" marks the document changed, "markups" say.
  const shellDirty = e.posted.reduce((dirty, m) => (m.type === 'slipSheet' ? true : m.type === 'markups' ? m.dirty : dirty), false);
  assert.equal(shellDirty, true, 'the shell is left knowing of the unsaved change');
  assert.equal(JSON.parse(e.quova.getModel()).markups.length, 1, 'the markup came along');

  await e.quova.save();
  assert.equal(e.server.puts.length, 1);
  assert.equal(e.server.puts[0].params.has('base'), false, 'bytes that were never on disk are sent whole');
  assert.equal(e.engine.dirty, false);
  const pdf = await open(e.server.store.get(DOC));
  assert.match(await pageText(pdf, 0), /ISSUE-2/);
  assert.match(await pageText(pdf, 1), /ISSUE-1/);
  assert.equal((await (await pdf.getPage(1)).getAnnotations()).length, 1);
});

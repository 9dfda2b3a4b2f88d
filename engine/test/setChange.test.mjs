// Changing a whole set at once through the batch runner: a status on listed markups, another
// document's columns, and flattened copies written beside the set, each from the file's own bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { batchOf } from '../src/features/batch.mjs';
import { readDocument } from '../src/markup/annotations.mjs';
import { setColumnsOf } from '../src/features/columns.mjs';
import { documentServer } from '../testkit/support.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;

// A sheet with two squares that carry their appearance, one hidden, and a note's pop-up; with columns.
async function drawnSheet(columns) {
  const doc = await PDFLib.PDFDocument.load(await drawingPdf(PDFLib, [{ number: 'A-101' }]));
  const { PDFName, PDFString } = PDFLib;
  const page = doc.getPage(0);
  const ap = () => doc.context.register(doc.context.stream('1 0 0 RG 4 w 0 0 200 150 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 200, 150] }));
  const square = (id, flags) => doc.context.register(doc.context.obj({
    Type: 'Annot', Subtype: 'Square', Rect: [100, 100, 300, 250], C: [1, 0, 0], F: flags,
    NM: PDFString.of(id), AP: { N: ap() }, P: page.ref,
  }));
  const shown = square('sq-1', 4);
  const popup = doc.context.register(doc.context.obj({ Type: 'Annot', Subtype: 'Popup', Rect: [300, 100, 400, 200], Parent: shown }));
  page.node.set(PDFName.of('Annots'), doc.context.obj([shown, popup, square('sq-2', 4), square('sq-hidden', 2)]));
  if (columns) doc.catalog.set(PDFName.of('QuovaColumns'), PDFString.of(JSON.stringify(columns)));
  return doc.save({ useObjectStreams: false });
}

async function served(files) {
  const server = documentServer(files);
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib });
  const readBack = async (url) => readDocument(PDFLib, await PDFLib.PDFDocument.load(server.store.get(url)));
  return { server, batch, readBack };
}

test("'setStatus' sets the status of the listed markups only, clears it for null, and saves only changed files", async () => {
  const { server, batch, readBack } = await served({ 'quova-doc://doc/A': await drawnSheet(), 'quova-doc://doc/B': await drawnSheet() });
  const files = [
    { url: 'quova-doc://doc/A', key: '/set/a.pdf', name: 'a.pdf', args: { ids: ['sq-2', 'not-there'] } },
    { url: 'quova-doc://doc/B', key: '/set/b.pdf', name: 'b.pdf', args: { ids: [] } },
  ];
  const first = JSON.parse(await batch.calls['batch.runAll'](files, 'setStatus', { status: 'Accepted' }, { save: 'changed' }));
  assert.deepEqual(first.map((r) => [r.ok, r.result.changed, r.result.ids, !!r.saved]), [[true, 1, ['sq-2'], true], [true, 0, [], false]]);
  assert.deepEqual(server.puts.map((p) => p.url), ['quova-doc://doc/A?batch=1']);
  const read = await readBack('quova-doc://doc/A');
  assert.deepEqual(read.markups.map((m) => [m.id, m.status || null]), [['sq-1', null], ['sq-2', 'Accepted'], ['sq-hidden', null]]);

  const again = JSON.parse(await batch.calls['batch.runAll'](files.slice(0, 1), 'setStatus', { status: 'Accepted' }, { save: 'changed' }));
  assert.deepEqual([again[0].result.changed, !!again[0].saved], [0, false], 'a status already set changes nothing');
  const cleared = JSON.parse(await batch.calls['batch.runAll'](files.slice(0, 1), 'setStatus', { status: null }, { save: 'changed' }));
  assert.deepEqual([cleared[0].result.changed, !!cleared[0].saved], [1, true]);
  assert.equal((await readBack('quova-doc://doc/A')).markups.find((m) => m.id === 'sq-2').status || null, null, 'null clears the status');
});

test('applied columns come first matched by name with their values kept, new ones get free keys, the rest follow', () => {
  const cost = { name: 'Cost', type: 'number', unit: '$' };
  const table = [
    // own, incoming, expected
    [[], [cost], [{ key: 'col0', ...cost }]],
    [[{ key: 'c7', name: ' cost', type: 'text' }], [cost], [{ key: 'c7', ...cost }]],
    [[{ key: 'col0', name: 'Trade' }, { key: 'x', name: 'COST\t' }], [cost, { name: 'Room' }],
      [{ key: 'x', ...cost }, { key: 'col1', name: 'Room' }, { key: 'col0', name: 'Trade' }]],
    [[{ key: 'a', name: 'A' }], [{ name: '  ' }, { key: 'ignored', name: 'a', type: 'text' }],
      [{ key: 'a', name: 'a', type: 'text' }]],
  ];
  for (const [own, incoming, expected] of table) assert.deepEqual(setColumnsOf(own, incoming), expected, JSON.stringify({ own, incoming }));
});

test("'setColumns' writes the columns into files that lack them, keeps the markups, and leaves a file that has them", async () => {
  const applied = [{ key: 'col0', name: 'Cost', type: 'number' }];
  const { server, batch, readBack } = await served({
    'quova-doc://doc/A': await drawnSheet([{ key: 'mine', name: 'Trade' }]),
    'quova-doc://doc/B': await drawnSheet(applied),
  });
  const files = [{ url: 'quova-doc://doc/A', key: '/set/a.pdf', name: 'a.pdf' }, { url: 'quova-doc://doc/B', key: '/set/b.pdf', name: 'b.pdf' }];
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'setColumns', { columns: [{ name: 'Cost', type: 'number' }] }, { save: 'changed' }));
  assert.deepEqual(results.map((r) => [r.ok, !!r.saved]), [[true, true], [true, false]]);
  assert.deepEqual(server.puts.map((p) => p.url), ['quova-doc://doc/A?batch=1']);
  const read = await readBack('quova-doc://doc/A');
  assert.deepEqual(read.columns, [{ key: 'col0', name: 'Cost', type: 'number' }, { key: 'mine', name: 'Trade' }]);
  assert.deepEqual(read.markups.map((m) => m.id), ['sq-1', 'sq-2', 'sq-hidden'], 'the markups stay');
});

test("'flatten' writes a copy to its address with the shown markups drawn in and no markup or pop-up left, the file untouched", async () => {
  const original = await drawnSheet();
  const { server, batch } = await served({ 'quova-doc://doc/A': original, 'quova-doc://doc/OUT': new Uint8Array() });
  const files = [
    { url: 'quova-doc://doc/A', key: '/set/a.pdf', name: 'a.pdf', args: { to: 'quova-doc://doc/OUT' } },
    { url: 'quova-doc://doc/A', key: '/set/b.pdf', name: 'b.pdf', args: {} },
  ];
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'flatten', {}, { save: 'never' }));
  assert.deepEqual(results.map((r) => [r.ok, r.result?.flattened, !!r.saved]), [[true, 2, false], [false, undefined, false]]);
  assert.match(results[1].error, /no address/);
  assert.deepEqual(server.puts.map((p) => [p.url, p.params.has('file')]), [['quova-doc://doc/OUT?file=1', true]]);
  const copy = await PDFLib.PDFDocument.load(server.puts[0].bytes);
  assert.equal(copy.getPage(0).node.get(PDFLib.PDFName.of('Annots')), undefined, 'no annotation is left');
  const xobjects = copy.getPage(0).node.Resources().lookup(PDFLib.PDFName.of('XObject'), PDFLib.PDFDict);
  assert.equal(xobjects.keys().filter((k) => k.decodeText().startsWith('QvFlat')).length, 2, 'the two shown squares are drawn into the sheet');
  assert.deepEqual(server.store.get('quova-doc://doc/A'), original, 'the set file is not written');
});

test("'flatten' draws in a markup that came without an appearance, as the engine draws it", async () => {
  const bare = await drawingPdf(PDFLib, [{ number: 'A-101' }, { number: 'A-102' }], { markups: [0, 1] });
  const { server, batch } = await served({ 'quova-doc://doc/A': bare, 'quova-doc://doc/OUT': new Uint8Array() });
  const files = [{ url: 'quova-doc://doc/A', key: '/set/a.pdf', name: 'a.pdf', args: { to: 'quova-doc://doc/OUT' } }];
  const [result] = JSON.parse(await batch.calls['batch.runAll'](files, 'flatten', {}, { save: 'never' }));
  assert.deepEqual([result.ok, result.result.flattened], [true, 2]);
  const copy = await PDFLib.PDFDocument.load(server.puts[0].bytes);
  assert.deepEqual(copy.getPages().map((p) => p.node.get(PDFLib.PDFName.of('Annots'))), [undefined, undefined]);
});

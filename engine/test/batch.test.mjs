// The batch runner over a set's files: each file read through its own URL, results in order,
// progress, cancel, batch-flagged saves of changed files, and the totals of markups across files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { batchOf, pageLabels } from '../src/features/batch.mjs';
import { documentServer, openedEngine } from '../testkit/support.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;

// A served set: A-101 (one sheet, one markup), A-102 (two sheets, one markup, labelled "A-1", "A-2").
async function servedSet() {
  const a = await drawingPdf(PDFLib, [{ number: 'A-101' }], { markups: [0] });
  const doc = await PDFLib.PDFDocument.load(await drawingPdf(PDFLib, [{ number: 'A-102' }, { number: 'A-103' }], { markups: [1] }));
  const { PDFName, PDFString } = PDFLib;
  doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: [0, doc.context.obj({ S: 'D', P: PDFString.of('A-') })] }));
  // A-102 is at revision B of its schedule; its second sheet is at A.
  doc.catalog.set(PDFName.of('QuovaRevisions'), PDFString.of(JSON.stringify({ schedule: [{ number: 'A' }, { number: 'B' }], current: 'B', sheets: ['', 'A'] })));
  const b = await doc.save({ useObjectStreams: false });
  const server = documentServer({ 'quova-doc://doc/A': a, 'quova-doc://doc/B': b });
  const posted = [];
  const batch = batchOf({ fetch: server.fetch, post: (m) => posted.push(m), pdfLib: async () => PDFLib });
  const files = [
    { url: 'quova-doc://doc/A', key: '/set/A-101.pdf', name: 'A-101.pdf' },
    { url: 'quova-doc://doc/B', key: '/set/A-102.pdf', name: 'A-102.pdf' },
    { url: 'quova-doc://doc/missing', key: '/set/gone.pdf', name: 'gone.pdf' },
  ];
  return { server, posted, batch, files };
}

test("'markups' answers each file's sheets, labels and listed markups in order, and a file it can't read as failed", async () => {
  const { posted, batch, files } = await servedSet();
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'markups', {}, { save: 'never' }));
  assert.deepEqual(results.map((r) => [r.key, r.name, r.ok]), [
    ['/set/A-101.pdf', 'A-101.pdf', true], ['/set/A-102.pdf', 'A-102.pdf', true], ['/set/gone.pdf', 'gone.pdf', false]]);
  assert.deepEqual(results[0].result.pages, [{ index: 0, label: '', title: '', rev: '' }]);
  assert.deepEqual(results[1].result.pages.map((p) => p.label), ['A-1', 'A-2']);
  assert.deepEqual(results[1].result.markups.map((m) => [m.id, m.page]), [['kept-1', 1]]);
  assert.deepEqual(results[1].result.columns, []);
  assert.deepEqual(results.slice(0, 2).map((r) => r.result.revision), ['', 'B'], "the file's current revision");
  assert.deepEqual(results[1].result.pages.map((p) => p.rev), ['', 'A'], "each sheet's own revision");
  assert.equal(typeof results[2].error, 'string');
  assert.ok(results.every((r) => !r.saved));
  assert.deepEqual(posted.map((m) => [m.type, m.op, m.done, m.total]), [
    ['batchProgress', 'markups', 0, 3], ['batchProgress', 'markups', 1, 3], ['batchProgress', 'markups', 2, 3], ['batchProgress', 'markups', 3, 3]]);
  assert.equal(batch.calls['batch.entry']('/set/A-101.pdf'), null, "'never' saves nothing");
});

test('a run over no files answers an empty list; an unknown operation or save mode is refused', async () => {
  const { batch } = await servedSet();
  assert.equal(await batch.calls['batch.runAll']([], 'markups', {}, { save: 'never' }), '[]');
  await assert.rejects(batch.calls['batch.runAll']([], 'nothing', {}, {}), /no batch operation "nothing"/);
  await assert.rejects(batch.calls['batch.runAll']([], 'markups', {}, { save: 'always' }), /save mode/);
});

test('cancel stops after the file in hand: the rest come back cancelled and the run still answers', async () => {
  const { batch, files } = await servedSet();
  batch.register('stopAtFirst', async () => {
    batch.calls['batch.cancel']();
    return { result: { seen: true } };
  });
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'stopAtFirst', {}, {}));
  assert.deepEqual(results.map((r) => [r.key, r.ok, !!r.cancelled]), [
    ['/set/A-101.pdf', true, false], ['/set/A-102.pdf', false, true], ['/set/gone.pdf', false, true]]);
  const again = JSON.parse(await batch.calls['batch.runAll'](files.slice(0, 1), 'markups', {}, {}));
  assert.equal(again[0].ok, true, 'the next run starts afresh');
});

test("with 'changed' a changed file goes back whole by a batch-flagged PUT to its own URL, and its entry is kept", async () => {
  const { server, batch, files } = await servedSet();
  batch.register('rewrite', async ({ doc, file }) => {
    if (file.name === 'A-102.pdf') return { result: { changed: 0 } };
    doc.setTitle('rewritten');
    return { result: { changed: 1 }, bytes: await doc.save(), model: { markups: [{ id: 'kept-0' }] } };
  });
  server.reply = ({ url }) => (url.startsWith('quova-doc://doc/B') ? { status: 500, text: 'disk full' } : null);
  const results = JSON.parse(await batch.calls['batch.runAll'](files.slice(0, 2), 'rewrite', {}, { save: 'changed' }));
  assert.deepEqual(results.map((r) => [r.ok, !!r.saved]), [[true, true], [true, false]], 'an unchanged file is not written');
  assert.deepEqual(server.puts.map((p) => [p.url, p.params.has('batch')]), [['quova-doc://doc/A?batch=1', true]]);
  const written = await PDFLib.PDFDocument.load(server.store.get('quova-doc://doc/A'));
  assert.equal(written.getTitle(), 'rewritten');
  assert.deepEqual(batch.calls['batch.entry']('/set/A-101.pdf'), { markups: [{ id: 'kept-0' }] });

  batch.register('alwaysRewrite', async ({ doc }) => ({ result: {}, bytes: await doc.save() }));
  const failed = JSON.parse(await batch.calls['batch.runAll'](files.slice(1, 2), 'alwaysRewrite', {}, { save: 'changed' }));
  assert.deepEqual([failed[0].ok, failed[0].error], [false, 'disk full'], 'a refused write fails the file');
  const never = JSON.parse(await batch.calls['batch.runAll'](files.slice(0, 1), 'alwaysRewrite', {}, { save: 'never' }));
  assert.equal(never[0].saved, undefined);
  assert.equal(server.puts.length, 2, "'never' writes nothing");
  batch.calls['batch.forget']('/set/A-101.pdf');
  assert.equal(batch.calls['batch.entry']('/set/A-101.pdf'), null);
});

test('totals count the markups of each group from the files read, the open file from the open document', async () => {
  const { posted, server } = await servedSet();
  const open = [{ id: 'o1', measure: { kind: 'length', value: 2, unit: 'ft' } }, { id: 'o2' }];
  const batch = batchOf({ fetch: server.fetch, post: (m) => posted.push(m), pdfLib: async () => PDFLib, openMarkups: () => open });
  await batch.calls['batch.runAll']([{ url: 'quova-doc://doc/A', key: '/set/A-101.pdf', name: 'A-101.pdf' }], 'markups', {}, {});
  const groups = [{ '/set/A-101.pdf': ['kept-0', 'absent'] }, { '/open.pdf': ['o1', 'o2'] }, {}, 'not a group'];
  const totals = JSON.parse(batch.calls['batch.totals'](groups, ['/set/A-101.pdf', '/open.pdf', '', ''], '/open.pdf'));
  assert.deepEqual(totals, [
    [{ kind: 'markups', n: 1, text: '1' }],
    [{ kind: 'length', n: 1, text: '2.00 ft' }, { kind: 'markups', n: 1, text: '1' }],
    [], []]);
  batch.calls['batch.forget']();
  assert.deepEqual(JSON.parse(batch.calls['batch.totals']([groups[0]], ['/set/A-101.pdf'], '')), [[]], 'forget drops every read');
});

test('page labels follow the label tree: styles, prefixes, first numbers and ranges', async () => {
  const doc = await PDFLib.PDFDocument.create();
  for (let i = 0; i < 6; i++) doc.addPage([100, 100]);
  const { PDFString } = PDFLib;
  const o = (v) => doc.context.obj(v);
  doc.catalog.set(PDFLib.PDFName.of('PageLabels'), o({ Kids: [o({ Nums: [0, o({ S: 'r' }), 2, o({ S: 'D', St: 10 }), 4, o({ P: PDFString.of('Cover') }), 5, o({ S: 'A', St: 27 })] })] }));
  assert.deepEqual(pageLabels(PDFLib, doc, 6), ['i', 'ii', '10', '11', 'Cover', 'AA']);
  assert.deepEqual(pageLabels(PDFLib, await PDFLib.PDFDocument.create(), 0), []);
});

test('the assembled engine offers the batch calls and reads set files without touching the open document', async () => {
  const open = await drawingPdf(PDFLib, [{ number: 'A-101' }], { markups: [0] });
  const { engine, server, quova } = await openedEngine('quova-doc://doc/open', open);
  const before = structuredClone(engine.model.markups);
  server.store.set('quova-doc://doc/other', await drawingPdf(PDFLib, [{ number: 'S-201' }], { markups: [0] }));
  const results = JSON.parse(await quova.batch.runAll([{ url: 'quova-doc://doc/other', key: '/s/S-201.pdf', name: 'S-201.pdf' }], 'markups', {}, { save: 'never' }));
  assert.equal(results[0].result.markups.length, 1);
  assert.deepEqual(engine.model.markups, before);
  assert.equal(engine.dirty, false);
});

// A sheet at 1/4" = 1'-0" whose measurements the engine wrote, each with settings of its own.
async function measuredSheet() {
  const { scaleFrom, PRESETS } = await import('../src/markup/measure.mjs');
  const id = 'quova-doc://doc/measured';
  const square = (x, y) => [[x, y], [x + 180, y], [x + 180, y + 180], [x, y + 180]];
  const { quova, server } = await openedEngine(id, await drawingPdf(PDFLib, [{ number: 'A-101' }]));
  quova.setScale(0, scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
  quova.applyEdits([
    { id: 'area', type: 'measureArea', page: 0, geometry: { points: square(100, 100) } },
    { id: 'length', type: 'measureLength', page: 0, geometry: { points: [[120, 500], [300, 500]] } },
    { id: 'volume', type: 'measureVolume', page: 0, depth: 6, depthUnit: 'in', geometry: { points: square(400, 100) } },
    { id: 'diameter', type: 'measureRadius', page: 0, style: { diameter: true }, geometry: { points: [[700, 300], [700, 318]] } },
    { id: 'count', type: 'measureCount', page: 0, geometry: { points: [[800, 100], [820, 100], [840, 100]] } },
  ].map((markup) => ({ op: 'put', markup })));
  await quova.save();
  return server.store.get(id);
}

test("'markups' gives each measurement of a file not open the text the open document shows for it", async () => {
  const bytes = await measuredSheet();
  const { engine } = await openedEngine('quova-doc://doc/reopened', bytes);
  const shown = new Map(engine.model.markups.map((m) => [m.id, m.measureText]));
  const server = documentServer({ 'quova-doc://doc/file': bytes });
  const batch = batchOf({ fetch: server.fetch, post: () => {}, pdfLib: async () => PDFLib });
  const [entry] = JSON.parse(await batch.calls['batch.runAll']([{ url: 'quova-doc://doc/file', key: '/set/A-101.pdf', name: 'A-101.pdf' }], 'markups', {}, {}));
  const read = new Map(entry.result.markups.map((m) => [m.id, m.measureText]));
  const cases = [['area', '100.00 sq ft'], ['length', '10\'-0"'], ['volume', '50.00 cu ft'], ['diameter', 'Ø 2\'-0"'], ['count', '3']];
  for (const [id, text] of cases) {
    assert.equal(shown.get(id), text, `${id} as the open document shows it`);
    assert.equal(read.get(id), text, `${id} as the set reads it`);
  }
});

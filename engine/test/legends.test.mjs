import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { legendRows, legendColumns, legendLayout } from '../src/geometry/legendTable.mjs';
import { legendOptions } from '../src/features/legends.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E8';

const record = (quova, id) => JSON.parse(quova.getModel()).markups.find((m) => m.id === id);
const put = (markup) => ({ op: 'put', markup });
const rect = (id, subject, x = 50, page = 0) => ({ id, type: 'rect', page, subject, geometry: { rect: [x, 50, x + 100, 120] }, style: { stroke: '#00A000' } });
const names = (m) => m.legend.rows.map((r) => `${r.name} ${r.count}`);

test('legend rows: one per group in name order, with colour, count, totals per unit and comments', () => {
  const records = [
    { type: 'measureLength', subject: 'Pipe', style: { stroke: '#0050E0' }, measure: { kind: 'length', value: 10, unit: 'ft' }, contents: 'Run A' },
    { type: 'measurePolylength', subject: 'Pipe', style: { stroke: '#FF0000' }, measure: { kind: 'polylength', value: 2.5, unit: 'ft' }, contents: 'Run A' },
    { type: 'measureArea', subject: 'Floor', measure: { kind: 'area', value: 12, unit: 'sq m' } },
    { type: 'highlight', subject: '', style: { fill: '#FFE600', stroke: '#000000' }, status: 'Accepted' },
  ];
  assert.deepEqual(legendRows(records), [
    { name: 'Floor', color: '#000000', count: 1, length: '', area: '12.00 sq m', volume: '', comments: '' },
    { name: 'highlight', color: '#FFE600', count: 1, length: '', area: '', volume: '', comments: '' },
    { name: 'Pipe', color: '#0050E0', count: 2, length: '12.50 ft', area: '', volume: '', comments: 'Run A' },
  ]);
  assert.deepEqual(legendRows(records, 'status').map((r) => [r.name, r.count]), [['Accepted', 1], ['None', 3]]);
  const cases = [
    [undefined, ['swatch', 'subject', 'count', 'length', 'area', 'volume']],
    [[], ['subject']],
    [['comments', 'swatch', 'bogus', 'swatch'], ['subject', 'comments', 'swatch']],
    [['swatch', 'comments'], ['swatch', 'subject', 'comments']],
  ];
  for (const [given, kept] of cases) assert.deepEqual(legendColumns(given), kept, JSON.stringify(given));
  assert.deepEqual(legendOptions({ title: '   ', groupBy: 'colour', scope: 'document', columns: ['count'] }),
    { title: 'Legend', groupBy: 'subject', scope: 'document', columns: ['subject', 'count'] });
  const layout = legendLayout({ rows: legendRows(records), columns: ['swatch', 'subject', 'count'] }, (t, size) => t.length * size * 0.5);
  assert.equal(layout.lines.length, 4, 'a header line and one line per row');
  assert.ok(layout.height > layout.rowHeight * 4 && layout.width > 0);
});

test('an inserted legend sits at the top right of the sheet shown, lists its markups, and is selected', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 2 }));
  quova.applyEdits([put(rect('a', 'Door')), put(rect('b', 'Door', 200)), put(rect('c', 'Window', 350)), put(rect('d', 'Wall', 50, 1))]);
  const id = await quova.insertLegend({ title: 'Doors and windows', columns: ['swatch', 'subject', 'count'] });
  const m = record(quova, id);
  assert.equal(m.type, 'legend');
  assert.deepEqual(names(m), ['Door 2', 'Window 1'], 'only the markups of its sheet');
  assert.deepEqual([m.legend.live, m.legend.scope, m.legend.groupBy, m.legend.scopeText], [true, 'sheet', 'subject', 'Sheet 1']);
  const [x1, y1, x2, y2] = m.geometry.rect;
  assert.equal(x2, 792 - 36);
  assert.equal(y2, 612 - 36);
  assert.ok(x1 < x2 && y1 < y2);
  const all = await quova.insertLegend({ scope: 'document', groupBy: 'subject' });
  assert.deepEqual(names(record(quova, all)), ['Door 2', 'Wall 1', 'Window 1'], 'a legend lists no legends');
  assert.equal(record(quova, all).legend.scopeText, 'All sheets');
});

test('a live legend follows added and undone markups without an undo step of its own', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.applyEdits([put(rect('a', 'Door'))]);
  const id = await quova.insertLegend({});
  quova.applyEdits([put(rect('chk', 'Legend Check', 200))]);
  await quova.flushLegends();
  assert.deepEqual(names(record(quova, id)), ['Door 1', 'Legend Check 1']);
  const grown = record(quova, id).geometry.rect;
  assert.deepEqual([grown[2], grown[3]], [792 - 36, 612 - 36], 'the top right corner stays where it was');

  quova.undo();
  await quova.flushLegends();
  assert.equal(record(quova, 'chk'), undefined, 'the undo took back the markup, not the legend update');
  assert.deepEqual(names(record(quova, id)), ['Door 1']);

  // Its own options changed in the Properties form: it is built again by them.
  quova.applyEdits([put({ ...record(quova, id), legend: { ...record(quova, id).legend, groupBy: 'status' } })]);
  await quova.flushLegends();
  assert.deepEqual(names(record(quova, id)), ['None 1']);
  quova.applyEdits([put({ ...record(quova, id), legend: { ...record(quova, id).legend, groupBy: 'subject' } })]);
  await quova.flushLegends();

  // A legend that is not live stays as it is until it is refreshed.
  quova.applyEdits([put({ ...record(quova, id), legend: { ...record(quova, id).legend, live: false } })]);
  quova.applyEdits([put(rect('w', 'Window', 350))]);
  await quova.flushLegends();
  assert.deepEqual(names(record(quova, id)), ['Door 1']);
  await quova.refreshLegend(id);
  assert.deepEqual(names(record(quova, id)), ['Door 1', 'Window 1']);
  await assert.rejects(() => quova.refreshLegend('a'), /no legend/);
});

test('a saved legend is a text annotation with its table drawn in its appearance, and reads back the same', async () => {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.applyEdits([put(rect('a', 'Door'))]);
  const id = await quova.insertLegend({ title: 'Legend' });
  const before = record(quova, id);
  await quova.save();
  const bytes = server.store.get(DOC);

  const pdf = await PDFLib.PDFDocument.load(bytes);
  const annots = pdf.getPages()[0].node.lookup(PDFLib.PDFName.of('Annots'), PDFLib.PDFArray).asArray().map((r) => pdf.context.lookup(r));
  const legend = annots.find((a) => a.lookup(PDFLib.PDFName.of('Subtype')).toString() === '/FreeText');
  assert.ok(legend, 'written as a FreeText annotation');
  const ap = legend.lookup(PDFLib.PDFName.of('AP')).lookup(PDFLib.PDFName.of('N'));
  const ops = new TextDecoder('latin1').decode(PDFLib.decodePDFRawStream(ap).decode());
  const hex = (t) => Buffer.from(t, 'latin1').toString('hex').toUpperCase();
  for (const text of ['Legend', 'Subject', 'Count', 'Door']) assert.ok(ops.toUpperCase().includes(`<${hex(text)}>`), `the appearance shows "${text}"`);

  const again = await openedEngine(DOC, bytes);
  const read = record(again.quova, id);
  assert.equal(read.type, 'legend');
  assert.deepEqual(read.legend, before.legend);
  assert.deepEqual(read.geometry, before.geometry);
});

import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { readDocument, writeDocument } from '../src/annotations.mjs';
import { scaleFrom, PRESETS } from '../src/measure.mjs';
import { makePdf } from '../testkit/support.mjs';

const { PDFDocument, PDFName } = PDFLib;

const base = {
  subject: 'Check', author: 'Ana Ruiz', contents: 'Verify with the engineer', created: '2024-03-01T10:00:00Z',
  modified: '2024-03-02T11:30:00Z', replies: [], locked: false, columns: {},
};
const style = { stroke: '#E00000', width: 1.5, opacity: 1, fontSize: 12, lineStart: 'none', lineEnd: 'none' };

// One markup of every type the engine draws.
const RECORDS = [
  { id: 'r', type: 'rect', page: 0, geometry: { rect: [100, 100, 200, 180] }, style: { ...style, fill: '#00AA00', dash: [4, 2] } },
  { id: 'e', type: 'ellipse', page: 0, geometry: { rect: [300, 100, 400, 150] }, style },
  { id: 'c', type: 'cloud', page: 0, geometry: { points: [[50, 300], [150, 300], [150, 380], [50, 380]] }, style: { ...style, width: 2 } },
  { id: 'l', type: 'line', page: 0, geometry: { points: [[10, 10], [90, 40]] }, style },
  { id: 'a', type: 'arrow', page: 0, geometry: { points: [[10, 50], [90, 80]] }, style: { ...style, lineEnd: 'closedArrow' } },
  { id: 'pl', type: 'polyline', page: 1, geometry: { points: [[10, 10], [50, 60], [90, 10]] }, style },
  { id: 'pg', type: 'polygon', page: 1, geometry: { points: [[100, 10], [150, 60], [190, 10]] }, style: { ...style, opacity: 0.5 } },
  { id: 't', type: 'text', page: 1, contents: 'Façade détail ✓', geometry: { rect: [200, 200, 320, 260] }, style: { ...style, color: '#0000FF', fontSize: 10 } },
  { id: 'h', type: 'highlight', page: 1, geometry: { rect: [20, 400, 220, 420] }, style: { ...style, stroke: '#FFE600', fill: '#FFE600', opacity: 0.4, width: 0 } },
  { id: 'p', type: 'pen', page: 1, geometry: { paths: [[[300, 300], [310, 320], [330, 310]], [[340, 300], [350, 330]]] }, style },
  { id: 'ml', type: 'measureLength', page: 0, geometry: { points: [[100, 500], [244, 500]] }, style: { ...style, lineStart: 'butt', lineEnd: 'butt' }, label: 'Wall A', status: 'Accepted' },
  { id: 'ma', type: 'measureArea', page: 0, geometry: { points: [[300, 400], [372, 400], [372, 472], [300, 472]] }, style: { ...style, fill: '#0050E0', fillOpacity: 0.15 }, columns: { cost: 12.5 } },
  { id: 'mc', type: 'measureCount', page: 0, geometry: { points: [[500, 100], [520, 100], [540, 100]] }, style },
  { id: 'mp', type: 'measurePerimeter', page: 0, geometry: { points: [[500, 300], [560, 300], [560, 360]] }, style, locked: true, group: 'mp' },
].map((r) => ({ ...base, ...r }));

async function roundTrip(records, state = {}) {
  const doc = await PDFDocument.load(await makePdf({ count: 2 }));
  const first = readDocument(PDFLib, doc);
  const written = writeDocument(PDFLib, doc, { markups: records, origin: first.origin, pages: [], scales: [], ...state });
  const bytes = await doc.save({ useObjectStreams: false });
  return { bytes, written, read: readDocument(PDFLib, await PDFDocument.load(bytes)) };
}

test('every markup the engine draws reads back from the saved file as it was written', async () => {
  const { read } = await roundTrip(RECORDS);
  assert.equal(read.markups.length, RECORDS.length);
  for (const r of RECORDS) {
    const back = read.markups.find((m) => m.id === r.id);
    assert.ok(back, `${r.id} missing`);
    assert.deepEqual(back, r, `${r.type} changed on the way`);
  }
});

test('other PDF readers see standard annotations with appearances', async () => {
  const { bytes } = await roundTrip(RECORDS);
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const seen = [];
  for (const n of [1, 2]) {
    for (const a of await (await pdf.getPage(n)).getAnnotations()) seen.push([a.subtype, a.hasAppearance, a.contentsObj?.str, a.titleObj?.str]);
  }
  await pdf.destroy();
  assert.deepEqual(seen.map((s) => s[0]).sort(), ['Circle', 'FreeText', 'Highlight', 'Ink', 'Ink', 'Line', 'Line', 'Line', 'PolyLine', 'Polygon', 'Polygon', 'Polygon', 'Polygon', 'Square']);
  assert.ok(seen.every((s) => s[1] === true), 'every annotation has an appearance');
  assert.ok(seen.some((s) => s[0] === 'FreeText' && s[2] === 'Façade détail ✓' && s[3] === 'Ana Ruiz'));
});

test('annotations of other programs are read, and what the engine does not draw is kept as it was', async () => {
  const doc = await PDFDocument.load(await makePdf({ count: 1 }));
  const ctx = doc.context;
  const page = doc.getPages()[0];
  const square = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [10, 10, 60, 40], C: [0, 0, 1], T: PDFLib.PDFHexString.fromText('Bo'), Border: [0, 0, 3] }));
  const stampAp = ctx.register(ctx.stream('0 0 1 rg 0 0 20 20 re f', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 20, 20] }));
  const stamp = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Stamp', Rect: [100, 100, 120, 120], Name: 'Approved', Subj: PDFLib.PDFHexString.fromText('Approved'), AP: { N: stampAp } }));
  const popup = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Popup', Rect: [200, 200, 300, 300], Parent: square }));
  ctx.lookup(square).set(PDFName.of('Popup'), popup);
  const link = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Link', Rect: [0, 0, 5, 5] }));
  const reply = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Text', Rect: [0, 0, 5, 5], IRT: square, T: PDFLib.PDFHexString.fromText('Cy'), Contents: PDFLib.PDFHexString.fromText('Agreed') }));
  page.node.set(PDFName.of('Annots'), ctx.obj([square, popup, stamp, link, reply]));
  const input = await doc.save({ useObjectStreams: false });

  const first = readDocument(PDFLib, await PDFDocument.load(input));
  assert.deepEqual(first.markups.map((m) => [m.type, m.subject]), [['rect', 'Rectangle'], ['stamp', 'Approved']]);
  const sq = first.markups[0];
  assert.equal(sq.style.stroke, '#0000FF');
  assert.equal(sq.style.width, 3);
  assert.equal(sq.author, 'Bo');
  assert.deepEqual(sq.replies.map((r) => [r.author, r.contents]), [['Cy', 'Agreed']]);
  assert.deepEqual(first.drawnIds, [`${square.objectNumber}R`], 'only the square is drawn by the engine');

  // Edit the stamp's comment, move the square, save.
  const doc2 = await PDFDocument.load(input);
  const markups = [{ ...sq, geometry: { rect: [20, 20, 70, 50] } }, { ...first.markups[1], contents: 'Checked' }];
  writeDocument(PDFLib, doc2, { markups, origin: first.origin, pages: [], scales: [] });
  const out = await PDFDocument.load(await doc2.save());
  const again = readDocument(PDFLib, out);
  assert.deepEqual(again.markups.map((m) => [m.type, m.contents]), [['rect', ''], ['stamp', 'Checked']]);
  assert.deepEqual(again.markups[0].geometry.rect, [20, 20, 70, 50]);
  const annots = out.getPages()[0].node.lookup(PDFName.of('Annots'));
  const subtypes = annots.asArray().map((r) => out.context.lookup(r).get(PDFName.of('Subtype')).decodeText());
  assert.deepEqual(subtypes.sort(), ['Link', 'Popup', 'Square', 'Stamp', 'Text']);
  const stampDict = out.context.lookup(PDFLib.PDFRef.of(stamp.objectNumber, stamp.generationNumber));
  assert.equal(stampDict.get(PDFName.of('Name')).decodeText(), 'Approved', 'the stamp keeps its own keys');
  assert.ok(stampDict.get(PDFName.of('AP')), 'and its appearance');
});

test('a deleted markup takes its annotation, popup and replies with it', async () => {
  const { bytes } = await roundTrip(RECORDS.slice(0, 2));
  const doc = await PDFDocument.load(bytes);
  const read = readDocument(PDFLib, doc);
  writeDocument(PDFLib, doc, { markups: read.markups.filter((m) => m.id !== 'r'), origin: read.origin, pages: [], scales: [] });
  const after = readDocument(PDFLib, await PDFDocument.load(await doc.save()));
  assert.deepEqual(after.markups.map((m) => m.id), ['e']);
});

test('sheet scales and scaled regions are kept in the page’s viewports', async () => {
  const quarter = scaleFrom({ ...PRESETS.find((p) => p.name === '1/4" = 1\'-0"'), precision: 16, display: 'ftin' });
  const metric = scaleFrom(PRESETS.find((p) => p.name === '1:50'));
  const scales = [{ scale: quarter, viewports: [{ rect: [10, 10, 200, 100], scale: metric }] }, { scale: null, viewports: [] }];
  const { read } = await roundTrip([], { scales });
  assert.deepEqual(read.scales, scales);
});

test('sheet labels and turned sheets are written when they were changed', async () => {
  const { bytes } = await roundTrip([], { labelsEdited: true, rotations: true, pages: [{ label: 'A-101', rotate: 90 }, { label: '', rotate: 0 }] });
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  assert.deepEqual(await pdf.getPageLabels(), ['A-101', '2']);
  assert.equal((await pdf.getPage(1)).rotate, 90);
  await pdf.destroy();
});

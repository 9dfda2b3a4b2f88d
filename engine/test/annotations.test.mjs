import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { readDocument, writeDocument } from '../src/markup/annotations.mjs';
import { scaleFrom, PRESETS } from '../src/markup/measure.mjs';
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

// The content of a markup's normal appearance in a saved file, and the fonts its resources name.
function appearanceOf(doc, id) {
  for (const page of doc.getPages()) {
    const annots = page.node.lookup(PDFName.of('Annots'));
    for (let i = 0; annots && i < annots.size(); i++) {
      const a = doc.context.lookup(annots.get(i));
      if (a.lookup(PDFName.of('NM'))?.decodeText() !== id) continue;
      const stream = a.lookup(PDFName.of('AP')).lookup(PDFName.of('N'));
      const fonts = stream.dict.lookup(PDFName.of('Resources'))?.lookup(PDFName.of('Font'));
      const baseFonts = fonts ? fonts.keys().map((k) => fonts.lookup(k).lookup(PDFName.of('BaseFont')).decodeText()) : [];
      const text = new TextDecoder().decode(PDFLib.decodePDFRawStream(stream).decode());
      return { annot: a, text, baseFonts };
    }
  }
  return null;
}

test('every style key of the options bar shows in the saved appearance and reads back', async () => {
  const boxed = { ...style, color: '#E00000', fontSize: 10, font: 'Times-Roman', bold: true, italic: true, align: 'right', fill: '#FFFFCC' };
  const records = [
    { id: 'tl', type: 'text', page: 0, contents: 'Left', geometry: { rect: [100, 600, 300, 640] }, style: { ...boxed, align: 'left' } },
    { id: 'tr', type: 'text', page: 0, contents: 'Left', geometry: { rect: [100, 500, 300, 540] }, style: boxed },
    { id: 'co', type: 'callout', page: 0, contents: 'Lintel', geometry: { rect: [350, 500, 450, 540], points: [[300, 450], [350, 500]] }, style: { ...style, color: '#E00000', font: 'Courier', bold: true, lineEnd: 'closedArrow', align: 'center' } },
    { id: 'rc', type: 'rect', page: 0, geometry: { rect: [100, 100, 200, 180] }, style: { ...style, cloud: true } },
    { id: 'pc', type: 'polygon', page: 0, geometry: { points: [[300, 100], [380, 100], [340, 170]] }, style: { ...style, cloud: true } },
    { id: 'rp', type: 'rect', page: 0, geometry: { rect: [400, 100, 480, 180] }, style: { ...style, width: 3, opacity: 0.5 } },
  ].map((r) => ({ ...base, ...r }));
  const { bytes, read } = await roundTrip(records);
  for (const r of records) assert.deepEqual(read.markups.find((m) => m.id === r.id), r, `${r.id} changed on the way`);

  const doc = await PDFDocument.load(bytes);
  const left = appearanceOf(doc, 'tl');
  const right = appearanceOf(doc, 'tr');
  assert.deepEqual(left.baseFonts.filter((f) => f !== 'Helvetica'), ['Times-BoldItalic'], 'bold italic Times');
  assert.match(right.text, /\/TiBI 10 Tf/);
  const x = (a) => Number(/([\d.]+) [\d.]+ Td/.exec(a.text)[1]);
  assert.ok(x(right) > x(left) + 100, `right-aligned text starts further right (${x(left)} → ${x(right)})`);
  const callout = appearanceOf(doc, 'co');
  assert.deepEqual(callout.baseFonts.filter((f) => f !== 'Helvetica'), ['Courier-Bold']);
  assert.equal(callout.annot.lookup(PDFName.of('LE')).decodeText(), 'ClosedArrow');
  for (const id of ['rc', 'pc']) {
    const cloud = appearanceOf(doc, id);
    assert.match(cloud.text, / c\n/, `${id} is drawn with cloud bumps`);
    assert.equal(cloud.annot.lookup(PDFName.of('BE')).lookup(PDFName.of('S')).decodeText(), 'C');
  }
  assert.doesNotMatch(appearanceOf(doc, 'rp').text, / c\n/, 'a plain rectangle has straight sides');
  assert.match(appearanceOf(doc, 'rp').text, /\n3 w\n/);
});

test('an area with a cut-out is saved with the hole in its appearance, filled by the even-odd rule', async () => {
  const outline = [[300, 400], [372, 400], [372, 472], [300, 472]];
  const hole = [[320, 420], [340, 420], [340, 440], [320, 440]];
  const records = [
    { ...RECORDS.find((r) => r.id === 'ma'), id: 'cut', geometry: { points: outline, holes: [hole] } },
    { ...RECORDS.find((r) => r.id === 'ma'), id: 'whole', geometry: { points: outline } },
  ];
  const { bytes, read } = await roundTrip(records);
  const doc = await PDFDocument.load(bytes);
  const cut = appearanceOf(doc, 'cut').text;
  const whole = appearanceOf(doc, 'whole').text;
  // Two rings in one path (the outline and the hole), filled and stroked by the even-odd rule.
  assert.equal((cut.match(/ m\n/g) || []).length, 2, cut);
  assert.match(cut, /\nB\*\n/);
  assert.doesNotMatch(whole, /B\*|f\*/);
  assert.match(whole, /\nB\n/);
  assert.deepEqual(read.markups.find((m) => m.id === 'cut').geometry.holes, [hole]);
});

// Applying redaction marks: what lies under a mark is gone from the written file (text, pixels, paths,
// comments, fields), what lies beside it stays where it was, and the report says what was removed.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { openedEngine } from '../testkit/support.mjs';
import { parseContent, binaryOf } from '../src/pdf/contentStream.mjs';
import { redactDocument } from '../src/pdf/redactApply.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E1';

// A drawing: SECRET beside KEEP, a red picture, a line crossing the sheet and a square, a comment over
// SECRET and one far away, a bookmark naming the secret and one that does not.
async function drawing() {
  const { PDFDocument, StandardFonts, PDFName, PDFString } = PDFLib;
  const doc = await PDFDocument.create();
  doc.setTitle('Secret tower');
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([600, 600]);
  page.drawText('SECRET KEEP', { x: 72, y: 500, size: 12, font });
  const ctx = doc.context;
  const red = new Uint8Array(20 * 20 * 3);
  for (let k = 0; k < red.length; k += 3) red[k] = 255;
  const image = ctx.register(ctx.flateStream(red, { Type: 'XObject', Subtype: 'Image', Width: 20, Height: 20, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }));
  page.node.normalize();
  page.node.Resources().set(PDFName.of('XObject'), ctx.obj({ Im1: image }));
  const extra = 'q 100 0 0 100 300 300 cm /Im1 Do Q\nq 0 0 1 RG 2 w 50 200 m 550 200 l S Q\nq 0 1 0 rg 420 420 40 40 re f Q\n';
  page.node.addContentStream(ctx.register(ctx.flateStream(new TextEncoder().encode(extra))));
  const note = (x, y, text) => ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Text', Rect: [x, y, x + 20, y + 20], Contents: PDFString.of(text) }));
  page.node.set(PDFName.of('Annots'), ctx.obj([note(80, 498, 'about the secret'), note(500, 50, 'far away')]));
  const outlines = ctx.nextRef();
  const a = ctx.nextRef();
  const b = ctx.nextRef();
  ctx.assign(a, ctx.obj({ Title: PDFString.of('Secret room'), Parent: outlines, Next: b }));
  ctx.assign(b, ctx.obj({ Title: PDFString.of('Plans'), Parent: outlines, Prev: a }));
  ctx.assign(outlines, ctx.obj({ Type: 'Outlines', First: a, Last: b, Count: 2 }));
  doc.catalog.set(PDFName.of('Outlines'), outlines);
  return doc.save({ useObjectStreams: false });
}

// Every stream of a file, decoded where it can be, as one binary text.
async function allStreamText(bytes) {
  const pdf = await PDFLib.PDFDocument.load(bytes, { updateMetadata: false });
  let out = '';
  for (const [, o] of pdf.context.enumerateIndirectObjects()) {
    if (o instanceof PDFLib.PDFRawStream) {
      try { out += binaryOf(PDFLib.decodePDFRawStream(o).decode()); } catch { out += binaryOf(o.getContents()); }
    } else out += o.toString();
  }
  return out;
}

async function textItems(bytes) {
  const doc = await pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false }).promise;
  const content = await (await doc.getPage(1)).getTextContent();
  await doc.destroy();
  return content.items.filter((i) => i.str.trim()).map((i) => ({ str: i.str, x: i.transform[4], y: i.transform[5] }));
}

test('content streams are read as operations, strings, inline images and comments included', () => {
  const cases = [
    ['BT /F1 12 Tf (a\\(b\\)\\101) Tj ET', ['BT', 'Tf', 'Tj', 'ET'], (ops) => assert.equal(ops[2].args[0].v, 'a(b)A')],
    ['[<4142> -120 (C)] TJ', ['TJ'], (ops) => assert.deepEqual(ops[0].args[0].v.map((x) => x.v), ['AB', -120, 'C'])],
    ['% a comment\n1 0 0 1 5 5 cm', ['cm'], (ops) => assert.equal(ops[0].args.length, 6)],
    ['BI /W 2 /H 1 /BPC 8 /CS /G ID \u0045\u0049 EI Q', ['BI', 'Q'], (ops) => assert.equal(ops[0].image.data, 'EI')],
    ['/P <</MCID 3 /ActualText (x)>> BDC EMC', ['BDC', 'EMC'], (ops) => assert.equal(ops[0].args[1].t, 'dict')],
    ['1 2 (unterminated', [], () => {}],
  ];
  for (const [text, want, check] of cases) {
    const ops = parseContent(text);
    assert.deepEqual(ops.map((o) => o.op), want, text);
    check(ops);
    for (const o of ops) assert.ok(o.end > o.start && o.end <= text.length, `${text}: ${o.op} bounds`);
  }
});

test('applying a mark removes the text, pixels, path parts and comments under it and keeps the rest in place', async () => {
  const { quova, server } = await openedEngine(DOC, await drawing());
  const before = await textItems(await drawing());
  quova.redact.mark({ page: 0, rect: [70, 495, 121, 512], style: { fill: '#000000', overlayText: 'X' } });
  quova.redact.mark({ page: 0, rect: [250, 150, 350, 350], style: { fill: '#000000' } });
  quova.redact.mark({ page: 0, rect: [400, 400, 480, 480], style: { fill: '#000000' } });
  const report = JSON.parse(await quova.redact.apply({ removeMetadata: true, removeEmbeddedFiles: false, replace: false }));
  assert.equal(report.glyphs, 6, 'S, E, C, R, E, T');
  assert.equal(report.images, 1);
  assert.deepEqual([report.paths, report.pathsCut], [2, 1], 'the square inside goes, the line crossing is cut');
  assert.equal(report.annotations, 1);
  assert.deepEqual([report.marks, report.pages], [3, 1]);
  assert.match(report.verification, /no text can be read/, JSON.stringify(report.warnings));
  const put = server.puts.at(-1);
  assert.equal(put.params.get('export'), '1');
  const out = put.bytes;
  const items = await textItems(out);
  assert.ok(!items.some((i) => /SECRET/.test(i.str)), JSON.stringify(items));
  const keep = items.find((i) => i.str.includes('KEEP'));
  const line = before.find((i) => i.str.includes('KEEP'));
  assert.ok(keep, 'KEEP stays');
  // KEEP starts where it did, after "SECRET " at 12 points.
  const kAt = line.x + PDFLib.StandardFontEmbedder.for('Helvetica').widthOfTextAtSize('SECRET ', 12);
  assert.ok(Math.abs(keep.x - kAt) < 0.5, `KEEP at ${keep.x} ${JSON.stringify(keep.str)}, was ${kAt}`);
  assert.equal(keep.str.trim(), 'KEEP');
  const text = await allStreamText(out);
  assert.ok(!text.includes('SECRET'), 'no stream holds the removed letters');
  assert.ok(!text.includes('about the secret'), 'the comment under the mark is gone');
  assert.ok(text.includes('far away'));
  assert.ok(!/Secret tower/.test(text), 'the title goes with the metadata');
  // The picture is painted black under the mark and stays red beside it.
  const pdf = await PDFLib.PDFDocument.load(out);
  const images = pdf.context.enumerateIndirectObjects().map(([, o]) => o)
    .filter((o) => o instanceof PDFLib.PDFRawStream && o.dict.lookup(PDFLib.PDFName.of('Subtype'))?.asString() === '/Image');
  assert.equal(images.length, 1, 'the original picture is not kept beside its painted copy');
  const px = PDFLib.decodePDFRawStream(images[0]).decode();
  const at = (i, j) => [...px.subarray((j * 20 + i) * 3, (j * 20 + i) * 3 + 3)];
  assert.deepEqual(at(2, 10), [0, 0, 0], 'left part under the mark');
  assert.deepEqual(at(15, 10), [255, 0, 0], 'right part beside it');
  assert.equal(quova.redact.count(), 3, 'a copy leaves the marks in the document');
});

test('the copy holds the markups not saved yet but those under a mark, and no redaction annotation, saved or new', async () => {
  const { quova, server } = await openedEngine(DOC, await drawing());
  const square = (id, rect) => ({ op: 'put', markup: { id, type: 'rect', page: 0, contents: `square ${id}`, geometry: { rect } } });
  quova.redact.mark({ page: 0, rect: [400, 400, 480, 480], style: { fill: '#000000' } });
  await quova.save();
  quova.applyEdits([square('beside', [50, 50, 150, 120]), square('under', [410, 410, 470, 470])]);
  quova.redact.mark({ page: 0, rect: [70, 495, 121, 512], style: { fill: '#000000', overlayText: 'X' } });
  const report = JSON.parse(await quova.redact.apply({ removeMetadata: false, removeEmbeddedFiles: false, replace: false }));
  assert.deepEqual([report.marks, report.annotations], [2, 2], 'the square and the comment under the marks');
  const out = server.puts.at(-1).bytes;
  const pdf = await PDFLib.PDFDocument.load(out);
  const annots = pdf.getPages()[0].node.Annots().asArray().map((ref) => pdf.context.lookup(ref));
  const subtypes = annots.map((a) => a.lookup(PDFLib.PDFName.of('Subtype')).asString()).sort();
  assert.deepEqual(subtypes, ['/Square', '/Text']);
  const kept = annots.find((a) => a.lookup(PDFLib.PDFName.of('Subtype')).asString() === '/Square');
  assert.equal(kept.lookup(PDFLib.PDFName.of('Contents')).decodeText(), 'square beside');
  assert.ok(kept.lookup(PDFLib.PDFName.of('AP'), PDFLib.PDFDict).get(PDFLib.PDFName.of('N')), 'with its appearance');
  const text = await allStreamText(out);
  assert.ok(!text.includes('square under') && !text.includes('/Redact'), 'nothing of the mark or the square under it stays');
  assert.equal(quova.redact.count(), 2);
});

test('the cut line keeps its parts outside the mark only', async () => {
  const pdf = await PDFLib.PDFDocument.load(await drawing());
  const report = await redactDocument(PDFLib, pdf, [{ page: 0, geometry: { rect: [250, 150, 350, 250] }, style: {} }]);
  assert.deepEqual([report.paths, report.pathsCut], [1, 1]);
  const content = binaryOf(PDFLib.decodePDFRawStream(pdf.getPages()[0].node.lookup(PDFLib.PDFName.of('Contents'))).decode());
  const segs = [...content.matchAll(/([\d.]+) ([\d.]+) m ([\d.]+) ([\d.]+) l/g)].map((m) => m.slice(1).map(Number));
  assert.deepEqual(segs, [[50, 200, 250, 200], [350, 200, 550, 200]]);
});

test('bookmarks naming a searched term go, and the file is written whole', async () => {
  const { quova, server } = await openedEngine(DOC, await drawing());
  assert.ok(await quova.redact.markSearch('secret', {}, { fill: '#000000' }) >= 1);
  const report = JSON.parse(await quova.redact.apply({ removeMetadata: false, removeEmbeddedFiles: false, replace: true }));
  assert.equal(report.bookmarks, 1);
  const put = server.puts.at(-1);
  assert.equal(put.params.get('mode'), 'rewrite', 'written whole, never appended');
  assert.ok(!put.params.has('export'));
  const text = await allStreamText(put.bytes);
  assert.ok(!text.includes('Secret room') && text.includes('Plans'));
  assert.equal(quova.redact.count(), 0, 'the replaced document is opened again without marks');
});

// A sheet whose content the marks meet in other ways: a nested drawing holding text, an inline picture, a
// shading with no clip, a form field and an embedded file.
async function otherContent() {
  const { PDFDocument, StandardFonts, PDFName, PDFString } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([600, 600]);
  const ctx = doc.context;
  const formContent = 'BT /F1 12 Tf 10 10 Td (HIDDEN) Tj ET\nBT /F1 12 Tf 300 10 Td (SHOWN) Tj ET';
  const form = ctx.register(ctx.flateStream(new TextEncoder().encode(formContent), {
    Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 600, 40], Resources: { Font: { F1: font.ref } },
  }));
  const shading = ctx.obj({ ShadingType: 2, ColorSpace: 'DeviceGray', Coords: [0, 0, 600, 0], Function: { FunctionType: 2, Domain: [0, 1], C0: [0], C1: [1], N: 1 } });
  page.node.normalize();
  page.node.Resources().set(PDFName.of('XObject'), ctx.obj({ Fm1: form }));
  page.node.Resources().set(PDFName.of('Shading'), ctx.obj({ Sh1: shading }));
  const inline = 'BI /W 4 /H 1 /BPC 8 /CS /G ID \xff\xff\xff\xff EI';
  const content = `q 1 0 0 1 0 100 cm /Fm1 Do Q\nq 200 0 0 50 50 300 cm ${inline} Q\nq /Sh1 sh Q\n`;
  page.node.addContentStream(ctx.register(ctx.flateStream(Uint8Array.from(content, (c) => c.charCodeAt(0)))));
  const form2 = doc.getForm();
  const field = form2.createTextField('account');
  field.setText('ACCOUNT 1234');
  field.addToPage(page, { x: 400, y: 400, width: 100, height: 20 });
  await doc.attach(new TextEncoder().encode('cost plan'), 'costs.txt', { mimeType: 'text/plain' });
  return doc.save({ useObjectStreams: false });
}

test('nested drawings are edited as copies, and pictures, shadings, fields and embedded files under marks go', async () => {
  const pdf = await PDFLib.PDFDocument.load(await otherContent());
  const marks = [
    { page: 0, geometry: { rect: [0, 100, 100, 130] }, style: {} },   // HIDDEN in the nested drawing
    { page: 0, geometry: { rect: [40, 290, 150, 360] }, style: {} },  // half the inline picture
    { page: 0, geometry: { rect: [390, 390, 510, 430] }, style: {} }, // the field
  ];
  const report = await redactDocument(PDFLib, pdf, marks, { removeEmbeddedFiles: true });
  assert.deepEqual(
    [report.glyphs, report.forms, report.images, report.shadings, report.fields, report.embeddedFiles],
    [6, 1, 1, 1, 1, 1], JSON.stringify(report));
  assert.ok(report.warnings.some((w) => /shading/.test(w)), 'a shading without a clip is said to go whole');
  assert.deepEqual(report.warnings, [...new Set(report.warnings)].sort(), 'warnings sorted and unique');
  const out = await pdf.save({ useObjectStreams: false });
  const text = await allStreamText(out);
  assert.ok(!text.includes('HIDDEN') && text.includes('SHOWN'), 'the copy of the nested drawing keeps what the mark misses');
  assert.ok(!text.includes('ACCOUNT 1234'), 'the field value');
  assert.ok(!text.includes('cost plan'), 'the embedded file');
  assert.ok(!/\/Sh1 sh/.test(text));
  const inlineOut = /BI ([^]*?) ID ([^]*?) EI/.exec(text);
  assert.ok(inlineOut, 'the inline picture stays');
  assert.deepEqual([...inlineOut[2]].map((c) => c.charCodeAt(0)), [0, 0, 255, 255], 'its left half painted black');
  const again = await PDFLib.PDFDocument.load(out);
  assert.equal(again.getForm().getFields().length, 0, 'the field is gone from the form too');
});

// A sheet that draws a red picture of 20 × 20 pixels (its stream holding `rows` rows of them) with
// the transformation `cm`.
async function pictureSheet(cm, rows = 20) {
  const { PDFDocument, PDFName } = PDFLib;
  const doc = await PDFDocument.create();
  const page = doc.addPage([600, 600]);
  const ctx = doc.context;
  const red = new Uint8Array(20 * rows * 3);
  for (let k = 0; k < red.length; k += 3) red[k] = 255;
  const image = ctx.register(ctx.flateStream(red, { Type: 'XObject', Subtype: 'Image', Width: 20, Height: 20, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }));
  page.node.normalize();
  page.node.Resources().set(PDFName.of('XObject'), ctx.obj({ Im1: image }));
  page.node.addContentStream(ctx.register(ctx.flateStream(new TextEncoder().encode(`q ${cm} cm /Im1 Do Q`))));
  return PDFDocument.load(await doc.save({ useObjectStreams: false }));
}

test('a picture is painted under the mark however it is drawn, and one whose pixels can\'t all be read is painted whole', async () => {
  // A mark over sheet x 300 to 350: the picture's left half upright, its right half flipped, its top
  // half turned a quarter (pixel rows count from the top).
  const cases = [
    ['upright', '100 0 0 100 300 300', 20, [[2, 10], [9, 0]], [[15, 10], [10, 19]]],
    ['flipped', '-100 0 0 100 400 300', 20, [[15, 10], [10, 19]], [[2, 10], [9, 0]]],
    ['turned', '0 100 -100 0 400 300', 20, [[5, 2], [19, 9]], [[5, 15], [0, 10]]],
    ['short of rows', '100 0 0 100 300 300', 10, [[2, 10], [15, 10], [19, 19]], []],
  ];
  for (const [name, cm, rows, black, red] of cases) {
    const pdf = await pictureSheet(cm, rows);
    const report = await redactDocument(PDFLib, pdf, [{ page: 0, geometry: { rect: [300, 250, 350, 450] }, style: {} }]);
    assert.equal(report.images, 1, name);
    assert.equal(report.warnings.some((w) => /painted over whole/.test(w)), rows < 20, name);
    const [picture] = pdf.context.enumerateIndirectObjects().map(([, o]) => o)
      .filter((o) => o instanceof PDFLib.PDFRawStream && o.dict.lookup(PDFLib.PDFName.of('Subtype'))?.asString() === '/Image');
    const px = PDFLib.decodePDFRawStream(picture).decode();
    assert.equal(px.length, 20 * 20 * 3, name);
    const at = ([i, j]) => [...px.subarray((j * 20 + i) * 3, (j * 20 + i) * 3 + 3)];
    for (const p of black) assert.deepEqual(at(p), [0, 0, 0], `${name}: ${p} under the mark`);
    for (const p of red) assert.deepEqual(at(p), [255, 0, 0], `${name}: ${p} beside it`);
  }
});

test('a picture\'s transparency is painted opaque under a mark, so its shapes go too', async () => {
  const { PDFDocument, PDFName } = PDFLib;
  const doc = await PDFDocument.create();
  const page = doc.addPage([200, 200]);
  const ctx = doc.context;
  // A signature-like mask: a diagonal stroke of opaque pixels on a transparent ground.
  const alpha = new Uint8Array(10 * 10);
  for (let k = 0; k < 10; k++) alpha[k * 10 + k] = 255;
  const smask = ctx.register(ctx.flateStream(alpha, { Type: 'XObject', Subtype: 'Image', Width: 10, Height: 10, ColorSpace: 'DeviceGray', BitsPerComponent: 8 }));
  const ink = ctx.register(ctx.flateStream(new Uint8Array(300), { Type: 'XObject', Subtype: 'Image', Width: 10, Height: 10, ColorSpace: 'DeviceRGB', BitsPerComponent: 8, SMask: smask }));
  page.node.normalize();
  page.node.Resources().set(PDFName.of('XObject'), ctx.obj({ Sig: ink }));
  page.node.addContentStream(ctx.register(ctx.flateStream(new TextEncoder().encode('q 100 0 0 100 0 0 cm /Sig Do Q'))));
  const pdf = await PDFDocument.load(await doc.save({ useObjectStreams: false }));
  // The left half of the picture.
  const report = await redactDocument(PDFLib, pdf, [{ page: 0, geometry: { rect: [0, 0, 50, 100] }, style: {} }]);
  assert.equal(report.images, 1);
  const out = await PDFDocument.load(await pdf.save({ useObjectStreams: false }));
  const pictures = out.context.enumerateIndirectObjects().map(([, o]) => o)
    .filter((o) => o instanceof PDFLib.PDFRawStream && o.dict.lookup(PDFName.of('Subtype'))?.asString() === '/Image');
  const painted = pictures.find((o) => o.dict.has(PDFName.of('SMask')));
  assert.ok(painted, 'the painted picture keeps a mask');
  assert.equal(pictures.length, 2, 'the old mask is not kept beside the new one');
  const mask = PDFLib.decodePDFRawStream(painted.dict.lookup(PDFName.of('SMask'))).decode();
  for (let row = 0; row < 10; row++) {
    assert.deepEqual([...mask.subarray(row * 10, row * 10 + 5)], [255, 255, 255, 255, 255], `row ${row}: opaque under the mark`);
    assert.deepEqual([...mask.subarray(row * 10 + 5, row * 10 + 10)], [...alpha.subarray(row * 10 + 5, row * 10 + 10)], `row ${row}: as it was beside it`);
  }
});

test('applying without marks is refused and writes nothing', async () => {
  const { quova, server } = await openedEngine(DOC, await drawing());
  const puts = server.puts.length;
  await assert.rejects(quova.redact.apply({}), /no redaction marks/);
  assert.equal(server.puts.length, puts);
});

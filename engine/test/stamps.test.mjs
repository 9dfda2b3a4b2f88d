import test from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import * as PDFLib from 'pdf-lib';
import { makePdf, openedEngine, tick } from '../testkit/support.mjs';
import { filledLines, fieldValues, dateText, STAMP_LIBRARY } from '../src/features/stamps.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000F1';
const { PDFName, PDFArray, PDFDict, PDFRawStream, decodePDFRawStream } = PDFLib;

const model = (quova) => JSON.parse(quova.getModel()).markups;
// Waits for the click's markup: placing reads the picture or measures the text first.
async function placed(quova) {
  for (let i = 0; i < 400 && !model(quova).length; i++) await tick(5);
}
const hex = (t) => Buffer.from(t, 'latin1').toString('hex').toUpperCase();

// A PNG of `w` × `h` RGBA pixels: a dark band across transparent paper.
function bandPng(w = 12, h = 6) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body));
    return Buffer.concat([len, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < h; y++) {
    const row = Buffer.alloc(1 + w * 4);
    for (let x = 0; x < w; x++) if (y === 2 || y === 3) row.set([22, 24, 29, 255], 1 + x * 4);
    rows.push(row);
  }
  const png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

const signatureEntry = (image) => ({
  name: 'Ada Lane', type: 'snapshot', set: 'Signatures', style: { stroke: null, fill: null, width: 0, opacity: 1 },
  preset: { subject: 'Signature', contents: 'Ada Lane', layer: null, image, aspect: 2, signature: { name: 'Ada Lane', kind: 'typed', initials: false, ink: '#1F3FAF' } },
});

async function savedAnnots(quova, server) {
  await quova.save();
  const bytes = server.store.get(DOC);
  const pdf = await PDFLib.PDFDocument.load(bytes);
  const annots = pdf.getPages()[0].node.lookup(PDFName.of('Annots'), PDFArray).asArray().map((r) => pdf.context.lookup(r));
  return { bytes, pdf, annots };
}

const appearanceOf = (pdf, annot) => pdf.context.lookup(annot.lookup(PDFName.of('AP'), PDFDict).get(PDFName.of('N')));
const opsOf = (stream) => new TextDecoder('latin1').decode(decodePDFRawStream(stream).decode());

test('a stamp\'s lines fill its subtitle\'s braced words and its fields, two to a line', () => {
  const values = fieldValues(new Date(2026, 11, 15, 9, 5), 'Ada Lane', 'A-101.pdf', 'A-101', 0);
  assert.deepEqual(values, { date: '2026-12-15', time: '09:05', author: 'Ada Lane', file: 'A-101.pdf', sheet: 'A-101', page: '1' });
  const cases = [
    [{ subtitle: 'by {author} on {date}', fields: [] }, ['by Ada Lane on 2026-12-15']],
    [{ subtitle: '', fields: ['date', 'author', 'page'] }, ['Date: 2026-12-15   Author: Ada Lane', 'Page: 1']],
    [{ subtitle: 'see {nothing}', fields: ['bogus'] }, ['see {nothing}']],
    [{}, []],
  ];
  for (const [stamp, lines] of cases) assert.deepEqual(filledLines(stamp, values), lines, JSON.stringify(stamp));
  assert.deepEqual(filledLines({ fields: ['author'] }, { ...values, author: '' }), ['Author: \u2014']);
});

test('the library answers stamp entries, APPROVED with its date and author', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  const lib = JSON.parse(quova.stampLibrary());
  assert.deepEqual(lib, STAMP_LIBRARY);
  assert.ok(lib.every((e) => e.type === 'stamp' && e.set === 'Stamps' && e.preset.stamp.title === e.preset.stamp.name));
  const approved = lib.find((e) => e.preset.stamp.title === 'APPROVED');
  assert.equal(approved.name, 'APPROVED \u00B7 Date, Author');
  assert.equal(approved.preset.subject, 'Approved');
  assert.equal(lib.find((e) => e.preset.stamp.shape === 'none').preset.stamp.border, false);
  // The Stamp tool chosen from the tools, without a stamp, places the library's first and gives way.
  quova.setTool('stamp', { sticky: false });
  quova.overlay.pointerDown([200, 200]);
  await placed(quova);
  const [m] = model(quova);
  assert.deepEqual([m.type, m.subject, m.stamp.title, m.style.stroke], ['stamp', 'Approved', 'APPROVED', approved.style.stroke]);
});

test('an armed stamp is placed at the click, saved as a stamp annotation that draws it, and read back the same', async () => {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.setAuthor('Ada Lane');
  quova.setDocumentName('A-101.pdf');
  const approved = JSON.parse(quova.stampLibrary())[0];
  quova.setTool('stamp', { preset: approved.preset, sticky: true });
  quova.setStyle(approved.style);
  quova.overlay.pointerDown([300, 200]);
  await placed(quova);
  const [m] = model(quova);
  assert.equal(m.type, 'stamp');
  assert.equal(m.subject, 'Approved');
  const today = dateText(new Date());
  assert.equal(m.contents, `APPROVED\nDate: ${today}   Author: Ada Lane`);
  const [x1, y1, x2, y2] = m.geometry.rect;
  assert.ok(Math.abs((x1 + x2) / 2 - 300) < 0.02 && Math.abs((y1 + y2) / 2 - 200) < 0.02, 'centred on the click');
  assert.equal(m.style.stroke, approved.style.stroke);

  const { bytes, pdf, annots } = await savedAnnots(quova, server);
  const stamp = annots.find((a) => a.lookup(PDFName.of('Subtype')).toString() === '/Stamp');
  assert.ok(stamp, 'written as a Stamp annotation');
  const ops = opsOf(appearanceOf(pdf, stamp)).toUpperCase();
  for (const text of ['APPROVED', `Date: ${today}   Author: Ada Lane`]) assert.ok(ops.includes(`<${hex(text)}>`), `the appearance shows "${text}"`);

  const again = await openedEngine(DOC, bytes);
  const [read] = model(again.quova);
  assert.deepEqual([read.type, read.stamp, read.stampLines, read.contents, read.geometry], [m.type, m.stamp, m.stampLines, m.contents, m.geometry]);
});

test('a signature is placed with the date grouped beside it, saved with its picture in the appearance, and read back', async () => {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  const image = bandPng();
  const id = await quova.placeSignature(signatureEntry(image), null, { date: true });
  const all = model(quova);
  const picture = all.find((m) => m.id === id);
  const date = all.find((m) => m.type === 'text');
  assert.equal(picture.type, 'snapshot');
  assert.deepEqual(picture.signature, { name: 'Ada Lane', kind: 'typed', initials: false, ink: '#1F3FAF' });
  const [x1, y1, x2, y2] = picture.geometry.rect;
  assert.ok(Math.abs((x2 - x1) / (y2 - y1) - 2) < 0.01, 'keeps its aspect');
  assert.deepEqual([(x1 + x2) / 2, (y1 + y2) / 2], [396, 306], 'in the middle of the sheet without a point');
  assert.equal(date.contents, dateText(new Date()));
  assert.ok(date.geometry.rect[0] > x2, 'the date stands to the right of the picture');
  assert.ok(picture.group && date.group === picture.group, 'grouped');

  const { bytes, pdf, annots } = await savedAnnots(quova, server);
  const stamp = annots.find((a) => a.lookup(PDFName.of('Subtype')).toString() === '/Stamp');
  const ap = appearanceOf(pdf, stamp);
  assert.match(opsOf(ap), /\/Im0 Do/);
  const im = pdf.context.lookup(ap.dict.lookup(PDFName.of('Resources'), PDFDict).lookup(PDFName.of('XObject'), PDFDict).get(PDFName.of('Im0')));
  assert.ok(im instanceof PDFRawStream);
  assert.deepEqual([im.dict.get(PDFName.of('Width')).asNumber(), im.dict.get(PDFName.of('Height')).asNumber()], [12, 6]);
  assert.ok(im.dict.get(PDFName.of('SMask')), 'the paper stays transparent');

  const again = await openedEngine(DOC, bytes);
  const read = model(again.quova).find((m) => m.id === id);
  assert.deepEqual([read.type, read.image, read.signature, read.group], ['snapshot', image, picture.signature, picture.group]);
});

test('a stamp another program made is kept as it is through a save', async () => {
  const doc = await PDFLib.PDFDocument.load(await makePdf({ count: 1 }));
  const ap = doc.context.register(doc.context.flateStream('0 0 1 rg 0 0 50 20 re f', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 50, 20] }));
  const foreign = doc.context.register(doc.context.obj({ Type: 'Annot', Subtype: 'Stamp', Rect: [10, 10, 60, 30], Name: 'Approved', AP: { N: ap } }));
  doc.getPages()[0].node.set(PDFName.of('Annots'), doc.context.obj([foreign]));
  const { quova, server } = await openedEngine(DOC, await doc.save());
  const [m] = model(quova);
  assert.equal(m.type, 'stamp');
  await quova.placeStamp(JSON.parse(quova.stampLibrary())[5]);
  const { pdf, annots } = await savedAnnots(quova, server);
  const kept = annots.find((a) => a.get(PDFName.of('AP')) && pdf.context.lookup(a.lookup(PDFName.of('AP'), PDFDict).get(PDFName.of('N'))) && opsOf(appearanceOf(pdf, a)).includes('0 0 50 20 re'));
  assert.ok(kept, 'the other program\'s appearance is still there');
  assert.equal(annots.length, 2);
});

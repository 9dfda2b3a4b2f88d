import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { documentServer, newEngine, openedEngine, makePdf, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { photoDrawing } from '../testkit/photos.mjs';
import { contentTokens } from '../src/pdf/optimizePdf.mjs';

const { PDFDocument, PDFName, PDFRawStream } = PDFLib;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A1';
const OUT = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A2';
const SHARING = { pictures: 'sharing', pictureDpi: 150, pictureQuality: 0.8, dedupe: true, unused: true, flatten: false, thumbnails: true, embedded: false, privateData: true };
const cloud = (id) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: [100, 100, 300, 200] } } });

// Each picture of the first sheet by its resource name: { width, height, filter, bytes }.
async function picturesOf(bytes) {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  const xobjects = doc.getPages()[0].node.Resources().lookup(PDFName.of('XObject'));
  const out = {};
  for (const [name, ref] of xobjects.entries()) {
    const s = doc.context.lookup(ref);
    if (s.dict.lookup(PDFName.of('Subtype')) !== PDFName.of('Image')) continue;
    const filter = s.dict.lookup(PDFName.of('Filter'));
    out[name.decodeText()] = { width: s.dict.lookup(PDFName.of('Width')).asNumber(), height: s.dict.lookup(PDFName.of('Height')).asNumber(), filter: filter ? filter.decodeText() : null, bytes: s.contents.length };
  }
  return out;
}

const annotationCount = async (bytes) => {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  return doc.getPages().reduce((n, p) => n + (p.node.lookup(PDFName.of('Annots'))?.size() ?? 0), 0);
};

test('a check averages a 600 dpi photo down to 150 dpi JPEG, stores the scan as G4, keeps the markups, and writes what it kept', async () => {
  const original = await photoDrawing();
  const { quova, server, of } = await openedEngine(DOC, original);
  quova.applyEdits([cloud('c1')]);
  const report = JSON.parse(await quova.optimize.run(SHARING));
  assert.ok(report.before > original.length, 'the size a save would write now, with the unsaved markup');
  assert.ok(report.after > 0 && report.after < report.before / 2, `${report.after} of ${report.before}`);
  assert.deepEqual({ ...report.pictures, before: 0, after: 0, scansBefore: 0, scansAfter: 0 },
    { recompressed: 1, before: 0, after: 0, scans: 1, scansBefore: 0, scansAfter: 0, bilevel: 0 });
  assert.ok(report.pictures.after < report.pictures.before && report.pictures.scansAfter < report.pictures.scansBefore);
  assert.deepEqual(report.images, { downsampled: 1, recompressed: 0, deduped: 0 });
  assert.equal(report.markups, 1);
  assert.equal(server.puts.length, 0, 'a check writes nothing');
  assert.ok(of('docToolsProgress').length > 0 && of('docToolsProgress').every((m) => Number.isInteger(m.step) && m.steps > 0));

  server.store.set(OUT, new Uint8Array());
  assert.equal(await quova.optimize.write(OUT), report.after);
  const written = server.store.get(OUT);
  assert.equal(written.length, report.after);
  assert.equal(qpdfCheck(written).status, 0);
  const pictures = await picturesOf(written);
  assert.deepEqual([pictures.Photo0.width, pictures.Photo0.height, pictures.Photo0.filter], [300, 225, 'DCTDecode'], '2 × 1.5 inches at 150 dpi');
  assert.equal(pictures.Scan0.filter, 'CCITTFaxDecode');
  assert.equal(pictures.Scan0.width, 2400, 'a scan keeps its 300 dpi');
  assert.equal(pictures.Small.filter, 'DCTDecode');
  assert.equal(pictures.Small.width, 200, 'a picture under 150 KB stays as it is');
  assert.equal(await annotationCount(written), 1, 'the unsaved markup is in the smaller file');
  assert.equal(server.store.get(DOC), original, 'the document is not touched');
});

test('what a check leaves alone, and what it removes when asked', async () => {
  const cases = [
    // [what, options, expected: photo width, annotations, report's pictures.recompressed]
    ['keep: pictures as they are', { ...SHARING, pictures: 'keep', pictureDpi: 0, pictureQuality: 0 }, 1200, 1, 0],
    ['email: 100 dpi', { ...SHARING, pictures: 'email', pictureDpi: 100, pictureQuality: 0.65 }, 200, 1, 1],
    ['custom 300 dpi', { ...SHARING, pictures: 'custom', pictureDpi: 300, pictureQuality: 0.9 }, 600, 1, 1],
    ['markups flattened into the sheet', { ...SHARING, flatten: true }, 300, 0, 1],
  ];
  for (const [what, options, width, annotations, recompressed] of cases) {
    const { quova, server } = await openedEngine(DOC, await photoDrawing({ scans: 0 }));
    quova.applyEdits([cloud('c1')]);
    const report = JSON.parse(await quova.optimize.run(options));
    assert.equal(report.pictures.recompressed, recompressed, what);
    server.store.set(OUT, new Uint8Array());
    await quova.optimize.write(OUT);
    const written = server.store.get(OUT);
    assert.equal((await picturesOf(written)).Photo0.width, width, what);
    assert.equal(await annotationCount(written), annotations, what);
  }
});

// A sheet with a photo twice (the same stream in two objects), a photo with a soft mask, a JBIG2 scan,
// an object nothing refers to, a page thumbnail, an embedded file and another program's /PieceInfo.
async function clutteredDrawing() {
  const bytes = await photoDrawing({ scans: 0, small: false });
  const doc = await PDFDocument.load(bytes);
  const ctx = doc.context;
  const page = doc.getPages()[0];
  const xobjects = page.node.Resources().lookup(PDFName.of('XObject'));
  const photo = ctx.lookup(xobjects.get(PDFName.of('Photo0')));
  const twin = ctx.register(PDFRawStream.of(photo.dict.clone(ctx), photo.contents));
  const mask = ctx.register(ctx.stream(new Uint8Array(64 * 64).fill(128), { Type: 'XObject', Subtype: 'Image', Width: 64, Height: 64, ColorSpace: 'DeviceGray', BitsPerComponent: 8 }));
  const masked = photo.dict.clone(ctx);
  masked.set(PDFName.of('SMask'), mask);
  const withMask = ctx.register(PDFRawStream.of(masked, photo.contents.slice()));
  const jbig2 = ctx.register(ctx.stream(new Uint8Array(200000).fill(7), { Type: 'XObject', Subtype: 'Image', Width: 2400, Height: 1500, ColorSpace: 'DeviceGray', BitsPerComponent: 1, Filter: 'JBIG2Decode' }));
  xobjects.set(PDFName.of('Twin'), twin);
  xobjects.set(PDFName.of('Masked'), withMask);
  xobjects.set(PDFName.of('Jbig'), jbig2);
  page.node.addContentStream(ctx.register(ctx.stream('q 144 0 0 108 100 600 cm /Twin Do Q q 144 0 0 108 300 600 cm /Masked Do Q q 576 0 0 360 600 60 cm /Jbig Do Q')));
  ctx.register(ctx.obj({ Lonely: true }));
  page.node.set(PDFName.of('Thumb'), ctx.register(ctx.stream(new Uint8Array(300), { Width: 10, Height: 10, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 })));
  await doc.attach(new TextEncoder().encode('site notes'), 'notes.txt', { mimeType: 'text/plain' });
  doc.catalog.set(PDFName.of('PieceInfo'), ctx.obj({ Illustrator: { Private: 'x' } }));
  return doc.save({ useObjectStreams: false });
}

test('duplicates are kept once, unused objects dropped, transparency and JBIG2 left, and the discards follow their boxes', async () => {
  const cluttered = await clutteredDrawing();
  const cases = [
    // [options, deduped, dropped at least, thumb, embedded, pieceInfo]
    [SHARING, 1, 1, false, true, false],
    [{ ...SHARING, dedupe: false, unused: false, thumbnails: false, embedded: true, privateData: false }, 0, 0, true, false, true],
  ];
  for (const [options, deduped, dropped, thumb, embedded, pieceInfo] of cases) {
    const { quova, server } = await openedEngine(DOC, cluttered);
    const report = JSON.parse(await quova.optimize.run(options));
    assert.equal(report.images.deduped, deduped);
    assert.ok(dropped ? report.dropped >= dropped : report.dropped === 0, `dropped ${report.dropped}`);
    assert.equal(report.pictures.bilevel, 1, 'the JBIG2 scan is left as it is');
    assert.equal(report.pictures.recompressed, deduped ? 1 : 2, 'the masked photo stays; the twin is one picture once deduplicated');
    server.store.set(OUT, new Uint8Array());
    await quova.optimize.write(OUT);
    const written = server.store.get(OUT);
    assert.equal(qpdfCheck(written).status, 0);
    const doc = await PDFDocument.load(written);
    assert.equal(!!doc.getPages()[0].node.get(PDFName.of('Thumb')), thumb);
    assert.equal(!!doc.catalog.lookup(PDFName.of('Names'))?.get(PDFName.of('EmbeddedFiles')), embedded);
    assert.equal(!!doc.catalog.get(PDFName.of('PieceInfo')), pieceInfo);
    assert.equal((await picturesOf(written)).Masked.width, 1200);
  }
});

test('a write needs a check of the drawing as it is, a cancelled check keeps nothing, and null writes over the document', async () => {
  const { quova, server } = await openedEngine(DOC, await photoDrawing({ scans: 0 }));
  await assert.rejects(quova.optimize.write(OUT), /Check the size first/);
  await quova.optimize.run(SHARING);
  quova.applyEdits([cloud('late')]);
  await assert.rejects(quova.optimize.write(OUT), /changed after the check/);

  const stopped = quova.optimize.run(SHARING);
  quova.optimize.cancel();
  await assert.rejects(stopped, /stopped/);
  await assert.rejects(quova.optimize.write(OUT), /Check the size first/);

  const report = JSON.parse(await quova.optimize.run(SHARING));
  await quova.optimize.write(null);
  const put = server.puts.at(-1);
  assert.equal(put.url.split('?')[0], DOC);
  assert.equal(put.params.get('mode'), 'rewrite');
  assert.equal(put.bytes.length, report.after);
  assert.equal(server.store.get(DOC).length, report.after);
});

test('a copy checked while the drawing is still being read is of the drawing once read, and is written', async () => {
  // A drawing with one markup in its file, which its reading puts in the model after the check began.
  const opened = await openedEngine(DOC, await photoDrawing({ scans: 0 }));
  opened.quova.applyEdits([cloud('c1')]);
  await opened.quova.save();
  const drawing = opened.server.store.get(DOC);
  const cases = [
    // [what, check, write: answers the bytes written, annotations in them (PDF/A draws the markups in)]
    ['reduced copy over the document', (quova) => quova.optimize.run(SHARING), async (quova, server) => {
      await quova.optimize.write(null);
      return server.store.get(DOC);
    }, 1],
    ['reduced copy to another file', (quova) => quova.optimize.run(SHARING), async (quova, server) => {
      await quova.optimize.write(OUT);
      return server.store.get(OUT);
    }, 1],
    ['PDF/A copy', (quova) => quova.pdfa.run({ attachments: false }), async (quova, server) => {
      await quova.pdfa.write(OUT);
      return server.store.get(OUT);
    }, 0],
  ];
  for (const [what, check, write, annotations] of cases) {
    const server = documentServer({ [DOC]: drawing, [OUT]: new Uint8Array() });
    const { engine, quova } = newEngine({ server });
    quova.setShellCapabilities({ modelDeltas: true });
    await quova.open(DOC);
    assert.equal(JSON.parse(quova.getModel()).loading, true, `${what}: asked while the markups are being read`);
    const report = JSON.parse(await check(quova));
    await settled(engine);
    const written = await write(quova, server);
    assert.equal(written.length, report.after, what);
    assert.equal(await annotationCount(written), annotations, `${what}: the file's markup is in the copy`);
  }
});

test('the content reader skips strings, arrays, dictionaries and inline pictures', () => {
  const text = '(a \\) Do) Tj [1 (x) 2] TJ <</Q 1>> BDC BI /W 2 ID \x00Q\x01 EI q 2 0 0 2 0 0 cm /Im1 Do Q';
  const ops = [...contentTokens(new TextEncoder().encode(text))].filter((t) => t.kind === 'op').map((t) => t.value);
  assert.deepEqual(ops, ['Tj', 'TJ', 'BDC', 'BI', 'EI', 'q', 'cm', 'Do', 'Q']);
});

test('a drawing without pictures is checked with no picture changed', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 2 }));
  const report = JSON.parse(await quova.optimize.run(SHARING));
  assert.ok(report.after > 0);
  assert.deepEqual(report.pictures, { recompressed: 0, before: 0, after: 0, scans: 0, scansBefore: 0, scansAfter: 0, bilevel: 0 });
});

test('content the reader does not understand ends its reading, and a form that draws itself is read once', async () => {
  let seed = 7;
  const random = () => { seed = (seed * 1103515245 + 12345) >>> 0; return seed / 4294967296; };
  for (let k = 0; k < 50; k++) {
    const bytes = Uint8Array.from({ length: 1 + Math.floor(random() * 400) }, () => Math.floor(random() * 256));
    assert.ok([...contentTokens(bytes)].length <= bytes.length, 'every token takes at least one byte');
  }
  for (const text of ['(unclosed', '<unclosed', 'BI /W 2 ID never ends', '[[[', '>>>>', ')))']) {
    assert.doesNotThrow(() => [...contentTokens(new TextEncoder().encode(text))], text);
  }
  const bytes = await photoDrawing({ scans: 0, small: false });
  const doc = await PDFDocument.load(bytes);
  const ctx = doc.context;
  const page = doc.getPages()[0];
  const xobjects = page.node.Resources().lookup(PDFName.of('XObject'));
  const form = ctx.register(ctx.stream('q 2 0 0 2 0 0 cm /Self Do /Photo0 Do Q', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 10, 10], Resources: { XObject: { Photo0: xobjects.get(PDFName.of('Photo0')) } } }));
  ctx.lookup(form).dict.lookup(PDFName.of('Resources')).lookup(PDFName.of('XObject')).set(PDFName.of('Self'), form);
  xobjects.set(PDFName.of('Looping'), form);
  page.node.addContentStream(ctx.register(ctx.stream('q 1 0 0 1 0 0 cm /Looping Do Q')));
  const { quova } = await openedEngine(DOC, await doc.save({ useObjectStreams: false }));
  const report = JSON.parse(await quova.optimize.run(SHARING));
  assert.equal(report.pictures.recompressed, 1);
});

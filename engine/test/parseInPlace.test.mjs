import test from 'node:test';
import assert from 'node:assert/strict';
import { libs } from '../src/core/libs.mjs';
import { makePdf } from '../testkit/support.mjs';

// A drawing with streams of several kinds: page contents, an image, a font file.
async function drawing() {
  const { PDFDocument, PDFName } = libs.PDFLib;
  const doc = await PDFDocument.load(await makePdf({ count: 2 }));
  const ctx = doc.context;
  const image = ctx.register(ctx.stream(new Uint8Array(64 * 48 * 3).map((x, i) => (i * 7) % 251), {
    Type: 'XObject', Subtype: 'Image', Width: 64, Height: 48, ColorSpace: 'DeviceRGB', BitsPerComponent: 8,
  }));
  doc.getPage(0).node.setXObject(PDFName.of('Underlay'), image);
  return doc.save({ useObjectStreams: false });
}

function rawStreams(pdf) {
  return pdf.context.enumerateIndirectObjects().map(([, o]) => o).filter((o) => o instanceof libs.PDFLib.PDFRawStream);
}

test('a file parsed in place keeps its streams as views of its bytes, and writes the same file as a copying parse', async () => {
  const { PDFDocument } = libs.PDFLib;
  const bytes = await drawing();
  const cases = [
    ['in place', libs.parseInPlace(bytes.slice()), true],
    ['copied', bytes.slice(), false],
  ];
  const saved = [];
  for (const [name, file, shares] of cases) {
    const before = file.slice();
    const pdf = await PDFDocument.load(file, { updateMetadata: false });
    const streams = rawStreams(pdf);
    assert.ok(streams.length >= 3, name);
    for (const s of streams) {
      assert.equal(s.contents.buffer === file.buffer, shares, `${name}: ${s.dict.get(libs.PDFLib.PDFName.of('Subtype')) ?? 'stream'}`);
    }
    saved.push(await pdf.save({ useObjectStreams: false }));
    assert.deepEqual(file, before, `${name}: the file's bytes are unchanged by the parse and the save`);
  }
  assert.deepEqual(saved[0], saved[1]);
});

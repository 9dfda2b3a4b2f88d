import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as PDFLib from 'pdf-lib';
import { encodeG4 } from '../src/pdf/ccitt.mjs';

const { PDFDocument, PDFName } = PDFLib;

// A page of exactly the picture's size in points, showing the G4 data as its image; without data, the
// picture itself stored uncompressed, one bit a pixel (1 white).
async function pdfOf(data, width, height, px = null) {
  const doc = await PDFDocument.create();
  const page = doc.addPage([width, height]);
  let stored = data;
  const dict = { Type: 'XObject', Subtype: 'Image', Width: width, Height: height, ColorSpace: 'DeviceGray', BitsPerComponent: 1 };
  if (px) {
    const rowBytes = Math.ceil(width / 8);
    stored = new Uint8Array(rowBytes * height);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) if (!px[y * width + x]) stored[y * rowBytes + (x >> 3)] |= 0x80 >> (x & 7);
  } else {
    Object.assign(dict, { Filter: 'CCITTFaxDecode', DecodeParms: { K: -1, Columns: width, Rows: height } });
  }
  const image = doc.context.register(doc.context.stream(stored, dict));
  const name = page.node.newXObject('G4', image);
  page.node.addContentStream(doc.context.register(doc.context.stream(`q ${width} 0 0 ${height} 0 0 cm ${name.toString()} Do Q`)));
  return doc.save();
}

// The page as poppler draws it at one pixel per point: black (truthy) or white per pixel.
function popplerPixels(bytes, width, height) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-ccitt-'));
  try {
    writeFileSync(join(dir, 'g.pdf'), bytes);
    const r = spawnSync('pdftoppm', ['-r', '72', '-gray', '-aa', 'no', '-aaVector', 'no', join(dir, 'g.pdf')], { maxBuffer: 1 << 26 });
    assert.equal(r.status, 0, String(r.stderr));
    const m = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(r.stdout.subarray(0, 40).toString('latin1'));
    assert.ok(m);
    assert.deepEqual([Number(m[1]), Number(m[2])], [width, height]);
    const grey = r.stdout.subarray(m[0].length);
    return Array.from(grey, (v) => (v < 128 ? 1 : 0));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The picture pdf.js's own decoder gives the image: its decoded rows, 1 for black.
async function pdfjsPixels(bytes, width, height) {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const pdf = await pdfjs.getDocument({ data: new Uint8Array(bytes), isEvalSupported: false, verbosity: 0 }).promise;
  const page = await pdf.getPage(1);
  const { createCanvas } = await import('@napi-rs/canvas');
  const canvas = createCanvas(width, height);
  const g = canvas.getContext('2d');
  g.fillStyle = '#FFFFFF';
  g.fillRect(0, 0, width, height);
  await page.render({ canvasContext: g, viewport: page.getViewport({ scale: 1 }) }).promise;
  const data = g.getImageData(0, 0, width, height).data;
  const out = [];
  for (let i = 0; i < data.length; i += 4) out.push(data[i] < 128 ? 1 : 0);
  await pdf.destroy();
  return out;
}

function picture(width, height, ink) {
  const px = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) px[y * width + x] = ink(x, y) ? 1 : 0;
  return px;
}

const pictures = [
  ['all white', 40, 8, () => false],
  ['all black', 37, 5, () => true],
  ['a frame and a diagonal', 120, 90, (x, y) => x < 3 || y < 3 || x > 116 || y > 86 || Math.abs(x - y) < 2],
  ['stripes of every width', 300, 12, (x) => Math.floor(Math.sqrt(x)) % 2 === 0],
  ['runs past 2560', 3000, 24, (x, y) => (Math.floor(y / 4) % 2 ? x > 2700 : x < 2600 || x > 2990)],
  ['noise', 97, 61, (x, y) => ((x * 7919 + y * 104729) ^ (x * y)) % 5 < 2],
];

// Each picture is drawn twice by each renderer: from its G4 data and from the same bits stored
// uncompressed. The renderers place a one-bit picture's pixels with quirks of their own (poppler
// shifts fine detail by a pixel, pdf.js draws the data's last byte white), so what is compared is the
// two drawings of one renderer: the same drawing means the same bits decoded.
test('G4 pictures come back the same through poppler and through pdf.js', async () => {
  for (const [name, width, height, ink] of pictures) {
    const px = picture(width, height, ink);
    const data = encodeG4(px, width, height);
    assert.ok(data.length > 0, name);
    const g4 = await pdfOf(data, width, height);
    const raw = await pdfOf(null, width, height, px);
    assert.deepEqual(popplerPixels(g4, width, height), popplerPixels(raw, width, height), `${name} through poppler`);
    if (width * height <= 20000)
      assert.deepEqual(await pdfjsPixels(g4, width, height), await pdfjsPixels(raw, width, height), `${name} through pdf.js`);
  }
});

test('the comparison sees a picture that differs', async () => {
  const [, width, height, ink] = pictures[2];
  const px = picture(width, height, ink);
  const other = px.slice();
  for (let y = 40; y < 46; y++) for (let x = 60; x < 66; x++) other[y * width + x] ^= 1;
  const g4 = await pdfOf(encodeG4(px, width, height), width, height);
  assert.notDeepEqual(popplerPixels(g4, width, height), popplerPixels(await pdfOf(null, width, height, other), width, height));
  assert.notDeepEqual(await pdfjsPixels(g4, width, height), await pdfjsPixels(await pdfOf(null, width, height, other), width, height));
});

test('a drawing of long lines codes to a small part of its bits', () => {
  const width = 2000, height = 1000;
  const px = picture(width, height, (x, y) => x % 200 < 3 || y % 100 < 3);
  const data = encodeG4(px, width, height);
  assert.ok(data.length * 8 < (width * height) / 50, `${data.length} bytes`);
});

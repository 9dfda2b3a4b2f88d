// The sheet pictures on which matching points are picked, under Node: drawn at most 2400 pixels on
// their longer side, with the transform that puts each sheet's page points on its picture (the border's
// corners land on its ink, on this document and on another file, plotted 36 pt apart), the sheet's name,
// and a sheet that cannot be drawn refused in a sentence.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { createCanvas, loadImage } from '@napi-rs/canvas';
import { compareIssue } from '../../tests/support/make-compare-pair.mjs';
import { openedEngine } from '../testkit/support.mjs';
import { applyTransform } from '../src/compare/overlayRaster.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const PICK_DOC = 'quova-doc://doc/rev2';
const PICK_OTHER = 'quova-doc://doc/rev1';

async function picking() {
  const e = await openedEngine(PICK_DOC, await compareIssue(PDFLib, 2));
  e.server.store.set(PICK_OTHER, await compareIssue(PDFLib, 1));
  return e;
}

// The picture's pixels and a look at the darkest within a few pixels of a point.
async function pictureOf(png) {
  const image = await loadImage(Buffer.from(png.slice(png.indexOf(',') + 1), 'base64'));
  const canvas = createCanvas(image.width, image.height);
  const g = canvas.getContext('2d');
  g.drawImage(image, 0, 0);
  const data = g.getImageData(0, 0, image.width, image.height).data;
  const darkestNear = ([x, y], r = 3) => {
    let least = 255;
    for (let py = Math.round(y) - r; py <= Math.round(y) + r; py++) {
      for (let px = Math.round(x) - r; px <= Math.round(x) + r; px++) {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        least = Math.min(least, data[(py * image.width + px) * 4]);
      }
    }
    return least;
  };
  return { width: image.width, height: image.height, darkestNear };
}

test('a sheet is drawn 2400 pixels across with the transform that puts its page points on the picture', async () => {
  const { quova } = await picking();
  const cases = [
    { what: 'this document', source: { page: 0, color: '#1F4FD8' }, corners: [[108, 64.8], [1188, 712.8]], name: 'Sheet 1' },
    { what: 'another file', source: { page: 0, color: '#D8231F', url: PICK_OTHER, file: 'REV1.pdf' }, corners: [[72, 72], [1152, 720]], name: 'REV1.pdf sheet 1' },
  ];
  for (const c of cases) {
    const answer = JSON.parse(await quova.overlayPages.sourceImage(JSON.stringify(c.source), 2400));
    assert.equal(answer.name, c.name, c.what);
    assert.deepEqual([answer.w, answer.h], [2400, Math.ceil(792 * 2400 / 1224)], c.what);
    assert.equal(answer.transform.length, 6, c.what);
    const picture = await pictureOf(answer.png);
    assert.deepEqual([picture.width, picture.height], [answer.w, answer.h], `${c.what}: the picture is w × h`);
    for (const corner of c.corners) {
      const at = applyTransform(answer.transform, corner);
      assert.ok(picture.darkestNear(at) < 80, `${c.what}: the border's corner ${corner} is ink at ${at}`);
    }
    // The middle of a room is paper: the transform does not just land anywhere dark.
    assert.ok(picture.darkestNear(applyTransform(answer.transform, [200, 300])) > 200, c.what);
  }
});

test('a smaller side draws a smaller picture, and a sheet that cannot be drawn says why', async () => {
  const { quova } = await picking();
  const small = JSON.parse(await quova.overlayPages.sourceImage(JSON.stringify({ page: 1, color: '#1F4FD8' }), 600));
  assert.equal(Math.max(small.w, small.h), 600);
  assert.equal(small.name, 'Sheet 2');
  await assert.rejects(quova.overlayPages.sourceImage(JSON.stringify({ page: 9, color: '#1F4FD8' }), 2400), /no sheet 10/);
  await assert.rejects(quova.overlayPages.sourceImage('{', 2400), /could not be read/);
  await assert.rejects(quova.overlayPages.sourceImage(JSON.stringify({ page: -1 }), 2400), /index/);
});

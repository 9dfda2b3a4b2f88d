// Overlay Pages under Node: two issues of a sheet drawn in blue and red and lined up automatically, by
// picked points or not at all; the overlay inserted as a new sheet (one undo step) or written as a PDF
// with the export flag, with its progress by phase; a cancelled overlay; and the request and point math.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { createCanvas, loadImage } from '@napi-rs/canvas';
import { compareIssue } from '../../tests/support/make-compare-pair.mjs';
import { openedEngine, settled } from '../testkit/support.mjs';
import { readOverlaySpec, pointTransform, invertTransform, applyTransform, composeOverlay } from '../src/compare/overlayRaster.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/rev2';
const OTHER = 'quova-doc://doc/rev1';
const OUT = 'quova-doc://doc/out';
const BLUE = '#1F4FD8';
const RED = '#D8231F';

// REV2 open (its plot 36 pt right and 7.2 pt down of REV1's), REV1 served as the other file; the
// engine reads data URLs as the page does.
async function overlaying() {
  const e = await openedEngine(DOC, await compareIssue(PDFLib, 2));
  e.server.store.set(OTHER, await compareIssue(PDFLib, 1));
  const serve = e.server.fetch.bind(e.server);
  e.server.fetch = (url, init) => (String(url).startsWith('data:') ? globalThis.fetch(url) : serve(url, init));
  return e;
}

const twoIssues = (align) => JSON.stringify({
  sources: [{ page: 0, color: BLUE }, { page: 0, color: RED, url: OTHER, file: 'REV1.pdf' }], align,
});

// Pixels of a PNG by what they show: blue alone, red alone, both (dark).
async function inkCounts(png) {
  const image = await loadImage(Buffer.from(png.slice(png.indexOf(',') + 1), 'base64'));
  const canvas = createCanvas(image.width, image.height);
  const g = canvas.getContext('2d');
  g.drawImage(image, 0, 0);
  const d = g.getImageData(0, 0, image.width, image.height).data;
  const n = { blue: 0, red: 0, dark: 0, width: image.width, height: image.height };
  for (let p = 0; p < d.length; p += 4) {
    const [r, gr, b] = [d[p], d[p + 1], d[p + 2]];
    if (b > 150 && r < 110 && gr < 130) n.blue++;
    else if (r > 150 && b < 110 && gr < 110) n.red++;
    else if (r < 60 && gr < 60 && b < 60) n.dark++;
  }
  return n;
}

test('lined up automatically, shared ink multiplies to black and only the changes keep their colour', async () => {
  const { quova } = await overlaying();
  const auto = JSON.parse(await quova.overlayPages.preview(twoIssues('auto')));
  assert.match(auto.png, /^data:image\/png;base64,/);
  assert.equal(auto.label, 'Overlay of Sheet 1 and REV1.pdf sheet 1');
  const lined = await inkCounts(auto.png);
  assert.equal(Math.max(lined.width, lined.height), 1000, 'a preview is at most 1000 pixels across');
  const apart = await inkCounts(JSON.parse(await quova.overlayPages.preview(twoIssues('none'))).png);
  assert.ok(lined.dark > 0 && lined.blue > 0 && lined.red > 0, JSON.stringify(lined));
  assert.ok(lined.dark > lined.blue + lined.red, `lined up, most ink is shared: ${JSON.stringify(lined)}`);
  assert.ok(apart.blue > 3 * lined.blue && apart.red > 3 * lined.red, `laid corner to corner, the plots stand apart: ${JSON.stringify(apart)}`);
});

test('picked points line the sheets up as the plot shift does', async () => {
  const { quova } = await overlaying();
  // The same two corners of the border on each issue, in page points: REV2's stand 36 pt right, 7.2 pt down.
  const points = { points: [[[108, 64.8], [1188, 712.8]], [[72, 72], [1152, 720]]] };
  const picked = await inkCounts(JSON.parse(await quova.overlayPages.preview(twoIssues(points))).png);
  const auto = await inkCounts(JSON.parse(await quova.overlayPages.preview(twoIssues('auto'))).png);
  assert.ok(Math.abs(picked.blue - auto.blue) < auto.blue * 0.5 + 200, `${JSON.stringify(picked)} ${JSON.stringify(auto)}`);
  await assert.rejects(quova.overlayPages.preview(twoIssues({ points: [[[1, 1], [1, 1]], [[2, 2], [3, 3]]] })), /one line/);
});

test('an inserted overlay is the sheet after the first, named for its sheets, and one undo takes it out', async () => {
  const { quova, of, engine } = await overlaying();
  const spec = JSON.parse(twoIssues('auto'));
  const answer = JSON.parse(await quova.overlayPages.render(JSON.stringify({ ...spec, insert: true })));
  assert.equal(answer.sheet, 1);
  assert.equal(quova.state.pageCount, 3);
  assert.equal(JSON.parse(quova.getModel()).pages[1].label, 'Overlay of Sheet 1 and REV1.pdf sheet 1');
  const phases = of('overlayProgress').map((m) => `${m.phase} ${m.done}/${m.total}`);
  assert.deepEqual(phases, ['open 0/1', 'render 0/2', 'render 1/2', 'align 0/1', 'compose 0/1', 'encode 0/1', 'write 0/1', 'done 1/1']);
  quova.undo();
  await settled(engine);
  assert.equal(quova.state.pageCount, 2);
});

test('a saved overlay is a PDF of one page the size of the first sheet, sent with the export flag', async () => {
  const { quova, server } = await overlaying();
  const spec = { ...JSON.parse(twoIssues('auto')), insert: false, out: OUT };
  await quova.overlayPages.render(JSON.stringify(spec));
  const put = server.puts.find((p) => p.url.startsWith(OUT));
  assert.ok(put, 'the PDF was sent');
  assert.equal(put.params.get('export'), '1');
  const written = await PDFLib.PDFDocument.load(put.bytes);
  assert.equal(written.getPageCount(), 1);
  assert.deepEqual(Object.values(written.getPage(0).getSize()), [1224, 792]);
  assert.equal(quova.state.pageCount, 2, 'the document keeps its sheets');
});

test('a cancelled overlay rejects with "cancelled", and a failed one says why', async () => {
  const { quova } = await overlaying();
  const running = quova.overlayPages.preview(twoIssues('auto'));
  assert.equal(quova.overlayPages.cancel(), true);
  await assert.rejects(running, (e) => e.message === 'cancelled');
  assert.equal(quova.overlayPages.cancel(), false, 'nothing runs any more');
  const missing = JSON.stringify({ sources: [{ page: 0, color: BLUE }, { page: 9, color: RED }], align: 'none' });
  await assert.rejects(quova.overlayPages.preview(missing), /no sheet 10/);
  quova.overlayPages.release();
  assert.ok(JSON.parse(await quova.overlayPages.preview(twoIssues('none'))).png, 'the files are read again after release');
});

test('an overlay request is read or refused in a sentence', () => {
  const cases = [
    { what: 'not JSON', text: '{', error: /could not be read/ },
    { what: 'one sheet', text: JSON.stringify({ sources: [{ page: 0 }] }), error: /two to four/ },
    { what: 'five sheets', text: JSON.stringify({ sources: Array(5).fill({ page: 0 }) }), error: /two to four/ },
    { what: 'a page that is no index', text: JSON.stringify({ sources: [{ page: 0 }, { page: '1' }] }), error: /index/ },
    { what: 'points for one sheet', text: JSON.stringify({ sources: [{ page: 0 }, { page: 1 }], align: { points: [[[0, 0], [1, 1]]] } }), error: /same points/ },
  ];
  for (const c of cases) assert.throws(() => readOverlaySpec(c.text), c.error, c.what);
  const read = readOverlaySpec(JSON.stringify({ sources: [{ page: 0, color: '#1f4fd8', file: 'x.pdf' }, { page: 1, color: 'red', url: OTHER, file: 'a.pdf' }], align: 'none' }));
  assert.deepEqual(read.sources, [{ page: 0, color: '#1F4FD8', url: null, file: null }, { page: 1, color: '#000000', url: OTHER, file: 'a.pdf' }]);
  assert.equal(read.align, 'none');
  assert.equal(read.insert, false);
});

test('two points move, turn and scale; three also skew; points in one line give no transform', () => {
  const close = (p, q) => Math.abs(p[0] - q[0]) < 1e-9 && Math.abs(p[1] - q[1]) < 1e-9;
  const cases = [
    { what: 'moved', from: [[0, 0], [10, 0]], to: [[5, 5], [15, 5]], probe: [3, 4], want: [8, 9] },
    { what: 'turned a quarter and doubled', from: [[0, 0], [1, 0]], to: [[0, 0], [0, 2]], probe: [1, 1], want: [-2, 2] },
    { what: 'skewed', from: [[0, 0], [1, 0], [0, 1]], to: [[0, 0], [1, 0], [1, 1]], probe: [2, 3], want: [5, 3] },
  ];
  for (const c of cases) {
    const m = pointTransform(c.from, c.to);
    assert.ok(close(applyTransform(m, c.probe), c.want), c.what);
    assert.ok(close(applyTransform(invertTransform(m), c.want), c.probe), `${c.what}: and back`);
  }
  assert.equal(pointTransform([[1, 1], [1, 1]], [[0, 0], [1, 1]]), null);
  assert.equal(pointTransform([[0, 0], [1, 1], [2, 2]], [[0, 0], [1, 0], [0, 1]]), null);
});

test('colours multiply on white: blue over red is dark, ink alone keeps its colour', () => {
  const layer = (grey, color) => ({ grey: Uint8Array.from(grey), width: 3, height: 1, color, back: null });
  const rgba = composeOverlay([layer([0, 0, 255], BLUE), layer([0, 255, 255], RED)], 3, 1);
  const px = (i) => Array.from(rgba.slice(i * 4, i * 4 + 3));
  assert.ok(px(0).every((v) => v < 60), `both: ${px(0)}`);
  assert.deepEqual(px(1), [0x1F, 0x4F, 0xD8]);
  assert.deepEqual(px(2), [255, 255, 255]);
});

import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import * as G from '../src/geometry/geometry.mjs';
import { measureOf, scaleFrom, PRESETS, angleAt } from '../src/markup/measure.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { runsOf, textIn, linesOf } from '../src/core/textLayer.mjs';
import { STANDARD_FONTS, standardGlyphWidth } from '../src/core/letterPlaces.mjs';
import { STANDARD_FONT_WIDTHS } from '../src/core/standardFontWidths.mjs';
import { widthsOf } from '../tools/writeStandardFontWidths.mjs';
import { fillRegion } from '../src/geometry/fill.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A1';
const QUARTER = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
const METRIC = scaleFrom(PRESETS.find((p) => p.name === '1:100'));

const opened = (bytes) => openedEngine(DOC, bytes);

const model = (quova) => JSON.parse(quova.getModel());

test('angles, radii and volumes measure in the sheet\'s scale', () => {
  const cases = [
    // type, geometry, scale, options, text, value
    ['measureAngle', { points: [[100, 0], [0, 0], [0, 100]] }, QUARTER, {}, '90.0°', 90],
    ['measureAngle', { points: [[100, 0], [0, 0], [-100, 1e-9]] }, QUARTER, {}, '180.0°', 180],
    ['measureAngle', { points: [[10, 10], [0, 0], [10, 0]] }, METRIC, {}, '45.0°', 45],
    // 18 points at 1/4" = 1'-0" are 1 foot.
    ['measureRadius', { points: [[0, 0], [0, 18]] }, QUARTER, {}, 'R 1\'-0"', 1],
    ['measureRadius', { points: [[0, 0], [0, 18]] }, QUARTER, { diameter: true }, 'Ø 2\'-0"', 2],
    // 72 points at 1:100 are 2.54 m.
    ['measureRadius', { points: [[0, 0], [72, 0]] }, METRIC, {}, 'R 2.54 m', 2.54],
    // 10 ft × 10 ft at a default depth of 6 in.
    ['measureVolume', { points: [[0, 0], [180, 0], [180, 180], [0, 180]] }, QUARTER, { depth: { depth: 6, unit: 'in' } }, '50.00 cu ft', 50],
    ['measureVolume', { points: [[0, 0], [180, 0], [180, 180], [0, 180]] }, QUARTER, {}, '0.00 cu ft', 0],
    ['measureVolume', { points: [[0, 0], [72, 0], [72, 72], [0, 72]] }, METRIC, { depth: { depth: 2, unit: 'm' } }, '12.90 cu m', 12.903],
  ];
  for (const [type, g, scale, opts, text, value] of cases) {
    const m = measureOf(type, g, scale, opts);
    assert.equal(m.measureText, text, `${type} ${JSON.stringify(g)}`);
    assert.ok(Math.abs(m.measure.value - value) < 0.001, `${type} ${m.measure.value} ≠ ${value}`);
  }
  assert.ok(Math.abs(angleAt([1, 1], [0, 0], [1, -1]) - 90) < 1e-9, 'reflex side is never taken');
});

test('callouts and notes take their shape from the drag and the click', () => {
  const right = G.toolGeometry('callout', { points: [[100, 100], [200, 150]] });
  assert.deepEqual(right, { rect: [200, 132, 344, 168], points: [[100, 100], [200, 150]] });
  assert.deepEqual(G.calloutLeader(right), [[100, 100], [200, 150], [200, 150]]);
  const left = G.toolGeometry('callout', { points: [[300, 100], [200, 150]] });
  assert.deepEqual(left.rect, [56, 132, 200, 168]);
  assert.deepEqual(G.calloutLeader(left).at(-1), [200, 150], 'the leader meets the box on the side facing the tip');
  assert.equal(G.geometryProblem('callout', right), null);
  assert.match(G.geometryProblem('callout', { rect: [0, 0, 1, 1], points: [[0, 0]] }), /2 "points"/);
  assert.deepEqual(G.bbox(right), [100, 100, 344, 168], 'a callout\'s bounds hold its leader');
  assert.ok(G.hits({ type: 'callout', geometry: right }, [150, 125], 1), 'the leader is picked');
  assert.ok(!G.hits({ type: 'callout', geometry: right }, [150, 160], 1));

  assert.deepEqual(G.toolGeometry('note', { points: [[50, 500]] }), { rect: [50, 480, 70, 500] });
  assert.equal(G.clickLimit('measureAngle'), 3);
  assert.match(G.geometryProblem('measureAngle', { points: [[0, 0], [1, 1]] }), /exactly 3/);
  const radius = { type: 'measureRadius', geometry: { points: [[0, 0], [10, 0]] } };
  assert.ok(G.hits(radius, [0, 10], 0.5), 'the circle is picked');
  assert.ok(!G.hits(radius, [0, 5], 0.5));
});

// One markup of each of these tools, drawn as the stage draws them.
function drawAll(engine, quova) {
  const host = engine.host;
  const made = {};
  for (const [type, geometry, extra] of [
    ['callout', G.toolGeometry('callout', { points: [[100, 300], [160, 360]] }), { contents: 'Check lintel' }],
    ['note', G.toolGeometry('note', { points: [[400, 500]] }), { contents: 'Ask the engineer' }],
    ['measureAngle', { points: [[500, 100], [450, 100], [450, 150]] }, {}],
    ['measureRadius', { points: [[300, 200], [336, 200]] }, {}],
    ['measureVolume', { points: [[50, 50], [230, 50], [230, 140], [50, 140]] }, {}],
  ]) {
    quova.setTool(type, { sticky: false });
    made[type] = host.create(type, 0, geometry, extra);
  }
  return made;
}

test('each tool draws a markup that is saved as a standard annotation and read back the same', async () => {
  const { quova, engine, server } = await opened(await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  quova.setDefaultDepth(6, 'in');
  const made = drawAll(engine, quova);
  const before = model(quova).markups;
  assert.deepEqual(Object.fromEntries(before.filter((m) => m.measureText).map((m) => [m.type, m.measureText])), {
    measureAngle: '90.0°', measureRadius: 'R 2\'-0"', measureVolume: '25.00 cu ft',
  });
  assert.equal(made.callout.style.lineEnd, 'openArrow', 'the tool\'s own style');
  await quova.save();

  const again = await opened(server.store.get(DOC));
  again.quova.setDefaultDepth(6, 'in');
  const after = model(again.quova).markups;
  assert.equal(after.length, before.length);
  for (const m of before) {
    const back = after.find((r) => r.id === m.id);
    assert.ok(back, `${m.type} came back`);
    for (const key of ['type', 'geometry', 'contents', 'measureText', 'style', 'subject']) {
      assert.deepEqual(back[key], m[key], `${m.type}: ${key}`);
    }
  }

  // What other readers see: standard kinds with appearances, the note with its pop-up.
  const pdf = await pdfjs.getDocument({ data: server.store.get(DOC).slice(), verbosity: 0 }).promise;
  const annots = await (await pdf.getPage(1)).getAnnotations();
  await pdf.destroy();
  const kinds = annots.map((a) => a.subtype).sort();
  assert.deepEqual(kinds, ['Circle', 'FreeText', 'PolyLine', 'Polygon', 'Popup', 'Text']);
  assert.ok(annots.filter((a) => a.subtype !== 'Popup').every((a) => a.hasAppearance));
  const callout = annots.find((a) => a.subtype === 'FreeText');
  assert.equal(callout.contentsObj.str, 'Check lintel');
  const note = annots.find((a) => a.subtype === 'Text');
  assert.equal(note.contentsObj.str, 'Ask the engineer');
});

test('a volume follows its own depth, or the default depth when it has none', async () => {
  const { quova, engine } = await opened(await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  quova.setTool('measureVolume', { sticky: false });
  const v = engine.host.create('measureVolume', 0, { points: [[0, 0], [180, 0], [180, 180], [0, 180]] });
  const text = () => model(quova).markups.find((m) => m.id === v.id).measureText;
  assert.equal(text(), '0.00 cu ft');
  quova.setDefaultDepth(1, 'ft');
  assert.equal(text(), '100.00 cu ft');
  const m = model(quova).markups.find((r) => r.id === v.id);
  quova.applyEdits([{ op: 'put', markup: { ...m, depth: 300, depthUnit: 'mm' } }]);
  assert.equal(text(), '98.43 cu ft');
});

test('the text of a sheet is read as runs, and a band or a selection marks it by line', async () => {
  const bytes = await makePdf({ count: 1 });
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const runs = runsOf(await (await pdf.getPage(1)).getTextContent());
  await pdf.destroy();
  // "Sheet 1 plan" in 18 pt Helvetica at (40, 552).
  assert.equal(runs.length, 1);
  assert.equal(runs[0].text, 'Sheet 1 plan');
  assert.ok(runs[0].rect[0] === 40 && runs[0].rect[1] < 552 && runs[0].rect[3] > 560);

  const whole = textIn(runs, [30, 540, 400, 580]);
  assert.equal(whole.text, 'Sheet 1 plan');
  assert.equal(whole.lines.length, 1);
  const part = textIn(runs, [30, 540, runs[0].rect[0] + (runs[0].rect[2] - runs[0].rect[0]) * 0.45, 580]);
  assert.equal(part.text, 'Sheet');
  assert.deepEqual(textIn(runs, [30, 100, 400, 200]), { lines: [], text: '' }, 'no text under the band');

  // Client rectangles of one selection: two pieces of the first line, one of the second.
  assert.deepEqual(linesOf([[10, 100, 50, 112], [52, 99, 90, 111], [10, 80, 70, 92], [5, 5, 5, 9]]), [[10, 99, 90, 112], [10, 80, 70, 92]]);
});

// A band over a word of a line in a standard font the sheet does not embed: the marked text and its box
// follow the letters as the sheet draws them, at the font's own widths.
test('a band marks the letters it covers where the sheet draws them, in the widths of the sheet\'s font', async () => {
  const { PDFDocument, StandardFonts } = PDFLib;
  const doc = await PDFDocument.create();
  const page = doc.addPage([1224, 792]);
  const cases = [
    { font: StandardFonts.HelveticaBold, size: 13, y: 600, before: 'SITE ', word: 'PLAN' },
    { font: StandardFonts.TimesRoman, size: 12, y: 500, before: 'WALL ', word: 'TYPES' },
    { font: StandardFonts.Courier, size: 12, y: 400, before: 'DOOR ', word: '101' },
    { font: StandardFonts.Helvetica, size: 10, y: 300, before: 'ill', word: 'WWW' },
  ];
  for (const c of cases) {
    c.embedded = await doc.embedFont(c.font);
    page.drawText(c.before + c.word, { x: 468, y: c.y, size: c.size, font: c.embedded });
  }
  const bytes = await doc.save({ useObjectStreams: false });
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const runs = runsOf(await (await pdf.getPage(1)).getTextContent());
  await pdf.destroy();
  const glyphWidth = standardGlyphWidth;
  for (const c of cases) {
    const drawn = (text) => [...text].reduce((sum, ch) => sum + c.embedded.widthOfTextAtSize(ch, c.size), 0);
    const start = 468 + drawn(c.before);
    const end = start + drawn(c.word);
    // From a little inside the word's first letter to a little inside its last.
    const band = [start + drawn(c.word[0]) * 0.3, c.y - 2, end - drawn(c.word.at(-1)) * 0.3, c.y + c.size * 0.6];
    const found = textIn(runs, band, glyphWidth);
    assert.equal(found.text, c.word, c.font);
    assert.equal(found.lines.length, 1, c.font);
    const [x1, , x2] = found.lines[0];
    assert.ok(Math.abs(x1 - start) < 0.05, `${c.font}: marked from ${x1}, letters from ${start}`);
    assert.ok(Math.abs(x2 - end) < 0.05, `${c.font}: marked to ${x2}, letters to ${end}`);
  }
});

test('the standard fonts\' widths the letters are placed with are pdf-lib\'s metrics, character for character', () => {
  for (const font of STANDARD_FONTS) assert.deepEqual(STANDARD_FONT_WIDTHS[font], widthsOf(font), `${font}: run node tools/writeStandardFontWidths.mjs`);
  assert.equal(standardGlyphWidth('W', 'Helvetica'), 944);
  assert.equal(standardGlyphWidth('i', 'Courier'), 600);
  assert.ok(Number.isNaN(standardGlyphWidth('\u4e00', 'Times-Roman')), 'a character the font does not encode');
});

test('selected text is highlighted, underlined and struck out with a quadrilateral per line', async () => {
  const { quova, view, server } = await opened(await makePdf({ count: 2 }));
  const lines = [[40, 548, 150, 568], [40, 520, 110, 540]];
  assert.throws(() => quova.markupTextSelection('highlight', {}), /No text/);
  for (const kind of ['highlight', 'underline', 'strikeout']) {
    view.selected = [{ page: 1, lines, text: 'Sheet 2 plan\nnotes' }];
    quova.markupTextSelection(kind, { stroke: '#00A000' });
    assert.deepEqual(view.selected, [], 'the selection is taken');
  }
  assert.throws(() => quova.markupTextSelection('squiggly', {}), /highlight/);
  // A highlight drawn over no text keeps its rectangle form.
  quova.applyEdits([{ op: 'put', markup: { id: 'band', type: 'highlight', page: 0, geometry: { rect: [300, 300, 400, 320] } } }]);
  const before = model(quova).markups;
  assert.deepEqual(before.filter((m) => m.page === 1).map((m) => [m.type, m.geometry, m.contents]),
    ['highlight', 'underline', 'strikeout'].map((t) => [t, { rect: [40, 520, 150, 568], lines }, 'Sheet 2 plan\nnotes']));
  await quova.save();

  const again = await opened(server.store.get(DOC));
  const after = model(again.quova).markups;
  for (const m of before) {
    const back = after.find((r) => r.id === m.id);
    assert.deepEqual([back.type, back.geometry, back.contents, back.style], [m.type, m.geometry, m.contents, m.style]);
  }
  const pdf = await pdfjs.getDocument({ data: server.store.get(DOC).slice(), verbosity: 0 }).promise;
  const annots = await (await pdf.getPage(2)).getAnnotations();
  await pdf.destroy();
  assert.deepEqual(annots.map((a) => a.subtype).sort(), ['Highlight', 'StrikeOut', 'Underline']);
  for (const a of annots) {
    assert.equal(a.quadPoints.length, 2 * 8, `${a.subtype}: one quadrilateral per line`);
    assert.ok(a.hasAppearance);
  }
});

// A white sheet of `w` × `h` pixels with black lines drawn as rectangles [x1, y1, x2, y2] (inclusive).
function raster(w, h, lines) {
  const data = new Uint8ClampedArray(w * h * 4).fill(255);
  for (const [x1, y1, x2, y2] of lines) {
    for (let y = y1; y <= y2; y++) for (let x = x1; x <= x2; x++) data.fill(0, (y * w + x) * 4, (y * w + x) * 4 + 3);
  }
  return { width: w, height: h, data };
}

// A room from (20, 20) to (121, 101) with 2-pixel walls, with a door `door` pixels wide in its right wall.
const room = (door = 0) => raster(200, 150, [
  [20, 20, 121, 21], [20, 100, 121, 101], [20, 20, 21, 101],
  [120, 20, 121, 60 - Math.ceil(door / 2)], [120, 60 + Math.floor(door / 2), 121, 101],
]);

test('a dynamic fill traces the region closed by the lines, and refuses one that is not closed', () => {
  const closed = fillRegion(room(), [50, 50]);
  assert.ok(closed.ok);
  assert.deepEqual(closed.outline, [[22, 22], [120, 22], [120, 100], [22, 100]]);

  const cases = [
    // door width, gap, closed?
    [4, 0, false],
    [4, 6, true],
    [10, 6, false],
  ];
  for (const [door, gap, ok] of cases) {
    const out = fillRegion(room(door), [50, 50], { gap });
    assert.equal(out.ok, ok, `door ${door}, gap ${gap}`);
    if (!ok) assert.match(out.reason, /not closed/);
    else assert.ok(Math.abs(G.bbox({ points: out.outline })[2] - 120) <= 1, 'the region reaches the lines as drawn');
  }
  assert.match(fillRegion(room(), [20, 50]).reason, /on a line/);
  // An L-shaped room keeps its corner.
  const ell = fillRegion(raster(100, 100, [[10, 10, 80, 10], [10, 10, 10, 80], [10, 80, 40, 80], [40, 40, 40, 80], [40, 40, 80, 40], [80, 10, 80, 40]]), [20, 20]);
  assert.equal(ell.outline.length, 6);
});

test('a dynamic fill becomes an area markup measured in the sheet\'s scale, saved and read back', async () => {
  const { quova, engine, view, server, of } = await opened(await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  // The sheet at 2 pixels a point, y down from the top of the 612-point sheet.
  view.raster = { ...room(), scale: 2, toPdf: ([x, y]) => [x / 2, 612 - y / 2], fromPdf: ([x, y]) => [x * 2, (612 - y) * 2] };
  quova.setTool('dynamicfill', { sticky: true });
  const made = await engine.host.picked('dynamicfill', 0, [25, 587]);
  assert.equal(made.type, 'dynamicfill');
  assert.deepEqual(made.geometry.points, [[11, 601], [60, 601], [60, 562], [11, 562]]);
  // 49 × 39 points at 18 points a foot.
  assert.equal(made.measureText, `${((49 * 39) / 324).toFixed(2)} sq ft`);
  assert.equal(await engine.host.picked('dynamicfill', 0, [80, 587]), null, 'outside the room');
  assert.match(of('dynamicFill').at(-1).reason, /not closed/);
  assert.equal(model(quova).markups.length, 1);
  await quova.save();
  const again = await opened(server.store.get(DOC));
  const back = model(again.quova).markups[0];
  assert.deepEqual([back.type, back.geometry, back.measureText], ['dynamicfill', made.geometry, made.measureText]);
});

test('Edit Text replaces a run of the sheet\'s text, and refuses where there is none', async () => {
  const bytes = await makePdf({ count: 1 });
  const { quova, engine, view, server, of } = await opened(bytes);
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  view.runs = runsOf(await (await pdf.getPage(1)).getTextContent());
  await pdf.destroy();
  quova.setTool('edittext', { sticky: true });

  assert.equal(await engine.host.picked('edittext', 0, [300, 300]), null);
  assert.deepEqual(of('editText').at(-1), { type: 'editText', ok: false, reason: 'There is no text of the drawing there: click a line of its text.' });

  view.editAnswer = 'Sheet 1 plan, revised\nsee A-201';
  const made = await engine.host.picked('edittext', 0, [60, 558]);
  assert.deepEqual(view.edited.slice(2), ['Sheet 1 plan', { size: 18, font: 'Helvetica' }]);
  assert.deepEqual(of('editText').at(-1), { type: 'editText', ok: true, text: 'Sheet 1 plan, revised\nsee A-201', was: 'Sheet 1 plan', lines: 2 });
  assert.equal(made.type, 'edittext');
  assert.equal(made.was, 'Sheet 1 plan');
  assert.deepEqual(made.geometry.rect, view.runs[0].rect.map(G.round2));
  const shape = G.shapeOf(made, (t, size) => t.length * size * 0.5);
  assert.equal(shape.items[0].fill, '#FFFFFF', 'the old run is covered');
  assert.deepEqual(shape.texts.map((t) => [t.text, t.font, t.size]), [['Sheet 1 plan, revised', 'Helvetica', 18], ['see A-201', 'Helvetica', 18]]);

  // Clicking the edit again edits it: no second markup.
  view.editAnswer = 'Sheet 1 plan, revised';
  await engine.host.picked('edittext', 0, [60, 558]);
  assert.deepEqual(view.edited.slice(2, 3), ['Sheet 1 plan, revised\nsee A-201']);
  assert.deepEqual(model(quova).markups.map((m) => [m.type, m.contents]), [['edittext', 'Sheet 1 plan, revised']]);

  await quova.save();
  const again = await opened(server.store.get(DOC));
  const back = model(again.quova).markups[0];
  const before = model(quova).markups[0];
  assert.deepEqual([back.type, back.contents, back.was, back.geometry, back.style], [before.type, before.contents, before.was, before.geometry, before.style]);
  const saved = await pdfjs.getDocument({ data: server.store.get(DOC).slice(), verbosity: 0 }).promise;
  const annots = await (await saved.getPage(1)).getAnnotations();
  await saved.destroy();
  assert.deepEqual(annots.map((a) => [a.subtype, a.hasAppearance]), [['FreeText', true]]);
});

test('a cut-out drawn inside an area measurement takes its area off, as one undo step, and stays through a save', async () => {
  const { quova, engine, server, of } = await opened(await makePdf({ count: 1 }));
  quova.setScale(0, QUARTER);
  // A room of 180 × 180 points (10 × 10 ft at 18 points a foot), and a 36 × 36 point column (2 × 2 ft).
  quova.applyEdits([{ op: 'put', markup: { id: 'room', page: 0, type: 'measureArea', geometry: { points: [[100, 100], [280, 100], [280, 280], [100, 280]] } } }]);
  const room = () => model(quova).markups.find((m) => m.id === 'room');
  assert.equal(room().measureText, '100.00 sq ft');
  quova.select(['room']);
  quova.setTool('cutout', { sticky: false });
  const cut = await engine.host.picked('cutout', 0, [[150, 150], [186, 150], [186, 186], [150, 186]]);
  assert.ok(cut);
  assert.equal(room().measureText, '96.00 sq ft');
  assert.deepEqual(room().geometry.holes, [[[150, 150], [186, 150], [186, 186], [150, 186]]]);
  assert.deepEqual(of('cutout').at(-1), { type: 'cutout', ok: true });
  assert.equal(engine.host.tool, 'select', 'the tool gives way once the cut-out is made');

  // Refused: a polygon that leaves the area, and one drawn with no area there.
  for (const [points, reason] of [
    [[[250, 250], [320, 250], [320, 320]], /inside the measurement/],
    [[[400, 400], [450, 400], [450, 450]], /inside the measurement|select an area/],
  ]) {
    quova.select(points[0][0] === 400 ? [] : ['room']);
    assert.equal(await engine.host.picked('cutout', 0, points), null);
    assert.match(of('cutout').at(-1).reason, reason);
    assert.equal(of('cutout').at(-1).ok, false);
  }
  assert.equal(room().measureText, '96.00 sq ft');

  await quova.save();
  const again = await opened(server.store.get(DOC));
  const back = model(again.quova).markups.find((m) => m.id === 'room');
  assert.equal(back.geometry.holes.length, 1, 'the cut-out is read back');
  assert.equal(back.measureText, '96.00 sq ft');

  quova.undo();
  assert.equal(room().measureText, '100.00 sq ft', 'undo takes the cut-out back');
  assert.equal(room().geometry.holes, undefined);
});

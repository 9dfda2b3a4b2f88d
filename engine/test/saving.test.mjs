import test from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { makePdf, manualTimers, openedEngine } from '../testkit/support.mjs';
import { qpdfCheck, xrefOf, appendedObjects } from '../testkit/pdfCheck.mjs';
import { readTail } from '../src/core/incremental.mjs';
import { ASKED_REWRITE } from '../src/core/saving.mjs';
import { PRESETS } from '../src/markup/measure.mjs';

const { PDFDocument, PDFName, PDFHexString, PDFRef } = PDFLib;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-000000000002';
const rect = (id, at = 50) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: [at, 50, at + 100, 120] } } });

const opened = (bytes, options = {}) =>
  openedEngine(DOC, bytes, { caps: { modelDeltas: true, geometryText: false, chunkedLoad: false }, ...options });

const saved = (server) => server.store.get(DOC);
const markups = (quova) => JSON.parse(quova.getModel()).markups;

// The annotation object of each markup, by id, as the file's Annots arrays list them.
async function annotationNumbers(bytes) {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  const out = {};
  for (const page of doc.getPages()) {
    const annots = page.node.lookup(PDFName.of('Annots'));
    for (const ref of annots ? annots.asArray() : []) {
      const nm = doc.context.lookup(ref).lookup(PDFName.of('NM'));
      if (nm) out[nm.decodeText()] = ref.objectNumber;
    }
  }
  return out;
}

// A sheet with three rectangles, saved by the engine.
async function threeRectangles() {
  const { quova, server } = await opened(await makePdf({ count: 1 }));
  quova.applyEdits([rect('a', 50), rect('b', 200), rect('c', 350)]);
  await quova.save();
  return saved(server);
}

// A markup of every type the engine draws, on two sheets, one of them with its own scale.
async function everyType() {
  const geometry = {
    rect: { rect: [100, 100, 200, 180] }, ellipse: { rect: [300, 100, 400, 150] }, text: { rect: [200, 200, 320, 260] },
    highlight: { rect: [20, 400, 220, 420] }, cloud: { points: [[50, 300], [150, 300], [150, 380], [50, 380]] },
    line: { points: [[10, 10], [90, 40]] }, arrow: { points: [[10, 50], [90, 80]] }, measureLength: { points: [[100, 500], [244, 500]] },
    polyline: { points: [[10, 10], [50, 60], [90, 10]] }, polygon: { points: [[100, 10], [150, 60], [190, 10]] },
    measureArea: { points: [[300, 400], [372, 400], [372, 472], [300, 472]] }, measurePerimeter: { points: [[500, 300], [560, 300], [560, 360]] },
    pen: { paths: [[[300, 300], [310, 320], [330, 310]]] }, measureCount: { points: [[500, 100], [520, 100]] },
  };
  const { quova, server } = await opened(await makePdf({ count: 2 }));
  quova.setScale(1, PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
  quova.applyEdits(Object.entries(geometry).map(([type, g], i) => ({ op: 'put', markup: { id: type, type, page: i % 2, contents: type === 'text' ? 'Façade ✓' : '', geometry: g } })));
  await quova.save();
  return saved(server);
}

test('a save answers the number of bytes written, which the shell takes as the save made', async () => {
  const { quova, server } = await opened(await makePdf({ count: 1 }));
  quova.applyEdits([rect('a', 50)]);
  const answer = await quova.save();
  assert.equal(typeof answer, 'number');
  assert.equal(answer, saved(server).length);
});

test('a label-only save appends the labels and the modification date, and no markup', async () => {
  const original = await everyType();
  const { quova, server } = await opened(original);
  quova.setPageLabel(0, 'A-101');
  await quova.save();
  const bytes = saved(server);
  assert.deepEqual(bytes.subarray(0, original.length), original);
  assert.equal(qpdfCheck(bytes).status, 0);
  const { Root, Info } = readTail(PDFLib, original).trailer;
  assert.deepEqual(appendedObjects(bytes, original.length), [Root.objectNumber, Info.objectNumber].sort((x, y) => x - y));
  const again = await opened(bytes);
  assert.equal(JSON.parse(again.quova.getModel()).pages[0].label, 'A-101');
  assert.deepEqual(markups(again.quova), markups(quova));
});

test('after an edit to one markup only that markup\'s annotation and its new appearance are appended', async () => {
  const original = await threeRectangles();
  const numbers = await annotationNumbers(original);
  const { quova, server } = await opened(original);
  const b = markups(quova).find((m) => m.id === 'b');
  quova.applyEdits([{ op: 'put', markup: { ...b, style: { ...b.style, stroke: '#0000FF' } } }]);
  await quova.save();
  const bytes = saved(server);
  assert.equal(qpdfCheck(bytes).status, 0);
  const appended = appendedObjects(bytes, original.length);
  const { size, trailer } = readTail(PDFLib, original);
  assert.ok(appended.includes(numbers.b), 'the edited markup keeps its object number');
  assert.equal(appended.includes(numbers.a) || appended.includes(numbers.c), false, 'the others are not rewritten');
  const added = appended.filter((n) => n >= size);
  assert.equal(added.length, 1, 'one new object: the appearance');
  assert.deepEqual(appended, [trailer.Info.objectNumber, numbers.b, ...added].sort((x, y) => x - y));
  assert.deepEqual(await annotationNumbers(bytes), numbers, 'the sheet lists the same objects');
  const again = await opened(bytes);
  assert.deepEqual(markups(again.quova).map((m) => [m.id, m.style.stroke]), [['a', '#E00000'], ['b', '#0000FF'], ['c', '#E00000']]);
});

test('a deleted markup leaves the sheet\'s list and its object is freed; a new one is added after the others', async () => {
  const original = await threeRectangles();
  const numbers = await annotationNumbers(original);
  const { quova, server } = await opened(original);
  quova.select(['a']);
  quova.deleteSelection();
  quova.applyEdits([rect('d', 500)]);
  await quova.save();
  const bytes = saved(server);
  assert.equal(qpdfCheck(bytes).status, 0);
  assert.equal(xrefOf(bytes).has(numbers.a), false);
  const after = await annotationNumbers(bytes);
  assert.deepEqual(Object.keys(after), ['b', 'c', 'd']);
  assert.equal(after.b, numbers.b);
  assert.equal(after.c, numbers.c);
});

// A PDF 2.0 sheet with a square whose contents are UTF-8 and whose appearance is its own.
async function pdf20() {
  const doc = await PDFDocument.load(await makePdf({ count: 1 }));
  const ctx = doc.context;
  const ap = ctx.register(ctx.stream('0 0 1 RG 2 w 1 1 98 48 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 100, 50] }));
  const utf8 = Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from('Grundriss – Süd ✓', 'utf8')]).toString('hex');
  const square = ctx.register(ctx.obj({
    Type: 'Annot', Subtype: 'Square', Rect: [100, 100, 200, 150], C: [0, 0, 1], NM: PDFHexString.fromText('sq'),
    Contents: PDFHexString.of(utf8), AP: { N: ap },
  }));
  doc.getPages()[0].node.set(PDFName.of('Annots'), ctx.obj([square]));
  // pdf-lib writes every file as version 1.7; the header of this one says 2.0.
  const bytes = await doc.save({ useObjectStreams: false });
  bytes.set(new TextEncoder().encode('%PDF-2.0'));
  return { bytes, square };
}

test('a PDF 2.0 annotation in UTF-8 reads as its text, stays as it is, and is written back in UTF-8', async () => {
  const { bytes: original, square } = await pdf20();
  const { quova, server } = await opened(original);
  const [m] = markups(quova);
  assert.equal(m.contents, 'Grundriss – Süd ✓');
  quova.setPageLabel(0, 'A-101');
  await quova.save();
  const labelled = saved(server);
  assert.equal(appendedObjects(labelled, original.length).includes(square.objectNumber), false, 'untouched by a label save');

  quova.applyEdits([{ op: 'put', markup: { ...m, contents: 'Grundriss – Nord ✓' } }]);
  await quova.save();
  const edited = saved(server);
  assert.equal(qpdfCheck(edited).status, 0);
  assert.equal(latin1Head(edited), '%PDF-2.0', 'the header keeps its version');
  const doc = await PDFDocument.load(edited, { updateMetadata: false });
  const contents = doc.context.lookup(PDFRef.of(square.objectNumber)).lookup(PDFName.of('Contents'));
  assert.equal(Buffer.from(contents.asBytes().subarray(0, 3)).toString('hex'), 'efbbbf');
  const again = await opened(edited);
  assert.equal(markups(again.quova)[0].contents, 'Grundriss – Nord ✓');

  // Written whole, the file still says 2.0.
  again.quova.setPageLabel(0, 'A-102');
  await again.quova.save({ rewrite: true });
  assert.equal(latin1Head(saved(again.server)), '%PDF-2.0');
});

// A PDF 2.0 sheet as a plotter spooled it: a line of its own before the header, the offsets counted
// from the header, and a trailer with entries pdf-lib knows nothing of.
async function spooledPdf20() {
  const { bytes } = await pdf20();
  const text = Buffer.from(bytes).toString('latin1').replace('trailer\n<<', 'trailer\n<<\n/DocChecksum /3F2A1C0D9E8B7A6F5E4D3C2B1A098877\n'
    + '/ID [<6A1F0C2D3E4F50617283940A1B2C3D4E> <6A1F0C2D3E4F50617283940A1B2C3D4E>]\n/PlotJob << /Sheet (A-101) /Copies 2 >>');
  return Uint8Array.from(Buffer.from(`PLOT JOB 7 A-101\r\n${text}`, 'latin1'));
}

test('a PDF 2.0 file with bytes before its header is written whole, says why, and keeps its version and trailer', async () => {
  const original = await spooledPdf20();
  assert.equal(qpdfCheck(original).status, 0, 'qpdf counts the offsets from the header');
  const { quova, server, of } = await opened(original);
  const why = 'The file has 18 bytes before its PDF header.';
  assert.deepEqual(quova.savePlan().reasons, [why]);
  quova.setPageLabel(0, 'A-101');
  await quova.save();
  assert.equal(server.puts.length, 1);
  assert.equal(server.puts[0].params.get('mode'), 'rewrite');
  assert.equal(server.puts[0].params.get('reason'), why);
  const { mode, reason, asked } = of('saved')[0];
  assert.deepEqual({ mode, reason, asked }, { mode: 'rewrite', reason: why, asked: false });

  const written = saved(server);
  assert.equal(latin1Head(written), '%PDF-2.0', 'the header keeps its version');
  assert.equal(qpdfCheck(written).status, 0, qpdfCheck(written).output);
  const trailer = readTail(PDFLib, written).trailer;
  assert.equal(String(trailer.DocChecksum), '/3F2A1C0D9E8B7A6F5E4D3C2B1A098877');
  assert.equal(String(trailer.PlotJob.get(PDFName.of('Copies'))), '2');
  assert.equal(String(trailer.ID), '[ <6A1F0C2D3E4F50617283940A1B2C3D4E> <6A1F0C2D3E4F50617283940A1B2C3D4E> ]');
  assert.ok(trailer.Info, 'the document information is still named');
  // Written whole once, the file takes appended saves, which keep the trailer too.
  const again = await opened(written);
  assert.equal(again.quova.savePlan().mode, 'append');
  again.quova.setPageLabel(0, 'A-102');
  await again.quova.save();
  assert.equal(again.of('saved')[0].reason, undefined);
  assert.equal(String(readTail(PDFLib, saved(again.server)).trailer.DocChecksum), '/3F2A1C0D9E8B7A6F5E4D3C2B1A098877');
});

test('a save asked to write the file whole says so, and so does the plan of the last save from when the file is sent', async () => {
  const { quova, server, of } = await opened(await makePdf({ count: 1 }));
  // The save log reads the plan as soon as the file is written, before the page hears the answer.
  const lastWhenWritten = [];
  server.reply = () => { lastWhenWritten.push(quova.savePlan().last); return null; };
  quova.applyEdits([rect('a')]);
  await quova.save({ rewrite: true });
  assert.deepEqual(lastWhenWritten, [{ mode: 'rewrite', reason: ASKED_REWRITE }]);
  assert.equal(server.puts[0].params.get('reason'), ASKED_REWRITE);
  const { mode, reason, asked } = of('saved')[0];
  assert.deepEqual({ mode, reason, asked }, { mode: 'rewrite', reason: ASKED_REWRITE, asked: true });
  assert.deepEqual(quova.savePlan().last, { mode: 'rewrite', reason: ASKED_REWRITE });
  assert.deepEqual(quova.savePlan().reasons, [], 'an appended save is planned next, with nothing to say');
  quova.applyEdits([rect('b', 200)]);
  await quova.save();
  assert.equal(server.puts[1].params.has('reason'), false);
  assert.deepEqual(quova.savePlan().last, { mode: 'append' });
  // A save that fails leaves the last one as it was.
  server.reply = () => ({ status: 500, text: 'The disk is full.' });
  quova.applyEdits([rect('c', 350)]);
  await assert.rejects(quova.save({ rewrite: true }), /The disk is full/);
  assert.deepEqual(quova.savePlan().last, { mode: 'append' });
});

function latin1Head(bytes) {
  return Buffer.from(bytes.subarray(0, 8)).toString('latin1');
}

test('a file that cannot take an appended save is written whole, and the plan says why', async () => {
  const good = Buffer.from(await makePdf({ count: 1 })).toString('latin1');
  const at = good.lastIndexOf('startxref');
  const broken = Uint8Array.from(Buffer.from(`${good.slice(0, at)}startxref\n3\n%%EOF\n`, 'latin1'));
  const { quova, server, of } = await opened(broken);
  const plan = quova.savePlan();
  assert.equal(plan.mode, 'rewrite');
  assert.equal(plan.reasons[0], 'The file\'s cross-reference section isn\'t where the file says.');
  quova.applyEdits([rect('a')]);
  await quova.save();
  assert.equal(server.puts[0].params.get('mode'), 'rewrite');
  assert.match(server.puts[0].url, /&reason=The%20file's%20cross-reference%20section%20isn't%20where%20the%20file%20says\.$/,
    'the reason goes with the file, blanks as %20');
  assert.deepEqual(of('saved').map(({ mode, reason, asked }) => ({ mode, reason, asked })),
    [{ mode: 'rewrite', reason: plan.reasons[0], asked: false }]);
  assert.deepEqual(quova.savePlan().last, { mode: 'rewrite', reason: plan.reasons[0] });
  assert.equal(qpdfCheck(saved(server)).status, 0, 'the written file is sound again');
});

test('an autosave writes the same appended form', async () => {
  const timers = manualTimers();
  const original = await makePdf({ count: 1 });
  const { quova, server, engine } = await opened(original, { timers });
  quova.setAutosave(30);
  quova.applyEdits([rect('a')]);
  await timers.fire();
  await engine.saving;
  const put = server.puts[0];
  assert.equal(put.params.get('mode'), 'append');
  assert.ok(put.params.has('autosave'));
  assert.deepEqual(put.bytes.subarray(0, original.length), original);
  quova.setAutosave(0);
});

test('saves one after another build on the file as read once, and write what a fresh read would', async () => {
  const now = () => new Date('2026-03-02T10:00:00Z');
  const original = await threeRectangles();
  const recolour = (quova, id, stroke) => {
    const m = markups(quova).find((r) => r.id === id);
    quova.applyEdits([{ op: 'put', markup: { ...m, style: { ...m.style, stroke } } }]);
  };
  const load = PDFDocument.load;
  let reads = 0;
  PDFDocument.load = (...args) => { reads++; return load.apply(PDFDocument, args); };
  let quova;
  let server;
  try {
    ({ quova, server } = await opened(original, { now }));
    assert.equal(reads, 0, 'the markups were read without a parse of the whole file');
    recolour(quova, 'a', '#00A000');
    quova.applyEdits([rect('d', 420)]);
    await quova.save();
    assert.equal(reads, 1, 'the first save parsed the file as read');
    recolour(quova, 'b', '#0000FF');
    await quova.save();
  } finally {
    PDFDocument.load = load;
  }
  assert.equal(reads, 1, 'the second save built on the first one\'s parse: pdf-lib read the file once in all');
  const twice = saved(server);
  assert.equal(qpdfCheck(twice).status, 0);

  // The second save from a fresh read of the file the first one wrote.
  const first = server.puts[0];
  const once = twice.subarray(0, Number(first.params.get('base')) + first.bytes.length);
  const fresh = await opened(once, { now });
  recolour(fresh.quova, 'b', '#0000FF');
  await fresh.quova.save();
  // The second part of the identifier is new for every save.
  const text = (bytes) => Buffer.from(bytes.subarray(once.length)).toString('latin1').replace(/<[0-9A-F]{32}>\s*\]/g, '<ID>]');
  assert.equal(text(twice), text(saved(fresh.server)));
  const again = await opened(twice);
  assert.deepEqual(markups(again.quova).map((m) => [m.id, m.style.stroke]),
    [['a', '#00A000'], ['b', '#0000FF'], ['c', '#E00000'], ['d', '#E00000']]);
});

test('a file that changed on disk since it was read is written whole, never added to', async () => {
  const original = await makePdf({ count: 1 });
  const { quova, server, of } = await opened(original);
  // Another program writes the file meanwhile.
  server.store.set(DOC, await makePdf({ count: 2 }));
  quova.applyEdits([rect('a')]);
  await quova.save();
  assert.equal(server.puts.length, 2);
  assert.equal(server.puts[0].params.get('base'), String(original.length));
  assert.equal(server.puts[1].params.has('base'), false);
  const bytes = saved(server);
  assert.deepEqual(bytes, server.puts[1].bytes, 'the whole file was sent');
  assert.deepEqual(bytes.subarray(0, original.length), original);
  assert.equal(qpdfCheck(bytes).status, 0);
  assert.equal(of('saved')[0].bytes, bytes.length);
});

const endsOfFile = (bytes) => Buffer.from(bytes).toString('latin1').split('%%EOF').length - 1;

// A sheet saved `n` times by appending, one rectangle each time.
async function grownBy(n) {
  let bytes = await makePdf({ count: 1 });
  for (let i = 0; i < n; i++) {
    const { quova, server } = await opened(bytes);
    quova.setCompactAfter(0);
    quova.applyEdits([rect(`r${i}`, 50 + 40 * i)]);
    await quova.save();
    bytes = saved(server);
  }
  return bytes;
}

test('compacting writes a file of appended saves whole, with its markups, and says so in the save', async () => {
  const grown = await grownBy(3);
  const { quova, server, of } = await opened(grown);
  const plan = quova.savePlan();
  assert.deepEqual(plan.compactable, { ok: true });
  assert.equal(plan.updates, 3);
  assert.ok(plan.overhead > 0 && plan.overhead < grown.length);
  const answer = await quova.compact();
  const bytes = saved(server);
  assert.equal(answer, bytes.length);
  const { compacted, mode } = of('saved')[0];
  assert.deepEqual({ compacted, mode, bytes: of('saved')[0].bytes }, { compacted: true, mode: 'rewrite', bytes: bytes.length });
  assert.equal(endsOfFile(bytes), 1, 'one revision');
  assert.equal(qpdfCheck(bytes).status, 0);
  assert.deepEqual(markups((await opened(bytes)).quova).map((m) => m.id), ['r0', 'r1', 'r2']);
  assert.deepEqual(quova.savePlan().compactable, { ok: false, reason: 'There are no appended saves to fold in.' });
  await assert.rejects(quova.compact(), /no appended saves/);
});

test('a file compacted in the window that appended to it counts only the objects it writes', async () => {
  // A sheet of the window tests' drawings, whose objects the first save's update numbers past its own.
  const file = join(mkdtempSync(join(tmpdir(), 'quova-compact-')), 'Plans.pdf');
  execFileSync('node', [fileURLToPath(new URL('../../tests/support/make-sheets.mjs', import.meta.url)), '1', file]);
  const { quova, server } = await opened(new Uint8Array(readFileSync(file)));
  quova.applyEdits([rect('a', 50)]);
  await quova.save();
  await quova.compact();
  const bytes = saved(server);
  assert.equal(endsOfFile(bytes), 1);
  const check = qpdfCheck(bytes);
  assert.equal(check.status, 0, check.output);
});

test('a save writes the file whole once it holds the chosen number of appended saves, and never with 0', async () => {
  const cases = [
    // [compactAfter, saves, how each save wrote the file]
    [2, 4, ['append', 'append', 'rewrite', 'append']],
    [0, 4, ['append', 'append', 'append', 'append']],
  ];
  for (const [after, saves, modes] of cases) {
    const { quova, of } = await opened(await makePdf({ count: 1 }));
    quova.setCompactAfter(after);
    for (let i = 0; i < saves; i++) {
      quova.applyEdits([rect(`r${i}`, 50 + 40 * i)]);
      await quova.save();
    }
    assert.deepEqual(of('saved').map((s) => s.mode), modes, `after ${after}`);
    assert.deepEqual(of('saved').map((s) => s.compacted), modes.map((m) => m === 'rewrite'));
    const folded = of('saved').find((s) => s.mode === 'rewrite');
    if (folded) assert.equal(folded.reason, 'The file holds 2 appended saves.');
  }
});

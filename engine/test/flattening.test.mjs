// Markups drawn into the sheets and brought back: flattened they leave the model and the sheets' annotations
// while poppler draws the sheet as before; Unflatten, also after the file was saved and opened again or
// rewritten or appended to by another program, gives back the records they had; each is one undo step.
// The flattened copy and the markups summary are written to the export target.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as lib from 'pdf-lib';

const { PDFDocument, PDFName, PDFArray, degrees } = lib;
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { makeFormPdf } from '../testkit/formPdf.mjs';
import { FileBytes, beginUpdate, appendUpdate } from '../src/core/incremental.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000F1';
const markups = (e) => JSON.parse(e.quova.getModel()).markups;
const byId = (list) => Object.fromEntries(list.map((m) => [m.id, m]));
const dir = mkdtempSync(join(tmpdir(), 'flatten-'));
let files = 0;

// The subtypes of each page's annotations, as the file lists them.
async function annotations(bytes) {
  const pdf = await PDFDocument.load(bytes, { updateMetadata: false });
  return pdf.getPages().map((page) => {
    const list = pdf.context.lookup(page.node.get(PDFName.of('Annots')));
    if (!(list instanceof PDFArray)) return [];
    return list.asArray().map((r) => pdf.context.lookup(r).get(PDFName.of('Subtype')).decodeText());
  });
}

// Each sheet drawn by poppler, as the pixels of a PPM picture.
function render(bytes) {
  const base = join(dir, `f${files++}`);
  writeFileSync(`${base}.pdf`, bytes);
  execFileSync('pdftoppm', ['-r', '36', `${base}.pdf`, base]);
  const out = [];
  for (let i = 1; ; i++) {
    let ppm;
    try { ppm = readFileSync(`${base}-${i}.ppm`); } catch { break; }
    out.push(ppm);
  }
  return out;
}

// The share of pixels of two pictures of the same size that differ by more than a little.
function differing(a, b) {
  assert.equal(a.length, b.length);
  let n = 0;
  for (let i = 0; i < a.length; i += 3) if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 48) n++;
  return n / (a.length / 3);
}
// The pixels that are strongly red: the markups' stroke.
function red(ppm) {
  let n = 0;
  for (let i = ppm.length % 3; i + 2 < ppm.length; i += 3) if (ppm[i] > 180 && ppm[i + 1] < 90 && ppm[i + 2] < 90) n++;
  return n;
}

async function drawn(bytes = null) {
  const e = await openedEngine(DOC, bytes || await makePdf({ count: 2 }));
  const cloud = e.engine.host.create('cloud', 0, { points: [[100, 100], [300, 100], [300, 300], [100, 300]] });
  const rect = e.engine.host.create('rect', 1, { rect: [50, 50, 200, 150] });
  await settled(e.engine);
  return { e, cloud, rect };
}

const saved = async (e) => {
  await e.quova.save();
  return e.server.store.get(DOC);
};

test('flattened, the markups are part of the sheets as poppler draws them; undo and redo are one step each; unflatten gives back the records', async () => {
  const { e } = await drawn();
  const before = markups(e);
  const shown = render(await saved(e));
  assert.ok(red(shown[0]) > 50, 'the cloud is drawn as an annotation');

  assert.deepEqual(JSON.parse(await e.quova.flatten()), { flattened: 2, pages: 2 });
  await settled(e.engine);
  assert.deepEqual(markups(e), []);
  assert.ok(e.of('markups').some((m) => m.reason === 'flatten'), 'the shell hears the markups changed with the sheets');
  const flat = await saved(e);
  assert.equal(qpdfCheck(flat).status, 0, qpdfCheck(flat).output);
  assert.deepEqual(await annotations(flat), [[], []], 'no annotation is left on the sheets');
  const pictures = render(flat);
  assert.ok(red(pictures[0]) > 50, 'the cloud is drawn into the sheet');
  pictures.forEach((p, i) => assert.ok(differing(p, shown[i]) < 0.002, `sheet ${i + 1} looks as it did`));

  e.quova.undo();
  await settled(e.engine);
  await settled(e.engine);
  assert.equal(markups(e).length, 2, 'undo brings the markups back at once');
  e.quova.redo();
  await settled(e.engine);
  await settled(e.engine);
  assert.equal(markups(e).length, 0);

  assert.deepEqual(JSON.parse(await e.quova.unflatten()), { restored: 2 });
  await settled(e.engine);
  assert.deepEqual(byId(markups(e)), byId(before), 'each markup has the record it had');
  const back = await saved(e);
  assert.deepEqual(await annotations(back), [['Polygon'], ['Square']]);
  render(back).forEach((p, i) => assert.ok(differing(p, shown[i]) < 0.002, `sheet ${i + 1} is drawn once, not twice`));
  e.quova.undo();
  await settled(e.engine);
  await settled(e.engine);
  assert.equal(markups(e).length, 0, 'undo of Unflatten flattens again');
  assert.deepEqual(JSON.parse(await e.quova.unflatten()), { restored: 2 });
  assert.deepEqual(JSON.parse(await e.quova.unflatten()), { restored: 0 }, 'nothing more to bring back');
});

test('unflatten after the file was saved and opened again, rewritten by qpdf, and appended to by another program', async () => {
  const { e, cloud, rect } = await drawn();
  const before = byId(markups(e));
  assert.deepEqual(JSON.parse(await e.quova.flatten([cloud.id])), { flattened: 1, pages: 1 });
  await settled(e.engine);
  assert.deepEqual(markups(e).map((m) => m.id), [rect.id], 'only the selected markup is flattened');
  const flat = await saved(e);

  // Another program's appended update: a link added to the first sheet, the page written again.
  const other = await PDFDocument.load(flat, { updateMetadata: false });
  const file = FileBytes.of(flat);
  const tail = beginUpdate(lib, file, other);
  const page = other.getPages()[0];
  const link = other.context.register(other.context.obj({ Type: 'Annot', Subtype: 'Link', Rect: [500, 500, 560, 520], Border: [0, 0, 0] }));
  const list = other.context.lookup(page.node.get(PDFName.of('Annots')));
  page.node.set(PDFName.of('Annots'), other.context.obj([...(list instanceof PDFArray ? list.asArray() : []), link]));
  const appended = file.followedBy(appendUpdate(lib, file, other, [page.ref], tail)).whole();
  const rewritten = join(dir, 'rewritten.pdf');
  writeFileSync(join(dir, 'flat.pdf'), flat);
  execFileSync('qpdf', [join(dir, 'flat.pdf'), rewritten]);

  for (const [name, bytes] of [['reopened', flat], ['appended to', appended], ['rewritten', readFileSync(rewritten)]]) {
    const again = await openedEngine(DOC, bytes);
    assert.deepEqual(markups(again).map((m) => m.id), [rect.id], name);
    assert.deepEqual(JSON.parse(await again.quova.unflatten()), { restored: 1 }, name);
    await settled(again.engine);
    assert.deepEqual(byId(markups(again)), before, `${name}: the records as they were`);
    const out = await saved(again);
    assert.equal(qpdfCheck(out).status, 0, qpdfCheck(out).output);
    const kinds = await annotations(out);
    assert.deepEqual(kinds[0].filter((k) => k !== 'Link').sort(), ['Polygon'], name);
    if (name === 'appended to') assert.ok(kinds[0].includes('Link'), 'the other program\'s link stays');
  }
});

test('a form field beside markups stays a field; an empty choice or an unknown id flattens nothing and is no undo step', async () => {
  const { e } = await drawn(await makeFormPdf());
  const steps = () => e.engine.model.undoStack.length;
  const before = steps();
  for (const ids of [[], ['no-such-markup']]) {
    assert.deepEqual(JSON.parse(await e.quova.flatten(ids)), { flattened: 0, pages: 0 }, JSON.stringify(ids));
  }
  assert.equal(steps(), before);
  await assert.rejects(async () => e.quova.flatten('all'), /list of markup ids/);
  await e.quova.flatten();
  await settled(e.engine);
  const kinds = (await annotations(await saved(e))).flat();
  assert.ok(kinds.length > 0 && kinds.every((k) => k === 'Widget'), `the fields stay: ${kinds}`);
});

test('a hidden annotation stays an annotation, undrawn; a locked markup is flattened and comes back locked', async () => {
  // Another program's square, hidden, with an appearance of its own and its dates (an annotation without
  // them is given the time of each read, which may fall in another second).
  const pdf = await PDFDocument.load(await makePdf({ count: 2 }));
  const ap = pdf.context.register(pdf.context.stream('1 0 0 RG 4 w 0 0 100 100 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 100, 100] }));
  const date = lib.PDFString.of('D:20260101120000Z');
  const hidden = pdf.context.register(pdf.context.obj({ Type: 'Annot', Subtype: 'Square', Rect: [500, 300, 600, 400], F: 2, NM: lib.PDFString.of('hidden-1'), AP: { N: ap }, M: date, CreationDate: date }));
  pdf.getPages()[0].node.set(PDFName.of('Annots'), pdf.context.obj([hidden]));
  const { e, cloud } = await drawn(await pdf.save({ useObjectStreams: false }));
  const record = markups(e).find((m) => m.id === cloud.id);
  e.quova.applyEdits([{ op: 'put', markup: { ...record, locked: true } }]);
  await settled(e.engine);
  const before = byId(markups(e));
  assert.ok(before['hidden-1'], 'the hidden square is a markup of the model');
  const shown = render(await saved(e));
  assert.deepEqual(JSON.parse(await e.quova.flatten()), { flattened: 2, pages: 2 }, 'the cloud (locked) and the box, not the hidden square');
  await settled(e.engine);
  assert.deepEqual(markups(e).map((m) => m.id), ['hidden-1']);
  const flat = await saved(e);
  assert.deepEqual(await annotations(flat), [['Square'], []]);
  render(flat).forEach((p, i) => assert.ok(differing(p, shown[i]) < 0.002, `sheet ${i + 1}: the hidden square is not drawn`));
  await e.quova.unflatten();
  await settled(e.engine);
  assert.deepEqual(byId(markups(e)), before);
  assert.equal(byId(markups(e))[cloud.id].locked, true);
});

test('two flattens asked at once run one after the other, each its own undo step', async () => {
  const { e, cloud } = await drawn();
  const [first, second] = await Promise.all([e.quova.flatten([cloud.id]), e.quova.flatten()]);
  assert.deepEqual([JSON.parse(first).flattened, JSON.parse(second).flattened], [1, 1]);
  await settled(e.engine);
  assert.equal(markups(e).length, 0);
  e.quova.undo();
  await settled(e.engine);
  await settled(e.engine);
  assert.equal(markups(e).length, 1, 'the second step undone');
  e.quova.undo();
  await settled(e.engine);
  await settled(e.engine);
  assert.equal(markups(e).length, 2, 'then the first');
});

test('markups on a rotated sheet are drawn where a reader shows them', async () => {
  const pdf = await PDFDocument.load(await makePdf({ count: 2 }));
  pdf.getPages()[0].setRotation(degrees(90));
  const { e } = await drawn(await pdf.save());
  const shown = render(await saved(e));
  await e.quova.flatten();
  await settled(e.engine);
  const flat = render(await saved(e));
  assert.ok(red(shown[0]) > 50 && red(flat[0]) > 50);
  flat.forEach((p, i) => assert.ok(differing(p, shown[i]) < 0.002, `sheet ${i + 1}`));
});

test('flattening 500 markups of a sheet is one call and one undo step', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 1 }));
  for (let i = 0; i < 500; i++) {
    const x = 20 + (i % 25) * 30;
    const y = 20 + Math.floor(i / 25) * 28;
    e.engine.host.create('rect', 0, { rect: [x, y, x + 20, y + 18] });
  }
  await settled(e.engine);
  assert.deepEqual(JSON.parse(await e.quova.flatten()), { flattened: 500, pages: 1 });
  await settled(e.engine);
  assert.equal(markups(e).length, 0);
  e.quova.undo();
  await settled(e.engine);
  await settled(e.engine);
  assert.equal(markups(e).length, 500);
});

test('the flattened copy and the markups summary go to the export target; the document stays as it is', async () => {
  const { e } = await drawn();
  await e.quova.flatten([markups(e)[1].id]);
  await settled(e.engine);
  e.engine.host.create('rect', 0, { rect: [400, 400, 500, 500] });
  await settled(e.engine);
  const kept = markups(e);
  const shown = render(await saved(e));
  const copy = JSON.parse(await e.quova.exportFlattened());
  const exported = () => e.server.puts.filter((p) => p.params.has('export')).at(-1).bytes;
  const bytes = exported();
  assert.equal(copy.bytes, bytes.length);
  assert.equal(copy.flattened, 2, 'the cloud and the new box; the box flattened before is drawn already');
  assert.deepEqual(await annotations(bytes), [[], []]);
  const pdf = await PDFDocument.load(bytes);
  assert.ok(pdf.getPages().every((p) => !p.node.has(PDFName.of('QuovaFlattened'))), 'the copy cannot be unflattened');
  assert.doesNotMatch(Buffer.from(bytes).toString('latin1'), /\/Annot\b/, 'nor holds the annotations the sheets kept for that');
  render(bytes).forEach((p, i) => assert.ok(differing(p, shown[i]) < 0.002, `sheet ${i + 1} of the copy`));
  assert.deepEqual(markups(e), kept, 'the document keeps its markups');

  const summary = JSON.parse(await e.quova.exportSummary());
  assert.equal(summary.markups, 2);
  const text = execFileSync('pdftotext', ['-', '-'], { input: exported() }).toString();
  assert.match(text, /Cloud/);
  assert.match(text, /Rectangle/);
});

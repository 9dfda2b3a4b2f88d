// Files joined into one without being opened (sheets, names, bookmarks, markups, form fields, progress
// and Cancel), and a file that is not open reduced in size.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as PDFLib from 'pdf-lib';
import { newEngine, documentServer, makePdf } from '../testkit/support.mjs';
import { makeFormPdf } from '../testkit/formPdf.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { pageLabels } from '../src/features/batch.mjs';
import { combineLabels, combineFieldName } from '../src/features/combine.mjs';

const { PDFDocument, PDFName } = PDFLib;
const AT = (n) => `quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000C${String(n).padStart(3, '0')}`;
const OUT = AT(999);

// A square markup with its own appearance on the first sheet.
async function withMarkup(bytes) {
  const doc = await PDFDocument.load(bytes);
  const ctx = doc.context;
  const ap = ctx.stream('0 0 1 RG 2 w 1 1 98 48 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 100, 50] });
  const annot = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [100, 100, 200, 150], F: 4, AP: { N: ctx.register(ap) } }));
  doc.getPages()[0].node.set(PDFName.of('Annots'), ctx.obj([annot]));
  return doc.save({ useObjectStreams: false });
}

// The outline as [title, depth] in reading order, from qpdf --json, an independent reader.
function qpdfOutline(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-combine-'));
  try {
    const file = join(dir, 'out.pdf');
    writeFileSync(file, bytes);
    const r = spawnSync('qpdf', ['--json', '--json-key=outlines', file], { encoding: 'utf8' });
    const flat = [];
    const walk = (list, depth) => { for (const o of list) { flat.push([o.title, depth]); walk(o.kids || [], depth + 1); } };
    walk(JSON.parse(r.stdout).outlines, 0);
    return flat;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function threeFiles() {
  return {
    [AT(1)]: await withMarkup(await makePdf({ count: 2, labels: ['A-101', 'A-102'] })),
    [AT(2)]: await makePdf({ count: 1 }),
    [AT(3)]: await makePdf({ count: 3, labels: ['S-201', '', 'S-203'] }),
  };
}
const SOURCES = [{ url: AT(1), name: 'Arch.pdf' }, { url: AT(2), name: 'Cover.pdf' }, { url: AT(3), name: 'Struct.pdf' }];

test('sheet names come from the file or from its name, and a taken field name gets the next free number', () => {
  const cases = [
    ['own', 'Arch', ['A-101', ''], 2, ['A-101', '2']],
    [undefined, 'Arch', ['A-101', 'A-102'], 2, ['A-101', 'A-102']],
    ['files', 'Arch', ['A-101', 'A-102'], 2, ['Arch 1', 'Arch 2']],
    ['files', 'Cover', [''], 1, ['Cover']],
  ];
  for (const [mode, stem, own, count, want] of cases) assert.deepEqual(combineLabels(mode, stem, own, count), want, `${mode} ${stem}`);
  const taken = new Set();
  assert.deepEqual(['Name', 'Date', 'Name', 'Name', 'Name 2'].map((n) => combineFieldName(n, taken)), ['Name', 'Date', 'Name 2', 'Name 3', 'Name 2 2']);
});

test('combine.run joins the files in order with a bookmark per file, their sheets under it, and their markups kept', async () => {
  const server = documentServer(await threeFiles());
  const { quova, of } = newEngine({ server });
  const result = JSON.parse(await quova.combine.run(SOURCES, { to: OUT, bookmarks: true, markups: 'keep', labels: 'own' }));
  const written = server.store.get(OUT);
  assert.deepEqual(result, { cancelled: false, pages: 6, bytes: written.length, bookmarks: 3, files: 3 });
  assert.equal(qpdfCheck(written).status, 0, qpdfCheck(written).output);
  assert.deepEqual(qpdfOutline(written), [['Arch', 0], ['A-101', 1], ['A-102', 1], ['Cover', 0], ['1', 1], ['Struct', 0], ['S-201', 1], ['2', 1], ['S-203', 1]]);
  const doc = await PDFDocument.load(written);
  assert.deepEqual(pageLabels(PDFLib, doc, 6), ['A-101', 'A-102', '1', 'S-201', '2', 'S-203']);
  assert.equal(doc.getPages()[0].node.lookup(PDFName.of('Annots')).size(), 1, 'the markup stays an annotation');
  const progress = of('docToolsProgress');
  assert.deepEqual(progress.map((m) => [m.done, m.total]), [[0, 3], [1, 3], [2, 3], [3, 3]]);
  assert.equal(progress[1].label, 'Adding “Cover.pdf”');
});

test('markups drawn in, names made from the file names, no bookmarks, and two forms whose field names clash', async () => {
  const files = await threeFiles();
  const form = await makeFormPdf();
  const server = documentServer({ ...files, [AT(4)]: form, [AT(5)]: form });
  const { quova } = newEngine({ server });
  const sources = [SOURCES[0], { url: AT(4), name: 'T1.pdf' }, { url: AT(5), name: 'T2.pdf' }];
  const result = JSON.parse(await quova.combine.run(sources, { to: OUT, bookmarks: false, markups: 'flatten', labels: 'files' }));
  assert.equal(result.bookmarks, 0);
  const written = server.store.get(OUT);
  assert.equal(qpdfCheck(written).status, 0, qpdfCheck(written).output);
  assert.deepEqual(qpdfOutline(written), []);
  const doc = await PDFDocument.load(written);
  assert.deepEqual(pageLabels(PDFLib, doc, 4), ['Arch 1', 'Arch 2', 'T1', 'T2']);
  assert.equal(doc.getPages()[0].node.lookup(PDFName.of('Annots')), undefined, 'the markup is drawn into the sheet');
  const names = doc.getForm().getFields().map((f) => f.getName());
  const once = (await PDFDocument.load(form)).getForm().getFields().map((f) => f.getName());
  assert.equal(names.length, 2 * once.length, 'every field of both files stands on its own');
  assert.equal(new Set(names).size, names.length, 'no two fields share a name');
  assert.ok(names.includes('Name') && names.includes('Name 2'));
});

// A file whose first sheet draws in layers ([name, on]) and lists them, on or off when opened.
async function withLayers(bytes, layers, { baseOff = false } = {}) {
  const doc = await PDFDocument.load(bytes);
  const ctx = doc.context;
  const refs = layers.map(([name]) => ctx.register(ctx.obj({ Type: 'OCG', Name: PDFLib.PDFHexString.fromText(name) })));
  const page = doc.getPages()[0];
  const props = {};
  refs.forEach((ref, i) => { props[`L${i}`] = ref; });
  page.node.Resources().set(PDFName.of('Properties'), ctx.obj(props));
  const hidden = refs.filter((ref, i) => !layers[i][1]);
  const shown = refs.filter((ref, i) => layers[i][1]);
  const d = baseOff ? { BaseState: 'OFF', ON: shown } : { OFF: hidden };
  doc.catalog.set(PDFName.of('OCProperties'), ctx.obj({ OCGs: refs, D: { ...d, Order: refs } }));
  return doc.save({ useObjectStreams: false });
}

test('the layers of every file come along: the sheets name the listed layers, each keeps its state, and the panel groups them by file', async () => {
  const server = documentServer({
    [AT(1)]: await withLayers(await makePdf({ count: 1 }), [['Walls', true], ['Notes', false]]),
    [AT(2)]: await makePdf({ count: 1 }),
    [AT(3)]: await withLayers(await makePdf({ count: 1 }), [['Grid', false], ['Doors', true]], { baseOff: true }),
  });
  const { quova } = newEngine({ server });
  await quova.combine.run(SOURCES, { to: OUT, bookmarks: true, markups: 'keep', labels: 'own' });
  const written = server.store.get(OUT);
  assert.equal(qpdfCheck(written).status, 0, qpdfCheck(written).output);
  const doc = await PDFDocument.load(written);
  const props = doc.catalog.lookup(PDFName.of('OCProperties'));
  const ocgs = props.lookup(PDFName.of('OCGs')).asArray();
  const name = (ref) => doc.context.lookup(ref).lookup(PDFName.of('Name')).decodeText();
  assert.deepEqual(ocgs.map(name), ['Walls', 'Notes', 'Grid', 'Doors']);
  const listed = new Set(ocgs.map(String));
  for (const at of [0, 2]) {
    const used = doc.getPages()[at].node.Resources().lookup(PDFName.of('Properties'));
    for (const [, ref] of used.entries()) assert.ok(listed.has(String(ref)), `sheet ${at + 1} draws in a listed layer`);
  }
  const d = props.lookup(PDFName.of('D'));
  assert.deepEqual(d.lookup(PDFName.of('OFF')).asArray().map(name), ['Notes', 'Grid']);
  const order = d.lookup(PDFName.of('Order')).asArray().map((o) => doc.context.lookup(o));
  assert.deepEqual(order.filter((o) => o instanceof PDFLib.PDFHexString).map((o) => o.decodeText()), ['Arch', 'Struct']);
  assert.deepEqual(order.filter((o) => o instanceof PDFLib.PDFArray).map((a) => a.asArray().map(name)), [['Walls', 'Notes'], ['Grid', 'Doors']]);
  // Files without layers give no layer list.
  const plain = documentServer(await threeFiles());
  await newEngine({ server: plain }).quova.combine.run(SOURCES, { to: OUT, markups: 'keep' });
  assert.equal((await PDFDocument.load(plain.store.get(OUT))).catalog.lookup(PDFName.of('OCProperties')), undefined);
});

test('Cancel stops the run before the next file and writes nothing; an unreadable file and a refused write say why', async () => {
  const server = documentServer(await threeFiles());
  const { quova } = newEngine({ server });
  const run = quova.combine.run(SOURCES, { to: OUT });
  quova.combine.cancel();
  assert.equal(JSON.parse(await run).cancelled, true);
  assert.equal(server.puts.length, 0);

  await assert.rejects(quova.combine.run([SOURCES[0], { url: AT(77), name: 'Gone.pdf' }], { to: OUT }), /“Gone.pdf” could not be read/);
  server.store.set(AT(8), new TextEncoder().encode('not a pdf'));
  await assert.rejects(quova.combine.run([{ url: AT(8), name: 'Notes.pdf' }, SOURCES[1]], { to: OUT }), /“Notes.pdf” is not a PDF/);
  server.reply = () => ({ status: 409, text: 'The output is not a PDF with pages.' });
  await assert.rejects(quova.combine.run(SOURCES, { to: OUT }), /not a PDF with pages/);
  server.reply = null;
  await assert.rejects(quova.combine.run(SOURCES, {}), /address of the file to write/);
  assert.ok(JSON.parse(await quova.combine.run(SOURCES, { to: OUT })).pages === 6, 'a failed run leaves the next one free to start');
});

test('reduceFile writes the smaller file to its output with the counts before and after, and refuses what is no PDF', async () => {
  const files = await threeFiles();
  const server = documentServer(files);
  const { quova } = newEngine({ server });
  const result = JSON.parse(await quova.reduceFile(AT(1), OUT, { unused: true, flatten: true }));
  const written = server.store.get(OUT);
  assert.equal(result.ok, true);
  assert.equal(result.before, files[AT(1)].length);
  assert.equal(result.after, written.length);
  assert.deepEqual([result.markups, result.markupsAfter], [1, 0]);
  assert.equal(qpdfCheck(written).status, 0, qpdfCheck(written).output);
  server.store.set(AT(8), new TextEncoder().encode('not a pdf'));
  assert.deepEqual(JSON.parse(await quova.reduceFile(AT(8), AT(9), {})), { refused: 'not a PDF that can be read', markups: 0 });
  assert.equal(server.store.has(AT(9)), false);
});

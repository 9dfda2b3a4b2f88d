// The page tree as the engine writes it: no node over the fan-out, the sheets in their order, what the
// root held for its sheets still inherited, and the file read alike by pdf-lib, pdf.js and qpdf, written
// whole or as an update appended to the file.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as lib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { balancePageTree, PAGE_TREE_FANOUT } from '../src/pdf/pageTree.mjs';
import { editedFile } from '../src/pdf/sheetRebuild.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { openedEngine } from '../testkit/support.mjs';

const { PDFDocument, PDFName, PDFArray, PDFPageTree, PDFRef } = lib;
const N = (n) => PDFName.of(n);

// A file of `count` sheets in one flat /Pages node (as pdf-lib writes it), sheet i 200 + i points wide,
// and a turn of 90° and a crop box on the root that no sheet has of its own.
async function flatFile(count) {
  const doc = await PDFDocument.create();
  for (let i = 0; i < count; i++) doc.addPage([200 + i, 300]);
  const root = doc.catalog.Pages();
  root.set(N('Rotate'), doc.context.obj(90));
  root.set(N('CropBox'), doc.context.obj([10, 10, 150, 250]));
  return doc.save({ useObjectStreams: false });
}

// Every node of the tree under the catalog: its kids at most `fanout`, its /Count its sheets, each
// kid's /Parent the node. Answers the sheets' widths in order and the tree's depth.
function walk(doc, fanout) {
  const c = doc.context;
  const widths = [];
  let depth = 0;
  const visit = (ref, parent, level) => {
    const node = c.lookup(ref);
    if (parent) assert.equal(node.get(N('Parent')).toString(), parent.toString(), `the parent of ${ref}`);
    if (!(node instanceof PDFPageTree)) {
      widths.push(node.lookup(N('MediaBox'), PDFArray).lookup(2).asNumber());
      depth = Math.max(depth, level);
      return 1;
    }
    const kids = node.lookup(N('Kids'), PDFArray);
    assert.ok(kids.size() <= fanout, `${ref} has ${kids.size()} kids`);
    let count = 0;
    for (let k = 0; k < kids.size(); k++) count += visit(kids.get(k), ref, level + 1);
    assert.equal(node.lookup(N('Count')).asNumber(), count, `the count of ${ref}`);
    return count;
  };
  visit(doc.catalog.get(N('Pages')), null, 0);
  return { widths, depth };
}

// What pdf.js reads of each sheet: its width as drawn (the inherited crop box's) and its turn, and the
// media box's width through the page's own dictionary.
async function pdfjsSheets(bytes) {
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const out = [];
  for (let i = 1; i <= pdf.numPages; i++) {
    const page = await pdf.getPage(i);
    out.push({ view: page.view, rotate: page.rotate });
  }
  await pdf.destroy();
  return out;
}

const widthsOf = (count) => Array.from({ length: count }, (x, i) => 200 + i);

test('a flat page tree is balanced under the fan-out, its sheets in order and inheriting what the root holds', async () => {
  const cases = [
    // [sheets, fan-out, depth of the sheets]
    [1, PAGE_TREE_FANOUT, 1],
    [2, PAGE_TREE_FANOUT, 1],
    [PAGE_TREE_FANOUT, PAGE_TREE_FANOUT, 1],
    [PAGE_TREE_FANOUT + 1, PAGE_TREE_FANOUT, 2],
    [97, 4, 4],
    [500, PAGE_TREE_FANOUT, 2],
  ];
  for (const [count, fanout, depth] of cases) {
    const what = `${count} sheets, fan-out ${fanout}`;
    const doc = await PDFDocument.load(await flatFile(count));
    const changed = balancePageTree(lib, doc, fanout);
    assert.equal(changed.length > 0, count > fanout, `${what}: changed ${changed.length}`);
    assert.ok(changed.every((ref) => ref instanceof PDFRef), what);
    assert.deepEqual(balancePageTree(lib, doc, fanout), [], `${what}: balanced already`);
    const saved = await doc.save({ useObjectStreams: false });

    const again = await PDFDocument.load(saved);
    const tree = walk(again, fanout);
    assert.deepEqual(tree.widths, widthsOf(count), `${what}: the sheets' order`);
    assert.equal(tree.depth, depth, `${what}: depth`);
    assert.ok(again.getPages().every((p) => p.getRotation().angle === 90), `${what}: the root's turn inherited (pdf-lib)`);

    const read = await pdfjsSheets(saved);
    assert.equal(read.length, count, what);
    assert.ok(read.every((p) => p.rotate === 90 && p.view.join() === '10,10,150,250'), `${what}: the root's turn and crop box inherited (pdf.js)`);

    const check = qpdfCheck(saved);
    assert.equal(check.status, 0, `${what}: ${check.output}`);
  }
});

test('a rebuilt file appended as an update carries the balanced tree, and its readers find every sheet', async () => {
  const count = 70;
  const before = await flatFile(count);
  const pdf = await PDFDocument.load(before);
  const edited = await editedFile(before, pdf, () => []);
  assert.equal(edited.appended, true);
  assert.deepEqual(edited.bytes.subarray(0, before.length), before, 'the file as it was, then the update');
  const again = await PDFDocument.load(edited.bytes);
  assert.deepEqual(walk(again, PAGE_TREE_FANOUT).widths, widthsOf(count));
  const read = await pdfjsSheets(edited.bytes);
  assert.equal(read.length, count);
  assert.ok(read.every((p) => p.rotate === 90), 'the turn still inherited');
  const check = qpdfCheck(edited.bytes);
  assert.equal(check.status, 0, check.output);
  // The document edited is the new file's parse: its pages are those read from the new file.
  assert.deepEqual(pdf.getPages().map((p) => p.getWidth()), widthsOf(count));
});

test('a document saved whole is written with a balanced tree', async () => {
  const count = 40;
  const doc = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E7';
  const { quova, server } = await openedEngine(doc, await flatFile(count));
  quova.applyEdits([{ op: 'put', markup: { id: 'r1', type: 'rect', page: 3, geometry: { rect: [10, 10, 90, 60] } } }]);
  await quova.save({ rewrite: true });
  const saved = server.store.get(doc);
  const again = await PDFDocument.load(saved);
  assert.deepEqual(walk(again, PAGE_TREE_FANOUT).widths, widthsOf(count));
  assert.equal((await pdfjsSheets(saved)).length, count);
  assert.equal(qpdfCheck(saved).status, 0);
});

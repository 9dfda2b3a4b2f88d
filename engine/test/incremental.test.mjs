import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import { beginUpdate, appendUpdate, appendedFile, readTail, FileBytes } from '../src/core/incremental.mjs';
import { saveMode, ASKED_REWRITE } from '../src/core/saving.mjs';
import { makePdf, encryptedPdf } from '../testkit/support.mjs';
import { qpdfCheck, xrefOf, appendedObjects } from '../testkit/pdfCheck.mjs';

const { PDFDocument, PDFName, PDFRef, PDFHexString } = PDFLib;
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');

// A two-sheet drawing saved with a cross-reference table, or with object streams and a stream.
async function drawing(kind) {
  const doc = await PDFDocument.load(await makePdf({ count: 2 }));
  doc.setTitle('Level 1 plan');
  doc.context.trailerInfo.ID = doc.context.obj([PDFHexString.of('00112233445566778899AABBCCDDEEFF'), PDFHexString.of('00112233445566778899AABBCCDDEEFF')]);
  return doc.save({ useObjectStreams: kind === 'stream' });
}

// Appends an update to `bytes` made by `edit(doc)`, which returns the refs it changed: the update on its
// own joined to the file, or (`writer` "whole") the file written with its update in one piece.
async function update(bytes, edit, writer = 'parts') {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  const tail = beginUpdate(PDFLib, bytes, doc);
  const refs = edit(doc, doc.context);
  if (writer === 'whole') {
    const whole = appendedFile(PDFLib, bytes, doc, refs, tail);
    return { bytes: whole, update: whole.subarray(bytes.length), tail, doc };
  }
  const update = appendUpdate(PDFLib, bytes, doc, refs, tail);
  return { bytes: new FileBytes([bytes, update]).whole(), update, tail, doc };
}

function addSquare(doc, ctx, color) {
  const page = doc.getPages()[0];
  const annot = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [10, 10, 100, 100], C: color }));
  page.node.set(PDFName.of('Annots'), ctx.obj([annot]));
  return { page, annot };
}

async function annotationsOnFirstSheet(bytes) {
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  const annots = await (await pdf.getPage(1)).getAnnotations();
  const out = { pages: pdf.numPages, annots: annots.map((a) => [a.subtype, [...a.color]]) };
  await pdf.destroy();
  return out;
}

test('an update keeps the file as it was and appends the changed objects in a section of the file\'s own kind', async () => {
  for (const [kind, writer] of [['table', 'parts'], ['stream', 'parts'], ['table', 'whole'], ['stream', 'whole']]) {
    const original = await drawing(kind);
    let refs;
    const { bytes, tail } = await update(original, (doc, ctx) => {
      const { page, annot } = addSquare(doc, ctx, [1, 0, 0]);
      refs = { page, annot };
      return [page.ref, annot];
    }, writer);
    assert.equal(tail.kind, kind);
    assert.deepEqual(bytes.subarray(0, original.length), original, `${kind}: the original bytes come first`);
    const appended = latin1(bytes.subarray(original.length));
    assert.equal(/(^|\n)xref\n/.test(appended), kind === 'table', `${kind}: a table only after a table`);
    assert.equal(appended.includes('/Type /XRef'), kind === 'stream', `${kind}: a stream only after a stream`);
    assert.match(appended, new RegExp(`/Prev ${tail.startxref}\\b`));
    assert.ok(refs.annot.objectNumber >= tail.size, `${kind}: the new object takes a number no section used`);

    const check = qpdfCheck(bytes);
    assert.equal(check.status, 0, check.output);
    const written = appendedObjects(bytes, original.length);
    const xrefStream = kind === 'stream' ? [Math.max(...written)] : [];
    assert.deepEqual(written, [refs.page.ref.objectNumber, refs.annot.objectNumber, ...xrefStream].sort((a, b) => a - b));
    assert.deepEqual(await annotationsOnFirstSheet(bytes), { pages: 2, annots: [['Square', [255, 0, 0]]] });
  }
});

// A drawing of `kind` ("table" or "stream") and an update that adds a red square to its first sheet.
async function squareAdded(kind) {
  const original = await drawing(kind);
  let square;
  const first = await update(original, (doc, ctx) => {
    const { page, annot } = addSquare(doc, ctx, [1, 0, 0]);
    square = annot;
    return [page.ref, annot];
  });
  return { original, first, square };
}

test('updates chain through /Prev, the newest definition wins and a removed object is marked free', async () => {
  for (const kind of ['table', 'stream']) {
    const { original, first, square } = await squareAdded(kind);
    const second = await update(first.bytes, (doc, ctx) => {
      ctx.lookup(square).set(PDFName.of('C'), ctx.obj([0, 0, 1]));
      return [square];
    });
    assert.equal(second.tail.startxref, readTail(PDFLib, first.bytes).startxref);
    assert.match(latin1(second.bytes.subarray(first.bytes.length)), new RegExp(`/Prev ${readTail(PDFLib, first.bytes).startxref}\\b`));
    assert.equal(qpdfCheck(second.bytes).status, 0);
    assert.deepEqual((await annotationsOnFirstSheet(second.bytes)).annots, [['Square', [0, 0, 255]]]);
    assert.ok(xrefOf(second.bytes).get(square.objectNumber).offset >= first.bytes.length, 'the square is read from the second update');

    const third = await update(second.bytes, (doc, ctx) => {
      const page = doc.getPages()[0];
      page.node.delete(PDFName.of('Annots'));
      ctx.delete(square);
      return [page.ref, square];
    });
    assert.equal(qpdfCheck(third.bytes).status, 0);
    assert.equal(xrefOf(third.bytes).has(square.objectNumber), false, `${kind}: the square's number is free`);
    assert.deepEqual((await annotationsOnFirstSheet(third.bytes)).annots, []);
  }
});

test('a file kept as the parts its saves appended takes an update as the same file in one piece does', async () => {
  for (const kind of ['table', 'stream']) {
    const { original, first, square } = await squareAdded(kind);
    const parts = new FileBytes([original, first.update]);
    assert.equal(parts.length, first.bytes.length);
    assert.deepEqual(readTail(PDFLib, parts), readTail(PDFLib, first.bytes), `${kind}: the same tail`);

    const doc = await PDFDocument.load(first.bytes, { updateMetadata: false });
    const tail = beginUpdate(PDFLib, parts, doc);
    doc.context.lookup(square).set(PDFName.of('C'), doc.context.obj([0, 0, 1]));
    const second = appendUpdate(PDFLib, parts, doc, [square], tail);
    const bytes = parts.followedBy(second).whole();
    assert.deepEqual(bytes.subarray(0, first.bytes.length), first.bytes, `${kind}: the file comes first, unchanged`);
    // Written in one piece, the parts and the update are the same bytes, but for the identifier's new part.
    const whole = appendedFile(PDFLib, parts, doc, [square], tail);
    const withoutId = (b) => latin1(b).replace(/\/ID \[[^\]]*\]/g, '');
    if (kind === 'table') assert.equal(withoutId(whole), withoutId(bytes), `${kind}: one piece, the same file`);
    assert.equal(qpdfCheck(whole).status, 0, `${kind}: one piece`);
    const check = qpdfCheck(bytes);
    assert.equal(check.status, 0, `${kind}: ${check.output}`);
    assert.ok(xrefOf(bytes).get(square.objectNumber).offset >= first.bytes.length, `${kind}: the square is read from the second update`);
    assert.deepEqual((await annotationsOnFirstSheet(bytes)).annots, [['Square', [0, 0, 255]]]);
  }
});

// `bytes` with these entries added to its last trailer (or cross-reference stream's dictionary): the
// section's start stays where it was, so no offset moves.
function carrying(bytes, entries) {
  const text = latin1(bytes);
  const at = Math.max(text.lastIndexOf('trailer\n<<') + 'trailer\n<<'.length, text.lastIndexOf('/Type /XRef') + '/Type /XRef'.length);
  return Uint8Array.from(Buffer.from(`${text.slice(0, at)}\n${entries}${text.slice(at)}`, 'latin1'));
}

// Entries another program wrote into a trailer that pdf-lib knows nothing of.
const OTHER_TRAILER_ENTRIES = '/DocChecksum /3F2A1C0D9E8B7A6F5E4D3C2B1A098877 /PlotJob << /Sheet (A-101) /Copies 2 >>';

test('the trailer keeps the root, the document information, the first part of the identifier and every other entry', async () => {
  for (const kind of ['table', 'stream']) {
    const original = carrying(await drawing(kind), OTHER_TRAILER_ENTRIES);
    assert.equal(qpdfCheck(original).status, 0, `${kind}: the drawing is sound`);
    const before = readTail(PDFLib, original).trailer;
    const { bytes } = await update(original, (doc) => {
      doc.setModificationDate(new Date(Date.UTC(2025, 0, 2)));
      return [doc.context.trailerInfo.Info];
    });
    const after = readTail(PDFLib, bytes).trailer;
    assert.equal(after.Root, before.Root);
    assert.equal(after.Info, before.Info);
    assert.equal(after.ID.get(0).asString(), before.ID.get(0).asString());
    assert.notEqual(after.ID.get(1).asString(), before.ID.get(1).asString(), 'a new version has a new second part');
    assert.equal(String(after.DocChecksum), '/3F2A1C0D9E8B7A6F5E4D3C2B1A098877', kind);
    assert.equal(String(after.PlotJob.get(PDFName.of('Sheet'))), '(A-101)', kind);
    const doc = await PDFDocument.load(bytes, { updateMetadata: false });
    assert.equal(doc.getTitle(), 'Level 1 plan');
    assert.equal(doc.getModificationDate().toISOString(), '2025-01-02T00:00:00.000Z');
  }
});

test('a file that can\'t take an update is written whole, with the reason: its end leads nowhere, it is encrypted, or bytes come before its header', async () => {
  const good = await drawing('table');
  const text = latin1(good);
  const at = text.lastIndexOf('startxref');
  const cases = [
    [Buffer.from(text.slice(0, at), 'latin1'), /^The file's end doesn't lead to its cross-reference section\.$/],
    [Buffer.from(`${text.slice(0, at)}startxref\n${Number(/startxref\s+(\d+)/.exec(text.slice(at))[1]) + 7}\n%%EOF\n`, 'latin1'), /^The file's cross-reference section isn't where the file says\.$/],
    [encryptedPdf('secret'), /^The file is encrypted\.$/],
    // Bytes before the header, with offsets counted from the header (as qpdf reads them) or from the
    // file's first byte.
    [Buffer.concat([Buffer.from('From plotter 7\r\n'), good]), /^The file has 16 bytes before its PDF header\.$/],
    [Buffer.from(`From plotter 7\r\n${text}`
      .replace(/^(\d{10}) (\d{5}) n/gm, (row, offset, gen) => `${String(Number(offset) + 16).padStart(10, '0')} ${gen} n`)
      .replace(/startxref\s+(\d+)/, (line, offset) => `startxref\n${Number(offset) + 16}`), 'latin1'), /^The file has 16 bytes before its PDF header\.$/],
  ];
  for (const [bytes, reason] of cases) {
    const how = saveMode(PDFLib, new Uint8Array(bytes));
    assert.equal(how.mode, 'rewrite');
    assert.match(how.reason, reason);
  }
  assert.deepEqual(saveMode(PDFLib, good), { mode: 'append', reason: null, asked: false });
  assert.deepEqual(saveMode(PDFLib, good, { rewrite: true }), { mode: 'rewrite', reason: ASKED_REWRITE, asked: true });
});

test('objects packed in object streams are rewritten as plain objects of the update', async () => {
  const original = await drawing('stream');
  const packed = [...xrefOf(original)].filter(([, e]) => e.stream !== undefined).map(([n]) => n);
  const catalog = readTail(PDFLib, original).trailer.Root;
  assert.ok(packed.includes(catalog.objectNumber), 'the catalog starts inside an object stream');
  const { bytes } = await update(original, (doc) => {
    doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: [0, { P: PDFHexString.fromText('A-101') }, 1, { S: 'D', St: 2 }] }));
    return [PDFRef.of(catalog.objectNumber)];
  });
  assert.equal(qpdfCheck(bytes).status, 0);
  assert.ok(xrefOf(bytes).get(catalog.objectNumber).offset >= original.length);
  const pdf = await pdfjs.getDocument({ data: bytes.slice(), verbosity: 0 }).promise;
  assert.deepEqual(await pdf.getPageLabels(), ['A-101', '2']);
  await pdf.destroy();
});

import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as PDFLib from 'pdf-lib';
import { beginUpdate, appendUpdate, FileBytes } from '../src/core/incremental.mjs';
import { lazyDocument, pageOf, NotLazy, NeedBytes, PiecedFile } from '../src/core/lazyUpdate.mjs';
import { makePdf, encryptedPdf } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';

const { PDFDocument, PDFName, PDFRef, PDFRawStream } = PDFLib;
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');

const work = mkdtempSync(join(tmpdir(), 'quova-lazy-'));
test.after(() => rmSync(work, { recursive: true, force: true }));

// The file qpdf writes of `bytes` with `args`: object streams and a cross-reference stream whose rows
// carry PNG predictors, as qpdf writes them.
function qpdf(bytes, ...args) {
  writeFileSync(join(work, 'in.pdf'), bytes);
  execFileSync('qpdf', [...args, join(work, 'in.pdf'), join(work, 'out.pdf')]);
  return new Uint8Array(readFileSync(join(work, 'out.pdf')));
}

// An update of `bytes` that adds a square to sheet `sheet` and changes the first sheet's rotation.
async function updated(bytes, sheet, color) {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  const tail = beginUpdate(PDFLib, bytes, doc);
  const ctx = doc.context;
  const page = doc.getPages()[sheet];
  const annot = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [10, 10, 100, 100], C: color }));
  page.node.set(PDFName.of('Annots'), ctx.obj([annot]));
  doc.getPages()[0].node.set(PDFName.of('Rotate'), ctx.obj(90 * (sheet + 1)));
  const update = appendUpdate(PDFLib, bytes, doc, [page.ref, doc.getPages()[0].ref], tail);
  return new FileBytes([bytes, update]).whole();
}

async function fixtures() {
  const table = await makePdf({ count: 3 });
  const streams = await (await PDFDocument.load(table)).save({ useObjectStreams: true });
  const predicted = qpdf(table, '--object-streams=generate', '--compress-streams=y');
  return [
    ['a cross-reference table', table],
    ['object streams and a cross-reference stream', streams],
    ['a cross-reference stream with PNG predictors (qpdf)', predicted],
    ['a table with two earlier updates', await updated(await updated(table, 1, [1, 0, 0]), 2, [0, 0, 1])],
    ['a predicted stream with an earlier update', await updated(predicted, 2, [0, 1, 0])],
  ];
}

// Every object the whole parse holds, as text; object and cross-reference streams aside (a whole
// parse unpacks the one and drops the other).
function objectsOf(doc) {
  const out = new Map();
  for (const [ref, obj] of doc.context.enumerateIndirectObjects()) {
    const type = obj instanceof PDFRawStream ? obj.dict.get(PDFName.of('Type')) : null;
    if (type === PDFName.of('ObjStm') || type === PDFName.of('XRef')) continue;
    out.set(ref.tag, obj.toString());
  }
  return out;
}

test('the lazy document reads each object as the whole parse has it, the newest definition along the chain', async () => {
  for (const [name, bytes] of await fixtures()) {
    const whole = await PDFDocument.load(bytes, { updateMetadata: false });
    const lazy = lazyDocument(PDFLib, bytes);
    for (const [tag, text] of objectsOf(whole)) {
      const [n, g] = tag.split(' ').map(Number);
      const obj = lazy.context.lookup(PDFRef.of(n, g));
      assert.ok(obj, `${name}: object ${tag} is read`);
      assert.equal(obj.toString(), text, `${name}: object ${tag}`);
    }
    assert.equal(lazy.getPageCount(), 3, name);
    assert.deepEqual(lazy.getPages().map((p) => p.getRotation().angle), whole.getPages().map((p) => p.getRotation().angle), name);
  }
});

test('an update built on the lazy document is the update of the whole parse, and qpdf reads the file it makes', async () => {
  for (const [name, bytes] of await fixtures()) {
    const made = [];
    for (const doc of [await PDFDocument.load(bytes, { updateMetadata: false }), lazyDocument(PDFLib, bytes)]) {
      const tail = beginUpdate(PDFLib, bytes, doc);
      const ctx = doc.context;
      const page = doc.getPages()[1];
      const widget = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Widget', FT: 'Sig', Rect: [0, 0, 0, 0], P: page.ref }));
      page.node.set(PDFName.of('Annots'), ctx.obj([widget]));
      doc.catalog.set(PDFName.of('AcroForm'), ctx.obj({ Fields: [widget], SigFlags: 3 }));
      const update = appendUpdate(PDFLib, bytes, doc, [page.ref, ctx.trailerInfo.Root], tail);
      // The identifier's second part is new with every update.
      made.push(latin1(update).replace(/\/ID \[ <[0-9A-Fa-f]+> <[0-9A-F]+> \]/, '/ID'));
      const check = qpdfCheck(new FileBytes([bytes, update]).whole());
      assert.equal(check.status, 0, `${name}: ${check.output}`);
    }
    assert.equal(made[1], made[0], name);
  }
});

// Runs `use(doc, file)` on the lazy document of `bytes` read in pieces, reading each piece it asks for
// (exactly the bytes named) and starting again; answers what `use` answers and how many bytes were read.
function inPieces(bytes, use) {
  const file = new PiecedFile(bytes.length);
  let read = 0;
  const add = (begin, end) => { file.add(begin, bytes.slice(begin, end)); read += end - begin; };
  add(0, Math.min(1024, bytes.length));
  add(Math.max(0, bytes.length - 1024), bytes.length);
  for (let round = 0; round < 500; round++) {
    try {
      return { answer: use(lazyDocument(PDFLib, file), file), read };
    } catch (e) {
      if (!(e instanceof NeedBytes)) throw e;
      assert.ok(!file.has(e.begin, e.end), 'a piece is asked for once');
      add(e.begin, e.end);
    }
  }
  throw new Error('the pieces never sufficed');
}

// A signature's changes: a widget on sheet 2, the form and the catalog.
function signatureUpdate(bytes, doc) {
  const tail = beginUpdate(PDFLib, bytes, doc);
  const ctx = doc.context;
  const page = pageOf(PDFLib, doc, 1);
  const widget = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Widget', FT: 'Sig', Rect: [0, 0, 0, 0], P: page.ref }));
  page.node.set(PDFName.of('Annots'), ctx.obj([widget]));
  doc.catalog.set(PDFName.of('AcroForm'), ctx.obj({ Fields: [widget], SigFlags: 3 }));
  return appendUpdate(PDFLib, bytes, doc, [page.ref, ctx.trailerInfo.Root], tail);
}

// A drawing of `count` sheets whose page tree has a branch for every `per` sheets.
async function branched(count, per) {
  const doc = await PDFDocument.create();
  for (let i = 0; i < count; i++) doc.addPage([200 + i, 100]);
  const ctx = doc.context;
  const rootRef = doc.catalog.get(PDFName.of('Pages'));
  const leaves = doc.getPages().map((p) => p.ref);
  const branches = [];
  for (let at = 0; at < count; at += per) {
    const kids = leaves.slice(at, at + per);
    const ref = ctx.register(ctx.obj({ Type: 'Pages', Parent: rootRef, Kids: kids, Count: kids.length }));
    kids.forEach((kid) => ctx.lookup(kid).set(PDFName.of('Parent'), ref));
    branches.push(ref);
  }
  ctx.lookup(rootRef).set(PDFName.of('Kids'), ctx.obj(branches));
  return doc.save({ useObjectStreams: false });
}

test('a lazy document finds each sheet down its page tree\'s branches, as the whole parse orders them', async () => {
  const files = [...await fixtures(), ['a page tree of branches', await branched(7, 3)]];
  for (const [name, bytes] of files) {
    const whole = (await PDFDocument.load(bytes, { updateMetadata: false })).getPages().map((p) => p.ref);
    const lazy = lazyDocument(PDFLib, bytes);
    assert.deepEqual(whole.map((_, i) => pageOf(PDFLib, lazy, i).ref), whole, name);
    assert.equal(pageOf(PDFLib, lazy, whole.length), undefined, name);
  }
});

const withoutId = (update) => latin1(update).replace(/\/ID \[ <[0-9A-Fa-f]+> <[0-9A-F]+> \]/, '/ID');

test('read in pieces, the lazy document makes the update of the file read whole, reading every byte once at most', async () => {
  // A drawing of 40 sheets that carry 100 kB of content each: the update's objects are a small part of it.
  const big = await PDFDocument.create();
  for (let i = 0; i < 40; i++) {
    const page = big.addPage([792, 612]);
    page.node.set(PDFName.of('Contents'), big.context.register(big.context.stream('0 0 m 1 1 l S\n'.repeat(7000))));
  }
  const drawing = await big.save({ useObjectStreams: false });
  const files = [...await fixtures(), ['a drawing of large sheets', drawing],
    ['a drawing of large sheets in object streams (qpdf)', qpdf(drawing, '--object-streams=generate')]];
  for (const [name, bytes] of files) {
    const whole = withoutId(signatureUpdate(bytes, lazyDocument(PDFLib, bytes)));
    const { answer, read } = inPieces(bytes, (doc, file) => withoutId(signatureUpdate(file, doc)));
    assert.equal(answer, whole, name);
    if (bytes.length > 500000) assert.ok(read < bytes.length / 4, `${name}: ${read} of ${bytes.length} bytes read`);
  }
});

test('a file the lazy reader does not follow is refused with NotLazy, before anything is written', async () => {
  const table = await makePdf({ count: 2 });
  // An entry of the table that points at another object (the same length, another offset).
  const text = latin1(table);
  const row = /xref\s+0 \d+\s+0000000000 65535 f\s*\r?\n(\d{10}) 00000 n/.exec(text);
  const misplaced = Buffer.from(text.replace(row[0], row[0].replace(row[1], String(Number(row[1]) + 1).padStart(10, '0'))), 'latin1');
  const cases = [
    ['an entry that points at another object', misplaced, (pdf) => pdf.context.lookup(PDFRef.of(1)), /Object 1 is not where/],
    ['an encrypted file', encryptedPdf('user'), null, /encrypted/],
    ['bytes before the header', Buffer.concat([Buffer.from('junk\n'), Buffer.from(table)]), null, /before its PDF header/],
  ];
  for (const [name, bytes, use, message] of cases) {
    assert.throws(() => {
      const pdf = lazyDocument(PDFLib, new Uint8Array(bytes));
      if (use) use(pdf);
    }, (e) => e instanceof NotLazy && message.test(e.message), name);
  }
});

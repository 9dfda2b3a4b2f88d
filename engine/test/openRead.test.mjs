// What a file says as it opens, read through the lazy reader: the same as from the whole parse, for the
// files the engine and other programs write; a file that reader can't answer for as the whole parse
// would is read from the whole parse, and opens with its markups.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { libs } from '../src/core/libs.mjs';
import { readOpened } from '../src/core/openRead.mjs';
import { readDocument } from '../src/markup/annotations.mjs';
import { readLinks } from '../src/features/links.mjs';
import { readFields } from '../src/features/forms.mjs';
import { beginUpdate, appendUpdate, FileBytes } from '../src/core/incremental.mjs';
import { makePdf, openedEngine, encryptedPdf } from '../testkit/support.mjs';
import { makeFormPdf } from '../testkit/formPdf.mjs';

const lib = libs.PDFLib;
const { PDFDocument, PDFName, PDFRef } = lib;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D7';
const work = mkdtempSync(join(tmpdir(), 'quova-open-read-'));
test.after(() => rmSync(work, { recursive: true, force: true }));

const style = { stroke: '#E00000', width: 1.5 };
// Markups of several kinds, with texts that take escapes in a literal string: parentheses, backslashes,
// line breaks, characters outside Latin-1.
const MARKUPS = [
  { id: 'r', type: 'rect', page: 0, geometry: { rect: [100, 100, 200, 180] }, style, contents: 'See (detail 4) \\ A-501', subject: 'Door (typ.)' },
  { id: 'c', type: 'cloud', page: 0, geometry: { points: [[50, 300], [150, 300], [150, 380], [50, 380]] }, style, contents: 'Façade détail ✓\nsecond line' },
  { id: 't', type: 'text', page: 1, contents: 'Unbalanced ) and ( inside', geometry: { rect: [200, 200, 320, 260] }, style: { color: '#0000FF', fontSize: 10 } },
  { id: 'co', type: 'callout', page: 1, contents: 'Lintel', geometry: { rect: [350, 500, 450, 540], points: [[300, 450], [350, 500]] }, style },
  { id: 'ml', type: 'measureLength', page: 0, geometry: { points: [[100, 500], [244, 500]] }, style, label: 'Wall A', status: 'Accepted' },
  { id: 'h', type: 'highlight', page: 1, geometry: { rect: [20, 400, 220, 420] }, style: { stroke: '#FFE600', fill: '#FFE600', opacity: 0.4, width: 0 } },
];

// A drawing the engine saved: its markups, a link and a sheet label appended to the file as an update.
async function engineSaved() {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 2, labels: ['A-101', 'A-102'] }));
  quova.applyEdits(MARKUPS.map((markup) => ({ op: 'put', markup })));
  quova.links.add({ page: 0, rect: [10, 10, 50, 30], action: { kind: 'sheet', page: 1 } });
  await quova.save();
  return server.store.get(DOC);
}

// The same drawing written whole by the engine.
async function engineCompacted(bytes) {
  const { quova, server } = await openedEngine(DOC, bytes);
  await quova.compact();
  return server.store.get(DOC);
}

// The file qpdf writes of `bytes`: object streams and a cross-reference stream.
function qpdfStreams(bytes) {
  writeFileSync(join(work, 'in.pdf'), bytes);
  execFileSync('qpdf', ['--object-streams=generate', join(work, 'in.pdf'), join(work, 'out.pdf')]);
  return new Uint8Array(readFileSync(join(work, 'out.pdf')));
}

// The drawing of many square markups that the benchmarks open.
function manyMarkups(count) {
  const out = join(work, `markups-${count}.pdf`);
  execFileSync('node', [fileURLToPath(new URL('../../tests/support/make-markups.mjs', import.meta.url)), String(count), out, '--varied']);
  return new Uint8Array(readFileSync(out));
}

// What the open reads of a file: the markups, the links and the form fields.
const readAll = (pdf) => ({ model: readDocument(lib, pdf), links: readLinks(lib, pdf), fields: readFields(lib, pdf) });
const wholeOf = (bytes) => PDFDocument.load(bytes, { updateMetadata: false });
const readWhole = async (bytes) => readAll(await wholeOf(bytes));

test('the lazy read gives the model, links and fields of the whole parse', async () => {
  const saved = await engineSaved();
  const cases = [
    ['a drawing the engine saved, its markups in an update', saved],
    ['the same drawing written whole', await engineCompacted(saved)],
    ['the drawing with object streams and a cross-reference stream', qpdfStreams(saved)],
    ['a drawing of many markups', manyMarkups(300)],
    ['a form with its fields', await makeFormPdf({ filled: true })],
  ];
  for (const [name, bytes] of cases) {
    const opened = await readOpened(lib, bytes, readAll, () => assert.fail(`${name}: the whole file was parsed`));
    assert.equal(opened.lazy, true, name);
    assert.equal(opened.fault, null, name);
    assert.deepEqual(opened.value, await readWhole(bytes), name);
  }
  const read = (await readOpened(lib, saved, readAll, () => null)).value;
  assert.deepEqual(read.model.markups.map((m) => m.id).sort(), MARKUPS.map((m) => m.id).sort());
  assert.equal(read.model.markups.find((m) => m.id === 'r').contents, 'See (detail 4) \\ A-501');
  assert.equal(read.links.length, 1);
});

// The file of `bytes` with `update(doc)` appended by the engine's writer of updates; `update` answers
// the objects it changed (one no longer in the document is freed).
async function appended(bytes, update) {
  const doc = await wholeOf(bytes);
  const tail = beginUpdate(lib, bytes, doc);
  const changes = update(doc);
  return new FileBytes([bytes, appendUpdate(lib, bytes, doc, changes, tail)]).whole();
}

test('a file the lazy reader can\'t answer for as the whole parse would is read from the whole parse', async () => {
  const saved = await engineSaved();
  const enc = (text) => new TextEncoder().encode(text);
  const joined = (...parts) => new FileBytes(parts).whole();
  const firstLine = saved.indexOf(0x0A) + 1;
  // An annotation freed by a later update whose sheet still lists it: a whole parse finds it in the file.
  const freed = await appended(saved, (doc) => {
    const ref = doc.getPages()[0].node.lookup(PDFName.of('Annots')).get(0);
    doc.context.delete(ref);
    return [ref];
  });
  // A sheet listing an annotation that no section names.
  const missing = await (async () => {
    const doc = await wholeOf(saved);
    doc.getPages()[1].node.lookup(PDFName.of('Annots')).push(PDFRef.of(9999));
    return doc.save({ useObjectStreams: false });
  })();
  const cases = [
    ['bytes inserted after the header, so that no offset is where its section says', joined(saved.subarray(0, firstLine), enc('% inserted\n'), saved.subarray(firstLine)), /cross-reference/],
    ['bytes before the header', joined(enc('junk\n'), saved), /before its PDF header/],
    ['an annotation freed by a later update, still on its sheet', freed, /in no cross-reference section/],
    ['an annotation that no section names', missing, /Object 9999 0 is in no cross-reference section/],
  ];
  for (const [name, bytes, why] of cases) {
    let parsed = 0;
    const opened = await readOpened(lib, bytes, readAll, () => { parsed++; return wholeOf(bytes); });
    assert.equal(parsed, 1, name);
    assert.equal(opened.lazy, false, name);
    assert.match(opened.fault, why, name);
    assert.deepEqual(opened.value, await readWhole(bytes), name);
  }
  const resurrected = (await readOpened(lib, freed, readAll, () => wholeOf(freed))).value.model.markups;
  assert.equal(resurrected.length, MARKUPS.length, 'the freed annotation is read, as the whole parse has it');
  // An encrypted file fails as its whole parse does.
  await assert.rejects(readOpened(lib, encryptedPdf('secret'), readAll, () => wholeOf(encryptedPdf('secret'))), { message: /is encrypted/ });
});

test('a file whose offsets are off opens with its markups, read from the whole parse', async () => {
  const saved = await engineSaved();
  const firstLine = saved.indexOf(0x0A) + 1;
  const shifted = new FileBytes([saved.subarray(0, firstLine), new TextEncoder().encode('% inserted\n'), saved.subarray(firstLine)]).whole();
  const { quova, of } = await openedEngine(DOC, shifted);
  const ids = JSON.parse(quova.getModel()).markups.map((m) => m.id).sort();
  assert.deepEqual(ids, MARKUPS.map((m) => m.id).sort());
  assert.equal(JSON.parse(await quova.links.list()).length, 1);
  assert.ok(of('log').some((m) => /^the markups were read from the whole file: /.test(m.text)));
  const plain = await openedEngine(DOC, saved);
  assert.ok(!plain.of('log').some((m) => /read from the whole file/.test(m.text)));
});

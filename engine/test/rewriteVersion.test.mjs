// A save that writes the file whole keeps the file's version unless what it writes needs a later one,
// and then its reason says which and why; a save keeps every entry of an Info dictionary that can be read,
// also when the dictionary as a whole cannot.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { openedEngine } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { readableInfo } from '../src/core/saving.mjs';

const { PDFDocument, PDFName, StandardFonts } = PDFLib;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000001B3';
const head = (bytes) => Buffer.from(bytes.subarray(0, 8)).toString('latin1');
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');
const bytesOf = (text) => Uint8Array.from(Buffer.from(text, 'latin1'));

// A one-sheet drawing as a plotting program writes it, with its own Info entries.
async function drawing() {
  const doc = await PDFDocument.create({ updateMetadata: false });
  const font = await doc.embedFont(StandardFonts.Helvetica);
  doc.addPage([792, 612]).drawText('A-101 plan', { x: 40, y: 550, size: 18, font });
  doc.setTitle('A-101');
  doc.setCreator('CAD 9');
  doc.setProducer('Plotter 2');
  return doc.save({ useObjectStreams: false });
}

// The file's text with its startxref pointing at its cross-reference section again.
const withStartXref = (text) => text.replace(/startxref\n\d+/, `startxref\n${text.lastIndexOf('\nxref\n') + 1}`);

// A PDF 1.3 file as a spooler passed it on: a job line before its header.
async function spooled13() {
  const bytes = await drawing();
  bytes.set(new TextEncoder().encode('%PDF-1.3'));
  return bytesOf(`JOB 41 A-101\n${latin1(bytes)}`);
}

// The file with its Info dictionary broken by `damage` (text put before the dictionary's end).
async function brokenInfo(damage) {
  const text = latin1(await drawing());
  const info = /\d+ 0 obj\n<<\n\/Title[^]*?>>\nendobj/.exec(text)[0];
  return bytesOf(withStartXref(text.replace(info, info.replace(/>>\nendobj$/, `${damage}\n>>\nendobj`))));
}

const infoOf = async (bytes) => {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  return { title: doc.getTitle(), creator: doc.getCreator(), producer: doc.getProducer(), modified: doc.getModificationDate() };
};

test('a 1.3 file with bytes before its header is rewritten as 1.3, or as the later version its new markups need, saying why', async () => {
  const cases = [
    ['a sheet label', (q) => q.setPageLabel(0, 'A-101'), '%PDF-1.3', null],
    ['a rectangle', (q) => q.applyEdits([{ op: 'put', markup: { id: 'r', type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] } } }]), '%PDF-1.3', null],
    ['a see-through rectangle', (q) => q.applyEdits([{ op: 'put', markup: { id: 'r', type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] }, style: { opacity: 0.5 } } }]), '%PDF-1.4',
      'It is written as PDF 1.4 (it was PDF 1.3): its markups drawn see-through need PDF 1.4.'],
    ['a cloud', (q) => q.applyEdits([{ op: 'put', markup: { id: 'c', type: 'cloud', page: 0, geometry: { points: [[100, 100], [300, 100], [300, 300]] } } }]), '%PDF-1.5',
      'It is written as PDF 1.5 (it was PDF 1.3): its polygon markups need PDF 1.5.'],
  ];
  const before = 'The file has 13 bytes before its PDF header.';
  for (const [name, edit, version, raised] of cases) {
    const { quova, server, of } = await openedEngine(DOC, await spooled13());
    edit(quova);
    await quova.save();
    const written = server.store.get(DOC);
    assert.equal(head(written), version, name);
    assert.equal(qpdfCheck(written).status, 0, qpdfCheck(written).output);
    const reason = raised ? `${before} ${raised}` : before;
    assert.equal(server.puts.at(-1).params.get('reason'), reason, `${name}: the save's line gives the reason`);
    assert.equal(of('saved').at(-1).reason, reason, name);
    assert.equal((await infoOf(written)).creator, 'CAD 9', name);
  }
});

test('a save keeps the readable entries of an Info dictionary that cannot be read whole, appended or written whole', async () => {
  for (const damage of ['/Author', '/Keywords [ (a)', '/Subject (not closed', '/Author /Keywords ]']) {
    for (const rewrite of [false, true]) {
      const name = `${damage}${rewrite ? ', written whole' : ''}`;
      const original = await brokenInfo(damage);
      const { quova, server } = await openedEngine(DOC, original);
      quova.setPageLabel(0, 'A-101');
      await quova.save({ rewrite });
      const written = server.store.get(DOC);
      assert.equal(server.puts.at(-1).params.get('mode'), rewrite ? 'rewrite' : 'append', name);
      const info = await infoOf(written);
      assert.deepEqual([info.title, info.creator, info.producer], ['A-101', 'CAD 9', 'Plotter 2'], name);
      assert.ok(info.modified instanceof Date, `${name}: the save dates the file`);
    }
  }
});

test('the entries of a broken Info dictionary are read each on its own', async () => {
  const doc = await PDFDocument.create();
  const read = (text) => {
    const dict = readableInfo(PDFLib, doc.context, PDFLib.PDFInvalidObject.of(bytesOf(text)));
    return Object.fromEntries(dict.entries().map(([k, v]) => [k.decodeText(), String(v)]));
  };
  const cases = [
    ['<< /Title (A) /Author >>', { Title: '(A)' }],
    ['<< /Title (A) /Author /Creator (B) >>', { Title: '(A)', Creator: '(B)' }],
    ['<< /Title (A (nested)) /Trapped /False /Bad ] /Producer <4142> >>', { Title: '(A (nested))', Trapped: '/False', Producer: '<4142>' }],
    ['<< /Custom << /Sheet 3 >> /Subject (open', { Custom: '<<\n/Sheet 3\n>>' }],
    ['', {}],
    ['>> /// (', {}],
  ];
  for (const [text, want] of cases) assert.deepEqual(read(text), want, text);
  assert.equal(readableInfo(PDFLib, doc.context, PDFName.of('Info')), null, 'a dictionary read whole is left as it is');
});

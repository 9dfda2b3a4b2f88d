import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument } from 'pdf-lib';
import { documentServer, settled, quietView, openedEngine } from '../testkit/support.mjs';
import { circularTree, noXref, ownerOnly, handPdf } from '../../tests/support/make-realworld.mjs';
import { damageOf, unreadableSheetsText } from '../src/core/damage.mjs';
import { createEngine } from '../src/engine.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000000A';
const enc = (s) => new Uint8Array(Buffer.from(s, 'latin1'));

const opened = (bytes) => openedEngine(DOC, bytes);

test('a page tree that refers back to itself opens the sheets that can be read and names the others', async () => {
  const { posted, quova, of } = await opened(circularTree());
  assert.equal(of('openFailed').length, 0);
  assert.deepEqual(posted.find((m) => m.type === 'page'), { type: 'page', index: 0, count: quova.state.pageCount });
  const told = of('sheetsUnreadable');
  assert.equal(told.length, 1);
  assert.deepEqual(told[0].sheets, [1]);
  assert.equal(told[0].message, 'Sheet 2 could not be read: the file\'s page tree refers back to itself.');
  const pages = JSON.parse(quova.getModel()).pages;
  assert.equal(pages[0].unreadable, undefined);
  assert.equal(pages[1].unreadable, true);
  assert.deepEqual(JSON.parse(await quova.outline()), []);
});

test('the first sheet is shown before the others are read, and each sheet takes its own size as it comes', async () => {
  const doc = await PDFDocument.create();
  const sizes = [[612, 792], [1224, 792], [792, 612], ...Array(40).fill([612, 792])];
  for (const s of sizes) doc.addPage(s);
  const bytes = await doc.save();
  const log = [];
  const server = documentServer({ [DOC]: bytes });
  const posted = [];
  const engine = createEngine({
    post: (m) => { posted.push(m); if (m.type === 'page') log.push(['page']); },
    fetch: (url, init) => server.fetch(url, init),
    makeView: quietView(log),
  });
  await engine.api.open(DOC);
  await settled(engine);
  const firstPage = log.findIndex((l) => l[0] === 'page');
  const firstRead = log.findIndex((l) => l[0] === 'pagesRead');
  assert.ok(firstPage >= 0 && firstRead > firstPage, 'the sheet is shown before the rest are read');
  assert.deepEqual(log.filter((l) => l[0] === 'pagesRead').flatMap((l) => l[1]), sizes.map((x, i) => i).slice(1));
  const pages = JSON.parse(engine.api.getModel()).pages;
  assert.deepEqual(pages.map((p) => [p.width, p.height]), sizes);
});

test('a file that does not open is described in words, "not a PDF" only without a PDF header', async () => {
  const cases = [
    [enc('Just some text, not a drawing.'), 'The file is not a PDF.'],
    [noXref(), 'The file is damaged: its cross-reference table is missing.'],
    [enc('%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R'), 'The file is damaged: its cross-reference table is missing.'],
    [enc('%PDF-1.4\n)))) (((( 41 41\n%%EOF\n'), 'The file is damaged: its cross-reference table is missing.'],
  ];
  for (const [bytes, message] of cases) {
    const { of } = await opened(bytes);
    assert.deepEqual(of('openFailed').map((m) => m.message), [message]);
  }
});

test('the damage a file shows is the first part missing', () => {
  const table = [
    ['%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n', 'its cross-reference table is missing'],
    ['%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 1\n%%EOF\n', 'its trailer is missing'],
    ['%PDF-1.7\n1 0 obj\n<< /Pages 2 0 R >>\nendobj\nxref\n0 1\ntrailer\n<< >>\n%%EOF\n', 'its catalog, where the document begins, is missing'],
    ['%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 1\ntrailer\n<< >>\n', 'it ends early'],
    ['%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 1\ntrailer\n<< >>\n%%EOF\n', 'its structure could not be read'],
  ];
  for (const [text, words] of table) assert.match(damageOf(enc(text)), new RegExp(`^The file is damaged: ${words}`));
  assert.equal(unreadableSheetsText([1, 4, 6], 'Pages tree contains circular reference.'),
    'Sheets 2, 5 and 7 could not be read: the file\'s page tree refers back to itself.');
});

test('a file encrypted with an owner password only is shown with its outline, not refused', async () => {
  const { of, quova } = await opened(ownerOnly());
  assert.equal(of('openFailed').length, 0);
  const told = of('protected');
  assert.equal(told.length, 1);
  assert.equal(told[0].viewable, true);
  assert.deepEqual(JSON.parse(await quova.outline()).map((i) => [i.title, i.page]), [['E-101 Lighting Plan', 0], ['E-102 Power Plan', 1]]);
});

test('a file whose every sheet is unreadable is refused in words', async () => {
  const bytes = handPdf(['<< /Type /Catalog /Pages 2 0 R >>', '<< /Type /Pages /Kids [2 0 R] /Count 1 >>']);
  const { of } = await opened(bytes);
  const failed = of('openFailed');
  assert.equal(failed.length, 1);
  assert.doesNotMatch(failed[0].message, /circular|Invalid|Illegal/);
});

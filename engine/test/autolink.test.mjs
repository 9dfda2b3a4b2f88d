// Sheet references in the drawings' text become links to the sheet they name, in this document or in
// another file of the set; a second run replaces the first run's links and keeps the user's.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { openedEngine } from '../testkit/support.mjs';
import { referencesIn, externalFiles } from '../src/features/autolink.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D1';
const item = (str, x, y, { size = 10, width = str.length * size * 0.5, eol = false } = {}) =>
  ({ str, transform: [size, 0, 0, size, x, y], width, height: size, hasEOL: eol });

test('references are found in a line of text, also across text items, and other slashes are not', () => {
  const cases = [
    { name: 'one item', items: [item('SEE 12/A-512 FOR', 100, 500)], want: [['12/A-512', 'A-512']] },
    { name: 'a detail word, spaces and three items', items: [item('DETAIL 5', 100, 500), item('/', 145, 500), item('A-501', 155, 500)],
      want: [['DETAIL 5 / A-501', 'A-501']] },
    { name: 'twice on a line', items: [item('3/S-201 AND 4/S-201.1', 100, 500)], want: [['3/S-201', 'S-201'], ['4/S-201.1', 'S-201.1']] },
    { name: 'lower case', items: [item('sim. 2/a1.01', 100, 500)], want: [['2/a1.01', 'A1.01']] },
    { name: 'dates, fractions and words', items: [item('12/05/2024 1/2" AND/OR 3/4 N/A', 100, 500)], want: [] },
    { name: 'not joined across lines', items: [item('DETAIL 5 /', 100, 500, { eol: true }), item('A-501', 100, 480)], want: [] },
  ];
  for (const c of cases) {
    const found = referencesIn(c.items);
    assert.deepEqual(found.map((r) => [r.text, r.sheet]), c.want, c.name);
  }
  const [ref] = referencesIn([item('SEE 12/A-512', 100, 500)]);
  // "SEE " is 4 of 12 characters of a 60-point item: the reference starts 20 points in.
  assert.deepEqual([ref.rect[0], ref.rect[2]], [120, 160]);
  assert.ok(ref.rect[1] < 500 && ref.rect[3] > 505, 'the box holds the type above the baseline');
});

test('only plain file names of the set are linked to', () => {
  const files = externalFiles({ 's-201': 'S-201.pdf', 'M-1': '../elsewhere/M-1.pdf', 'E-1': '/etc/E-1.pdf', 'P-1': 3, ' ': 'x.pdf' });
  assert.deepEqual([...files], [['S-201', 'S-201.pdf']]);
});

// A set's first file, with references to each other, to a file of the set and to a
// sheet nobody has.
async function setFile() {
  return drawingPdf(PDFLib, [
    { number: 'A-101', notes: ['SEE 5/A-102 AND ALSO 5/A-102', 'DETAIL 3 / S-201', 'SECTION 7/M-999'] },
    { number: 'A-102', notes: ['12/A-101'] },
  ]);
}

// The link annotations of the saved file per page: [kind, target] in the order written.
async function savedLinks(bytes) {
  const pdf = await PDFLib.PDFDocument.load(bytes);
  const N = PDFLib.PDFName.of;
  const refs = pdf.getPages().map((p) => p.ref);
  return pdf.getPages().map((page) => {
    const annots = pdf.context.lookup(page.node.get(N('Annots')));
    if (!(annots instanceof PDFLib.PDFArray)) return [];
    return annots.asArray().map((e) => pdf.context.lookup(e)).filter((d) => d.get(N('Subtype')) === N('Link')).map((d) => {
      const dest = pdf.context.lookup(d.get(N('Dest')));
      if (dest) return ['GoTo', refs.indexOf(dest.get(0))];
      const a = pdf.context.lookup(d.get(N('A')));
      return [a.get(N('S')).decodeText(), pdf.context.lookup(a.get(N('F'))).decodeText()];
    });
  });
}

test('references link to their sheet or the set\'s file, twice where they appear twice; unknown sheets are counted apart', async () => {
  const { quova, server, of } = await openedEngine(DOC, await setFile());
  const result = JSON.parse(await quova.autoLink({ external: { 'S-201': 'S-201.pdf', 'A-101': 'A-101_R2.pdf' } }));
  assert.deepEqual(result, { links: 4, internal: 3, external: 1, unmatched: 1 }, 'a sheet of this document wins over a file');
  assert.deepEqual(of('autoLinked').at(-1), { type: 'autoLinked', ...result });
  assert.equal(of('links').at(-1).dirty, true);
  const links = JSON.parse(await quova.links.list());
  assert.ok(links.every((l) => l.auto && l.border === 'none'));
  assert.equal(links[0].target, 'Go to Sheet 2');

  await quova.save();
  assert.deepEqual(await savedLinks(server.store.get(DOC)), [
    [['GoTo', 1], ['GoTo', 1], ['GoToR', 'S-201.pdf']],
    [['GoTo', 0]],
  ]);
});

test('a second run replaces the first run\'s links and leaves the ones the user changed', async () => {
  const { quova } = await openedEngine(DOC, await setFile());
  const external = { 'S-201': 'S-201.pdf' };
  await quova.autoLink({ external });
  const first = JSON.parse(await quova.links.list());
  assert.equal(first.length, 4);
  quova.links.update(first[0].id, { border: 'box' });
  const again = JSON.parse(await quova.autoLink({ external }));
  assert.deepEqual(again, { links: 3, internal: 2, external: 1, unmatched: 1 }, 'the changed link is not made again');
  const second = JSON.parse(await quova.links.list());
  assert.equal(second.length, 4, 'no link twice');
  assert.deepEqual(second.filter((l) => !l.auto).map((l) => [l.id, l.border]), [[first[0].id, 'box']]);

  // Without the set, the reference to the other file links nothing.
  assert.deepEqual(JSON.parse(await quova.autoLink({ external: {} })), { links: 2, internal: 2, external: 0, unmatched: 2 });
  assert.equal(JSON.parse(await quova.links.list()).length, 3);
});

test('a reference\'s link box starts and ends where its letters are drawn, in the widths of the sheet\'s font', async () => {
  const { PDFDocument, StandardFonts } = PDFLib;
  const doc = await PDFDocument.create();
  const page = doc.addPage([1224, 792]);
  const lines = [
    [StandardFonts.HelveticaBold, 13, 600],
    [StandardFonts.TimesRoman, 12, 500],
    [StandardFonts.Courier, 12, 400],
  ];
  const fonts = [];
  for (const [name, size, y] of lines) {
    const font = await doc.embedFont(name);
    fonts.push(font);
    page.drawText('SEE WALL 3/S-201 TYP', { x: 200, y, size, font });
  }
  const { quova } = await openedEngine(DOC, await doc.save({ useObjectStreams: false }));
  const result = JSON.parse(await quova.autoLink({ external: { 'S-201': 'S-201.pdf' } }));
  assert.equal(result.links, 3);
  const links = JSON.parse(await quova.links.list());
  lines.forEach(([name, size, y], k) => {
    const link = links.find((l) => l.rect[1] < y && l.rect[3] > y);
    assert.ok(link, name);
    // The sheet draws the line letter by letter at the font's widths, without kerning.
    const drawn = (text) => [...text].reduce((sum, ch) => sum + fonts[k].widthOfTextAtSize(ch, size), 0);
    const start = 200 + drawn('SEE WALL ');
    const end = start + drawn('3/S-201');
    assert.ok(Math.abs(link.rect[0] - start) < 0.05, `${name}: box from ${link.rect[0]}, letters from ${start}`);
    assert.ok(Math.abs(link.rect[2] - end) < 0.05, `${name}: box to ${link.rect[2]}, letters to ${end}`);
  });
});

import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync, readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as PDFLib from 'pdf-lib';
import { openedEngine } from '../testkit/support.mjs';
import { mixedDrawing, futuraDrawing } from './pdfaFixtures.mjs';
import { pdfaProblems, pdfaText } from './pdfaChecks.mjs';
import { pdfaSubstitute, cffTable, srgbProfile } from '../src/features/pdfa.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B1';
const OUT = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B2';

// Runs `check` on the bytes written to a file of their own.
function onFile(bytes, check) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-pdfa-'));
  try {
    const file = join(dir, 'copy.pdf');
    writeFileSync(file, bytes);
    return check(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function copyOf(original, options) {
  const { quova, server } = await openedEngine(DOC, original);
  const report = JSON.parse(await quova.pdfa.run(options));
  if (report.refused) return { report };
  server.store.set(OUT, new Uint8Array());
  assert.equal(await quova.pdfa.write(OUT), report.after);
  return { report, bytes: server.store.get(OUT), original: server.store.get(DOC), quova };
}

test('a part 2 copy embeds the fonts, draws the markup, drops what can run and the attachment, and passes every structural check', async () => {
  const original = await mixedDrawing();
  const { report, bytes } = await copyOf(original, { attachments: false });
  assert.equal(report.part, 2);
  assert.deepEqual(report.fonts.embedded, [{ name: 'Helvetica', as: 'LiberationSans-Regular' }, { name: 'Arial', as: 'LiberationSans-Regular' }]);
  assert.equal(report.markupsFlattened, 1);
  assert.deepEqual(report.annotations, { notes: 1, hidden: 1 });
  assert.deepEqual(report.links, { dropped: 1, notes: ['a link that starts a program on sheet 1'] });
  assert.deepEqual(report.attachments, { dropped: ['door schedule.txt'], kept: [] });
  assert.equal(report.javascript, 2, 'the document script and the one run on opening');
  assert.equal(report.after, bytes.length);
  onFile(bytes, (file) => {
    assert.deepEqual(pdfaProblems(file, 2), []);
    const text = pdfaText(file);
    assert.match(text, /Sheet A-101 First Floor Plan/);
    assert.match(text, /General notes in Arial/);
  });
  const doc = await PDFLib.PDFDocument.load(bytes);
  const annots = doc.getPages()[0].node.lookup(PDFLib.PDFName.of('Annots'));
  const kinds = annots.asArray().map((r) => doc.context.lookup(r).lookup(PDFLib.PDFName.of('Subtype')).decodeText());
  assert.deepEqual(kinds.sort(), ['Link', 'Text'], 'the web link and the note stay; the markup is in the sheet');
  assert.equal(doc.getTitle(), 'A-101 First Floor Plan');
});

test('keeping attachments makes a part 3 copy whose attached file is an associated file', async () => {
  const { report, bytes } = await copyOf(await mixedDrawing(), { attachments: true });
  assert.equal(report.part, 3);
  assert.deepEqual(report.attachments, { dropped: [], kept: ['door schedule.txt'] });
  onFile(bytes, (file) => assert.deepEqual(pdfaProblems(file, 3), []));
  const doc = await PDFLib.PDFDocument.load(bytes);
  const af = doc.catalog.lookup(PDFLib.PDFName.of('AF'));
  assert.equal(af.size(), 1);
  const spec = doc.context.lookup(af.get(0));
  assert.equal(spec.lookup(PDFLib.PDFName.of('AFRelationship')).decodeText(), 'Unspecified');
  const file = spec.lookup(PDFLib.PDFName.of('EF')).lookup(PDFLib.PDFName.of('F'));
  assert.equal(new TextDecoder().decode(PDFLib.decodePDFRawStream(file).decode()), 'Door schedule\n');
});

test('a copy asked to keep attachments of a file without any is part 2', async () => {
  const doc = await PDFLib.PDFDocument.load(await mixedDrawing());
  doc.catalog.lookup(PDFLib.PDFName.of('Names')).delete(PDFLib.PDFName.of('EmbeddedFiles'));
  const { report, bytes } = await copyOf(await doc.save(), { attachments: true });
  assert.equal(report.part, 2);
  onFile(bytes, (file) => assert.deepEqual(pdfaProblems(file, 2), []));
});

test('standard fonts without widths or descriptors are embedded from URW and Liberation faces with the standard widths', async () => {
  const doc = await PDFLib.PDFDocument.create();
  const page = doc.addPage([612, 792]);
  const faces = ['TimesRoman', 'CourierBold', 'HelveticaOblique', 'Symbol'];
  for (const [i, name] of faces.entries()) {
    const font = await doc.embedFont(PDFLib.StandardFonts[name]);
    page.drawText(name === 'Symbol' ? '\u03b1\u03b2\u03b3' : `Text set in ${name}`, { x: 72, y: 700 - 40 * i, size: 14, font });
  }
  const { report, bytes } = await copyOf(await doc.save(), { attachments: false });
  assert.deepEqual(report.fonts.embedded.map((f) => f.as).sort(), ['LiberationSans-Italic', 'NimbusMonoPS-Bold', 'NimbusRoman-Regular', 'StandardSymbolsPS']);
  onFile(bytes, (file) => {
    assert.deepEqual(pdfaProblems(file, 2), []);
    const text = pdfaText(file);
    for (const name of ['TimesRoman', 'CourierBold', 'HelveticaOblique']) assert.match(text, new RegExp(`Text set in ${name}`));
  });
  const copy = await PDFLib.PDFDocument.load(bytes);
  const times = [...copy.context.enumerateIndirectObjects()].map(([, o]) => o)
    .find((o) => o instanceof PDFLib.PDFDict && o.lookup(PDFLib.PDFName.of('BaseFont'))?.decodeText?.() === 'NimbusRoman-Regular');
  const widths = times.lookup(PDFLib.PDFName.of('Widths'));
  assert.equal(times.lookup(PDFLib.PDFName.of('FirstChar')).asNumber(), 32);
  assert.equal(widths.lookup(65 - 32).asNumber(), 722, "Times-Roman's width of A");
});

test('a font that is not embedded and has no substitute refuses the copy, naming it, and keeps nothing to write', async () => {
  const { quova } = await openedEngine(DOC, await futuraDrawing());
  const report = JSON.parse(await quova.pdfa.run({ attachments: false }));
  assert.match(report.refused, /Futura-Medium/);
  await assert.rejects(quova.pdfa.write(OUT), /Check first/);
});

test('a copy is not written once the drawing has changed after the check', async () => {
  const { quova } = await openedEngine(DOC, await mixedDrawing());
  await quova.pdfa.run({ attachments: false });
  quova.applyEdits([{ op: 'put', markup: { id: 'c1', type: 'rect', page: 0, geometry: { rect: [100, 100, 300, 200] } } }]);
  await assert.rejects(quova.pdfa.write(OUT), /changed after the check/);
});

test('fonts find their metric-compatible faces by name', () => {
  const cases = [
    ['Helvetica', 'LiberationSans-Regular'], ['Helvetica-BoldOblique', 'LiberationSans-BoldItalic'], ['Arial,Bold', 'LiberationSans-Bold'],
    ['ArialMT', 'LiberationSans-Regular'], ['Arial-ItalicMT', 'LiberationSans-Italic'], ['Times-Roman', 'NimbusRoman-Regular'],
    ['TimesNewRomanPS-BoldMT', 'NimbusRoman-Bold'], ['Times New Roman,Italic', 'NimbusRoman-Italic'], ['Courier', 'NimbusMonoPS-Regular'],
    ['CourierNewPS-BoldItalicMT', 'NimbusMonoPS-BoldItalic'], ['Symbol', 'StandardSymbolsPS'], ['ZapfDingbats', 'D050000L'],
    ['Futura-Medium', null], ['ArialNarrow', null], ['Calibri', null],
  ];
  for (const [name, face] of cases) assert.equal(pdfaSubstitute(name)?.face ?? null, face, name);
});

test('the colour profile is an ICC display profile in RGB and the outlines of an OpenType font are its CFF table', () => {
  const icc = srgbProfile();
  const ascii = (a, b) => String.fromCharCode(...icc.subarray(a, b));
  assert.equal(new DataView(icc.buffer).getUint32(0), icc.length);
  assert.deepEqual([ascii(12, 16), ascii(16, 20), ascii(20, 24), ascii(36, 40)], ['mntr', 'RGB ', 'XYZ ', 'acsp']);
  const otf = new Uint8Array(12 + 16 + 8);
  const v = new DataView(otf.buffer);
  v.setUint16(4, 1);
  otf.set([0x43, 0x46, 0x46, 0x20], 12);
  v.setUint32(20, 28);
  v.setUint32(24, 8);
  otf.set([1, 2, 3, 4, 5, 6, 7, 8], 28);
  assert.deepEqual([...cffTable(otf)], [1, 2, 3, 4, 5, 6, 7, 8]);
  v.setUint32(24, 9);
  assert.equal(cffTable(otf), null, 'a table past the end of the file');
  assert.equal(cffTable(new Uint8Array(4)), null);
});

test('an encrypted file is refused, and a run stopped by cancel keeps nothing to write', async () => {
  const encrypted = onFile(await mixedDrawing(), (file) => {
    const out = `${file}.enc.pdf`;
    const r = spawnSync('qpdf', ['--encrypt', '', 'owner', '256', '--', file, out]);
    assert.equal(r.status, 0, String(r.stderr));
    return new Uint8Array(readFileSync(out));
  });
  const { quova } = await openedEngine(DOC, encrypted);
  const report = JSON.parse(await quova.pdfa.run({ attachments: false }));
  assert.match(report.refused, /encrypted/);

  const other = await openedEngine(DOC, await mixedDrawing());
  const running = other.quova.pdfa.run({ attachments: false });
  other.quova.pdfa.cancel();
  await assert.rejects(running, /stopped/);
  await assert.rejects(other.quova.pdfa.write(OUT), /Check first/);
});

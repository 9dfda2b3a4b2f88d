// Applied redactions take the removed letters' shapes out of the embedded fonts: a glyph that only the
// redacted text used is empty in the written font program, the glyphs the remaining text shows are
// whole, and the sheet outside the marks draws as before.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as pdflib from 'pdf-lib';
import fontkit from '@pdf-lib/fontkit';
import { parseContent, binaryOf } from '../src/pdf/contentStream.mjs';
import { redactDocument } from '../src/pdf/redactApply.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const N = PDFLib.PDFName.of;
const DEJAVU = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const NIMBUS = '/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf';
const CAIRO = new URL('../../tests/fixtures/cairo-truetype.pdf', import.meta.url);
const SIZE = [400, 300];
const lineY = (i) => 220 - 70 * i;
// Over the first line of the first sheet.
const MARK = { page: 0, geometry: { rect: [30, 205, 260, 255] }, style: {} };

// Sheets of text lines (one list of lines a sheet) in one embedded font, written by pdf-lib.
// `programKind`: the kind the font program's stream is marked with (pdf-lib leaves a whole OpenType
// program unmarked); `asOpenType`: a TrueType program is given as an OpenType one (FontFile3), as
// OpenType fonts with TrueType outlines are embedded.
async function drawing(fontFile, sheets, { subset = false, programKind, asOpenType = false } = {}) {
  const doc = await PDFLib.PDFDocument.create();
  doc.registerFontkit(fontkit);
  const font = await doc.embedFont(readFileSync(fontFile), { subset });
  for (const lines of sheets) {
    const page = doc.addPage(SIZE);
    lines.forEach((text, i) => page.drawText(text, { x: 40, y: lineY(i), size: 36, font }));
  }
  const bytes = await doc.save({ useObjectStreams: false });
  if (!programKind) return bytes;
  const again = await PDFLib.PDFDocument.load(bytes);
  const { stream, descriptor } = embeddedProgram(again);
  stream.dict.set(N('Subtype'), N(programKind));
  if (asOpenType) {
    descriptor.set(N('FontFile3'), descriptor.get(N('FontFile2')));
    descriptor.delete(N('FontFile2'));
  }
  return again.save({ useObjectStreams: false });
}

// The glyph number of each letter shown: pdf-lib writes a code a glyph (its number in the embedded program).
function glyphsOfLetters(pdf, sheets) {
  const gids = new Map();
  pdf.getPages().forEach((page, p) => {
    const c = page.node.Contents();
    const streams = c instanceof PDFLib.PDFArray ? c.asArray().map((r) => pdf.context.lookup(r)) : [c];
    const text = streams.map((s) => binaryOf(PDFLib.decodePDFRawStream(s).decode())).join('\n');
    const shown = parseContent(text).filter((op) => op.op === 'Tj').map((op) => op.args[0].v);
    sheets[p].forEach((line, i) => [...line].forEach((ch, k) => {
      if (ch !== ' ') gids.set(ch, (shown[i].charCodeAt(2 * k) << 8) | shown[i].charCodeAt(2 * k + 1));
    }));
  });
  return gids;
}

// The embedded program of the file's one font, read by the font library.
function embeddedProgram(pdf) {
  for (const [, o] of pdf.context.enumerateIndirectObjects()) {
    if (!(o instanceof PDFLib.PDFDict) || o.lookup(N('Type'))?.asString?.() !== '/FontDescriptor') continue;
    const file = o.lookup(N('FontFile2')) || o.lookup(N('FontFile3'));
    if (file) return { font: () => fontkit.create(Buffer.from(PDFLib.decodePDFRawStream(file).decode())), stream: file, descriptor: o };
  }
  return null;
}

// The first sheet as poppler draws it, in grey: { width, height, grey }.
function popplerGrey(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-redact-fonts-'));
  try {
    writeFileSync(join(dir, 'r.pdf'), bytes);
    const r = spawnSync('pdftoppm', ['-r', '72', '-gray', '-f', '1', '-l', '1', join(dir, 'r.pdf')], { maxBuffer: 1 << 26 });
    assert.equal(r.status, 0, String(r.stderr));
    const m = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(r.stdout.subarray(0, 40).toString('latin1'));
    return { width: Number(m[1]), height: Number(m[2]), grey: r.stdout.subarray(m[0].length) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Whether the program has an outline for glyph `gid` (the subsetter leaves no glyph after the last it keeps).
// The first sheet as pdf.js (the application's own renderer) draws it, in the same grey shape.
async function pdfjsGrey(bytes) {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const { createCanvas } = await import('@napi-rs/canvas');
  const pdf = await pdfjs.getDocument({ data: new Uint8Array(bytes), isEvalSupported: false, verbosity: 0 }).promise;
  try {
    const page = await pdf.getPage(1);
    const [width, height] = SIZE;
    const canvas = createCanvas(width, height);
    const g = canvas.getContext('2d');
    g.fillStyle = '#FFFFFF';
    g.fillRect(0, 0, width, height);
    await page.render({ canvasContext: g, viewport: page.getViewport({ scale: 1 }) }).promise;
    const rgba = g.getImageData(0, 0, width, height).data;
    const grey = new Uint8Array(width * height);
    for (let k = 0; k < grey.length; k++) grey[k] = rgba[4 * k];
    return { width, height, grey };
  } finally {
    await pdf.destroy();
  }
}

// How many pixels outside the mark (with a margin) differ between two drawings of the first sheet, and
// how many are inked in the first.
function differenceOutsideMark(a, b) {
  assert.deepEqual([b.width, b.height], [a.width, a.height]);
  const [x0, y0, x1, y1] = MARK.geometry.rect;
  let differ = 0;
  let inked = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const px = x + 0.5;
      const py = SIZE[1] - y - 0.5;
      if (px > x0 - 2 && px < x1 + 2 && py > y0 - 2 && py < y1 + 2) continue;
      const k = y * a.width + x;
      if (a.grey[k] < 128) inked++;
      if (a.grey[k] !== b.grey[k]) differ++;
    }
  }
  return { differ, inked };
}

const outlined = (font, gid) => gid < font.numGlyphs && font.getGlyph(gid).path.commands.length > 0;

const cases = [
  { what: 'a whole TrueType font', file: DEJAVU, sheets: [['ZEBRA', 'KEEP BEAR']], gone: 'Z', kind: '/FontFile2' },
  { what: 'a TrueType subset', file: DEJAVU, subset: true, sheets: [['ZEBRA', 'KEEP BEAR']], gone: 'Z', kind: '/FontFile2' },
  { what: 'an OpenType font with compact (CFF) outlines', file: NIMBUS, programKind: 'OpenType', sheets: [['ZEBRA', 'KEEP BEAR']], gone: 'Z', kind: '/FontFile3' },
  { what: 'an OpenType font as pdf-lib embeds it, its kind unmarked', file: NIMBUS, sheets: [['ZEBRA', 'KEEP BEAR']], gone: 'Z', kind: '/FontFile3' },
  { what: 'an OpenType font with TrueType outlines', file: DEJAVU, programKind: 'OpenType', asOpenType: true, sheets: [['ZEBRA', 'KEEP BEAR']], gone: 'Z', kind: '/FontFile3' },
  { what: 'two redacted-only letters', file: DEJAVU, sheets: [['ZEBRA WAX', 'KEEP BEAR']], gone: 'ZWX', kind: '/FontFile2' },
  { what: 'a font another sheet shows the letter in', file: DEJAVU, sheets: [['ZEBRA', 'KEEP BEAR'], ['ZOO']], gone: '', kind: '/FontFile2' },
  // Written by cairo (tests/fixtures/make-cairo-truetype.c): a simple TrueType font in WinAnsi codes,
  // whose letters are found through the program's own Unicode map.
  { what: 'a simple TrueType font in WinAnsi codes', fixture: CAIRO, sheets: [['ZEBRA', 'KEEP BEAR']], gone: 'Z', kind: '/FontFile2' },
];

// The glyph number of each letter shown, read through the embedded program's Unicode map.
function glyphsThroughUnicode(pdf, sheets) {
  const font = embeddedProgram(pdf).font();
  return new Map([...new Set(sheets.flat().join('').replace(/ /g, ''))].map((ch) => [ch, font.glyphForCodePoint(ch.codePointAt(0)).id]));
}

for (const c of cases) {
  test(`redaction takes out of ${c.what} the shapes only the removed text used`, async () => {
    const before = c.fixture ? readFileSync(c.fixture) : await drawing(c.file, c.sheets, c);
    const pdf = await PDFLib.PDFDocument.load(before, { updateMetadata: false });
    const gids = c.fixture ? glyphsThroughUnicode(pdf, c.sheets) : glyphsOfLetters(pdf, c.sheets);
    const report = await redactDocument(PDFLib, pdf, [MARK]);
    const after = await pdf.save({ useObjectStreams: false });

    assert.equal(report.glyphs, c.sheets[0][0].length);
    assert.equal(report.fontGlyphs, c.gone.length);
    assert.equal(report.fonts, c.gone ? 1 : 0);
    assert.deepEqual(report.warnings, []);
    assert.equal(qpdfCheck(after).status, 0);

    const written = await PDFLib.PDFDocument.load(after, { updateMetadata: false });
    const { font: read, stream } = embeddedProgram(written);
    const font = read();
    if (c.gone && c.kind === '/FontFile2') assert.equal(stream.dict.lookup(N('Length1')).asNumber(), PDFLib.decodePDFRawStream(stream).decode().length);
    assert.equal(stream.dict.lookup(N('Subtype'))?.asString(), c.programKind && `/${c.programKind}`);
    for (const [letter, gid] of gids) {
      assert.equal(outlined(font, gid), !c.gone.includes(letter), `${letter} (glyph ${gid})`);
    }
    // Nor does the font's character map (where it has one) name a removed letter any more.
    if (font.directory.tables.cmap) for (const letter of c.gone) assert.equal(font.glyphForCodePoint(letter.codePointAt(0)).id, 0, letter);

    // Outside the mark the sheet draws as it did, in poppler and in pdf.js.
    for (const [renderer, draw] of [['poppler', popplerGrey], ['pdf.js', pdfjsGrey]]) {
      const { differ, inked } = differenceOutsideMark(await draw(before), await draw(after));
      assert.ok(inked > 500, `${renderer} draws the text beside the mark`);
      assert.equal(differ, 0, renderer);
    }
  });
}

// What else may still draw with the font: { add(pdf, font, z) } puts it on the first sheet (font: the
// font's reference, z: the string showing Z in it), away from the mark.
function showZ(pdf, font, z, resourcesOf) {
  const ctx = pdf.context;
  return ctx.register(ctx.stream(`BT /F1 20 Tf 0 0 Td ${z} Tj ET`, { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 60, 30], Resources: resourcesOf(font) }));
}
const fontResources = (font) => ({ Font: { F1: font } });
const keeping = [
  {
    what: 'a comment\u2019s appearance shows the letter',
    add(pdf, font, z) {
      const page = pdf.getPage(0);
      const ap = showZ(pdf, font, z, fontResources);
      page.node.set(N('Annots'), pdf.context.obj([pdf.context.register(pdf.context.obj({ Type: 'Annot', Subtype: 'FreeText', Rect: [300, 20, 360, 50], AP: { N: ap } }))]));
    },
    warning: null,
  },
  {
    what: 'a nested drawing beside the mark shows the letter',
    add(pdf, font, z) {
      const page = pdf.getPage(0);
      const form = showZ(pdf, font, z, fontResources);
      page.node.Resources().set(N('XObject'), pdf.context.obj({ Fz: form }));
      page.node.addContentStream(pdf.context.register(pdf.context.stream('q 1 0 0 1 300 20 cm /Fz Do Q')));
    },
    warning: null,
  },
  {
    what: 'the form fields can draw with the font',
    add(pdf, font) {
      pdf.catalog.set(N('AcroForm'), pdf.context.obj({ Fields: [], DR: { Font: { Helv: font } } }));
    },
    warning: /^The removed letters\u2019 shapes stay in the embedded font DejaVuSans\S* \(a font the form fields can draw with\); the removed text itself is gone\.$/,
  },
  {
    what: 'a simple TrueType font shows a code its Unicode map lacks',
    fixture: CAIRO,
    add(pdf) {
      const page = pdf.getPage(0);
      const [key] = page.node.Resources().lookup(N('Font')).entries()[0];
      page.node.addContentStream(pdf.context.register(pdf.context.stream(`BT ${key.toString()} 20 Tf 300 20 Td (Q) Tj ET`)));
    },
    warning: /^The removed letters\u2019 shapes stay in the embedded font \S*DejaVuSans \(a TrueType font with one-byte codes its Unicode map does not cover\); the removed text itself is gone\.$/,
  },
  {
    what: 'the font is a bare compact (CFF) program',
    file: NIMBUS,
    subset: true,
    warning: /^The removed letters\u2019 shapes stay in the embedded font \S*NimbusSans-Regular\S* \(a compact \(CFF\) font without an OpenType wrapper\); the removed text itself is gone\.$/,
  },
];

for (const c of keeping) {
  test(`the font program stays as it was when ${c.what}`, async () => {
    const sheets = [['ZEBRA', 'KEEP BEAR']];
    const doc = await PDFLib.PDFDocument.load(c.fixture ? readFileSync(c.fixture) : await drawing(c.file || DEJAVU, sheets, c), { updateMetadata: false });
    const fontRef = doc.getPage(0).node.Resources().lookup(N('Font')).entries()[0][1];
    const z = c.fixture ? '(Z)' : `<${glyphsOfLetters(doc, sheets).get('Z').toString(16).padStart(4, '0')}>`;
    c.add?.(doc, fontRef, z);
    const before = await doc.save({ useObjectStreams: false });
    const pdf = await PDFLib.PDFDocument.load(before, { updateMetadata: false });
    const program = () => PDFLib.decodePDFRawStream(embeddedProgram(pdf).stream).decode();
    const old = program();
    const report = await redactDocument(PDFLib, pdf, [MARK]);
    assert.equal(report.glyphs, 5);
    assert.equal(report.fontGlyphs, 0);
    assert.equal(report.fonts, 0);
    if (c.warning) {
      assert.equal(report.warnings.length, 1, report.warnings.join('\n'));
      assert.match(report.warnings[0], c.warning);
    } else assert.deepEqual(report.warnings, []);
    assert.deepEqual(program(), old);
    assert.equal(qpdfCheck(await pdf.save({ useObjectStreams: false })).status, 0);
  });
}

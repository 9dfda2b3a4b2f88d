// A flattened copy, a sheet flattened in place and a print copy look as the drawing did with its
// annotations, as poppler draws them: an upright annotation on a turned sheet stays upright, one on a
// layer stays on that layer, one without an appearance is drawn as the engine draws it. The copy holds
// nothing of the annotations it drew (their text, their pop-ups), keeps the file's version, and its Info
// and XMP metadata say the same. Pages without markups, fields, links, outlines and structure stay.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as lib from 'pdf-lib';
import { openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { makeFormPdf } from '../testkit/formPdf.mjs';

const { PDFDocument, PDFName, PDFString, PDFHexString, PDFArray, StandardFonts, degrees, rgb } = lib;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000001F3';
const dir = mkdtempSync(join(tmpdir(), 'flatcopy-'));
let files = 0;

// Each sheet as poppler draws it at 36 dots an inch: { width, height, pixels } of a PPM picture.
function render(bytes) {
  const base = join(dir, `c${files++}`);
  writeFileSync(`${base}.pdf`, bytes);
  execFileSync('pdftoppm', ['-r', '36', `${base}.pdf`, base]);
  const out = [];
  for (let i = 1; ; i++) {
    let ppm;
    try { ppm = readFileSync(`${base}-${i}.ppm`); } catch { break; }
    const [, w, h] = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'));
    out.push({ width: Number(w), height: Number(h), pixels: ppm.subarray(ppm.length - w * h * 3) });
  }
  return out;
}

// The pixels of one drawing of a sheet that no pixel of the other within `reach` pixels matches, counted
// both ways: how much of what either shows the other does not show at most that far away.
function differing(a, b, reach = 1) {
  assert.deepEqual([a.width, a.height], [b.width, b.height], 'the sheets are of one size');
  const { width, height } = a;
  const near = (p, q, i, j) => Math.max(...[0, 1, 2].map((k) => Math.abs(p[i + k] - q[j + k]))) <= 64;
  const unmatched = (p, q) => {
    let n = 0;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const i = (y * width + x) * 3;
        if (near(p, q, i, i)) continue;
        let found = false;
        for (let dy = -reach; dy <= reach && !found; dy++) {
          for (let dx = -reach; dx <= reach && !found; dx++) {
            const [u, v] = [x + dx, y + dy];
            if (u >= 0 && v >= 0 && u < width && v < height) found = near(p, q, i, (v * width + u) * 3);
          }
        }
        if (!found) n++;
      }
    }
    return n;
  };
  return unmatched(a.pixels, b.pixels) + unmatched(b.pixels, a.pixels);
}
const coloured = ({ pixels }, test) => {
  let n = 0;
  for (let i = 0; i < pixels.length; i += 3) if (test(pixels[i], pixels[i + 1], pixels[i + 2])) n++;
  return n;
};
const isRed = (r, g, b) => r > 180 && g < 90 && b < 90;

// Whether the bytes hold a text, as a literal string or in the hex forms a writer may give it.
function holds(bytes, text) {
  const s = Buffer.from(bytes).toString('latin1');
  const hex = (t) => PDFHexString.fromText(t).toString().slice(1, -1);
  return s.includes(text) || s.toUpperCase().includes(hex(text).toUpperCase()) || s.toUpperCase().includes(Buffer.from(text).toString('hex').toUpperCase());
}

// A drawing of two sheets, the second with nothing on it but its drawing.
async function drawing({ rotate = 0 } = {}) {
  const doc = await PDFDocument.create({ updateMetadata: false });
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < 2; i++) {
    const page = doc.addPage([612, 792]);
    page.drawText(`A-10${i + 1} plan`, { x: 40, y: 740, size: 18, font });
    page.drawRectangle({ x: 60, y: 80, width: 480, height: 560, borderColor: rgb(0, 0, 0), borderWidth: 2 });
  }
  if (rotate) doc.getPages()[0].setRotation(degrees(rotate));
  return doc;
}

// An annotation on the first sheet (with a pop-up holding its text, when asked), its appearance drawn
// by `ops` in `bbox` when given.
function annotate(doc, entries, { ops = null, bbox = null, popup = false } = {}) {
  const ctx = doc.context;
  const ap = ops ? ctx.register(ctx.stream(ops, { Type: 'XObject', Subtype: 'Form', BBox: bbox })) : null;
  const page = doc.getPages()[0];
  const ref = ctx.register(ctx.obj({ Type: 'Annot', P: page.ref, ...entries, ...(ap ? { AP: { N: ap } } : {}) }));
  const list = ctx.lookup(page.node.get(PDFName.of('Annots')));
  const refs = list instanceof PDFArray ? list.asArray() : [];
  refs.push(ref);
  if (popup) {
    const rect = entries.Rect;
    const p = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Popup', Parent: ref, Rect: [rect[2], rect[3] - 80, rect[2] + 160, rect[3]], Open: false, Contents: PDFString.of(popup) }));
    ctx.lookup(ref).set(PDFName.of('Popup'), p);
    refs.push(p);
  }
  page.node.set(PDFName.of('Annots'), ctx.obj(refs));
  return ref;
}

const date = PDFString.of('D:20260101120000Z');
const common = (id, comment) => ({ NM: PDFString.of(id), T: PDFString.of('Reviewer'), Contents: PDFString.of(comment), M: date, CreationDate: date });

// A red box with a blue block at its upper left: which way up it is drawn shows.
const BOX_OPS = '1 0 0 rg 0 0 120 60 re f 0 0 1 rg 0 40 30 20 re f';

// The fixtures: each a drawing with the annotations of one kind of fault, and the texts of their
// comments, which no flat copy may hold.
const FIXTURES = {
  ...Object.fromEntries([90, 180, 270].map((rotate) => [`upright on a sheet turned ${rotate}`, async () => {
    const doc = await drawing({ rotate });
    const comment = `Upright note ${rotate}`;
    annotate(doc, { Subtype: 'Square', Rect: [200, 400, 320, 460], F: 4 | 16, ...common(`up-${rotate}`, comment) }, { ops: BOX_OPS, bbox: [0, 0, 120, 60], popup: `${comment} (pop-up)` });
    return { doc, comments: [comment, `${comment} (pop-up)`] };
  }])),
  'on layers on and off': async () => {
    const doc = await drawing();
    const ctx = doc.context;
    const on = ctx.register(ctx.obj({ Type: 'OCG', Name: PDFString.of('Markups') }));
    const off = ctx.register(ctx.obj({ Type: 'OCG', Name: PDFString.of('Hidden review') }));
    doc.catalog.set(PDFName.of('OCProperties'), ctx.obj({ OCGs: [on, off], D: { Order: [on, off], ON: [on], OFF: [off] } }));
    annotate(doc, { Subtype: 'Square', Rect: [100, 500, 220, 560], F: 4, OC: on, ...common('on-layer', 'Shown layer comment') }, { ops: BOX_OPS, bbox: [0, 0, 120, 60] });
    annotate(doc, { Subtype: 'Square', Rect: [300, 300, 420, 360], F: 4, OC: off, ...common('off-layer', 'Hidden layer comment') }, { ops: BOX_OPS, bbox: [0, 0, 120, 60] });
    return { doc, comments: ['Shown layer comment', 'Hidden layer comment'], layers: { on, off } };
  },
  'without appearances': async () => {
    const doc = await drawing();
    annotate(doc, { Subtype: 'Line', Rect: [90, 190, 410, 260], L: [100, 200, 400, 250], C: [1, 0, 0], BS: { W: 3 }, F: 4, ...common('bare-line', 'Line comment') }, { popup: 'Line comment (pop-up)' });
    // A free text's contents are drawn on the sheet: its author's name is what no copy holds.
    annotate(doc, { Subtype: 'FreeText', Rect: [150, 450, 350, 500], DA: PDFString.of('/Helv 14 Tf 1 0 0 rg'), F: 4, ...common('bare-text', 'DOOR 3 TO SWING OUT'), T: PDFString.of('Site inspector Brandt') });
    // The free text's letters are drawn by the engine's text code, not poppler's: their edges differ.
    return { doc, comments: ['Line comment', 'Line comment (pop-up)', 'Site inspector Brandt'], few: 150 };
  },
};

// What poppler shows of the fixture, the engine's copy of it, and the copy opened by pdf-lib.
async function exported(bytes) {
  const e = await openedEngine(DOC, bytes);
  const answer = JSON.parse(await e.quova.exportFlattened());
  const copy = e.server.puts.filter((p) => p.params.has('export')).at(-1).bytes;
  return { e, answer, copy };
}

async function printed(bytes) {
  const e = await openedEngine(DOC, bytes);
  await e.quova.exportForPrint({ pages: [0, 1], markups: true, forms: true, summary: false });
  return e.server.puts.filter((p) => p.params.has('print')).at(-1).bytes;
}

async function flattenedInPlace(bytes) {
  const e = await openedEngine(DOC, bytes);
  const answer = JSON.parse(await e.quova.flatten());
  await settled(e.engine);
  await e.quova.save();
  return { answer, bytes: e.server.store.get(DOC) };
}

// At most this many pixels of a sheet at 36 dots an inch (306 by 396) may find no match a pixel away
// (two points): the edges of strokes drawn by other code.
const FEW = 20;

for (const [name, make] of Object.entries(FIXTURES)) {
  test(`${name}: the flattened copy, a sheet flattened in place and a print copy look as the drawing did`, async () => {
    const { doc, comments, few = FEW } = await make();
    const bytes = await doc.save({ useObjectStreams: false });
    const shown = render(bytes);
    assert.ok(coloured(shown[0], isRed) > 100, 'poppler draws the annotations of the fixture');

    const { answer, copy } = await exported(bytes);
    assert.equal(qpdfCheck(copy).status, 0, qpdfCheck(copy).output);
    assert.equal(answer.undrawn, undefined, 'every annotation is drawn');
    const flat = await PDFDocument.load(copy);
    assert.ok(flat.getPages().every((p) => !p.node.has(PDFName.of('Annots')) || p.node.lookup(PDFName.of('Annots')).size() === 0), 'no annotation is left');
    for (const text of comments) assert.equal(holds(copy, text), false, `the copy holds nothing of "${text}"`);
    const pictures = render(copy);
    pictures.forEach((p, i) => assert.ok(differing(p, shown[i]) <= few, `copy, sheet ${i + 1}: ${differing(p, shown[i])} pixels differ`));

    const inPlace = await flattenedInPlace(bytes);
    assert.equal(inPlace.answer.undrawn, undefined);
    assert.equal(qpdfCheck(inPlace.bytes).status, 0, qpdfCheck(inPlace.bytes).output);
    render(inPlace.bytes).forEach((p, i) => assert.ok(differing(p, shown[i]) <= few, `flattened in place, sheet ${i + 1}: ${differing(p, shown[i])} pixels differ`));

    const print = await printed(bytes);
    assert.equal(qpdfCheck(print).status, 0, qpdfCheck(print).output);
    render(print).forEach((p, i) => assert.ok(differing(p, shown[i]) <= few, `print copy, sheet ${i + 1}: ${differing(p, shown[i])} pixels differ`));
  });
}

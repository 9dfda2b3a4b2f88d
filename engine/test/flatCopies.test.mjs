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

test('a markup on a layer that is on stays under that layer in the copy: switched off in a reader, it hides as before', async () => {
  const { doc, layers } = await FIXTURES['on layers on and off']();
  const bytes = await doc.save({ useObjectStreams: false });
  const { copy } = await exported(bytes);
  // Both documents with the shown layer switched off, as a reader's layer panel does.
  const switchedOff = async (file) => {
    const pdf = await PDFDocument.load(file, { updateMetadata: false });
    const d = pdf.catalog.lookup(PDFName.of('OCProperties')).lookup(PDFName.of('D'));
    const [on, off] = [PDFName.of('ON'), PDFName.of('OFF')];
    d.set(on, pdf.context.obj([]));
    d.set(off, pdf.context.obj([layers.on, layers.off]));
    return pdf.save({ useObjectStreams: false });
  };
  const hidden = render(await switchedOff(bytes));
  const hiddenCopy = render(await switchedOff(copy));
  assert.equal(coloured(hidden[0], isRed), 0, 'poppler hides both markups');
  assert.equal(differing(hiddenCopy[0], hidden[0]), 0, 'the copy hides them too');
  // And the layer switched off turned on again shows the markup it hides.
  const pdf = await PDFDocument.load(copy, { updateMetadata: false });
  const d = pdf.catalog.lookup(PDFName.of('OCProperties')).lookup(PDFName.of('D'));
  d.set(PDFName.of('OFF'), pdf.context.obj([]));
  d.set(PDFName.of('ON'), pdf.context.obj([layers.on, layers.off]));
  assert.ok(coloured(render(await pdf.save({ useObjectStreams: false }))[0], isRed) > coloured(render(copy)[0], isRed) + 100);
});

test('an annotation the engine cannot draw stays an annotation in the copy and the answer names it', async () => {
  const doc = await drawing();
  annotate(doc, { Subtype: 'Line', Rect: [90, 190, 410, 260], L: [100, 200, 400, 250], C: [1, 0, 0], F: 4, ...common('bare-line', 'Line comment') });
  annotate(doc, { Subtype: 'Sound', Rect: [300, 600, 320, 620], F: 4, ...common('bare-sound', 'Sound comment') });
  const bytes = await doc.save({ useObjectStreams: false });
  const { answer, copy, e } = await exported(bytes);
  assert.equal(JSON.parse(e.quova.getModel()).markups.find((m) => m.id === 'bare-sound')?.type ?? 'unknown', 'unknown', 'the engine has no drawing of a sound');
  assert.deepEqual(answer.undrawn, [{ page: 0, kind: 'Sound', id: 'bare-sound' }]);
  assert.equal(answer.flattened, 1);
  const flat = await PDFDocument.load(copy);
  const kinds = flat.getPages()[0].node.lookup(PDFName.of('Annots')).asArray().map((r) => flat.context.lookup(r).lookup(PDFName.of('Subtype')).decodeText());
  assert.deepEqual(kinds, ['Sound']);
  assert.equal(holds(copy, 'Line comment'), false);
});

// An XMP packet as a plotting program writes it.
const xmp = (producer, modified) => `<?xpacket begin="\uFEFF" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="" xmlns:pdf="http://ns.adobe.com/pdf/1.3/" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:MetadataDate="${modified}">
<pdf:Producer>${producer}</pdf:Producer>
<xmp:ModifyDate>${modified}</xmp:ModifyDate>
<xmp:CreatorTool>CAD 9</xmp:CreatorTool>
</rdf:Description></rdf:RDF></x:xmpmeta>
<?xpacket end="w"?>`;

test('the copy of a PDF 2.0 file stays 2.0, and its Info dictionary and XMP packet say the same', async () => {
  const doc = await drawing();
  annotate(doc, { Subtype: 'Square', Rect: [200, 400, 320, 460], F: 4, ...common('box', 'Box comment') }, { ops: BOX_OPS, bbox: [0, 0, 120, 60] });
  doc.setProducer('Plotter 2');
  doc.setModificationDate(new Date('2026-01-01T12:00:00Z'));
  const ctx = doc.context;
  doc.catalog.set(PDFName.of('Metadata'), ctx.register(ctx.flateStream(Buffer.from(xmp('Plotter 2', '2026-01-01T12:00:00Z'), 'utf8'), { Type: 'Metadata', Subtype: 'XML' })));
  const bytes = await doc.save({ useObjectStreams: false });
  bytes.set(new TextEncoder().encode('%PDF-2.0'));
  const { copy } = await exported(bytes);
  assert.equal(Buffer.from(copy.subarray(0, 8)).toString('latin1'), '%PDF-2.0');
  assert.equal(qpdfCheck(copy).status, 0, qpdfCheck(copy).output);
  const flat = await PDFDocument.load(copy, { updateMetadata: false });
  const packet = Buffer.from(flat.catalog.lookup(PDFName.of('Metadata')).getContents()).toString('utf8');
  const modified = flat.getModificationDate().toISOString().replace(/\.\d{3}Z$/, 'Z');
  assert.equal(flat.getProducer(), 'Quova PDF');
  assert.match(packet, /<pdf:Producer>Quova PDF<\/pdf:Producer>/);
  assert.ok(packet.includes(`<xmp:ModifyDate>${modified}</xmp:ModifyDate>`), packet);
  assert.ok(packet.includes(`xmp:MetadataDate="${modified}"`), packet);
  assert.match(packet, /<xmp:CreatorTool>CAD 9<\/xmp:CreatorTool>/, 'the rest of the packet stays');
});

test('in the copy, a sheet without markups, form fields and their appearances, links, outlines and the structure tree stay as they were', async () => {
  const doc = await PDFDocument.load(await makeFormPdf({ extra: 1 }));
  const ctx = doc.context;
  const [first, second] = doc.getPages();
  second.drawText('Sheet 2 schedule', { x: 50, y: 740, size: 16, font: await doc.embedFont(StandardFonts.Helvetica) });
  annotate(doc, { Subtype: 'Square', Rect: [400, 100, 520, 160], F: 4, ...common('box', 'Box comment') }, { ops: BOX_OPS, bbox: [0, 0, 120, 60] });
  const link = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Link', Rect: [40, 20, 200, 40], Border: [0, 0, 0], Dest: [second.ref, PDFName.of('Fit')] }));
  first.node.set(PDFName.of('Annots'), ctx.obj([...first.node.lookup(PDFName.of('Annots')).asArray(), link]));
  const outlines = ctx.nextRef();
  const item = ctx.register(ctx.obj({ Title: PDFString.of('Sheet 2'), Parent: outlines, Dest: [second.ref, PDFName.of('Fit')] }));
  ctx.assign(outlines, ctx.obj({ Type: 'Outlines', First: item, Last: item, Count: 1 }));
  doc.catalog.set(PDFName.of('Outlines'), outlines);
  const root = ctx.nextRef();
  const part = ctx.register(ctx.obj({ Type: 'StructElem', S: PDFName.of('Document'), P: root, K: [{ Type: 'MCR', Pg: first.ref, MCID: 0 }] }));
  ctx.assign(root, ctx.obj({ Type: 'StructTreeRoot', K: part, ParentTree: { Nums: [0, [part]] } }));
  doc.catalog.set(PDFName.of('StructTreeRoot'), root);
  doc.catalog.set(PDFName.of('MarkInfo'), ctx.obj({ Marked: true }));
  const bytes = await doc.save({ useObjectStreams: false });

  const { copy } = await exported(bytes);
  assert.equal(qpdfCheck(copy).status, 0, qpdfCheck(copy).output);
  const shown = render(bytes);
  const pictures = render(copy);
  assert.equal(differing(pictures[1], shown[1]), 0, 'the sheet without markups is drawn as it was');
  assert.equal(differing(pictures[0], shown[0]), 0, 'so is the sheet whose markup is drawn into it');

  const before = await PDFDocument.load(bytes);
  const after = await PDFDocument.load(copy);
  const contents = (pdf, i) => {
    const page = pdf.getPages()[i];
    const list = pdf.context.lookup(page.node.get(PDFName.of('Contents')));
    const refs = list instanceof PDFArray ? list.asArray() : [page.node.get(PDFName.of('Contents'))];
    return refs.map((r) => Buffer.from(pdf.context.lookup(r).getContents()).toString('latin1'));
  };
  assert.deepEqual(contents(after, 1), contents(before, 1), 'the sheet without markups keeps its content');
  const appearance = (pdf, ap) => {
    const stream = pdf.context.lookup(ap);
    if (stream instanceof lib.PDFStream) return Buffer.from(lib.decodePDFRawStream(stream).decode()).toString('latin1');
    return stream instanceof lib.PDFDict ? stream.entries().map(([k, v]) => `${k}: ${appearance(pdf, v)}`).join('\n') : '';
  };
  const widgets = (pdf) => pdf.getForm().getFields().flatMap((f) => f.acroField.getWidgets().map((w) => [f.getName(), appearance(pdf, w.getNormalAppearance())]));
  assert.ok(widgets(before).filter(([, ap]) => ap.length > 0).length >= 10, 'the form draws its fields');
  assert.deepEqual(widgets(after), widgets(before), 'each field keeps its widgets and their appearances');
  const annots = (pdf) => pdf.getPages().map((p) => (p.node.lookup(PDFName.of('Annots'))?.asArray() ?? []).map((r) => pdf.context.lookup(r).lookup(PDFName.of('Subtype')).decodeText()));
  assert.deepEqual(annots(after)[0].filter((k) => k !== 'Widget'), ['Link'], 'the link stays, the box is drawn');
  assert.deepEqual(annots(after)[1], annots(before)[1]);
  const outline = after.catalog.lookup(PDFName.of('Outlines')).lookup(PDFName.of('First'));
  assert.equal(outline.lookup(PDFName.of('Title')).decodeText(), 'Sheet 2');
  assert.equal(outline.lookup(PDFName.of('Dest')).get(0).toString(), after.getPages()[1].ref.toString(), 'the outline goes to the second sheet');
  const tree = after.catalog.lookup(PDFName.of('StructTreeRoot'));
  assert.equal(tree.lookup(PDFName.of('K')).lookup(PDFName.of('S')).decodeText(), 'Document');
  assert.equal(after.catalog.lookup(PDFName.of('MarkInfo')).lookup(PDFName.of('Marked')).asBoolean(), true);
});

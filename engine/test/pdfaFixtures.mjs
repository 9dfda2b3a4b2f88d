// Drawings for the archive copy's tests: text in Helvetica and Arial that is not embedded, a markup, a
// hidden markup, a note, a link that starts a program and one to a web page, a script run on opening
// and an attached file; and one in a font with no substitute. `node engine/test/pdfaFixtures.mjs DIR`
// writes them as pdfa-mixed.pdf and pdfa-futura.pdf.
import * as PDFLib from 'pdf-lib';

const { PDFDocument, PDFName, PDFString, StandardFontEmbedder } = PDFLib;

// A simple font that is not embedded, named `baseFont`, with Helvetica's widths.
function looseFont(doc, baseFont, subtype = 'TrueType') {
  const metrics = StandardFontEmbedder.for('Helvetica');
  const widths = [];
  for (let code = 32; code <= 126; code += 1) widths.push(metrics.font.getWidthOfGlyph(metrics.encoding.unicodeMappings[code][1]));
  return doc.context.register(doc.context.obj({
    Type: 'Font', Subtype: subtype, BaseFont: baseFont, Encoding: 'WinAnsiEncoding', FirstChar: 32, LastChar: 126, Widths: widths,
    FontDescriptor: doc.context.register(doc.context.obj({ Type: 'FontDescriptor', FontName: baseFont, Flags: 32, FontBBox: [-166, -225, 1000, 931], ItalicAngle: 0, Ascent: 718, Descent: -207, CapHeight: 718, StemV: 88 })),
  }));
}

function textOp(font, size, x, y, text) {
  return `BT /${font} ${size} Tf ${x} ${y} Td (${text.replace(/([()\\])/g, '\\$1')}) Tj ET`;
}

function annotation(doc, page, fields) {
  const ref = doc.context.register(doc.context.obj(fields));
  const annots = page.node.lookup(PDFName.of('Annots'));
  if (annots) annots.push(ref);
  else page.node.set(PDFName.of('Annots'), doc.context.obj([ref]));
  return ref;
}

function boxAppearance(doc, w, h) {
  return doc.context.register(doc.context.stream(`1 0 0 RG 2 w 1 1 ${w - 2} ${h - 2} re S`, { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, w, h] }));
}

export async function mixedDrawing() {
  const doc = await PDFDocument.create();
  doc.setTitle('A-101 First Floor Plan');
  doc.setAuthor('Brenmoor Architects');
  const page = doc.addPage([792, 612]);
  const helvetica = doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: 'Helvetica', Encoding: 'WinAnsiEncoding' }));
  const arial = looseFont(doc, 'Arial');
  page.node.setFontDictionary(PDFName.of('Hv'), helvetica);
  page.node.setFontDictionary(PDFName.of('Ar'), arial);
  const content = [textOp('Hv', 24, 72, 520, 'Sheet A-101 First Floor Plan'), textOp('Ar', 14, 72, 480, 'General notes in Arial')].join('\n');
  page.node.set(PDFName.of('Contents'), doc.context.register(doc.context.stream(content)));
  annotation(doc, page, { Type: 'Annot', Subtype: 'Square', Rect: [100, 100, 300, 200], F: 4, C: [1, 0, 0], AP: { N: boxAppearance(doc, 200, 100) } });
  annotation(doc, page, { Type: 'Annot', Subtype: 'Square', Rect: [400, 100, 500, 200], F: 2, AP: { N: boxAppearance(doc, 100, 100) } });
  annotation(doc, page, { Type: 'Annot', Subtype: 'Text', Rect: [600, 500, 620, 520], Contents: PDFString.of('Check the stair width'), F: 4 });
  annotation(doc, page, { Type: 'Annot', Subtype: 'Link', Rect: [72, 300, 200, 320], Border: [0, 0, 0], A: { S: 'Launch', F: PDFString.of('calc.exe') } });
  annotation(doc, page, { Type: 'Annot', Subtype: 'Link', Rect: [72, 340, 200, 360], Border: [0, 0, 0], A: { S: 'URI', URI: PDFString.of('https://example.com/') } });
  const script = doc.context.register(doc.context.obj({ S: 'JavaScript', JS: PDFString.of('app.alert("hello")') }));
  doc.catalog.set(PDFName.of('OpenAction'), script);
  doc.catalog.set(PDFName.of('Names'), doc.context.obj({ JavaScript: { Names: [PDFString.of('greet'), script] } }));
  await doc.attach(new TextEncoder().encode('Door schedule\n'), 'door schedule.txt', { mimeType: 'text/plain', description: 'Door schedule' });
  return doc.save({ useObjectStreams: false });
}

export async function futuraDrawing() {
  const doc = await PDFDocument.create();
  const page = doc.addPage([612, 792]);
  page.node.setFontDictionary(PDFName.of('Fu'), looseFont(doc, 'Futura-Medium'));
  page.node.set(PDFName.of('Contents'), doc.context.register(doc.context.stream(textOp('Fu', 18, 72, 700, 'Title block in Futura'))));
  return doc.save({ useObjectStreams: false });
}

if (process.argv[1] && import.meta.url === new URL(`file://${process.argv[1]}`).href && process.argv[2]) {
  const { writeFileSync } = await import('node:fs');
  const { join } = await import('node:path');
  writeFileSync(join(process.argv[2], 'pdfa-mixed.pdf'), await mixedDrawing());
  writeFileSync(join(process.argv[2], 'pdfa-futura.pdf'), await futuraDrawing());
}

# "--exportflat OUT FILE" on a PDF 2.0 drawing whose second sheet is turned a quarter and holds an upright
# note (the NoRotate flag) with a pop-up: the copy shows the second sheet as poppler showed the drawing
# with its annotations, the note upright in its place; no annotation, comment text or pop-up is left in
# the copy's bytes; the copy is PDF 2.0, and its Info and XMP name the same producer.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

plan="$E2E_TMP/upright.pdf"
(cd "$QUOVA_SOURCE_DIR/engine" && node --input-type=module - "$plan") <<'JS' || fail "could not make the drawing"
import { writeFileSync } from 'node:fs';
import { PDFDocument, PDFName, PDFString, StandardFonts, degrees, rgb } from 'pdf-lib';
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
for (let i = 0; i < 2; i++) {
  const page = doc.addPage([612, 792]);
  page.drawText(`A-10${i + 1} plan`, { x: 40, y: 740, size: 18, font });
  page.drawRectangle({ x: 60, y: 80, width: 480, height: 560, borderColor: rgb(0, 0, 0), borderWidth: 2 });
}
const page = doc.getPages()[1];
page.setRotation(degrees(90));
const ctx = doc.context;
const ap = ctx.register(ctx.stream('1 0 0 rg 0 0 120 60 re f 0 0 1 rg 0 40 30 20 re f', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 120, 60] }));
const note = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [200, 400, 320, 460], F: 4 | 16, NM: PDFString.of('upright'),
  Contents: PDFString.of('Move the riser 300 mm north'), T: PDFString.of('Reviewer'), AP: { N: ap } }));
const popup = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Popup', Parent: note, Rect: [320, 380, 480, 460], Contents: PDFString.of('Move the riser 300 mm north') }));
ctx.lookup(note).set(PDFName.of('Popup'), popup);
page.node.set(PDFName.of('Annots'), ctx.obj([note, popup]));
doc.catalog.set(PDFName.of('Metadata'), ctx.register(ctx.stream('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="" xmlns:pdf="http://ns.adobe.com/pdf/1.3/"><pdf:Producer>pdf-lib (https://github.com/Hopding/pdf-lib)</pdf:Producer></rdf:Description></rdf:RDF></x:xmpmeta>', { Type: 'Metadata', Subtype: 'XML' })));
const bytes = await doc.save({ useObjectStreams: false });
bytes.set(new TextEncoder().encode('%PDF-2.0'));
writeFileSync(process.argv[2], bytes);
JS

quova --exportflat "$E2E_TMP/copy.pdf" "$plan"
expect_status 0
expect_line "[exportflat] wrote $E2E_TMP/copy.pdf: {\"bytes\":"
qpdf --check "$E2E_TMP/copy.pdf" >/dev/null || fail "qpdf finds the flattened copy damaged"
[ "$(head -c 8 "$E2E_TMP/copy.pdf")" = "%PDF-2.0" ] || fail "the copy is $(head -c 8 "$E2E_TMP/copy.pdf"), not PDF 2.0"
grep -a -q "riser" "$E2E_TMP/copy.pdf" && fail "the copy still holds the comment's text"
grep -a -q "/Popup" "$E2E_TMP/copy.pdf" && fail "the copy still holds a pop-up"

pdftoppm -r 36 -f 2 -l 2 "$plan" "$E2E_TMP/shown"
pdftoppm -r 36 -f 2 -l 2 "$E2E_TMP/copy.pdf" "$E2E_TMP/flat"
/usr/bin/python3 - "$E2E_TMP"/shown*.ppm "$E2E_TMP"/flat*.ppm "$E2E_TMP/copy.pdf" <<'PY' || fail "the copy's second sheet or metadata differs"
import re, subprocess, sys
def read(path):
    data = open(path, 'rb').read()
    w, h = map(int, re.match(rb'P6\s+(\d+)\s+(\d+)\s+255\s', data).groups())
    return w, h, data[len(data) - w * h * 3:]
(w, h, a), (w2, h2, b) = read(sys.argv[1]), read(sys.argv[2])
assert (w, h) == (w2, h2), 'the sheets are of one size'
red = sum(1 for i in range(0, len(a), 3) if a[i] > 180 and a[i + 1] < 90 and a[i + 2] < 90)
assert red > 500, f'poppler draws the note ({red} red pixels)'
differ = sum(1 for i in range(0, len(a), 3) if max(abs(a[i + k] - b[i + k]) for k in range(3)) > 64)
assert differ <= 20, f'{differ} pixels of the second sheet differ'
info = subprocess.run(['pdfinfo', sys.argv[3]], capture_output=True, text=True).stdout
producer = re.search(r'^Producer:\s+(.*)$', info, re.M).group(1)
meta = subprocess.run(['pdfinfo', '-meta', sys.argv[3]], capture_output=True, text=True).stdout
assert f'<pdf:Producer>{producer}</pdf:Producer>' in meta, f'Info says {producer}, the XMP: {meta}'
PY
echo "export-flat-upright: ok"

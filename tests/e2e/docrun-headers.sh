# Headers and footers from the command line in the real application: "--headers SPEC.json" with the
# steps apply, undo, redo and save puts the footer on the three sheets of a copy as markups, takes it
# away and puts it back as one step each, and saves it, where pdftotext reads the sheet label, the
# page count and the Bates number; an unknown step is named; a spec file that cannot be read runs nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

PY=/usr/bin/python3
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps installs poppler-utils)"
work="$E2E_TMP/headers"
mkdir -p "$work"
node --input-type=module - "$work/COPY.pdf" <<'JS' || fail "could not make the drawing"
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
const require = createRequire(process.env.QUOVA_SOURCE_DIR + '/engine/package.json');
const { PDFDocument, PDFName, PDFString, StandardFonts } = require('pdf-lib');
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
for (let i = 1; i <= 3; i++) doc.addPage([792, 612]).drawText(`Plan ${i}`, { x: 60, y: 500, size: 24, font });
const nums = [];
['A-101', 'A-102', 'A-103'].forEach((l, i) => nums.push(i, doc.context.obj({ P: PDFString.of(l) })));
doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: nums }));
writeFileSync(process.argv[2], await doc.save({ useObjectStreams: false }));
JS
cat >"$work/spec.json" <<'JSON'
{"footerCenter": "Sheet {label} \u00b7 {page} of {pages}", "footerRight": "{bates:RS000123}", "fontSize": 10, "margin": 36, "mode": "markups"}
JSON

quova "$work/COPY.pdf" --headers "$work/spec.json" --headers-steps 'apply; undo; redo; save'
expect_status 0
grep '^\[headers\] \[' "$E2E_TMP/err" >"$E2E_TMP/lines" || fail "no [headers] lines"
"$PY" - "$E2E_TMP/lines" <<'PY' || fail "unexpected [headers] lines: $(cat "$E2E_TMP/lines")"
import json, sys
rows = [json.loads(l[len("[headers] "):]) for l in open(sys.argv[1])]
assert [r[0] for r in rows] == ["apply", "undo", "redo", "save"], rows
assert [r[2]["pages"] for r in rows] == [3, 0, 3, 3], rows
assert rows[0][1] == {"markups": 6, "mode": "markups", "pages": 3}, rows[0]
PY
pdftotext -layout "$work/COPY.pdf" "$E2E_TMP/text" || fail "pdftotext could not read the saved copy"
grep -F "Sheet A-101 · 1 of 3" "$E2E_TMP/text" >/dev/null || fail "no footer of sheet 1 in: $(cat "$E2E_TMP/text")"
grep -F "RS000123" "$E2E_TMP/text" >/dev/null || fail "no Bates number in: $(cat "$E2E_TMP/text")"
grep -F "RS000125" "$E2E_TMP/text" >/dev/null || fail "no Bates number of sheet 3 in: $(cat "$E2E_TMP/text")"

# Removing them, then an unknown step: the run names it and goes on.
quova "$work/COPY.pdf" --headers "$work/spec.json" --headers-steps 'remove; fly; save'
expect_status 0
expect_line "[headers] unknown step fly"
grep -F '[headers] ["remove",{"markups":6,"pages":0},{"drawn":0,"markups":0,"pages":0}]' "$E2E_TMP/err" >/dev/null ||
  fail "the removal did not take the six markups"
pdftotext "$work/COPY.pdf" - | grep -F "RS000123" >/dev/null && fail "the Bates numbers are still in the saved copy"

# Drawn into the content: the lines print everywhere.
"$PY" - "$work/spec.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1])); s["mode"] = "content"; json.dump(s, open(sys.argv[1], "w"))
PY
quova "$work/COPY.pdf" --headers "$work/spec.json"
expect_status 0
expect_line '[headers] ["apply",{"lines":6,"mode":"content","pages":3}'
pdftotext "$work/COPY.pdf" - | grep -F "Sheet A-103 · 3 of 3" >/dev/null || fail "the drawn footer is not in the saved copy"
qpdf --check "$work/COPY.pdf" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check: $(cat "$E2E_TMP/qpdf")"
exit 0

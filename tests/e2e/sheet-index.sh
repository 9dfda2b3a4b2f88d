# The drawing index of INDEX4's cover applied to a copy: "--sheetindex" reads the four rows, names, titles
# and orders the sheets and saves; poppler then reads the labels in index order and the file is sound. A
# detect-only run reads the titles back; "--transmittal" writes a sound transmittal of the index.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-index.mjs" "$E2E_TMP/INDEX4.pdf" || fail "could not make the drawing"
cp "$E2E_TMP/INDEX4.pdf" "$E2E_TMP/copy.pdf"

quova "$E2E_TMP/copy.pdf" --sheetindex '{"reorder":true}'
expect_status 0
for tag in pages detect applied saved; do
  grep -q "^\[sheetindex\] $tag " "$E2E_TMP/err" || fail "no [sheetindex] $tag line"
done
python3 - "$E2E_TMP/err" <<'PY' || fail "unexpected report: $(grep '^\[sheetindex\]' "$E2E_TMP/err")"
import json, sys
lines = {}
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("[sheetindex] "):
        tag, _, rest = line[len("[sheetindex] "):].partition(" ")
        lines[tag] = json.loads(rest)
assert [p[0] for p in lines["pages"]] == ["G001", "A 201", "a101", "A-102"], lines["pages"]
d = lines["detect"]
assert d["page"] == 0 and d["error"] is None, d
assert [r["number"] for r in d["rows"]] == ["G-001", "A-101", "A-102", "A-201"], d["rows"]
assert [m["page"] for m in d["matches"]] == [0, 2, 3, 1], d["matches"]
assert d["unindexed"] == [], d
a = lines["applied"]
assert (a["labelled"], a["titled"], a["moved"], a["files"], a["error"], a["order"]) == (3, 4, 3, 0, None, []), a
assert lines["saved"] == [["G-001", "COVER SHEET AND DRAWING INDEX"], ["A-101", "FIRST FLOOR PLAN"],
                          ["A-102", "SECOND FLOOR PLAN"], ["A-201", "BUILDING ELEVATIONS"]], lines["saved"]
PY
/usr/bin/python3 - "$E2E_TMP/copy.pdf" <<'PY' || fail "poppler does not read the labels in index order"
import sys, gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
doc = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
labels = [doc.get_page(i).get_label() for i in range(doc.get_n_pages())]
assert labels == ["G-001", "A-101", "A-102", "A-201"], labels
PY
qpdf --check "$E2E_TMP/copy.pdf" >/dev/null || fail "the saved copy is not a sound PDF"

# Read again without applying: the saved titles come back, and nothing else is written.
quova "$E2E_TMP/copy.pdf" --sheetindex '{"apply": false}'
expect_status 0
grep -q '^\[sheetindex\] applied' "$E2E_TMP/err" && fail "a read-only run applied"
grep -qF '[sheetindex] pages [["G-001","COVER SHEET AND DRAWING INDEX"],["A-101","FIRST FLOOR PLAN"]' "$E2E_TMP/err" ||
  fail "the saved copy lost its titles"

# Both flags: only the index run happens.
cp "$E2E_TMP/INDEX4.pdf" "$E2E_TMP/both.pdf"
quova "$E2E_TMP/both.pdf" --sheetindex '{"apply": false}' --transmittal "$E2E_TMP/never.pdf"
expect_status 0
[ -e "$E2E_TMP/never.pdf" ] && fail "the transmittal ran beside the index run"
grep -q '^\[set\] transmittal' "$E2E_TMP/err" && fail "a transmittal line beside the index run"

mkdir -p "$E2E_TMP/tx"
quova "$E2E_TMP/INDEX4.pdf" --transmittal "$E2E_TMP/tx/t.pdf"
expect_status 0
grep -qE "^\[set\] transmittal $E2E_TMP/tx/t.pdf [0-9]+ bytes$" "$E2E_TMP/err" || fail "no transmittal line"
qpdf --check "$E2E_TMP/tx/t.pdf" >/dev/null || fail "the transmittal is not a sound PDF"
pdftotext "$E2E_TMP/tx/t.pdf" - | grep -q "BUILDING ELEVATIONS" || fail "the transmittal lacks the index"
echo "sheet-index: ok"

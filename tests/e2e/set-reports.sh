# Reports of a whole set by developer runs: "--setsummary" writes one PDF with a section and a bookmark
# per file that names each file and its markups; "--transmittal" writes one page with the project,
# today's date and every sheet number; an output that can't be written is a failure, not a report of
# success.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make_sets() { node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$@" || fail "could not make the drawing set"; }

set_dir="$E2E_TMP/Tower"
make_sets --every "$set_dir" A-101.pdf=A-101:I,A-102:I A-201.pdf=A-201:I Structural/S-201.pdf=S-201:I
label_sheets() { node "$QUOVA_SOURCE_DIR/tests/support/label-sheets.mjs" "$@" || fail "could not label the sheets of $1"; }
label_sheets "$set_dir/A-101.pdf" A-101 A-102
label_sheets "$set_dir/A-201.pdf" A-201
label_sheets "$set_dir/Structural/S-201.pdf" S-201
before=$(cd "$set_dir" && md5sum A-101.pdf A-201.pdf Structural/S-201.pdf)

# The summary: a section per file, each with its bookmark, its name and its markups' subjects and notes.
quova --setsummary "$set_dir" "$E2E_TMP/summary.pdf"
expect_status 0
expect_line "[set] Set summary exported: 3 files and 4 markups in “summary.pdf”, one section per file ("
grep -E '^\[set\] summary .*/summary\.pdf in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no line of the summary's end"
pdfinfo "$E2E_TMP/summary.pdf" >"$E2E_TMP/info" || fail "pdfinfo can't read the summary"
grep -E '^Title: +Tower set summary$' "$E2E_TMP/info" >/dev/null || fail "the summary has no title"
pdftotext -layout "$E2E_TMP/summary.pdf" "$E2E_TMP/summary.txt" || fail "pdftotext can't read the summary"
for text in A-101.pdf A-201.pdf S-201.pdf Rectangle "markup on sheet 2" "Tower set summary"; do
  grep -F -- "$text" "$E2E_TMP/summary.txt" >/dev/null || fail "the summary does not show $text"
done
/usr/bin/python3 - "$E2E_TMP/summary.pdf" <<'PY' || fail "the summary's bookmarks are not one per file"
import sys
import gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
doc = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
it = Poppler.IndexIter.new(doc)
titles = []
while it:
    action = it.get_action()
    titles.append(action.any.title)
    if not it.next():
        break
assert titles == ["A-101.pdf", "A-201.pdf", "S-201.pdf"], titles
PY
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then pdftoppm -r 60 -png -f 1 -l 1 "$E2E_TMP/summary.pdf" "$QUOVA_CAPTURE_DIR/set-summary-page"; fi

# The transmittal: one page, the project, today's date and every sheet number.
quova --transmittal "$set_dir" "$E2E_TMP/transmittal.pdf"
expect_status 0
expect_line "[set] Transmittal exported: “transmittal.pdf”: 4 sheets of 3 files. ("
grep -E '^\[set\] transmittal .*/transmittal\.pdf [1-9][0-9]* bytes in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no line of the transmittal's end"
[ "$(pdfinfo "$E2E_TMP/transmittal.pdf" | sed -n 's/^Pages: *//p')" = 1 ] || fail "the transmittal is not one page"
pdftotext -layout "$E2E_TMP/transmittal.pdf" "$E2E_TMP/transmittal.txt" || fail "pdftotext can't read the transmittal"
for text in Transmittal Tower "$(date +%Y-%m-%d)" A-101 A-102 A-201 S-201; do
  grep -F -- "$text" "$E2E_TMP/transmittal.txt" >/dev/null || fail "the transmittal does not show $text"
done
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then pdftoppm -r 60 -png "$E2E_TMP/transmittal.pdf" "$QUOVA_CAPTURE_DIR/set-transmittal"; fi

# An output in a folder that does not exist: a failure with nothing written, never "exported".
quova --transmittal "$set_dir" "$E2E_TMP/missing/t.pdf"
expect_status 1
expect_line "[set] Couldn't export the transmittal: "
grep -F "Transmittal exported" "$E2E_TMP/err" >/dev/null && fail "a failed transmittal was reported as exported"
grep -E '^\[set\] transmittal .*/missing/t\.pdf 0 bytes in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no line of the failed transmittal"

[ "$(cd "$set_dir" && md5sum A-101.pdf A-201.pdf Structural/S-201.pdf)" = "$before" ] || fail "the set's own files changed"
echo "set reports ok"

# Printing a whole set by the developer run "--printset": one PDF of every file behind a cover that
# lists the sheets, with a bookmark per file; one print copy per file, all removed after the run; and a
# run that fails leaves an existing output as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make_sets() { node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$@" || fail "could not make the drawing set"; }

set_dir="$E2E_TMP/Tower"
label_sheets() { node "$QUOVA_SOURCE_DIR/tests/support/label-sheets.mjs" "$@" || fail "could not label the sheets of $1"; }
make_sets "$set_dir" A-101.pdf=A-101:I A-201.pdf=A-201:I S-201.pdf=S-201:I
for number in A-101 A-201 S-201; do label_sheets "$set_dir/$number.pdf" "$number"; done
cd "$E2E_TMP" || fail "no folder"

# One PDF with the cover: 3 sheets and the cover, a bookmark per file after it.
quova --printset "$set_dir" set.pdf '{"cover":true}'
expect_status 0
grep -E '^\[set\] printset done set\.pdf pages 4 files 3 cover 1 copies 0 in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null \
  || fail "no line of the set print's end"
# The run's lines end with it; the engine's own log lines (a file's bytes let go after 3 s unused) may
# still come after it on a busy machine.
[ "$(grep '^\[set\] ' "$E2E_TMP/err" | tail -n 1 | cut -c1-45)" = "[set] printset done set.pdf pages 4 files 3 c" ] \
  || fail "the run does not end with its line"
expect_line '[set] printset A-101.pdf {"pages":1}'
[ "$(pdfinfo set.pdf | sed -n 's/^Pages: *//p')" = 4 ] || fail "the set's PDF is not 4 pages"
pdftotext -f 1 -l 1 -layout set.pdf cover.txt || fail "pdftotext can't read the cover"
for text in Transmittal Tower "$(date +%Y-%m-%d)" "3 sheets" A-101 A-201 S-201; do
  grep -F -- "$text" cover.txt >/dev/null || fail "the cover does not show $text"
done
/usr/bin/python3 - "$E2E_TMP/set.pdf" <<'PY' || fail "the set's bookmarks are not one per file, after the cover"
import sys
import gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
doc = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
it = Poppler.IndexIter.new(doc)
marks = []
while it:
    action = it.get_action()
    dest = action.goto_dest.dest
    marks.append((action.any.title, dest.page_num if dest.type != Poppler.DestType.NAMED else doc.find_dest(dest.named_dest).page_num))
    if not it.next():
        break
assert marks == [("A-101.pdf", 2), ("A-201.pdf", 3), ("S-201.pdf", 4)], marks
PY
ls -a | grep -F ".set.pdf." >/dev/null && fail "the run left its temporary file"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then pdftoppm -r 60 -png -f 1 -l 1 set.pdf "$QUOVA_CAPTURE_DIR/set-print-cover"; fi

# One copy per file: three copies, none left behind, no cover, and the output untouched.
before=$(md5sum set.pdf)
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
quova --printset "$set_dir" set.pdf '{"each":true,"cover":true}'
expect_status 0
grep -E '^\[set\] printset done set\.pdf pages 0 files 0 cover 0 copies 3 in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null \
  || fail "the run does not report three copies"
[ -z "$(find "$TMPDIR" -name 'Quova set print *' 2>/dev/null)" ] || fail "print copies were left behind"
[ "$(md5sum set.pdf)" = "$before" ] || fail "one job per file touched the output"

# A run that fails (no sheet matches its range) leaves the existing output as it was.
quova --printset "$set_dir" set.pdf '{"pages":[9]}'
expect_status 1
grep -E '^\[set\] printset done set\.pdf pages 0 files 0 cover 0 copies 0 in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null \
  || fail "no line of the failed run"
[ "$(md5sum set.pdf)" = "$before" ] || fail "a failed run changed the output"
ls -a | grep -F ".set.pdf." >/dev/null && fail "the failed run left its temporary file"
# A set with one damaged file is printed around it, and the file is named.
cp -r "$set_dir" "$E2E_TMP/Damaged"
head -c 700 "$set_dir/A-201.pdf" >"$E2E_TMP/Damaged/A-201.pdf"
quova --printset "$E2E_TMP/Damaged" damaged.pdf
expect_status 0
grep -E '^\[set\] printset done damaged\.pdf pages 2 files 2 cover 0 copies 0 in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null \
  || fail "the set was not printed around its damaged file"
grep -E '^\[set\] printset A-201\.pdf null error .+' "$E2E_TMP/err" >/dev/null || fail "the damaged file is not named with its error"
[ "$(pdfinfo damaged.pdf | sed -n 's/^Pages: *//p')" = 2 ] || fail "the PDF does not hold the other files' 2 sheets"
echo "set print ok"

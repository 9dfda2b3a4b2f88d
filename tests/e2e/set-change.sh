# Changing a whole set at once by developer runs: "--setflatten" writes flattened copies of a copied set
# into an empty folder (its sub-folders too) whose sheets show the markups with no annotation left, and
# refuses the set folder, a link to it and a folder whose copies exist; "--setstatus" and "--setcolumns"
# change and save the other files, which read back changed and keep backups of what they were.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make_sets() { node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$@" || fail "could not make the drawing set"; }
# JSON of what the engine reads of a file: [[id, status], ...] and the column names.
read_back() {
  node --input-type=module -e "
    import { createRequire } from 'module';
    const require = createRequire('$QUOVA_SOURCE_DIR/engine/package.json');
    const lib = require('pdf-lib');
    const { readDocument } = await import('$QUOVA_SOURCE_DIR/engine/src/markup/annotations.mjs');
    const bytes = require('fs').readFileSync(process.argv[1]);
    const read = readDocument(lib, await lib.PDFDocument.load(bytes));
    console.log(JSON.stringify([read.markups.map((m) => [m.id, m.status || null]), read.columns.map((c) => c.name)]));
  " "$1"
}

set_dir="$E2E_TMP/Tower"
make_sets --every "$set_dir" A-101.pdf=A-101:I,A-102:I,A-103:I A-201.pdf=A-201:I,A-202:I Structural/S-201.pdf=S-201:I,S-202:I
before=$(cd "$set_dir" && md5sum A-101.pdf A-201.pdf Structural/S-201.pdf)

# Flattened copies: every markup drawn into the sheets, none left as an annotation; the set unchanged.
flat="$E2E_TMP/Flat"
mkdir -p "$flat"
quova --setflatten "$set_dir" "$flat"
expect_status 0
expect_line "[set] Set flattened: 3 flattened copies with 7 markups drawn in, in “Flat”. The set's own files are unchanged."
grep -E '^\[set\] flatten done in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no line of the flatten's end"
[ "$(cd "$set_dir" && md5sum A-101.pdf A-201.pdf Structural/S-201.pdf)" = "$before" ] || fail "the set's own files changed"
/usr/bin/python3 - "$flat" "$set_dir" "$E2E_TMP" <<'PY' || fail "the copies are not flattened as the sheets show them"
import glob, subprocess, sys
import gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
flat, set_dir, tmp = sys.argv[1:4]
def annots(path):
    d = Poppler.Document.new_from_file("file://" + path, None)
    return sum(len(d.get_page(i).get_annot_mapping()) for i in range(d.get_n_pages()))
copies = sorted(p[len(flat) + 1:] for p in glob.glob(flat + "/**/*.pdf", recursive=True))
assert copies == ["A-101.pdf", "A-201.pdf", "Structural/S-201.pdf"], copies
assert [annots(f"{flat}/{c}") for c in copies] == [0, 0, 0], "annotations left in the copies"
assert annots(f"{set_dir}/A-101.pdf") == 3, "the set file lost its markups"
def red(pdf, out):
    subprocess.run(["pdftoppm", "-r", "20", "-f", "1", "-l", "1", pdf, out], check=True)
    data = open(glob.glob(out + "*.ppm")[0], "rb").read()
    head = data.split(b"\n", 3)
    rgb = head[3]
    return sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i] > 150 and rgb[i + 1] < 90 and rgb[i + 2] < 90)
assert red(f"{flat}/Structural/S-201.pdf", f"{tmp}/flat") > 10, "the markup is not drawn in the copy"
PY
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then pdftoppm -r 40 -png -f 1 -l 1 "$flat/A-101.pdf" "$QUOVA_CAPTURE_DIR/set-flattened-copy"; fi

# Refused: the copies exist already, the set folder itself, a link to it. Nothing is written.
quova --setflatten "$set_dir" "$flat"
expect_status 2
expect_line "[set] --setflatten: Replace 3 existing files? Nothing was written."
ln -s "$set_dir" "$E2E_TMP/Link"
for inside in "$set_dir" "$set_dir/Structural" "$E2E_TMP/Link"; do
  quova --setflatten "$set_dir" "$inside"
  expect_status 2
  expect_line "[set] --setflatten: The flattened copies can't go into the set's own folder"
done
[ "$(cd "$set_dir" && md5sum A-101.pdf A-201.pdf Structural/S-201.pdf)" = "$before" ] || fail "a refused run changed the set"

# A status on the first two markups of each file: each file saved with a backup, the status read back.
quova --setstatus "$set_dir" Rejected
expect_status 0
expect_line '[set] status A-101.pdf ["kept-0","kept-1"] saved true'
expect_line '[set] status S-201.pdf ["kept-0","kept-1"] saved true'
expect_line "[set] Status set: Rejected on 6 markups in 3 files, each saved."
got=$(read_back "$set_dir/A-201.pdf")
[ "$got" = '[[["kept-0","Rejected"],["kept-1","Rejected"]],[]]' ] || fail "A-201.pdf reads back $got"
got=$(read_back "$set_dir/A-101.pdf")
[ "$got" = '[[["kept-0","Rejected"],["kept-1","Rejected"],["kept-2",null]],[]]' ] || fail "A-101.pdf reads back $got"
for bak in "$set_dir/.quova/A-201.pdf.bak" "$set_dir/Structural/.quova/S-201.pdf.bak"; do
  [ -s "$bak" ] || fail "no backup $bak"
done

# The open file's columns given to the other files, which keep their markups and have backups.
node --input-type=module -e "
  import { createRequire } from 'module';
  const require = createRequire('$QUOVA_SOURCE_DIR/engine/package.json');
  const lib = require('pdf-lib');
  const fs = require('fs');
  const doc = await lib.PDFDocument.load(fs.readFileSync(process.argv[1]));
  doc.catalog.set(lib.PDFName.of('QuovaColumns'), lib.PDFString.of(JSON.stringify([{ key: 'cost', name: 'Cost', type: 'number' }, { key: 'trade', name: 'Trade', type: 'text' }])));
  fs.writeFileSync(process.argv[1], await doc.save({ useObjectStreams: false }));
" "$set_dir/A-101.pdf" || fail "could not give A-101.pdf its columns"
rm -f "$set_dir/.quova/A-201.pdf.bak"
quova --setcolumns "$set_dir"
expect_status 0
expect_line "[set] Columns applied: 2 files updated and saved."
grep -E '^\[set\] columns done in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no line of the columns' end"
got=$(read_back "$set_dir/Structural/S-201.pdf")
[ "$got" = '[[["kept-0","Rejected"],["kept-1","Rejected"]],["Cost","Trade"]]' ] || fail "S-201.pdf reads back $got"
[ -s "$set_dir/.quova/A-201.pdf.bak" ] || fail "no backup of A-201.pdf"
quova --setcolumns "$set_dir"
expect_status 0
expect_line "[set] Columns applied: 0 files updated and saved, 2 already had these columns."
echo "set-change: ok"

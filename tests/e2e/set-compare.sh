# Comparing a copied set with the next issue in another folder by the developer run "--setcompare": the
# files pair by name with revision marks ignored (in sub-folders too, hidden ones left out), the changed
# drawings are saved with clouds on layer Compare and backups of what they were, the unchanged one is not
# written at all, and the report counts it all. A folder with no counterpart runs nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

# issue FILE 1|2: one two-sheet drawing (A-101, A-102) of that issue; issue 2 has three changes planted.
issue() {
  mkdir -p "$(dirname "$1")"
  node --input-type=module -e "
    import { createRequire } from 'module';
    import { writeFileSync } from 'fs';
    const require = createRequire('$QUOVA_SOURCE_DIR/engine/package.json');
    const { compareIssue } = await import('$QUOVA_SOURCE_DIR/tests/support/make-compare-pair.mjs');
    writeFileSync(process.argv[1], await compareIssue(require('pdf-lib'), Number(process.argv[2])));
  " "$1" "$2" || fail "could not make $1"
}
# JSON of the clouds the engine reads in a file: [[layer, contents], ...] sorted.
clouds() {
  node --input-type=module -e "
    import { createRequire } from 'module';
    const require = createRequire('$QUOVA_SOURCE_DIR/engine/package.json');
    const lib = require('pdf-lib');
    const { readDocument } = await import('$QUOVA_SOURCE_DIR/engine/src/markup/annotations.mjs');
    const read = readDocument(lib, await lib.PDFDocument.load(require('fs').readFileSync(process.argv[1])));
    console.log(JSON.stringify(read.markups.filter((m) => m.type === 'cloud').map((m) => [m.layer, m.contents]).sort()));
  " "$1"
}

set_dir="$E2E_TMP/Set"
other="$E2E_TMP/Issue 1"
issue "$set_dir/A-101.pdf" 2
issue "$set_dir/A-201.pdf" 2
issue "$set_dir/S-101.pdf" 1
issue "$other/A-101_R1.pdf" 1
issue "$other/Arch/a-201 rev 1.pdf" 1
issue "$other/S-101.pdf" 1
issue "$other/.old/S-101.pdf" 2  # hidden: would make S-101 look changed
unchanged=$(md5sum <"$set_dir/S-101.pdf")
for f in A-101 A-201; do md5sum <"$set_dir/$f.pdf" >"$E2E_TMP/$f.md5"; done

quova --setcompare "$set_dir" "$other"
expect_status 0
grep -E '^\[set\] Set compared: 3 files compared with “Issue 1” \(6 sheets\): 6 changes clouded on layer Compare in 2 files: A-101\.pdf \(3\), A-201\.pdf \(3\)\. Changed files were saved\. \([0-9]+ ms\)$' "$E2E_TMP/err" >/dev/null \
  || fail "no report of the set compared"
grep -E '^\[set\] compare done in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no line of the run's end"

[ "$(md5sum <"$set_dir/S-101.pdf")" = "$unchanged" ] || fail "the unchanged drawing was written"
[ ! -e "$set_dir/.quova/S-101.pdf.bak" ] || fail "the unchanged drawing has a backup"
for f in A-101 A-201; do
  got=$(clouds "$set_dir/$f.pdf")
  [ "$got" = '[["Compare","Added"],["Compare","Changed"],["Compare","Removed"]]' ] || fail "$f.pdf has the clouds $got"
  [ "$(md5sum <"$set_dir/.quova/$f.pdf.bak")" = "$(cat "$E2E_TMP/$f.md5")" ] || fail "no backup of $f.pdf as it was"
done
[ "$(clouds "$other/A-101_R1.pdf")" = '[]' ] || fail "the other issue was written"
/usr/bin/python3 - "$set_dir/A-101.pdf" <<'PY' || fail "poppler does not list the clouds on the first sheet"
import sys
import gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
d = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
kinds = [m.annot.get_annot_type().value_nick for m in d.get_page(0).get_annot_mapping()]
assert kinds.count("polygon") == 3, kinds
assert not d.get_page(1).get_annot_mapping(), "clouds on the unchanged sheet"
PY
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then pdftoppm -r 50 -png -f 1 -l 1 "$set_dir/A-101.pdf" "$QUOVA_CAPTURE_DIR/set-compare-clouds"; fi

# The set's own folder: every file would pair with itself; no job runs and nothing is written.
before=$(cd "$set_dir" && md5sum ./*.pdf)
quova --setcompare "$set_dir" "$set_dir"
expect_status 0
expect_line "[set] No matching files: None of the PDFs in “Set” has the same name as a file of this set (revision suffixes like “_R2” are ignored)."
[ "$(cd "$set_dir" && md5sum ./*.pdf)" = "$before" ] || fail "a run without pairs changed the set"
echo "ok"

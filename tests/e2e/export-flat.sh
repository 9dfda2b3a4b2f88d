# "--exportflat OUT FILE" adds a cloud to the first sheet and writes the flattened copy to OUT (with
# "--summary", the markups summary), ending with status 0 once it is written and leaving the drawing as
# it was; an OUT that cannot be written ends with status 1. "--selftest --csv PATH" writes the Markups
# List of what the self-test drew and saved; with "--flatten" the self-test's markups are in the sheet.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

plan="$E2E_TMP/plan.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$plan" >/dev/null || fail "could not make the drawing"
original=$(sha256sum <"$plan")

# annotations FILE: the number of annotations on the first sheet, as poppler reads the file.
annotations() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
print(len(Poppler.Document.new_from_file("file://" + sys.argv[1], None).get_page(0).get_annot_mapping()))
PY
}
# red FILE: the strongly red pixels of the first sheet as pdftoppm draws it.
red() {
  pdftoppm -r 36 -f 1 -l 1 "$1" "$E2E_TMP/red" && /usr/bin/python3 - "$E2E_TMP"/red*.ppm <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
# P6, width, height, maxval, then the pixels
parts = data.split(b'\n', 3)
pixels = parts[3]
print(sum(1 for i in range(0, len(pixels) - 2, 3) if pixels[i] > 180 and pixels[i + 1] < 90 and pixels[i + 2] < 90))
PY
  rm -f "$E2E_TMP"/red*.ppm
}

quova --exportflat "$E2E_TMP/copy.pdf" "$plan"
expect_status 0
expect_line "[exportflat] wrote $E2E_TMP/copy.pdf: {\"bytes\":"
qpdf --check "$E2E_TMP/copy.pdf" >/dev/null || fail "qpdf finds the flattened copy damaged"
[ "$(annotations "$E2E_TMP/copy.pdf")" = 0 ] || fail "the flattened copy has annotations"
[ "$(red "$E2E_TMP/copy.pdf")" -gt 100 ] || fail "the flattened copy does not show the cloud"
[ "$(sha256sum <"$plan")" = "$original" ] || fail "the export changed the drawing"

quova --exportflat "$E2E_TMP/summary.pdf" "$plan" --summary
expect_status 0
expect_line "[exportflat] wrote $E2E_TMP/summary.pdf: {\"bytes\":"
expect_line '"markups":1}'
pdftotext "$E2E_TMP/summary.pdf" - | grep "Cloud" >/dev/null || fail "the summary does not list the cloud"
[ "$(sha256sum <"$plan")" = "$original" ] || fail "the summary changed the drawing"

quova --exportflat "$E2E_TMP/no such folder/copy.pdf" "$plan"
expect_status 1
expect_line "[exportflat] failed: "

list="$E2E_TMP/list.csv"
quova --selftest --csv "$list" "$plan"
expect_status 0
expect_line "[list] csv $list"
grep "Cloud" "$list" >/dev/null || fail "the list's CSV has no cloud: $(cat "$list")"
[ "$(annotations "$plan")" = 2 ] || fail "the self-test saved $(annotations "$plan") annotations, not 2"

flat="$E2E_TMP/flat.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$flat" >/dev/null || fail "could not make the drawing"
quova --selftest --flatten --csv "$E2E_TMP/flat.csv" "$flat"
expect_status 0
expect_line "[list] csv $E2E_TMP/flat.csv"
grep "Cloud" "$E2E_TMP/flat.csv" >/dev/null && fail "flattened markups are still listed"
[ "$(annotations "$flat")" = 0 ] || fail "the flattened self-test left annotations"
[ "$(red "$flat")" -gt 100 ] || fail "the flattened self-test's cloud is not in the sheet"
echo "export-flat: ok"

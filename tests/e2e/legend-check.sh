# The legend check: inserted into a copy, the legend follows a new rectangle and the copy is saved (the
# run ends with status 0 once it is); the copy then reports the legend it holds, and any PDF reader
# draws the legend's table at the top right of the sheet.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-tools-sheet.mjs" "$E2E_TMP/sheet.pdf" || fail "could not make the drawing"
cp "$E2E_TMP/sheet.pdf" "$E2E_TMP/original.pdf"
quova --legend --out "$E2E_TMP/copy.pdf" "$E2E_TMP/sheet.pdf"
expect_status 0
report=$(grep '^\[legend\] {' "$E2E_TMP/err") || fail "no [legend] line"
python3 - "${report#\[legend\] }" <<'PY' || fail "unexpected report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["mode"] == "inserted" and r["followed"] is True, r
assert r["live"] is True and r["scope"] == "sheet" and r["groupBy"] == "subject", r
assert "Legend Check" in r["names"] and r["rows"] == len(r["names"]), r
PY
[ -s "$E2E_TMP/copy.pdf" ] || fail "no copy was saved"
cmp -s "$E2E_TMP/sheet.pdf" "$E2E_TMP/original.pdf" || fail "the check changed the drawing it opened"

quova --legend "$E2E_TMP/copy.pdf"
expect_status 0
found=$(grep '^\[legend\] {' "$E2E_TMP/err") || fail "no [legend] line for the copy"
python3 - "${found#\[legend\] }" <<'PY' || fail "unexpected legends: $found"
import json, sys
r = json.loads(sys.argv[1])
assert r["mode"] == "found" and len(r["legends"]) == 1, r
legend = r["legends"][0]
assert legend["names"] == ["Legend Check"] and legend["heading"] == "Sheet 1" and legend["rotate"] == 0, legend
PY

# Another reader (poppler) draws the table: the top right corner of the sheet is marked in the copy only.
pdftoppm -gray -r 72 -f 1 -l 1 "$E2E_TMP/copy.pdf" "$E2E_TMP/copy" || fail "pdftoppm could not read the copy"
pdftoppm -gray -r 72 -f 1 -l 1 "$E2E_TMP/original.pdf" "$E2E_TMP/original" || fail "pdftoppm could not read the original"
python3 - "$E2E_TMP"/copy*.pgm "$E2E_TMP"/original*.pgm <<'PY' || fail "the legend is not drawn at the top right of the saved sheet"
import sys
def dark(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    # The legend's box: 36 points in from the top and the right edge, to the left and downwards.
    return sum(1 for y in range(38, 70) for x in range(width - 200, width - 38) if pixels[y * width + x] < 128)
copy, original = dark(sys.argv[1]), dark(sys.argv[2])
assert original == 0 and copy > 100, (copy, original)
PY
echo "legend-check: ok"

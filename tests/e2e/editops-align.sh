# The edit-script run chooses Markups ▸ Align ▸ Left for three selected rectangles through the main menu:
# the report shows one left edge, and the saved copy holds the three rectangles with that left edge.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-tools-sheet.mjs" "$E2E_TMP/sheet.pdf" || fail "could not make the drawing"
quova --editops "$QUOVA_SOURCE_DIR/tests/support/editops-align.js" --out "$E2E_TMP/copy.pdf" "$E2E_TMP/sheet.pdf"
expect_status 0
report=$(grep '^\[editops\] ' "$E2E_TMP/err") || fail "no [editops] line"
python3 - "${report#\[editops\] }" <<'PY' || fail "unexpected report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["ok"] is True and r["lefts"] == [100, 100, 100], r
PY
[ -s "$E2E_TMP/copy.pdf" ] || fail "no copy was saved"
node "$QUOVA_SOURCE_DIR/tests/support/read-markups.mjs" "$E2E_TMP/copy.pdf" > "$E2E_TMP/markups.json" || fail "could not read the copy"
python3 - "$E2E_TMP/markups.json" <<'PY' || fail "the saved rectangles do not share their left edge: $(cat "$E2E_TMP/markups.json")"
import json, sys
records = {m["id"]: m for m in json.load(open(sys.argv[1]))}
lefts = [min(records[i]["geometry"]["rect"][0], records[i]["geometry"]["rect"][2]) for i in ("r1", "r2", "r3")]
assert lefts == [100, 100, 100], lefts
PY
echo "editops-align: ok"

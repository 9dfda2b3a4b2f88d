# The Count run: the script puts a Count of four points on the drawing and selects them all. With --out
# the document is saved to the copy and the run ends with status 0 once the engine has saved, without
# waiting for the hard timeout; the copy holds the Count and the original is untouched. Without --out the
# Properties form shows the Count named by the script, its total 4, and the run ends at once.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-tools-sheet.mjs" "$E2E_TMP/sheet.pdf" >/dev/null || fail "could not make the drawing"
cp "$E2E_TMP/sheet.pdf" "$E2E_TMP/original.pdf"
script="$QUOVA_SOURCE_DIR/tests/support/count-run.js"

start=$(date +%s)
quova --count "$script" --out "$E2E_TMP/copy.pdf" "$E2E_TMP/sheet.pdf"
expect_status 0
[ $(( $(date +%s) - start )) -lt 60 ] || fail "the run did not end when the save completed"
expect_line '[count] {"ok":true,"points":4,"textId":"outlets"}'
grep -F '[app] hard timeout' "$E2E_TMP/err" >/dev/null && fail "the run ended by the hard timeout"
cmp -s "$E2E_TMP/sheet.pdf" "$E2E_TMP/original.pdf" || fail "the original changed"
node "$QUOVA_SOURCE_DIR/tests/support/read-markups.mjs" "$E2E_TMP/copy.pdf" > "$E2E_TMP/markups.json" || fail "could not read the copy"
python3 - "$E2E_TMP/markups.json" <<'PY' || fail "the copy does not hold the Count: $(cat "$E2E_TMP/markups.json")"
import json, sys
counts = [m for m in json.load(open(sys.argv[1])) if m["type"] == "measureCount"]
assert len(counts) == 1 and len(counts[0]["geometry"]["points"]) == 4, counts
PY

quova --count "$script" "$E2E_TMP/sheet.pdf"
expect_status 0
line=$(grep '^\[count\] inspector ' "$E2E_TMP/err") || fail "no inspector line"
python3 - "${line#\[count\] inspector }" <<'PY' || fail "unexpected inspector line: $line"
import json, sys
shown = json.loads(sys.argv[1])
assert shown.get("countTotal") == "4", shown
PY
echo "count-run: ok"

# The full bench on a drawing of 300 markups: after the engine's own bench the Markups List's reloads and
# group totals are timed and printed with every key, and the run ends with status 0.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-list-drawing.mjs" 300 "$E2E_TMP/list.pdf" >/dev/null ||
  fail "could not make the drawing"

quova --bench --benchfull "$E2E_TMP/list.pdf"
expect_status 0
python3 - "$E2E_TMP/err" <<'PY' || fail "unexpected bench lines"
import json, sys
lines = {}
for text in open(sys.argv[1], encoding="utf-8"):
    if text.startswith("[benchnative] "):
        record = json.loads(text[len("[benchnative] "):])
        lines[record["what"]] = record
reloads, totals = lines["list"], lines["totals"]
timings = {"bySubjectMs", "sameInputMs", "filterMs", "clearFilterMs", "bySheetMs", "inOrderMs"}
assert set(reloads) == {"what", "rows", "groups"} | timings, reloads
assert all(isinstance(reloads[k], (int, float)) and reloads[k] >= 0 for k in timings), reloads
# Ten subjects; a third of the markups measure, under "Wall Length" and "Flooring".
assert reloads["rows"] == 300 and reloads["groups"] == 10, reloads
assert set(totals) == {"what", "ms", "ids", "groups"}, totals
assert totals["ids"] == 100 + 50 + 50 and totals["groups"] == 2, totals
assert isinstance(totals["ms"], (int, float)) and totals["ms"] >= 0, totals
PY
expect_line "[bench] {"
echo "list-bench: ok"

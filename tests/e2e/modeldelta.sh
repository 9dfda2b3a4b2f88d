# The model-delta self-test on a drawing with 40 markups: every step's pushed changes reach the
# markups list, which keeps its rows by single-row updates that agree with a rebuild.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-markups.mjs" 40 "$E2E_TMP/markups-40.pdf" --varied >/dev/null ||
  fail "could not make the drawing"
quova --modeldelta "$E2E_TMP/markups-40.pdf"
expect_status 0
line=$(grep '^\[modeldelta\] ' "$E2E_TMP/err") || fail "no [modeldelta] line"
json=${line#\[modeldelta\] }
python3 - "$json" <<'PY' || fail "unexpected report: $json"
import json, sys
r = json.loads(sys.argv[1])
assert r["ok"] is True, r
assert r["listRowsInPlace"] > 0, r
assert r["listMismatches"] == [], r["listMismatches"]
steps = [s["step"] for s in r["steps"]]
assert steps[:3] == ["edit", "add", "addThree"] and steps[-1] == "editInOrder", steps
assert all("list" not in s for s in r["steps"]), r["steps"]
PY
echo "modeldelta: ok"

# The model-delta self-test on a drawing with 40 markups: every step's pushed changes reach the
# markups list, which keeps its rows by single-row updates that agree with a rebuild; the mirror ends
# equal to a full read of the engine's model, the pen's 120 points arrive as text, the forced miss is
# refused and mended, and the reload in parts of one markup, edited while it loads, ends equal too;
# without a chunked load the reload is skipped.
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
assert steps[:3] == ["edit", "add", "addThree"] and steps[-6:] == ["inOrder", "pen", "penFromShell", "columns", "missed", "afterResync"], steps
assert len(steps) == 26, steps
assert all("list" not in s for s in r["steps"]), r["steps"]
assert r["penPoints"] == 120 and r["penAsText"] is True and r["penContents"] == "edited from the shell", r
assert r["refused"] >= 1 and r["pushedApplied"] > 5, r
assert r["mismatched"] == [] and r["differing"] == [] and r["sameOrder"] is True, r
assert r["markups"] == r["pageMarkups"], r
c = r["chunkedLoad"]
assert c["ok"] is True and c["parts"] >= 2 and c["editsIn"] is True and c["mismatched"] == [], c
PY

# Without a chunked load there is no reload in parts, and the verdict is that of the steps.
quova --modeldelta --no-chunked-load "$E2E_TMP/markups-40.pdf"
expect_status 0
line=$(grep '^\[modeldelta\] ' "$E2E_TMP/err") || fail "no [modeldelta] line without a chunked load"
python3 - "${line#\[modeldelta\] }" <<'PY' || fail "unexpected report without a chunked load: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r["chunkedLoad"] == {"skipped": True} and r["ok"] is True and r["mismatched"] == [], r
PY
echo "modeldelta: ok"

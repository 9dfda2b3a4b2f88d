# The edit-script run on a drawing with three custom columns: the Properties pane shows a row per
# column for the selected markup, and with QUOVA_QA_GRIDVIEWS set it builds the rows twice and prints the
# view counts, which stay equal. "[qa-grid]" is the one report printed to standard output, not to standard
# error. With --out the run saves to the copy and ends with status 0 once the engine has saved.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-columns-sheet.mjs" "$E2E_TMP/columns.pdf" || fail "could not make the drawing"
cp "$E2E_TMP/columns.pdf" "$E2E_TMP/original.pdf"
QUOVA_QA_GRIDVIEWS=1 quova --editops "$QUOVA_SOURCE_DIR/tests/support/columns-edit.js" "$E2E_TMP/columns.pdf"
expect_status 0
line=$(grep '^\[qa-grid\] columns=' "$E2E_TMP/out") || fail "no [qa-grid] line on standard output"
grep '^\[qa-grid\] columns=' "$E2E_TMP/err" >/dev/null && fail "[qa-grid] went to standard error"
[[ "$line" =~ ^\[qa-grid\]\ columns=3\ subviews=([0-9]+)\ again=([0-9]+)$ ]] || fail "unexpected line: $line"
[ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] && [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "the counts differ: $line"
report=$(grep '^\[editops\] ' "$E2E_TMP/err") || fail "no [editops] line"
python3 - "${report#\[editops\] }" <<'PY' || fail "unexpected report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["ok"] is True, r
assert r["columns"] == {"cost": "1200"}, r
# 10 ft x 8 ft at the paper scale of 1" = 1": the formula column is the area times the cost.
assert r["columnText"]["total"].startswith("$"), r
PY
cmp -s "$E2E_TMP/columns.pdf" "$E2E_TMP/original.pdf" || fail "a run without --out changed the file"

# With --out the document is saved to the copy, and the run ends with status 0 after the save.
start=$(date +%s)
quova --editops "$QUOVA_SOURCE_DIR/tests/support/columns-edit.js" --out "$E2E_TMP/copy.pdf" "$E2E_TMP/columns.pdf"
expect_status 0
[ $(( $(date +%s) - start )) -lt 60 ] || fail "the run did not end when the save completed"
[ -s "$E2E_TMP/copy.pdf" ] || fail "no copy was saved"
cmp -s "$E2E_TMP/columns.pdf" "$E2E_TMP/original.pdf" || fail "the original changed"
cmp -s "$E2E_TMP/copy.pdf" "$E2E_TMP/original.pdf" && fail "the copy holds no edit"

# A script that cannot be read ends the run with a failure at once.
quova --editops "$E2E_TMP/missing.js" "$E2E_TMP/columns.pdf"
expect_status 1
expect_line "[editops] can't read $E2E_TMP/missing.js"
echo "editops-columns: ok"

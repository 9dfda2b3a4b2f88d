# The markup-history run: a script changes a cloud as three people, the run prints the cloud's events
# with their authors and saves a copy; the reopened copy has the same history.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-tools-sheet.mjs" "$E2E_TMP/sheet.pdf" || fail "could not make the drawing"
cp "$E2E_TMP/sheet.pdf" "$E2E_TMP/original.pdf"
quova --history "$QUOVA_SOURCE_DIR/tests/support/history-changes.js" --out "$E2E_TMP/copy.pdf" "$E2E_TMP/sheet.pdf"
expect_status 0
report=$(grep '^\[history\] {' "$E2E_TMP/err") || fail "no [history] line"
python3 - "${report#\[history\] }" <<'PY' || fail "unexpected report: $report"
import json, sys
r = json.loads(sys.argv[1])
got = [(e["kind"], e["by"]) for e in r["events"]]
want = [("created", "Ana Ruiz"), ("modified", "Ben Okafor"), ("status", "Chen Li"), ("replied", "Ana Ruiz"), ("moved", "Chen Li")]
assert got == want, got
assert r["events"][2]["to"] == "Accepted" and r["events"][3]["text"] == "Checked against the door schedule", r
assert r["changed"] == 1, r
assert isinstance(r["saved"], int) and r["saved"] > 0, r
PY
[ -s "$E2E_TMP/copy.pdf" ] || fail "no copy was saved"
cmp -s "$E2E_TMP/sheet.pdf" "$E2E_TMP/original.pdf" || fail "the run changed the drawing it opened"

quova --history "$QUOVA_SOURCE_DIR/tests/support/history-read.js" "$E2E_TMP/copy.pdf"
expect_status 0
again=$(grep '^\[history\] {' "$E2E_TMP/err") || fail "no [history] line for the copy"
python3 - "${report#\[history\] }" "${again#\[history\] }" <<'PY' || fail "the copy's history differs: $again"
import json, sys
first, second = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert second["events"] == first["events"], (second["events"], first["events"])
PY

printf 'const out = { ok: false };' > "$E2E_TMP/fails.js"
quova --history "$E2E_TMP/fails.js" "$E2E_TMP/sheet.pdf"
expect_status 1
quova --history "$E2E_TMP/missing.js" "$E2E_TMP/sheet.pdf"
expect_status 1
expect_line "[history] can't read $E2E_TMP/missing.js"
echo "history-run: ok"

# The split view's developer run on a drawing with markups: the second pane opens on the same document,
# is seeded with its markups, and the checks of edits passing between the panes, view and sheet sync and
# the reload after a sheet is moved pass, both panes hold the firm standard's payload; the saved file has the
# markup drawn in the second pane with the first pane's edit of it.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-list-drawing.mjs" 6 "$E2E_TMP/set.pdf" || fail "could not make the drawing"
quova --split "$E2E_TMP/set.pdf"
expect_status 0
expect_line "[split] open vertical"
expect_line "[split] pane 2 seeded with 6 markups"
expect_line "[split] pass"
report=$(grep '^\[split\] {' "$E2E_TMP/err") || fail "no [split] report"
python3 - "${report#\[split\] }" <<'PY' || fail "unexpected report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["orientation"] == "vertical", r
assert r["mirror"]["has"] is True and r["back"] == "edited in pane 1" and r["pane2Count"] == 1, r
assert r["sync"]["pane1"]["zoom"] == r["sync"]["pane2"]["zoom"], r
assert r["sheets"]["page2"] == r["sheets"]["last"] == 9, r
assert r["held"] is True and r["pane2ReadOnly"] is True and r["freshInPane1"] is True, r
assert r["mirrored"] >= 3 and r["saved"] is True, r
assert r["standard"] == {"author": {"rule": "fullName"}}, r
PY
saved=$(node "$QUOVA_SOURCE_DIR/tests/support/read-markups.mjs" "$E2E_TMP/set.pdf") || fail "the saved drawing does not read"
python3 - "$saved" <<'PY' || fail "the saved drawing lacks the second pane's markup: $saved"
import json, sys
records = json.loads(sys.argv[1])
drawn = [r for r in records if r["contents"] == "edited in pane 1"]
assert len(drawn) == 1 and drawn[0]["type"] == "rect", records
assert len(records) == 7, len(records)
PY
echo "split-run: ok"

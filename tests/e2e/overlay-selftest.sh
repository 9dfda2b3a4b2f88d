# The overlay self-test on copies of a generated drawing: an inserted overlay adds one sheet and the
# document is saved with it; an overlay saved to its own file leaves the document alone; a spec that is
# not an object, or a pick run beyond the Pick Points window's limits, ends with status 2 before any run.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$E2E_TMP/set.pdf" || fail "could not make the drawing"
overlay_report() { grep '^\[overlay\] {' "$E2E_TMP/err" | sed 's/^\[overlay\] //'; }

# Inserted into the document, which is then saved: "--out" makes the save a copy at that path.
cp "$E2E_TMP/set.pdf" "$E2E_TMP/insert.pdf"
cat >"$E2E_TMP/insert.json" <<'JSON'
{"sources": [{"page": 0, "color": "#1F4FD8"}, {"page": 1, "color": "#D8231F"}], "align": "none", "output": "insert"}
JSON
quova --overlay "$E2E_TMP/insert.json" --out "$E2E_TMP/o.pdf" "$E2E_TMP/insert.pdf"
expect_status 0
report=$(overlay_report) || fail "no [overlay] report"
python3 - "$report" <<'PY' || fail "unexpected insert report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert "error" not in r, r
assert r["pageCountBefore"] == 3 and r["shellPageCount"] == 4, r
# The engine's own count and labels; the window is changed until the save that follows the state.
assert r["pageCount"] == 4 and len(r["labels"]) == 4 and r["dirty"] is True, r
assert r["saved"] is True and r["outExists"] is True, r
PY
pages=$(qpdf --show-npages "$E2E_TMP/o.pdf") || fail "the saved drawing does not read"
[ "$pages" = 4 ] || fail "the saved drawing has $pages sheets, not 4"

# Saved to its own file: the document keeps its sheets and is not saved.
cp "$E2E_TMP/set.pdf" "$E2E_TMP/keep.pdf"
cat >"$E2E_TMP/save.json" <<'JSON'
{"sources": [{"page": 2, "color": "#1F4FD8"}, {"page": 0, "color": "#D8231F", "file": "SET"}], "align": "none", "output": "save"}
JSON
sed -i "s#SET#$E2E_TMP/set.pdf#" "$E2E_TMP/save.json"
quova --overlay "$E2E_TMP/save.json" --out "$E2E_TMP/made.pdf" "$E2E_TMP/keep.pdf"
expect_status 0
report=$(overlay_report) || fail "no [overlay] report"
python3 - "$report" <<'PY' || fail "unexpected save report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert "error" not in r and "saved" not in r, r
assert r["pageCountBefore"] == 3 and r["shellPageCount"] == 3 and r["pageCount"] == 3, r
assert r["outExists"] is True, r
PY
pages=$(qpdf --show-npages "$E2E_TMP/made.pdf") || fail "the overlay file does not read"
[ "$pages" = 1 ] || fail "the overlay file has $pages sheets, not 1"
cmp -s "$E2E_TMP/set.pdf" "$E2E_TMP/keep.pdf" || fail "the document was changed by an overlay saved elsewhere"

# Points picked through the Pick Points window, which is captured; the overlay is inserted.
cp "$E2E_TMP/set.pdf" "$E2E_TMP/pick.pdf"
cat >"$E2E_TMP/pick.json" <<'JSON'
{"pick": true, "sources": [{"page": 0, "color": "#1F4FD8"}, {"page": 1, "color": "#D8231F"}],
 "align": {"points": [[[100, 100], [1000, 150], [600, 600]], [[110, 105], [1010, 160], [610, 610]]]}}
JSON
QUOVA_OVERLAY_PICK_SHOT="$E2E_TMP/pick.png" quova --overlay "$E2E_TMP/pick.json" "$E2E_TMP/pick.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/pick.png "
[ -s "$E2E_TMP/pick.png" ] || fail "the Pick Points window was not captured"
report=$(overlay_report) || fail "no [overlay] report"
python3 - "$report" <<'PY' || fail "unexpected pick report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert "error" not in r and "saved" not in r and "outExists" not in r, r
assert r["pageCountBefore"] == 3 and r["shellPageCount"] == 4, r
PY

# Specs the run refuses.
for spec in '[{"page": 0}]' \
    '{"pick": true, "sources": [{}, {}, {}, {}, {}], "align": {"points": [[[1, 2]], [[3, 4]]]}}' \
    '{"pick": true, "sources": [{}, {}], "align": {"points": [[[1, 2], [3]], [[3, 4], [5, 6]]]}}'; do
  printf '%s' "$spec" >"$E2E_TMP/bad.json"
  quova --overlay "$E2E_TMP/bad.json" "$E2E_TMP/keep.pdf"
  expect_status 2
  expect_line "[overlay] can't read $E2E_TMP/bad.json"
  grep -q '^\[overlay\] {' "$E2E_TMP/err" && fail "a refused spec ran: $spec"
done
echo "overlay-selftest: ok"

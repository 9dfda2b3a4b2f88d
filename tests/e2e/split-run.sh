# The split view's developer run on a drawing with markups: the second pane opens on the same document,
# is seeded with its markups, and the whole chain of checks runs: edits passing between the panes, a
# relayed edit handed back under a used number, view and sheet sync, the reload after a sheet is turned,
# the stale second pane after a sheet is moved, sequences, sheet data, links by sync and the standard,
# and the file: the second pane's save is refused and the first pane saves. The saved file has the
# markup drawn in the second pane with the first pane's edit of it, and none of the markups the run
# drew and deleted again.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

# check_report SHEETS ORIENTATION FIRST: the report's members as the chain fills them; FIRST is the name of
# the first sheet after the last one was moved to the front (a sheet without a label goes by its number).
check_report() {
  report=$(grep '^\[split\] {' "$E2E_TMP/err") || fail "no [split] report"
  python3 - "${report#\[split\] }" "$1" "$2" "$3" <<'PY' || fail "unexpected report: $report"
import json, sys
r = json.loads(sys.argv[1]); sheets = int(sys.argv[2]); orientation = sys.argv[3]
keys = ["orientation", "id", "mirror", "back", "pane2Count", "dedupe", "sync", "sheets", "reload", "stale",
        "sequences", "sheetData", "pane2Save", "mirrored", "saved"]
assert sorted(r) == sorted(keys), sorted(r)
assert r["orientation"] == orientation, r
assert r["mirror"]["has"] is True and r["mirror"]["n"] == 1 and r["mirror"]["dirty"] is True, r
assert r["back"] == "edited in pane 1" and r["pane2Count"] == 1, r
assert sorted(r["sync"]) == ["centreDiffX", "centreDiffY", "page1", "page2", "zoom1", "zoom2", "zoomDiff"], r
assert r["sync"]["zoomDiff"] < 0.01 and abs(r["sync"]["zoom1"] - 2.5) < 0.01, r
assert r["sheets"] == {"page2": sheets - 1, "last": sheets - 1}, r
assert r["reload"]["has"] is True, r
s = r["stale"]
assert s["held"] is True and s["pane2ReadOnly"] is True and s["pane2HasStale"] is False, r
assert s["pane2ReadOnlyAfter"] is False and s["freshSheet1"] is not None, r
assert len(s["order"]) == sheets and s["order"][0] == sys.argv[4], r
assert isinstance(r["sequences"], dict) and {"before", "placedLabel", "pane2Knew"} <= set(r["sequences"]), r
d = r["sheetData"]
# The first pane's link is on the sheet of the step-1 markup, and it reads the link back.
assert isinstance(d["page"], int) and d["last"] == sheets - 1 and d["link"], r
assert d["pane1"]["rect"] == [100, 100, 220, 140], r
assert {"pane2", "pane1", "pane2After", "syncIn", "standard2", "standardBack1", "standardBack2"} <= set(d), r
assert r["pane2Save"]["refused"] is True and r["pane2Save"]["error"], r
assert r["mirrored"] >= 3 and r["saved"] is True, r
PY
}

# check_saved FILE MARKUPS: the markups the file holds after the run.
check_saved() {
  saved=$(node "$QUOVA_SOURCE_DIR/tests/support/read-markups.mjs" "$1") || fail "the saved drawing does not read"
  python3 - "$saved" "$2" <<'PY' || fail "the saved drawing is not what the first pane saved: $saved"
import json, sys
records = json.loads(sys.argv[1]); before = int(sys.argv[2])
drawn = [r for r in records if r["contents"] == "edited in pane 1"]
assert len(drawn) == 1 and drawn[0]["type"] == "rect", records
# The stale and fresh checks' rectangles and the measurement are gone.
assert not [r for r in records if r["geometry"].get("rect") == [100, 100, 300, 300] or r["id"] == "q-split-measure"], records
# Besides the markups the file had and the one drawn in the second pane, only the relayed edit of the
# replay check may stay, when the first pane took it in.
assert len(records) - before - 1 in (0, 1), len(records)
PY
  qpdf --check "$1" >/dev/null 2>&1 || fail "the saved drawing does not pass qpdf --check"
}

node "$QUOVA_SOURCE_DIR/tests/support/make-list-drawing.mjs" 6 "$E2E_TMP/set.pdf" || fail "could not make the drawing"
quova --split "$E2E_TMP/set.pdf"
expect_status 0
expect_line "[split] open vertical"
expect_line "[split] pane 2 seeded with 6 markups"
expect_line "[split] pass"
check_report 10 vertical A-110
check_saved "$E2E_TMP/set.pdf" 6

# A drawing of three sheets, the panes one above the other.
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$E2E_TMP/three.pdf" || fail "could not make the three sheets"
quova --split --horizontal "$E2E_TMP/three.pdf"
expect_status 0
expect_line "[split] pass"
check_report 3 horizontal 1
check_saved "$E2E_TMP/three.pdf" 0
echo "split-run: ok"

# The split view's developer run on a drawing with markups: the second pane opens on the same document,
# is seeded with its markups, and the whole chain of checks runs: edits passing between the panes, a
# relayed edit handed back under a used number, view and sheet sync, the reload after a sheet is turned,
# the stale second pane after a sheet is moved, sequences, sheet data, links by sync and the standard,
# and the file: the second pane's save is refused and the first pane saves. The run's verdict judges
# every step, and says "pass" only when each held. The saved file has the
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
# Handed again under the number the second pane last sent, the relayed edit is dropped.
assert r["dedupe"] == {"replay": 0, "ghost": False}, r
assert sorted(r["sync"]) == ["centreDiffX", "centreDiffY", "page1", "page2", "zoom1", "zoom2", "zoomDiff"], r
assert r["sync"]["zoomDiff"] < 0.01 and abs(r["sync"]["zoom1"] - 2.5) < 0.01, r
# The engine tells each pane's centre: the second pane shows the place the first pane shows.
assert r["sync"]["centreDiffX"] < 0.05 and r["sync"]["centreDiffY"] < 0.05, r
assert r["sheets"] == {"page2": sheets - 1, "last": sheets - 1}, r
assert r["reload"]["has"] is True and r["reload"]["rotate"] == 90, r
s = r["stale"]
assert s["held"] is True and s["pane2ReadOnly"] is True and s["pane2HasStale"] is False, r
assert s["pane2ReadOnlyAfter"] is False and s["freshSheet1"] is not None, r
assert len(s["order"]) == sheets and s["order"][0] == sys.argv[4], r
assert s["freshSheet2"] == s["freshSheet1"] == sys.argv[4] and s["layout1"] == s["layout2"] == f"{sheets}/1", r
# The first pane starts the sequence with D-01; the second pane knows it and places D-02.
q = r["sequences"]
assert q["before"] == 2 and q["pane2Knew"] == 2 and q["placedLabel"] == "D-02", r
assert q["next"] == 3 and q["nextLabel"] == "D-03" and q["has"] is True, r
d = r["sheetData"]
# The first pane's link is on the sheet of the step-1 markup, and it reads the link back.
assert isinstance(d["page"], int) and d["last"] == sheets - 1 and d["link"], r
p2, p1, after = d["pane2"], d["pane1"], d["pane2After"]
assert p2["linkPage"] == d["page"] and p2["linkTo"] == sheets - 1 and p2["scale"] == "1:50" and p2["words"] == ["SPLITWORD"], r
# The first pane has the link as the second pane moved it, its space, scale region and measurement.
assert p1["rect"] == [300, 300, 420, 340] and "Split Room" in p1["spaces"] and p1["vp"] == 1 and p1["total1"], r
assert p1["linkRemoved"] is True, r
assert after["link"] is False and after["measure"] is False and after["vp"] == 0 and after["words"] == 0, r
assert "Split Room" not in after["spaces"], r
assert d["syncIn"] == {"url2": "https://example.com/rfi/42", "goneFrom2": True}, r
assert d["standard2"]["name"] == "Split Std" and d["standardBack1"] == d["standardBack2"] != d["standard2"], r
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
# The stale and fresh checks' rectangles, the sequence's labels and the measurement are gone.
assert not [r for r in records if r["geometry"].get("rect") == [100, 100, 300, 300] or r["id"] == "q-split-measure"], records
assert not [r for r in records if str(r.get("contents", "")).startswith("D-0")], records
# Besides the markups the file had, only the one drawn in the second pane: the replayed edit was dropped.
assert len(records) == before + 1, len(records)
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
# The sample drawing, one sheet: moving its last sheet to the front moves nothing, and every other step
# holds as on the sets.
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/sample.pdf"
quova --split "$E2E_TMP/sample.pdf"
expect_status 0
expect_line "[split] pass"
report=$(grep '^\[split\] {' "$E2E_TMP/err") || fail "no [split] report for the sample"
python3 - "${report#\[split\] }" <<'PY' || fail "unexpected report for the sample: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["stale"]["held"] is False and r["stale"]["pane2HasStale"] is True and r["stale"]["order"] == ["1"], r
assert r["sequences"]["placedLabel"] == "D-02" and r["dedupe"]["ghost"] is False, r
d = r["sheetData"]
assert d["pane2"]["linkTo"] == 0 and d["pane1"]["rect"] == [300, 300, 420, 340], r
assert d["syncIn"] == {"url2": "https://example.com/rfi/42", "goneFrom2": True}, r
PY
check_saved "$E2E_TMP/sample.pdf" 0
echo "split-run: ok"

# The revision-cloud check: with "--out" two clouds are placed, the first tagged with its own
# description, a revision added and renamed, the live table inserted and the drawing saved to the
# "--out" file; without it that file then reports the clouds, the schedule and the table it holds.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-titleblocks.mjs" "$E2E_TMP/sheet.pdf" || fail "could not make the drawing"
cp "$E2E_TMP/sheet.pdf" "$E2E_TMP/copy.pdf"
quova --revcloud --out "$E2E_TMP/out.pdf" "$E2E_TMP/copy.pdf"
expect_status 0
drawn=$(grep '^\[revcloud\] {' "$E2E_TMP/err") || fail "no [revcloud] line"
python3 - "${drawn#\[revcloud\] }" <<'PY' || fail "unexpected drawn result: $drawn"
import json, sys
r = json.loads(sys.argv[1])
assert r["mode"] == "drawn" and r["first"] and r["second"] and r["tableId"], r
assert [(e["number"], e["description"], e["clouds"]) for e in r["revisions"]["schedule"]] == [("1", "Issued for bid", 1)], r["revisions"]
tags = sorted((t["number"], t["description"], t["lead"]) for t in r["tags"])
assert tags == [("", "Relocated door per RFI 12", "cloud"), ("1", "Issued for bid", "cloud")], tags
assert r["table"]["id"] == r["tableId"] and r["table"]["live"] is True and r["table"]["rows"][0]["number"] == "1", r["table"]
PY

quova --revcloud "$E2E_TMP/out.pdf"
expect_status 0
found=$(grep '^\[revcloud\] {' "$E2E_TMP/err") || fail "no [revcloud] line for the saved copy"
python3 - "${found#\[revcloud\] }" <<'PY' || fail "unexpected found result: $found"
import json, sys
r = json.loads(sys.argv[1])
assert r["mode"] == "found" and len(r["tags"]) == 2, r
assert [e["description"] for e in r["revisions"]["schedule"]] == ["Issued for bid"], r["revisions"]
assert r["table"] and r["table"]["rows"][0]["description"] == "Issued for bid", r["table"]
PY
qpdf --check "$E2E_TMP/out.pdf" >/dev/null || fail "the saved drawing is not a sound PDF"
cmp -s "$E2E_TMP/sheet.pdf" "$E2E_TMP/copy.pdf" || fail "the check changed the drawing it opened"
echo "revcloud-check: ok"

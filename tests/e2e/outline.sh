# The outline launch hook prints the document's bookmarks read by the engine and ends the application.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

quova --outline "$FIXTURES/outline.pdf"
expect_status 0
line=$(grep '^\[outline\] ' "$E2E_TMP/err") || fail "no [outline] line"
json=${line#\[outline\] }
# Three entries: the section and its two sheets, with their depth and target sheet.
python3 - "$json" <<'PY' || fail "unexpected outline: $json"
import json, sys
items = json.loads(sys.argv[1])
got = [(i["title"], i["depth"], i["page"]) for i in items]
want = [("Structural", 0, 0), ("S-201 Foundation Plan", 1, 0), ("S-202 Framing Plan", 1, 1)]
assert got == want, got
PY

# The sample drawing opens the same way.
quova --outline "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
expect_line '[outline] [{"title":"A-101 First Floor Plan","depth":0,"page":0'
echo "outline: ok"

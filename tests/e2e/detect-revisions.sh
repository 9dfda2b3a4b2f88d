# Detect Revisions on a copy of a drawing with revision tables in three title blocks: the run reads the
# tables, applies them with B's description corrected, takes the change back in one Undo and makes it
# again, and with "--out" saves; the saved copy then holds the schedule and each sheet's revision.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-titleblocks.mjs" "$E2E_TMP/TITLEBLOCKS.pdf" || fail "could not make the drawing"
cp "$E2E_TMP/TITLEBLOCKS.pdf" "$E2E_TMP/copy.pdf"

quova "$E2E_TMP/copy.pdf" --detectrevisions '{"edits":{"B":{"description":"Issued for permit"}}}' --out "$E2E_TMP/copy.pdf"
expect_status 0
for tag in detect sheets applied undone redone; do
  grep -q "^\[detectrevisions\] $tag " "$E2E_TMP/err" || fail "no [detectrevisions] $tag line"
done
python3 - "$E2E_TMP/err" <<'PY' || fail "unexpected report: $(grep '^\[detectrevisions\]' "$E2E_TMP/err")"
import json, sys
lines = {}
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("[detectrevisions] "):
        tag, _, rest = line[len("[detectrevisions] "):].partition(" ")
        lines[tag] = json.loads(rest)
d = lines["detect"]
assert d["read"] == 3, d
assert [(r["number"], r["description"], r["sheets"]) for r in d["rows"]] == [
    ("A", "Issued for bid", [0, 1]), ("B", "Issud for permit", [0])], d["rows"]
assert [s["label"] for s in d["sheets"]] == ["A-101", "A-102", "A-103"], d["sheets"]
a = lines["applied"]
assert a["oneStep"] is True, a
assert [(e["number"], e["description"]) for e in a["revisions"]["schedule"]] == [
    ("A", "Issued for bid"), ("B", "Issued for permit")], a["revisions"]
assert [s["rev"] for s in a["sheets"]] == ["B", "A", ""], a["sheets"]
assert lines["undone"]["revisions"]["schedule"] == [] and [s["rev"] for s in lines["undone"]["sheets"]] == ["", "", ""], lines["undone"]
assert lines["redone"]["revisions"]["schedule"] == a["revisions"]["schedule"], lines["redone"]
PY

# The saved copy reads back its schedule: a detection now finds each row already in it.
quova "$E2E_TMP/copy.pdf" --detectrevisions '{"apply":false}'
expect_status 0
grep -q '^\[detectrevisions\] applied' "$E2E_TMP/err" && fail "a detect-only run applied"
python3 - "$E2E_TMP/err" <<'PY' || fail "the saved copy lacks its revisions: $(grep '^\[detectrevisions\]' "$E2E_TMP/err")"
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("[detectrevisions] detect "):
        d = json.loads(line[len("[detectrevisions] detect "):])
    if line.startswith("[detectrevisions] sheets "):
        s = json.loads(line[len("[detectrevisions] sheets "):])
assert d["rows"][1]["existing"] == {"description": "Issued for permit", "date": "2026-02-01"}, d["rows"]
assert [x["rev"] for x in s] == ["B", "A", ""], s
PY
qpdf --check "$E2E_TMP/copy.pdf" >/dev/null || fail "the saved copy is not a sound PDF"
echo "detect-revisions: ok"

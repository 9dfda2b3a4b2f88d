# The drawing index of a set's cover applied by the set runner: "--sheetindex <folder> <options>" reads the
# index from the file on screen, gives every file its sheets' titles as one set job, writes the index and
# the files' new order to the set's own file, and writes no saved line; every file stays sound.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

set_dir="$E2E_TMP/set3"
node "$QUOVA_SOURCE_DIR/tests/support/make-index.mjs" --set "$set_dir" || fail "could not make the set"

quova --sheetindex "$set_dir" '{"reorder":true}'
expect_status 0
for tag in pages detect applied; do
  grep -q "^\[sheetindex\] $tag " "$E2E_TMP/err" || fail "no [sheetindex] $tag line"
done
grep -q '^\[sheetindex\] saved' "$E2E_TMP/err" && fail "a set run wrote a saved line"
python3 - "$E2E_TMP/err" "$set_dir/.quova/set.json" <<'PY' || fail "unexpected report: $(grep '^\[sheetindex\]' "$E2E_TMP/err")"
import json, sys
lines = {}
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("[sheetindex] "):
        tag, _, rest = line[len("[sheetindex] "):].partition(" ")
        lines[tag] = json.loads(rest)
d = lines["detect"]
assert [r["number"] for r in d["rows"]] == ["G-001", "A-102", "A-101"], d["rows"]
assert [m["file"] for m in d["matches"]] == ["0-COVER.pdf", "B.pdf", "A.pdf"], d["matches"]
a = lines["applied"]
assert (a["labelled"], a["titled"], a["moved"], a["files"], a["error"]) == (0, 3, 2, 3, None), a
assert a["order"] == ["0-COVER.pdf", "B.pdf", "A.pdf"], a
stored = json.load(open(sys.argv[2], encoding="utf-8"))
assert [r["number"] for r in stored["index"]] == ["G-001", "A-102", "A-101"], stored
assert stored["order"] == ["0-COVER.pdf", "B.pdf", "A.pdf"], stored
PY
for f in "$set_dir"/*.pdf; do qpdf --check "$f" >/dev/null || fail "$f is not a sound PDF"; done
echo "sheet-index-set: ok"

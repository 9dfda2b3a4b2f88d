# The outline-set flag writes a tree of bookmarks into a copy of a two-sheet drawing and saves it; the
# outline flag then reads it back from the file. Text that is not JSON changes nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

copy="$E2E_TMP/two.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 2 "$copy" >/dev/null || fail "could not make the drawing"

quova --outline-set '[{"title":"A","page":0,"children":[{"title":"B","page":1}]}]' "$copy"
expect_status 0
grep -qE '^\[outline-set\] 2 \[' "$E2E_TMP/err" || fail "no [outline-set] line with the count and the outline"
qpdf --check "$copy" >/dev/null || fail "qpdf finds the saved copy damaged"

quova --outline "$copy"
expect_status 0
line=$(grep '^\[outline\] ' "$E2E_TMP/err") || fail "no [outline] line"
python3 - "${line#\[outline\] }" <<'PY' || fail "unexpected outline: $line"
import json, sys
items = json.loads(sys.argv[1])
assert [(i["title"], i["depth"], i["page"]) for i in items] == [("A", 0, 0), ("B", 1, 1)], items
PY

# Another reader sees the same tree: qpdf's outline, each item with its target page.
qpdf --json --json-key=outlines "$copy" | python3 -c '
import json, sys
o = json.load(sys.stdin)["outlines"]
assert [(i["title"], i["destpageposfrom1"]) for i in o] == [("A", 1)], o
assert [(k["title"], k["destpageposfrom1"]) for k in o[0]["kids"]] == [("B", 2)], o
' || fail "qpdf reads another outline"

# Text that is not JSON: refused, and the file keeps its bookmarks.
before=$(md5sum <"$copy")
quova --outline-set 'A, then B' "$copy"
expect_status 1
expect_line "[outline-set] invalid JSON"
[ "$(md5sum <"$copy")" = "$before" ] || fail "the file changed after text that is not JSON"
echo "outline-set: ok"

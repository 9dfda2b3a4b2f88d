# The find pane's developer run over a copy of a generated set of three drawings, each with DOOR: two
# set searches, each with its line and the set search's summary; the text index of each file but the
# open one written beside it; a relaunch reading them back from disk, with the same hits; a query only
# one file holds, whose other file the user's cache of indexes skips, and the same hits again once
# that cache is deleted.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export XDG_CACHE_HOME="$E2E_TMP/cache"
set_dir="$E2E_TMP/Tower"
node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$set_dir" 'A-101.pdf=A-101:ISSUE-1:DOOR 1' \
  'A-201.pdf=A-201:ISSUE-1:DOOR 2' 'S/S-201.pdf=S-201:ISSUE-1:DOOR 3;STAIR 1' || fail "could not make the set"
search_lines() { grep '^\[search\] {' "$E2E_TMP/err" | sed 's/^\[search\] //'; }
twice='[{"query":"DOOR","scope":"set"},{"query":"DOOR","scope":"set"}]'

quova "$set_dir" --search "$twice"
expect_status 0
first=$(search_lines) || fail "no [search] lines"
python3 - "$first" <<'PY' || fail "unexpected lines: $first"
import json, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
assert len(lines) == 2, lines
for l in lines:
    assert l["scope"] == "set" and l["ranScope"] == "set" and "error" not in l, l
    assert l["hits"] == 3 and l["text"] == 3, l
    assert l["files"] == {"A-101.pdf": 1, "A-201.pdf": 1, "S/S-201.pdf": 1}, l
    s = l["summary"]
    assert isinstance(s["shellMs"], int) and s["files"] == 3 and s["searched"] == 3 and "error" not in s, s
# The first search builds the two indexes; the second finds them held.
assert lines[0]["summary"]["built"] == 2 and lines[1]["summary"]["held"] == 2, lines
PY
for index in "$set_dir/.quova/text-index/A-201.pdf.json" "$set_dir/S/.quova/text-index/S-201.pdf.json"; do
  [ "$(head -c 10 "$index")" = '{"stamp":"' ] || fail "$index does not begin with its stamp"
done
[ -e "$set_dir/.quova/text-index/A-101.pdf.json" ] && fail "the open drawing got an index file"
[ -s "$XDG_CACHE_HOME/quova-pdf/search.sqlite3" ] || fail "no cache of the indexes"

# A relaunch reads the two indexes from disk and finds the same hits.
quova "$set_dir" --search '[{"query":"DOOR","scope":"set"}]'
expect_status 0
expect_line "[search] 2 text indexes read from disk (cached)"
again=$(search_lines) || fail "no [search] line"
python3 - "$again" <<'PY' || fail "unexpected line: $again"
import json, sys
l = json.loads(sys.argv[1])
assert l["hits"] == 3 and l["summary"]["stored"] == 2 and l["summary"]["built"] == 0, l
PY

# STAIR is in one file only: with the cache, the other file is skipped unread; without it, it is read;
# the hits are the same either way.
stair='[{"query":"stair","scope":"set"}]'
quova "$set_dir" --search "$stair"
expect_status 0
cached=$(search_lines) || fail "no [search] line"
rm -rf "$XDG_CACHE_HOME"
quova "$set_dir" --search "$stair"
expect_status 0
uncached=$(search_lines) || fail "no [search] line"
python3 - "$cached" "$uncached" <<'PY' || fail "unexpected lines: $cached / $uncached"
import json, sys
c, u = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert c["summary"]["skipped"] == 1 and u["summary"]["skipped"] == 0, (c, u)
assert c["files"] == u["files"] == {"S/S-201.pdf": 1}, (c, u)
assert c["hits"] == u["hits"] == 1 and c["summary"]["searched"] == u["summary"]["searched"] == 3, (c, u)
PY


# The find pane's developer run over a copy of a generated set of three drawings, each with DOOR: two
# set searches, each with its line and the set search's summary; the text index of each file but the
# open one written beside it and kept in the user's cache of indexes, which answers the second search
# and a relaunch's without the engine; a pattern, which the engine answers from the indexes on disk
# with the same hits; a file changed on disk, read again (never a stale hit); and the same hits again
# once that cache is deleted.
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
    assert isinstance(s["shellMs"], int) and s["files"] == 3 and s["searched"] == 3 and s["hits"] == 3 and "error" not in s, s
# The first search builds the two indexes; the second answers those files from the cache, in the shell.
assert lines[0]["summary"]["built"] == 2 and lines[0]["summary"]["cached"] == 0, lines
assert lines[1]["summary"]["cached"] == 2 and lines[1]["summary"]["built"] == 0 and lines[1]["summary"]["held"] == 0, lines
# The open drawing's hit showed first, before any other file was read.
assert lines[0]["summary"]["firstHitAfterFiles"] == 1, lines
PY
for index in "$set_dir/.quova/text-index/A-201.pdf.json" "$set_dir/S/.quova/text-index/S-201.pdf.json"; do
  [ "$(head -c 10 "$index")" = '{"stamp":"' ] || fail "$index does not begin with its stamp"
done
[ -e "$set_dir/.quova/text-index/A-101.pdf.json" ] && fail "the open drawing got an index file"
[ -s "$XDG_CACHE_HOME/quova-pdf/search.sqlite3" ] || fail "no cache of the indexes"

# A relaunch answers a plain query from the cache, and a pattern through the engine from the indexes on
# disk; the hits are the same.
quova "$set_dir" --search '[{"query":"door","scope":"set","options":{"wholeWord":true}},{"query":"D[O]+R","scope":"set","options":{"regex":true}}]'
expect_status 0
expect_line "[search] 2 text indexes read from disk (cached)"
again=$(search_lines) || fail "no [search] lines"
python3 - "$again" <<'PY' || fail "unexpected lines: $again"
import json, sys
plain, pattern = [json.loads(l) for l in sys.argv[1].splitlines()]
for l in (plain, pattern):
    assert l["hits"] == 3 and l["files"] == {"A-101.pdf": 1, "A-201.pdf": 1, "S/S-201.pdf": 1} and "error" not in l, l
assert plain["summary"]["cached"] == 2 and plain["summary"]["stored"] == 0 and plain["summary"]["built"] == 0, plain
assert pattern["summary"]["cached"] == 0 and pattern["summary"]["stored"] == 2, pattern
PY

# S-201 changes on disk: it is read again, its old text is not found, and its new text is. A damaged
# drawing joins the set: it is named as unreadable by every search, never answered from the cache.
printf '%%PDF-1.7\nnot a drawing\n' > "$set_dir/Z-901.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$E2E_TMP/changed" 'S-201.pdf=S-201:ISSUE-2:WINDOW 3;STAIR 1;STAIR 2' \
  || fail "could not make the changed drawing"
cp "$E2E_TMP/changed/S-201.pdf" "$set_dir/S/S-201.pdf"
quova "$set_dir" --search '[{"query":"DOOR","scope":"set"},{"query":"stair","scope":"set"}]'
expect_status 0
changed=$(search_lines) || fail "no [search] lines"
python3 - "$changed" <<'PY' || fail "unexpected lines: $changed"
import json, sys
door, stair = [json.loads(l) for l in sys.argv[1].splitlines()]
assert door["files"] == {"A-101.pdf": 1, "A-201.pdf": 1} and door["hits"] == 2, door
assert door["summary"]["cached"] == 1 and door["summary"]["built"] == 1, door
assert stair["files"] == {"S/S-201.pdf": 2} and stair["summary"]["cached"] == 2, stair
for l in (door, stair):
    assert l["summary"]["failed"] == 1 and l["summary"]["files"] == 4, l
PY

# Without the cache the engine reads the indexes from disk and finds the same hits.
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
assert c["summary"]["cached"] == 2 and u["summary"]["cached"] == 0 and u["summary"]["stored"] == 2, (c, u)
assert c["files"] == u["files"] == {"S/S-201.pdf": 2}, (c, u)
assert c["hits"] == u["hits"] == 2 and c["summary"]["searched"] == u["summary"]["searched"] == 3, (c, u)
assert c["summary"]["failed"] == u["summary"]["failed"] == 1, (c, u)
PY

# Renaming a set's drawings from their first sheets by a developer run: "--renamefiles" plans with the
# default pattern, prints the plan, renames with the side files, re-keys the set's order and index and
# prints what the window shows after; "--renamefiles SET undo" puts the names back and empties the log;
# a rename log that names places outside the set folder moves nothing there.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

set_dir="$E2E_TMP/Tower"
node "$QUOVA_SOURCE_DIR/tests/support/make-labelled-set.mjs" "$set_dir" a.pdf=A-101 b.pdf=A-102 sub/c.pdf=S-201 \
  notes.pdf || fail "could not make the drawing set"
mkdir -p "$set_dir/.quova" "$set_dir/sub/.quova"
echo '{"saved":"a"}' > "$set_dir/.quova/a.pdf.log.jsonl"
echo '{"saved":"b"}' > "$set_dir/.quova/b.pdf.log.jsonl"
echo '{"saved":"c"}' > "$set_dir/sub/.quova/c.pdf.log.jsonl"
echo '{"order":["b.pdf","sub/c.pdf","a.pdf"],"kept":"as it was"}' > "$set_dir/.quova/set.json"
json_of() { node -e "const v = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8')); console.log(JSON.stringify(($2)(v)))" "$1"; }
line_json() { grep -F "[renamefiles] $1 " "$E2E_TMP/err" | head -1 | sed "s/^\[renamefiles\] $1 //"; }

quova --renamefiles "$set_dir"
expect_status 0
[ "$(line_json preview)" = '[{"from":"b.pdf","reason":"","status":"rename","to":"A-102.pdf"},{"from":"c.pdf","reason":"","status":"rename","to":"S-201.pdf"},{"from":"a.pdf","reason":"","status":"rename","to":"A-101.pdf"},{"from":"notes.pdf","reason":"No sheet number","status":"nonumber","to":"notes.pdf"}]' ] ||
  fail "the preview reads $(line_json preview)"
[ "$(line_json applied)" = '{"errors":[],"files":[["b.pdf","A-102.pdf"],["c.pdf","S-201.pdf"],["a.pdf","A-101.pdf"]],"log":[["b.pdf","A-102.pdf"],["sub/c.pdf","sub/S-201.pdf"],["a.pdf","A-101.pdf"]],"sidecars":[["b.pdf.log.jsonl","A-102.pdf.log.jsonl"],["c.pdf.log.jsonl","S-201.pdf.log.jsonl"],["a.pdf.log.jsonl","A-101.pdf.log.jsonl"]]}' ] ||
  fail "the rename reads $(line_json applied)"
expect_line "[set] Files renamed: 3 files renamed from their sheets, with 3 sidecar files"
open_line=$(line_json open)
case "$open_line" in
  *'"saves":"'"$set_dir"'/A-102.pdf"'*'"set":["A-102.pdf","S-201.pdf","A-101.pdf","notes.pdf"]'*'"url":"'"$set_dir"'/A-102.pdf"'*) ;;
  *) fail "the window after the rename: $open_line" ;;
esac
for f in A-101.pdf A-102.pdf sub/S-201.pdf notes.pdf; do [ -f "$set_dir/$f" ] || fail "no $f after the rename"; done
for f in a.pdf b.pdf sub/c.pdf; do [ ! -e "$set_dir/$f" ] || fail "$f is still there"; done
grep -F '"saved":"a"' "$set_dir/.quova/A-101.pdf.log.jsonl" >/dev/null || fail "the save log did not follow A-101"
grep -F '"saved":"c"' "$set_dir/sub/.quova/S-201.pdf.log.jsonl" >/dev/null || fail "the save log did not follow S-201"
[ "$(json_of "$set_dir/.quova/set.json" 's => [s.order, s.kept, s.version]')" = '[["A-102.pdf","sub/S-201.pdf","A-101.pdf"],"as it was",1]' ] ||
  fail "set.json holds $(cat "$set_dir/.quova/set.json")"
[ "$(json_of "$set_dir/.quova/set-index.json" 'i => i.files.map(f => [f.path, f.name]).sort()')" = '[["A-101.pdf","A-101.pdf"],["A-102.pdf","A-102.pdf"],["notes.pdf","notes.pdf"],["sub/S-201.pdf","S-201.pdf"]]' ] ||
  fail "set-index.json holds $(json_of "$set_dir/.quova/set-index.json" 'i => i.files.map(f => f.path)')"
ls -A "$set_dir" "$set_dir/.quova" "$set_dir/sub" | grep -F .quova-rename- >/dev/null && fail "a temporary name was left behind"
# The recent documents follow the drawing the window showed.
[ "$(json_of "$QUOVA_RECENTS_DIR/recents.json" 'r => r.filter(i => !i.isSet).map(i => i.path.split("/").pop())')" = '["A-102.pdf"]' ] ||
  fail "the recents hold $(cat "$QUOVA_RECENTS_DIR/recents.json")"

quova --renamefiles "$set_dir" undo
expect_status 0
[ "$(line_json undone)" = '{"errors":[],"files":[["A-102.pdf","b.pdf"],["S-201.pdf","c.pdf"],["A-101.pdf","a.pdf"]],"log":[],"sidecars":[["A-102.pdf.log.jsonl","b.pdf.log.jsonl"],["S-201.pdf.log.jsonl","c.pdf.log.jsonl"],["A-101.pdf.log.jsonl","a.pdf.log.jsonl"]]}' ] ||
  fail "the undo reads $(line_json undone)"
expect_line "[set] Rename undone: 3 files named as before, with 3 sidecar files"
for f in a.pdf b.pdf sub/c.pdf notes.pdf .quova/a.pdf.log.jsonl; do [ -f "$set_dir/$f" ] || fail "no $f after the undo"; done
[ ! -e "$set_dir/.quova/renames.json" ] || fail "the rename log is still there after the undo"
[ "$(json_of "$set_dir/.quova/set.json" 's => s.order')" = '["b.pdf","sub/c.pdf","a.pdf"]' ] || fail "the order was not put back"

# A rename log copied in from elsewhere is outside input: places outside the set folder are left alone.
echo outside > "$E2E_TMP/x.pdf"
echo '{"version":1,"renames":[{"from":"../moved-out.pdf","to":"a.pdf"},{"from":"a-in.pdf","to":"../x.pdf"}]}' > "$set_dir/.quova/renames.json"
quova --renamefiles "$set_dir" undo
expect_status 0
[ "$(line_json undone)" = '{"errors":["a.pdf: the rename log names a place outside the set folder; left alone","../x.pdf: the rename log names a place outside the set folder; left alone"],"files":[],"log":[],"sidecars":[]}' ] ||
  fail "the unsafe undo reads $(line_json undone)"
[ -f "$set_dir/a.pdf" ] && [ -f "$E2E_TMP/x.pdf" ] && [ ! -e "$E2E_TMP/moved-out.pdf" ] && [ ! -e "$set_dir/a-in.pdf" ] ||
  fail "the undo moved a file across the set folder's edge"
echo "rename-files: ok"

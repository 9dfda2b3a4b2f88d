# The set's index by a developer run: "--setindex" reads every file of a generated set through the
# engine's batch, writes <set>/.quova/set-index.json and ends with its counts; a file the engine can't
# read is listed with its error and without a count; an empty set is indexed at once; a set run
# without its needed value ends with status 2.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make_sets() { node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$@" || fail "could not make the drawing set"; }
index_value() { node -e "const i = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8')); console.log(JSON.stringify(($2)(i)))" "$1"; }

set_dir="$E2E_TMP/Tower"
make_sets --every "$set_dir" A-101.pdf=A-101:I,A-102:I,A-103:I A-201.pdf=A-201:I,A-202:I Structural/S-201.pdf=S-201:I,S-202:I
index="$set_dir/.quova/set-index.json"

quova --setindex "$set_dir"
expect_status 0
grep -E "^\[set\] index $index files 3 markups 7 in [0-9]+ ms$" "$E2E_TMP/err" >/dev/null || fail "no index line with 3 files and 7 markups"
expect_line "[set] read 3 of 3 files in"
[ -f "$index" ] || fail "no set-index.json"
got=$(index_value "$index" 'i => [i.version, i.folder, i.markups, i.files.map(f => [f.path, f.name, f.markups, f.sheets, f.status.None, typeof f.mtime, f.size > 0, f.totals[0]])]')
want='[1,"Tower",7,[["A-101.pdf","A-101.pdf",3,3,3,"number",true,{"kind":"markups","n":3,"text":"3"}],["A-201.pdf","A-201.pdf",2,2,2,"number",true,{"kind":"markups","n":2,"text":"2"}],["Structural/S-201.pdf","S-201.pdf",2,2,2,"number",true,{"kind":"markups","n":2,"text":"2"}]]]'
[ "$got" = "$want" ] || fail "set-index.json holds $got"
grep -E '"updated": "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\.[0-9]{3}Z"' "$index" >/dev/null || fail "no updated time with milliseconds"
grep -F '"markups": 7' "$QUOVA_RECENTS_DIR/recents.json" >/dev/null || fail "the recents did not receive the set's total"

# A file the engine cannot read keeps its error and has no count, so it is read again next time.
printf '%%PDF-1.4\nnot a drawing\n' > "$set_dir/Z-900.pdf"
quova --setindex "$set_dir"
expect_status 0
expect_line "[set] read 4 of 4 files in"
grep -E "^\[set\] index $index files 4 markups 7 in [0-9]+ ms$" "$E2E_TMP/err" >/dev/null || fail "no index line with 4 files"
got=$(index_value "$index" 'i => { const z = i.files.find(f => f.name === "Z-900.pdf"); return [i.markups, "markups" in z, typeof z.error] }')
[ "$got" = '[7,false,"string"]' ] || fail "the unreadable file is indexed as $got"
rm "$set_dir/Z-900.pdf"

# A folder without drawings is indexed at once.
mkdir -p "$E2E_TMP/Empty"
quova --setindex "$E2E_TMP/Empty"
expect_status 0
expect_line "[set] index $E2E_TMP/Empty/.quova/set-index.json files 0 markups 0 in"
got=$(index_value "$E2E_TMP/Empty/.quova/set-index.json" 'i => [i.files.length, i.markups]')
[ "$got" = '[0,0]' ] || fail "the empty set's index holds $got"

# A set run whose needed value is missing says which and fails.
quova --setcsv "$set_dir"
expect_status 2
expect_line "[set] --setcsv: missing output file"
echo "set-index: ok"

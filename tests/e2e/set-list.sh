# The Markups List over a whole set by developer runs: "--setcsv" writes every file's markups as CSV and
# prints each file's count, "--setxlsx" writes the workbook (one sheet per group with "sheets"), and
# "--setgroups" sorts and prints the group headers with the open file; the set's capture aid reveals a markup
# of another file.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

set_dir="$E2E_TMP/Tower"
node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" --every "$set_dir" A-101.pdf=A-101:I,A-102:I,A-103:I \
  A-201.pdf=A-201:I,A-202:I Structural/S-201.pdf=S-201:I,S-202:I || fail "could not make the drawing set"

quova --setcsv "$set_dir" "$E2E_TMP/set.csv"
expect_status 0
grep -E "^\[set\] csv $E2E_TMP/set.csv A-101.pdf=3 A-201.pdf=2 S-201.pdf=2 in [0-9]+ ms$" "$E2E_TMP/err" >/dev/null ||
  fail "no csv line with every file's count"
[ "$(grep -c "" "$E2E_TMP/set.csv")" = 8 ] || fail "the CSV does not hold a header and 7 markups: $(cat "$E2E_TMP/set.csv")"
for name in A-101.pdf A-201.pdf S-201.pdf; do
  grep -c "^$name," "$E2E_TMP/set.csv" >/dev/null || fail "the CSV has no row of $name"
done

quova --setxlsx "$set_dir" "$E2E_TMP/set.xlsx" sheets
expect_status 0
grep -E "^\[set\] xlsx $E2E_TMP/set.xlsx in [0-9]+ ms$" "$E2E_TMP/err" >/dev/null || fail "no xlsx line"
unzip -l "$E2E_TMP/set.xlsx" | grep -F "xl/worksheets/sheet1.xml" >/dev/null || fail "the workbook has no sheet"

quova --setgroups "$set_dir" subject
expect_status 0
report=$(sed -n 's/^\[set\] groups \(.*\) open A-101.pdf$/\1/p' "$E2E_TMP/err")
[ -n "$report" ] || fail "no groups line naming the open file"
total=$(node -e 'console.log(JSON.parse(process.argv[1]).reduce((n, g) => n + g.count, 0))' "$report")
[ "$total" = 7 ] || fail "the groups count $total markups: $report"

# The set's capture aid: the whole set listed, then the first markup of the third file (by path) revealed
# in the window, which opens that file.
QUOVA_SCREENSHOT_SET=reveal quova --screenshot "$E2E_TMP/reveal.png" "$set_dir"
expect_status 0
id=$(sed -n 's/^\[set\] reveal S-201.pdf \(.*\)$/\1/p' "$E2E_TMP/err")
[ -n "$id" ] || fail "no reveal line naming S-201.pdf"
grep -F "[screenshot] $E2E_TMP/reveal.png" "$E2E_TMP/err" >/dev/null || fail "no capture was written"

quova --setxlsx "$set_dir"
expect_status 2
expect_line "[set] --setxlsx: missing output file"
echo "set-list: ok"

# Compact File from the command line: a drawing saved three times by appending (three runs of the labels
# hook of the real application) is compacted by "--compact", which says how many appended saves it folds
# in and how many bytes they hold, prints the "[status] Compacted" line of the engine's save and ends 0;
# the file then holds one revision, ending with its only "%%EOF", is sound for qpdf and keeps its sheet
# names. A drawing that has nothing to compact is refused with the reason, and the run still ends 0.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

command -v qpdf >/dev/null || fail "qpdf is missing (scripts/install-deps installs it)"
drawing="$E2E_TMP/Plans.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 2 "$drawing" >/dev/null || fail "could not make the drawing"
ends() { grep -c -a '%%EOF' "$1"; }

fresh="$E2E_TMP/Fresh.pdf"
cp "$drawing" "$fresh"
quova "$fresh" --compact
expect_status 0
grep -qxF "[compact] refused: There are no appended saves to fold in." "$E2E_TMP/err" || fail "no refusal line for a file without appended saves"
cmp -s "$drawing" "$fresh" || fail "a refused compact changed the file"

for n in 1 2 3; do
  quova --labels "{\"0\":\"A-10$n\"}" "$drawing"
  expect_status 0
  grep -qE '^\[saved\] [0-9]+ bytes in [0-9]+ ms \(append\)$' "$E2E_TMP/err" || fail "save $n was not appended"
done
[ "$(ends "$drawing")" = 4 ] || fail "the drawing should hold its first revision and three appended saves: $(ends "$drawing") %%EOF"
grown=$(stat -c %s "$drawing")

quova "$drawing" --compact
expect_status 0
line=$(grep '^\[compact\] ' "$E2E_TMP/err") || fail "no [compact] line"
[[ "$line" =~ ^\[compact\]\ compacting\ 3\ appended\ saves,\ about\ ([0-9]+)\ bytes$ ]] || fail "unexpected line: $line"
(( BASH_REMATCH[1] > 0 && BASH_REMATCH[1] < grown )) || fail "the appended saves' bytes are not within the file: $line"
size=$(stat -c %s "$drawing")
grep -qxF "[status] Compacted ($size bytes)" "$E2E_TMP/err" || fail "no [status] Compacted line with the file's $size bytes"
[ "$(ends "$drawing")" = 1 ] || fail "the compacted file holds $(ends "$drawing") %%EOF markers"
tail -c 7 "$drawing" | tr -d '\n\r' | grep -q '%%EOF$' || fail "the file does not end with %%EOF: $(tail -c 16 "$drawing" | od -c | head -n2)"
qpdf --check "$drawing" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check: $(cat "$E2E_TMP/qpdf")"
strings "$drawing" | grep -q 'A-103' || qpdf --qdf --object-streams=disable "$drawing" - | grep -qa 'A-103' || fail "the sheet name saved last is gone"
echo "PASS"

# The folder run over three drawings of which one is broken, with hidden and other files beside them:
# a line per drawing in the file manager's order, the summary, a leak count of nothing alive, status 1
# for the failure; the two saved copies open in poppler, a stale copy is replaced and no input changes.
# An output folder that is the folder itself is refused before anything opens; one reused window
# gives the same run; a folder that cannot be read is a run of no files.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

C="$E2E_TMP/corpus"
OUT="$E2E_TMP/saved"
mkdir -p "$C" "$OUT"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 2 "$C/sheet10.pdf" >/dev/null || fail "could not make sheet10.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$C/Sheet2.PDF" >/dev/null || fail "could not make Sheet2.PDF"
printf '%%PDF-1.7\nthis drawing was cut short' >"$C/broken.pdf"
cp "$C/sheet10.pdf" "$C/.hidden.pdf"
echo "notes" >"$C/notes.txt"
echo "stale copy" >"$OUT/Sheet2.PDF"
sums() { (cd "$C" && sha256sum -- * .hidden.pdf); }
before=$(sums)

quova --corpus "$C" --out "$OUT" --leakcheck
expect_status 1
expect_line "[corpus] done 3 files, 1 failed"
expect_line "[leak] docs alive 0 windows 0 webviews 0 open 0"
files=$(grep -o '^\[corpus\] [^:]*:' "$E2E_TMP/err" | tr '\n' ' ')
[ "$files" = "[corpus] broken.pdf: [corpus] Sheet2.PDF: [corpus] sheet10.pdf: " ] || fail "files run: $files"
grep -E '^\[corpus\] broken\.pdf: open FAIL ' "$E2E_TMP/err" >/dev/null || fail "the broken drawing did not fail"
grep -E '^\[corpus\] Sheet2\.PDF: 1 page, saved [0-9.]+ (bytes|KB|MB), reopened$' "$E2E_TMP/err" >/dev/null ||
  fail "no line for Sheet2.PDF"
grep -E '^\[corpus\] sheet10\.pdf: 2 pages, saved [0-9.]+ (bytes|KB|MB), reopened$' "$E2E_TMP/err" >/dev/null ||
  fail "no line for sheet10.pdf"
[ "$(grep -c '^\[leak\]' "$E2E_TMP/err")" = 1 ] || fail "expected one leak count for three files"
for f in Sheet2.PDF:1 sheet10.pdf:2; do
  pages=$(pdfinfo "$OUT/${f%%:*}" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "$pages" = "${f##*:}" ] || fail "$OUT/${f%%:*} has '$pages' pages in poppler"
done
[ ! -e "$OUT/.hidden.pdf" ] && [ ! -e "$OUT/notes.txt" ] || fail "a file that is no drawing was run"
[ "$(sums)" = "$before" ] || fail "an input changed"

for out in "$C" "$C/" "$C/../corpus"; do
  quova --corpus "$C" --out "$out"
  expect_status 2
  grep '^\[corpus\] the output folder is the corpus folder' "$E2E_TMP/err" >/dev/null || fail "--out $out was not refused"
  grep '^\[corpus\] done' "$E2E_TMP/err" >/dev/null && fail "--out $out ran"
  [ "$(sums)" = "$before" ] || fail "--out $out changed an input"
done

rm -rf "$OUT"
quova --corpus "$C" --out "$OUT" --reuse-window --leakcheck
expect_status 1
expect_line "[corpus] done 3 files, 1 failed"
expect_line "[leak] docs alive 0 windows 0 webviews 0 open 0"
[ -s "$OUT/Sheet2.PDF" ] && [ -s "$OUT/sheet10.pdf" ] || fail "the reused window saved no copies"
# A folder that cannot be read is a run of no files; a missing path beside it is left alone.
quova --corpus "$E2E_TMP/missing" --out "$E2E_TMP/none" "$E2E_TMP/gone.pdf"
expect_status 0
expect_line "[corpus] done 0 files, 0 failed"
grep '^\[open\] no such file' "$E2E_TMP/err" >/dev/null && fail "the launch went on past the folder run"
echo "folder-run: ok"

# Combining and reducing from the command line in the real application: "--combine A B --out C" joins
# two drawings into one that qpdf checks, and ends with its result line and status 0; an output that is
# one of the inputs is refused; "--reduce FOLDER --out OUT --report" reduces each drawing of the folder
# with a line per file and the summary, and refuses an output equal to the folder; a run without
# "--out" prints its usage.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

command -v qpdf >/dev/null || fail "qpdf is missing (scripts/install-deps installs it)"
work="$E2E_TMP/docs"
mkdir -p "$work/folder"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 2 "$work/A.pdf" >/dev/null || fail "could not make A.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$work/B.pdf" >/dev/null || fail "could not make B.pdf"
for n in 1 2 3; do cp "$work/A.pdf" "$work/folder/sheet$n.pdf"; done

quova --combine "$work/A.pdf" "$work/B.pdf" --out "$work/C.pdf"
expect_status 0
grep -E '^\[combine\] \{.*"pages":5.*\} in [0-9]+ ms$' "$E2E_TMP/err" >/dev/null || fail "no combine result line"
qpdf --check "$work/C.pdf" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check: $(cat "$E2E_TMP/qpdf")"
[ "$(qpdf --show-npages "$work/C.pdf")" = 5 ] || fail "the combined file does not have 5 sheets"

before=$(sha256sum "$work/A.pdf")
quova --combine "$work/A.pdf" "$work/B.pdf" --out "$work/A.pdf"
expect_status 1
expect_line "[combine] failed: "
[ "$(sha256sum "$work/A.pdf")" = "$before" ] || fail "an input was overwritten"

quova --combine "$work/A.pdf" "$work/B.pdf"
expect_status 1
expect_line "[combine] usage: --combine a.pdf b.pdf … --out combined.pdf"

quova --reduce "$work/folder" --out "$work/out" --report
expect_status 0
[ "$(grep -c '^\[reduce\] sheet[123]\.pdf' "$E2E_TMP/err")" -ge 3 ] || fail "not a line per file"
expect_line "[reduce] done 3 files, 0 failed"
for n in 1 2 3; do qpdf --check "$work/out/sheet$n.pdf" >/dev/null 2>&1 || fail "out/sheet$n.pdf does not check"; done

quova --reduce "$work/folder" --out "$work/folder"
expect_status 1
expect_line "[reduce] done 0 files, 0 failed"
for n in 1 2 3; do cmp -s "$work/A.pdf" "$work/folder/sheet$n.pdf" || fail "the folder's sheet$n.pdf was changed"; done

quova --reduce "$work/folder"
expect_status 1
expect_line "[reduce] usage: --reduce <file.pdf | folder> --out <file.pdf | folder>"
exit 0

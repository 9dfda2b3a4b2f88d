# Files that cannot be shown end an unattended run with a clear message and a failure status, never a hang.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

quova --outline "$E2E_TMP/none.pdf"
expect_status 2
expect_line "[open] no such file: $E2E_TMP/none.pdf"

quova --outline "$FIXTURES/no-pages.pdf"
expect_status 1
expect_line "[openFailed] "

printf 'This is a text file, not a drawing.\n' >"$E2E_TMP/notes.pdf"
quova --outline "$E2E_TMP/notes.pdf"
expect_status 1
expect_line "[openFailed] "
grep -q '^\[outline\]' "$E2E_TMP/err" && fail "an outline was printed for a file that did not open"

: >"$E2E_TMP/empty.pdf"
quova --outline "$E2E_TMP/empty.pdf"
expect_status 1
expect_line "[openFailed] The file is empty."
echo "open-failures: ok"

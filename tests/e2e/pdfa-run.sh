# "FILE --pdfa OUT.pdf" checks and writes a PDF/A-2b copy as File ▸ Export PDF/A-2b Copy… does, ending
# with status 0 once it is written and leaving the drawing as it was; the drawing's own file as OUT,
# and an OUT that cannot be written, end with status 1 and leave the drawing alone.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

plan="$E2E_TMP/plan.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$plan" >/dev/null || fail "could not make the drawing"
original=$(sha256sum <"$plan")

quova "$plan" --pdfa "$E2E_TMP/archive.pdf"
expect_status 0
expect_line "[pdfa] Ready: PDF/A-2b"
expect_line "[pdfa] wrote $E2E_TMP/archive.pdf"
qpdf --check "$E2E_TMP/archive.pdf" >/dev/null || fail "qpdf finds the PDF/A copy damaged"
pdfinfo -meta "$E2E_TMP/archive.pdf" | grep -q "<pdfaid:part>2</pdfaid:part>" || fail "the copy does not say it is PDF/A-2"
[ "$(sha256sum <"$plan")" = "$original" ] || fail "the PDF/A copy changed the drawing"

quova "$plan" --pdfa "$plan"
expect_status 1
expect_line "[pdfa] refused: the PDF/A copy can't replace the open document"
[ "$(sha256sum <"$plan")" = "$original" ] || fail "the refused copy changed the drawing"

quova "$plan" --pdfa "$E2E_TMP/no such folder/archive.pdf"
expect_status 1
expect_line "[pdfa] failed: "
[ -e "$E2E_TMP/no such folder" ] && fail "the failed copy made its folder"
echo "pdfa-run: ok"

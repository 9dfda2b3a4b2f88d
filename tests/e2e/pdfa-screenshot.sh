# The Export PDF/A-2b Copy dialog's capture: a screenshot run asked for the dialog "pdfa" opens it on the
# drawing, waits for its check, has the engine write a scratch copy into the process's private
# temporary folder and removes it, writes the dialog's picture beside the capture and leaves the
# drawing as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

cp "$QUOVA_SOURCE_DIR/tests/fixtures/pdfa-mixed.pdf" "$E2E_TMP/Plans.pdf"
cp "$E2E_TMP/Plans.pdf" "$E2E_TMP/original.pdf"
QUOVA_SCREENSHOT_DIALOG=pdfa quova --screenshot "$E2E_TMP/plans.png" "$E2E_TMP/Plans.pdf"
expect_status 0
expect_line "[pdfa] scratch copy written"
grep -E '^\[pdfa\] Ready: PDF/A-2b, .*: Fonts embedded: Helvetica \(as LiberationSans-Regular\)' "$E2E_TMP/err" >/dev/null \
  || fail "no report of the check: $(grep -F '[pdfa]' "$E2E_TMP/err")"
grep -E '^\[screenshot\] .*/plans-pdfa\.png [0-9]+x[0-9]+$' "$E2E_TMP/err" >/dev/null || fail "no picture of the dialog"
[ -s "$E2E_TMP/plans-pdfa.png" ] || fail "the dialog's picture is empty"
if ls -d "${TMPDIR:-/tmp}"/quova-pdfa-capture-* >/dev/null 2>&1; then fail "a scratch folder was left in the shared temporary folder"; fi
cmp -s "$E2E_TMP/Plans.pdf" "$E2E_TMP/original.pdf" || fail "the capture changed the drawing it opened"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/plans-pdfa.png" "$QUOVA_CAPTURE_DIR/pdfa-dialog.png"; fi
exit 0

# The document tools' dialog captures: a screenshot run with QUOVA_SCREENSHOT_COMBINE, _REDUCE or
# _HEADERS opens Combine Files (the drawing and set3_rev2.pdf beside it listed), Reduce File Size (its
# check started) or Headers & Footers (the demonstration texts) on the drawing and writes the dialog's
# picture as OUT-sheet.png, leaving the drawing as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$E2E_TMP/Plans.pdf" >/dev/null || fail "could not make the drawing"
cp "$E2E_TMP/Plans.pdf" "$E2E_TMP/set3_rev2.pdf"
cp "$E2E_TMP/Plans.pdf" "$E2E_TMP/original.pdf"
for which in COMBINE REDUCE HEADERS; do
  lower=$(echo "$which" | tr 'A-Z' 'a-z')
  env "QUOVA_SCREENSHOT_$which=1" timeout 150 "$QUOVA_BIN" --screenshot "$E2E_TMP/$lower.png" "$E2E_TMP/Plans.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  STATUS=$?
  expect_status 0
  grep -E "^\[screenshot\] .*/$lower-sheet\.png [0-9]+x[0-9]+$" "$E2E_TMP/err" >/dev/null || fail "no picture of the $lower dialog"
  [ -s "$E2E_TMP/$lower-sheet.png" ] || fail "the $lower dialog's picture is empty"
  cmp -s "$E2E_TMP/Plans.pdf" "$E2E_TMP/original.pdf" || fail "the $lower capture changed the drawing"
  if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/$lower-sheet.png" "$QUOVA_CAPTURE_DIR/$lower-dialog.png"; fi
done
exit 0

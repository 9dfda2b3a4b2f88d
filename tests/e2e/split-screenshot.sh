# The split view's capture aid: the window's picture shows the second pane open on the same document,
# on the second sheet, focused, with a cloud drawn in it and view sync on. Only the two exact lower-case
# words turn it on.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$E2E_TMP/set.pdf" || fail "could not make the drawing"

for orientation in vertical horizontal; do
  cp "$E2E_TMP/set.pdf" "$E2E_TMP/copy.pdf"
  QUOVA_SCREENSHOT_SPLIT=$orientation quova --screenshot "$E2E_TMP/$orientation.png" "$E2E_TMP/copy.pdf"
  expect_status 0
  expect_line "[split] open $orientation"
  [ "$(grep -c '^\[screenshot\] split ' "$E2E_TMP/err")" = 1 ] || fail "expected one [screenshot] split line"
  expect_line "[screenshot] split $orientation: pane 2 focused, sync on"
  [ -s "$E2E_TMP/$orientation.png" ] || fail "no picture of the $orientation split"
  cmp -s "$E2E_TMP/set.pdf" "$E2E_TMP/copy.pdf" || fail "the capture aid changed the file"
done

for value in Vertical HORIZONTAL 1 ""; do
  QUOVA_SCREENSHOT_SPLIT=$value quova --screenshot "$E2E_TMP/other.png" "$E2E_TMP/set.pdf"
  expect_status 0
  grep -q '^\[split\] open\|^\[screenshot\] split' "$E2E_TMP/err" && fail "\"$value\" opened the split view"
done
echo "split-screenshot: ok"

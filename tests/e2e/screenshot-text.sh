# QUOVA_SCREENSHOT_TEXT=N with --screenshot selects the current sheet's text from its first run to its
# N-th, and the engine holds that selection; a value that is no whole number selects nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-list-drawing.mjs" 10 "$E2E_TMP/list.pdf" >/dev/null || fail "could not make the drawing"
QUOVA_SCREENSHOT_TEXT=1 quova --screenshot "$E2E_TMP/text.png" "$E2E_TMP/list.pdf"
expect_status 0
expect_line '[screenshot] text selected "Sheet 1 plan"'
expect_line "[screenshot] $E2E_TMP/text.png "

QUOVA_SCREENSHOT_TEXT=first quova --screenshot "$E2E_TMP/none.png" "$E2E_TMP/list.pdf"
expect_status 0
grep -F "[screenshot] text selected" "$E2E_TMP/err" >/dev/null && fail "an unreadable count selected text"
echo "screenshot-text: ok"

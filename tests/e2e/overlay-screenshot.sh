# The Overlay Pages capture aid: the panel with its first preview, captured beside the window's picture,
# and the Pick Points window with three markers on the first sheet and two on the second.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$E2E_TMP/set.pdf" || fail "could not make the drawing"

QUOVA_SCREENSHOT_OVERLAY=sheet quova --screenshot "$E2E_TMP/shot.png" "$E2E_TMP/set.pdf"
expect_status 0
expect_line "[screenshot] overlay sheet shown"
expect_line "[screenshot] overlay preview shown"
expect_line "[screenshot] $E2E_TMP/shot-sheet.png "
[ -s "$E2E_TMP/shot-sheet.png" ] || fail "the Overlay Pages panel was not captured"

QUOVA_SCREENSHOT_OVERLAY=pick quova --screenshot "$E2E_TMP/shot.png" "$E2E_TMP/set.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/shot-pick.png "
[ -s "$E2E_TMP/shot-pick.png" ] || fail "the Pick Points window was not captured"

# Without the variable the aid does nothing, whatever the others say.
rm -f "$E2E_TMP/shot-sheet.png" "$E2E_TMP/shot-pick.png"
QUOVA_SCREENSHOT_OVERLAY_OTHER="$E2E_TMP/set.pdf" QUOVA_SCREENSHOT_OVERLAY_SELECT=2,3 quova --screenshot "$E2E_TMP/shot.png" "$E2E_TMP/set.pdf"
expect_status 0
grep -q '^\[screenshot\] overlay' "$E2E_TMP/err" && fail "the aid ran without QUOVA_SCREENSHOT_OVERLAY"
[ -e "$E2E_TMP/shot-sheet.png" ] || [ -e "$E2E_TMP/shot-pick.png" ] && fail "the aid captured without QUOVA_SCREENSHOT_OVERLAY"
echo "overlay-screenshot: ok"

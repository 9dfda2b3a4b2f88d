# The Overlay Pages capture aid's menu mode: the sheets named by QUOVA_SCREENSHOT_OVERLAY_SELECT are
# selected in the sheet list (pieces that are no whole numbers, or name no sheet, are skipped) and View ▸
# Overlay Pages… opens the panel with those two sheets as its sources; the panel is captured beside the
# window's picture.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 4 "$E2E_TMP/set.pdf" || fail "could not make the drawing"

QUOVA_SCREENSHOT_OVERLAY=menu QUOVA_SCREENSHOT_OVERLAY_SELECT=" 2 , ,x, 3,9" quova --screenshot "$E2E_TMP/shot.png" "$E2E_TMP/set.pdf"
expect_status 0
expect_line '[screenshot] overlay sources [{"file":"","page":1},{"file":"","page":2}] selected [1,2]'
[ -s "$E2E_TMP/shot.png" ] || fail "no picture of the window"
expect_line "[screenshot] overlay preview shown"
[ -s "$E2E_TMP/shot-sheet.png" ] || fail "the panel opened from the menu was not captured"

# No sheets named: the list keeps its current sheet selected, and the panel overlays it with the next one.
QUOVA_SCREENSHOT_OVERLAY=menu quova --screenshot "$E2E_TMP/shot.png" "$E2E_TMP/set.pdf"
expect_status 0
expect_line '[screenshot] overlay sources [{"file":"","page":0},{"file":"","page":1}] selected [0]'
echo "overlay-menu-screenshot: ok"

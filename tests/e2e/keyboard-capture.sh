# The keyboard starts in the drawing, so one step of the pane keys lands on Properties; the shortcut card
# opened for a capture asks a screen reader to speak its greeting (written out under QUOVA_AX_ANNOUNCE=1).
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

QUOVA_SCREENSHOT_FOCUS=cycle:1 quova --screenshot "$E2E_TMP/focus.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
expect_line "[screenshot] focus: Properties"
[ -s "$E2E_TMP/focus.png" ] || fail "no capture of the focus ring"

QUOVA_AX_ANNOUNCE=1 QUOVA_SCREENSHOT_SHORTCUTS=zoom quova --screenshot "$E2E_TMP/card.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
expect_line "[ax] announce high Keyboard Shortcuts. Type to filter, Escape to close."
[ -s "$E2E_TMP/card.png" ] || fail "no capture of the shortcut card"
echo "keyboard-capture: ok"

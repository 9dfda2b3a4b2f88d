# The snap button's developer aids in a real window: with QUOVA_SNAP_AUDIT_OFF the audit turns snapping
# off, lists the popup's items disabled but each with its reason, the button's label, value and help,
# and ends with no disabled item lacking a tooltip; the snapmenu capture writes the popup's picture
# beside the window's.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-snap-sheet.mjs" "$E2E_TMP/snap.pdf" >/dev/null || fail "could not make the drawing"

QUOVA_SNAP_AUDIT_OFF=1 QUOVA_SCREENSHOT_DIALOG=snap quova --screenshot "$E2E_TMP/audit.png" "$E2E_TMP/snap.pdf"
expect_status 0
expect_line '[dialog-ax] snap item "Snap" on tip'
expect_line '[dialog-ax] snap item "Linework" off tip'
expect_line '[dialog-ax] snap item "Hold Ctrl to Draw Free" off tip'
expect_line '[dialog-ax] snap band button label "Snap" value "off" help "Snap (Ctrl+Alt+N): what drawing snaps to"'
expect_line '[dialog-ax] snap ax elements 9, unlabeled 0'
last=$(grep '^\[dialog-ax\] snap ' "$E2E_TMP/err" | tail -1)
[ "$last" = "[dialog-ax] snap disabled without tip 0" ] || fail "the audit ends with: $last"

QUOVA_SCREENSHOT_DIALOG=snapmenu quova --screenshot "$E2E_TMP/menu.png" "$E2E_TMP/snap.pdf"
expect_status 0
grep -E '^\[screenshot\] .*/menu-snapmenu\.png [0-9]+x[0-9]+$' "$E2E_TMP/err" >/dev/null || fail "no picture of the snap popup"
[ -s "$E2E_TMP/menu-snapmenu.png" ] || fail "the snap popup's picture is empty"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/menu-snapmenu.png" "$QUOVA_CAPTURE_DIR/snapmenu.png"; fi
exit 0

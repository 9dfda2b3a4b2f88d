# The Tool Chest's Project Tools capture: a screenshot run asked for "toolchestproject" opens the demo
# Tool Chest as for a document of a sample sync project that shares two tools, audits the pull-down
# as every menu is audited, and writes the pull-down's picture beside the capture, without
# writing the settings or the drawing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-chest-drawing.mjs" "$E2E_TMP/chest.pdf" >/dev/null || fail "could not make the drawing"
cp "$E2E_TMP/chest.pdf" "$E2E_TMP/original.pdf"
export QUOVA_DEFAULTS_SUITE=toolchestproject-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/toolchestproject-e2e.json"
mkdir -p "$(dirname "$settings")"
echo '{"theme": "light"}' > "$settings"
cp "$settings" "$E2E_TMP/settings-before.json"

QUOVA_SCREENSHOT_DIALOG=toolchestproject quova --screenshot "$E2E_TMP/chest.png" "$E2E_TMP/chest.pdf"
expect_status 0
# The pull-down is audited as every menu is: its four items, none disabled without a reason.
expect_line "[dialog-ax] toolchest project tools menu items 4, disabled without tip 0"
grep -F "[dialog-ax] toolchest project tools menu item disabled" "$E2E_TMP/err" >/dev/null && fail "a disabled item in the pull-down"
grep -F "[menu-ax]" "$E2E_TMP/err" >/dev/null && fail "the pull-down was listed outside the menu audit"
grep -E '^\[screenshot\] .*/chest-toolchestproject\.png [0-9]+x[0-9]+$' "$E2E_TMP/err" >/dev/null || fail "no picture of the pull-down"
[ -s "$E2E_TMP/chest-toolchestproject.png" ] || fail "the pull-down's picture is empty"
cmp -s "$settings" "$E2E_TMP/settings-before.json" || fail "the demo window changed the settings: $(cat "$settings")"
cmp -s "$E2E_TMP/chest.pdf" "$E2E_TMP/original.pdf" || fail "the capture changed the drawing it opened"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/chest-toolchestproject.png" "$QUOVA_CAPTURE_DIR/toolchestproject.png"; fi
exit 0

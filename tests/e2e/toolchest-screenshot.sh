# The Tool Chest's demo capture: with nothing in the tool chest, a screenshot run asked for the Tool Chest
# fills the window from the drawing's markups (grouped markups in "Punch Keys", measurements in "Takeoff"),
# selects the tool named by QUOVA_SCREENSHOT_CHEST and writes its picture beside the capture, without
# writing the settings or the drawing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-chest-drawing.mjs" "$E2E_TMP/chest.pdf" >/dev/null || fail "could not make the drawing"
cp "$E2E_TMP/chest.pdf" "$E2E_TMP/original.pdf"
export QUOVA_DEFAULTS_SUITE=toolchest-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/toolchest-e2e.json"
mkdir -p "$(dirname "$settings")"
echo '{"theme": "light"}' > "$settings"
cp "$settings" "$E2E_TMP/settings-before.json"

QUOVA_SCREENSHOT_CHEST=Cloud quova --screenshot "$E2E_TMP/chest.png" "$E2E_TMP/chest.pdf"
expect_status 0
expect_line "[toolchest] sets My Tools, Punch Keys, Takeoff selected Cloud"
grep -E '^\[screenshot\] .*/chest-toolchest\.png [0-9]+x[0-9]+$' "$E2E_TMP/err" >/dev/null || fail "no picture of the Tool Chest"
[ -s "$E2E_TMP/chest-toolchest.png" ] || fail "the Tool Chest's picture is empty"
cmp -s "$settings" "$E2E_TMP/settings-before.json" || fail "the demo window changed the settings: $(cat "$settings")"
cmp -s "$E2E_TMP/chest.pdf" "$E2E_TMP/original.pdf" || fail "the capture changed the drawing it opened"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/chest-toolchest.png" "$QUOVA_CAPTURE_DIR/toolchest.png"; fi
exit 0

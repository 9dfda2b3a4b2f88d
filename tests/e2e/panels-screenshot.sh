# A developer capture with Properties detached: the panel stands beside the window, the run names the
# panels' state and pictures the window with its panel.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export QUOVA_DEFAULTS_SUITE=panels-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/panels-e2e.json"
mkdir -p "$(dirname "$settings")"

echo '{"propertiesDetached": true}' > "$settings"
QUOVA_SCREENSHOT_SIZE=1200x800 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/window.png"
expect_status 0
expect_line "[chrome] panels properties detached list docked"
expect_line "[chrome] panels captured beside the window: $E2E_TMP/window-panels.png"
[ -s "$E2E_TMP/window-panels.png" ] || fail "no capture of the window with its panel"

rm -f "$settings"
QUOVA_SCREENSHOT_SIZE=1200x800 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/docked.png"
expect_status 0
expect_line "[chrome] panels properties docked list docked"

echo "panels-screenshot: ok"

# Screenshot runs print the window's layout under QUOVA_LAYOUT_DEBUG: a narrow window floats the Sheets
# panel over the drawing, a wide one docks it; with the sheets at the left the floating panel shows.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export QUOVA_LAYOUT_DEBUG=1
export QUOVA_DEFAULTS_SUITE=layout-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/layout-e2e.json"
mkdir -p "$(dirname "$settings")"

layout_line() { grep '^\[layout\] mode ' "$E2E_TMP/err" | tail -n1; }

rm -f "$settings"
QUOVA_SCREENSHOT_SIZE=1200x800 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/narrow.png"
expect_status 0
line=$(layout_line) || fail "no [layout] mode line at 1200"
case "$line" in
  "[layout] mode overlay (auto, below 1280, content 1200) floating [left] pinned [] sheets bottom strip 104 search false stage "*) ;;
  *) fail "narrow window: $line" ;;
esac
[ -s "$E2E_TMP/narrow.png" ] || fail "no capture of the narrow window"

QUOVA_SCREENSHOT_SIZE=1600x1000 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/wide.png"
expect_status 0
line=$(layout_line) || fail "no [layout] mode line at 1600"
case "$line" in
  "[layout] mode docked (auto, below 1280, content 1600) floating [] pinned [] sheets bottom strip 104 search false stage 1299x"*) ;;
  *) fail "wide window: $line" ;;
esac

# The sheets at the left: the floating panel is shown over the drawing, which the engine keeps clear.
echo '{"sheetsPlacement": "left"}' > "$settings"
QUOVA_SCREENSHOT_SIZE=1200x800 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/left.png"
expect_status 0
line=$(layout_line) || fail "no [layout] mode line with the sheets at the left"
case "$line" in
  "[layout] mode overlay (auto, below 1280, content 1200) floating [left] pinned [] sheets left strip 0 search false stage 899x"*) ;;
  *) fail "sheets at the left: $line" ;;
esac
expect_line "[layout] panes: sidebar true right true"

echo "layout-screenshot: ok"

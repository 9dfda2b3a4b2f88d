# A window 900 wide: the measuring tools and Edit Text give way into the More menu, which the capture aid
# pictures and lists; a window 1600 wide keeps every tool in the band and no More button. A launch with
# the tool palette out hides the band.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export QUOVA_LAYOUT_DEBUG=1
export QUOVA_DEFAULTS_SUITE=toolbar-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/toolbar-e2e.json"
mkdir -p "$(dirname "$settings")"
rm -f "$settings"

QUOVA_SCREENSHOT_MOREMENU=1 QUOVA_SCREENSHOT_SIZE=900x700 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/narrow.png"
expect_status 0
grep -q '^\[layout\] overflow hidden false, items [1-9]' "$E2E_TMP/err" || fail "no overflow at 900: $(grep overflow "$E2E_TMP/err")"
grep -q '^\[layout\] detached: .*measureRadius, calibrate, viewport' "$E2E_TMP/err" || fail "the measuring tools did not leave"
expect_line "[moremenu] · Scale Region key=Shift+Alt+R image=16x16"
expect_line "[moremenu] · Length key=Shift+Alt+L image=16x16"
[ -s "$E2E_TMP/narrow-moremenu.png" ] || fail "no picture of the More menu"

QUOVA_SCREENSHOT_MOREMENU=1 QUOVA_SCREENSHOT_SIZE=1600x900 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/wide.png"
expect_status 0
expect_line "[layout] overflow hidden true, items 0"
expect_line "[screenshot] moremenu: the More button is not in the bar (widen nothing: QUOVA_SCREENSHOT_SIZE=900x700)"

echo '{"toolPaletteVisible": true}' > "$settings"
QUOVA_SCREENSHOT_SIZE=1600x900 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/palette.png"
expect_status 0
expect_line "[layout] tool bands hidden (palette out)"

echo "toolbar-overflow: ok"

# The toolbar's, the palette's and the menus' symbols come already rendered by the build at the sizes the
# window draws them: a launch that shows a drawing, its toolbar drawn and the engine's sheet on screen, has
# not loaded the SVG renderer (librsvg, or gdk-pixbuf's SVG loader).
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/Plan.pdf"

QUOVA_TIMING=1 "$QUOVA_BIN" "$E2E_TMP/Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
APP=$!
trap 'kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; rm -rf "$E2E_TMP"' EXIT
for _ in $(seq 1 900); do
  grep -aF "engine: sheet 1 drawn" "$E2E_TMP/err" >/dev/null && break
  kill -0 "$APP" 2>/dev/null || fail "the program ended before its engine drew the sheet"
  sleep 0.1
done
expect_line "window's first frame"
expect_line "engine: sheet 1 drawn"
maps=$(cat "/proc/$APP/maps") || fail "no memory map of the program"
echo "$maps" | grep -F "libgtk-4" >/dev/null || fail "the memory map shows no GTK"
if echo "$maps" | grep -E "librsvg|pixbufloader-svg"; then
  fail "the program loaded the SVG renderer to draw its window"
fi
echo "symbols-rendered-ahead: ok"

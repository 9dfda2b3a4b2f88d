# The capture aid's panels: the floating tool palette (with the "r" key sent from the drawing, or with a
# tool chosen instead), the Settings window, detached sections in the order asked and the Properties
# rows' widths; each window is pictured beside the capture and audited from the keyboard.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
SAMPLE="$SAMPLES/A-101 First Floor Plan.pdf"

QUOVA_SCREENSHOT_TOOLPALETTE=1 QUOVA_QA_WIDTHS=1 quova --screenshot "$E2E_TMP/p.png" "$SAMPLE"
expect_status 0
grep -E '^\[palette\] toolbar hidden, options row hidden; key R from the drawing: tool [a-z]+$' "$E2E_TMP/err" >/dev/null ||
  fail "no palette line"
grep -F '; key R from the drawing: tool select' "$E2E_TMP/err" >/dev/null && fail "the R key chose no tool"
[ -s "$E2E_TMP/p-toolpalette.png" ] || fail "no picture of the palette"
expect_line '[dialog-ax] toolpalette ax elements '
expect_line '[dialog-ax] toolpalette tab order out of order 0'
grep -E '^\[qa-widths\] pane [0-9]+: ' "$E2E_TMP/err" >/dev/null || fail "no row widths"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/p-toolpalette.png" "$QUOVA_CAPTURE_DIR/toolpalette.png"; fi

QUOVA_SCREENSHOT_TOOLPALETTE=1 QUOVA_SCREENSHOT_TOOL=rect QUOVA_SCREENSHOT_SETTINGS=1 \
  QUOVA_SCREENSHOT_DETACH='list,,properties,x, list' quova --screenshot "$E2E_TMP/q.png" "$SAMPLE"
expect_status 0
grep -F '[palette] toolbar' "$E2E_TMP/err" >/dev/null && fail "a key was sent although a tool was chosen"
expect_line '[dialog-ax] toolpalette-rect ax elements '
[ -s "$E2E_TMP/q-settings.png" ] || fail "no picture of Settings"
expect_line '[dialog-ax] settings first responder '
expect_line '[chrome] panels properties detached list detached'
order=$(grep -oE "q-(list|properties)\.png [0-9]+x" "$E2E_TMP/err" | cut -d. -f1 | tr '\n' ' ')
[ "$order" = "q-list q-properties " ] || fail "the sections' pictures: $order"
echo "qashots-panels: ok"

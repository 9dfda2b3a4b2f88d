# The Invert Drawing capture aid: with QUOVA_SCREENSHOT_INVERT=1 a screenshot run turns Invert Drawing on
# before its capture and says so; the drawing in the picture is dark where the plain run's is light.
# Any other value does nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

brightness() { python3 "$QUOVA_SOURCE_DIR/tests/support/png-brightness.py" "$1" 0.35 0.35 0.65 0.65; }

quova --screenshot "$E2E_TMP/plain.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
grep -F "[screenshot] invert drawing on" "$E2E_TMP/err" >/dev/null && fail "the plain run inverted the drawing"

QUOVA_SCREENSHOT_INVERT=yes quova --screenshot "$E2E_TMP/other.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
grep -F "[screenshot] invert drawing on" "$E2E_TMP/err" >/dev/null && fail "a value other than 1 inverted the drawing"

QUOVA_SCREENSHOT_INVERT=1 quova --screenshot "$E2E_TMP/inverted.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
expect_line "[screenshot] invert drawing on"
grep -E "^\[screenshot\] $E2E_TMP/inverted.png [0-9]+x[0-9]+" "$E2E_TMP/err" >/dev/null || fail "no capture line"

plain=$(brightness "$E2E_TMP/plain.png") || fail "could not read the plain picture"
inverted=$(brightness "$E2E_TMP/inverted.png") || fail "could not read the inverted picture"
[ "$plain" -gt 160 ] || fail "the plain drawing is not light ($plain)"
[ "$inverted" -lt 100 ] || fail "the inverted drawing is not dark ($inverted, plain $plain)"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/inverted.png" "$QUOVA_CAPTURE_DIR/invert-capture.png"; fi
echo "invert-capture: ok"

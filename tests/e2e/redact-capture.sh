# The redaction capture aid: a screenshot run places the marks the environment names, opens the Apply
# Redactions confirmation on them, writes its picture beside the capture and applies nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/ui/redaction/make-redact-drawing.mjs" "$E2E_TMP/Plan.pdf" --picture || fail "no drawing made"
cp "$E2E_TMP/Plan.pdf" "$E2E_TMP/original.pdf"
QUOVA_SCREENSHOT_REDACT='[{"page":0,"rect":[95,388,252,440],"fill":"#000000","overlayText":"X"},{"page":0,"rect":[450,330,530,440],"fill":"#E00000"}]' \
  QUOVA_SCREENSHOT_REDACT_CONFIRM=1 quova --screenshot "$E2E_TMP/plan.png" "$E2E_TMP/Plan.pdf"
expect_status 0
grep -E '^\[screenshot\] .*/plan-sheet\.png [0-9]+x[0-9]+$' "$E2E_TMP/err" >/dev/null || fail "no picture of the confirmation"
[ -s "$E2E_TMP/plan-sheet.png" ] || fail "the confirmation's picture is empty"
[ -s "$E2E_TMP/plan.png" ] || fail "no capture of the window"
grep -F '[screenshot] redact aid:' "$E2E_TMP/err" && fail "the marks were not placed"
cmp -s "$E2E_TMP/Plan.pdf" "$E2E_TMP/original.pdf" || fail "the capture changed the drawing it opened"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/plan-sheet.png" "$QUOVA_CAPTURE_DIR/redact-confirm-sheet.png"; fi
echo "redact-capture: ok"

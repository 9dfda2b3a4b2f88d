# The sheet strip's capture aid: with QUOVA_SCREENSHOT_THUMBS a screenshot run drives the strip through
# the listed steps, each with its size line and, after it, the strip's scroll and arrows; the
# run ends once the last step's lines are out.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 24 "$E2E_TMP/sheets.pdf" >/dev/null || fail "could not make the drawing"
export QUOVA_DEFAULTS_SUITE=thumbs-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/thumbs-e2e.json"
mkdir -p "$(dirname "$settings")"
echo '{"sheetsPlacement": "bottom", "filmstripHeight": 104}' > "$settings"

QUOVA_SCREENSHOT_SIZE=1600x1000 QUOVA_SCREENSHOT_THUMBS="step:+,,page:+,drag:300,nonsense,go:3,grip" \
  quova --screenshot "$E2E_TMP/strip.png" "$E2E_TMP/sheets.pdf"
expect_status 0
# The size lines, in order: a step from the 72-point paper to 96, the page leaves the size alone, a drag
# to 300, a piece that matches nothing.
[ "$(grep -c '^\[thumbs\] ' "$E2E_TMP/err")" = 6 ] || fail "expected six [thumbs] lines"
# The run ends only once the last step's lines are out.
[ "$(grep -c '^\[strip\] after ' "$E2E_TMP/err")" = 6 ] || fail "expected six [strip] lines"
grep -E '^\[thumbs\] step:\+: strip 128 pt, paper 96, list medium, zoom [0-9]+%$' "$E2E_TMP/err" >/dev/null ||
  fail "the size step did not reach the 96-point paper"
grep -E '^\[thumbs\] page:\+: strip 128 pt, paper 96, ' "$E2E_TMP/err" >/dev/null || fail "the page changed the size"
grep -E '^\[thumbs\] drag:300: strip 300 pt, paper 268, ' "$E2E_TMP/err" >/dev/null || fail "the drag did not reach 300"
grep -E '^\[thumbs\] nonsense: strip 300 pt, paper 268, ' "$E2E_TMP/err" >/dev/null || fail "no line for the unknown piece"
# Before the page the strip is at its start, with only the Later arrow; after it, it has moved on.
grep -E '^\[strip\] after step:\+: content [0-9]+ visible [0-9]+ at 0 earlier hidden later shown$' "$E2E_TMP/err" >/dev/null ||
  fail "the strip did not start at its beginning"
at=$(sed -n 's/^\[strip\] after page:+: content [0-9]* visible [0-9]* at \([0-9]*\) earlier shown later .*/\1/p' "$E2E_TMP/err")
[ -n "$at" ] && [ "$at" -gt 0 ] || fail "the Later arrow did not page the strip"
grep -E "^\[screenshot\] $E2E_TMP/strip.png [0-9]+x[0-9]+" "$E2E_TMP/err" >/dev/null || fail "no capture line"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/strip.png" "$QUOVA_CAPTURE_DIR/thumbs-capture.png"; fi
echo "thumbs-capture: ok"

# QUOVA_PALETTE_CYCLE with --screenshot: the window is captured to OUT-before.png, the tool palette is
# shown and hidden again before the capture, and the user's choice of the palette stays as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$E2E_TMP/plan.pdf" >/dev/null || fail "could not make the drawing"
QUOVA_PALETTE_CYCLE=1 quova --screenshot "$E2E_TMP/cycle.png" "$E2E_TMP/plan.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/cycle-before.png "
expect_line "[screenshot] palette shown"
expect_line "[screenshot] palette hidden"
expect_line "[screenshot] $E2E_TMP/cycle.png "
before=$(grep -n "cycle-before.png" "$E2E_TMP/err" | head -1 | cut -d: -f1)
shown=$(grep -n "palette shown" "$E2E_TMP/err" | cut -d: -f1)
[ "$before" -lt "$shown" ] || fail "the first picture came after the palette was shown"
for shot in cycle-before cycle; do [ -s "$E2E_TMP/$shot.png" ] || fail "no $shot picture"; done
grep -rF '"toolPaletteVisible": true' "${XDG_CONFIG_HOME:?}/quova-pdf" >/dev/null 2>&1 && fail "the run left the palette switched on"
echo "palette-cycle: ok"

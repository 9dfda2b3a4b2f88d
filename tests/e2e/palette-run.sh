# The command palette in a screenshot run: ">a1" lists the sheet labelled A-101 alone, and
# QUOVA_PALETTE_RUN runs it; the recents are not stored under a developer flag.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export QUOVA_DEFAULTS_SUITE=palette-e2e
settings="${XDG_CONFIG_HOME:?}/quova-pdf/palette-e2e.json"
rm -f "$settings"

QUOVA_SCREENSHOT_PALETTE='>a1' QUOVA_PALETTE_RUN=1 quova "$QUOVA_SOURCE_DIR/tests/fixtures/palette-set.pdf" --screenshot "$E2E_TMP/p.png"
expect_status 0
expect_line '[palette] '
expect_line '">a1": [Sheets 1] | A-101'
expect_line '[palette] ran sheet:0'
[ -s "$E2E_TMP/p.png" ] || fail "no capture"
if [ -f "$settings" ] && grep -q commandPaletteRecent "$settings"; then fail "a developer run stored a recent"; fi

# A query that matches nothing lists no rows.
QUOVA_SCREENSHOT_PALETTE='zzqqxx' quova "$QUOVA_SOURCE_DIR/tests/fixtures/palette-set.pdf" --screenshot "$E2E_TMP/none.png"
expect_status 0
grep -q '^\[palette\] [0-9]* entries; "zzqqxx":$' "$E2E_TMP/err" || fail "rows listed for a query that matches nothing"
echo ok

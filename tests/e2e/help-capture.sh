# The help window's capture aid: a screenshot run with QUOVA_SCREENSHOT_HELP shows the guide's search for
# the variable's value and writes its picture beside the run's own as "-help.png".
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

QUOVA_SCREENSHOT_HELP=markup quova --screenshot "$E2E_TMP/m.png" "$QUOVA_SOURCE_DIR/resources/Samples/A-101 First Floor Plan.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/m-help.png 1060x760"
[ -s "$E2E_TMP/m-help.png" ] || fail "no picture of the guide"
[ -s "$E2E_TMP/m.png" ] || fail "no picture of the window"
echo "help-capture: ok"

# The dialog capture aid of a screenshot run: the Set Scale sheet is opened, pictured beside the window
# and audited from the keyboard; an id this build cannot open says so; the chrome lines always follow,
# and the gating walk lists every menu item with its state and whether it says why.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
SAMPLE="$SAMPLES/A-101 First Floor Plan.pdf"

chrome_lines() {
  for tag in '[chrome] tool ' '[options] row ' '[band] right-hand group ' '[band] right-hand group cells: ' '[strip] '; do
    expect_line "$tag"
  done
  grep -E '^\[options\] row .* drawing top [0-9]+ pt$' "$E2E_TMP/err" >/dev/null || fail "no drawing top"
}

QUOVA_SCREENSHOT_DIALOG=setscale quova --screenshot "$E2E_TMP/s.png" "$SAMPLE"
expect_status 0
grep -E "^\[screenshot\] $E2E_TMP/s-sheet\.png [0-9]+x[0-9]+$" "$E2E_TMP/err" >/dev/null || fail "no picture of the sheet"
[ -s "$E2E_TMP/s-sheet.png" ] || fail "the sheet's picture is empty"
expect_line '[dialog-ax] setscale default "Set Scale"'
expect_line '[dialog-ax] setscale cancel "Cancel"'
expect_line '[dialog-ax] setscale ax elements '
expect_line '[dialog-ax] setscale tab order out of order '
chrome_lines
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/s-sheet.png" "$QUOVA_CAPTURE_DIR/setscale-sheet.png"; fi

# The Calibrate sheet on a 100-point line of the first sheet, and the About window (pictured only).
QUOVA_SCREENSHOT_DIALOG=calibrate quova --screenshot "$E2E_TMP/c.png" "$SAMPLE"
expect_status 0
[ -s "$E2E_TMP/c-sheet.png" ] || fail "no picture of the Calibrate sheet"
expect_line '[dialog-ax] calibrate cancel "Cancel"'
expect_line '[dialog-ax] calibrate tab order out of order '
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/c-sheet.png" "$QUOVA_CAPTURE_DIR/calibrate-sheet.png"; fi
QUOVA_SCREENSHOT_DIALOG=about quova --screenshot "$E2E_TMP/b.png" "$SAMPLE"
expect_status 0
grep -E "^\[screenshot\] $E2E_TMP/b-sheet\.png [0-9]+x[0-9]+$" "$E2E_TMP/err" >/dev/null || fail "no picture of the About window"
grep -F '[dialog-ax] about' "$E2E_TMP/err" >/dev/null && fail "the About window is pictured, not audited"

# Sheets that their owners open: each pictured, with its default and cancel buttons and every control
# named.
for id in since newsequence; do
  QUOVA_SCREENSHOT_DIALOG=$id quova --screenshot "$E2E_TMP/$id.png" "$SAMPLE"
  expect_status 0
  [ -s "$E2E_TMP/$id-sheet.png" ] || fail "no picture of $id"
  grep -E "^\[dialog-ax\] $id ax elements [0-9]+, named [0-9]+, unlabeled 0$" "$E2E_TMP/err" >/dev/null || fail "$id has unnamed controls"
  grep -E "^\[dialog-ax\] $id default \"" "$E2E_TMP/err" >/dev/null || fail "$id has no default button"
  expect_line "[dialog-ax] $id cancel \"Cancel\""
done

# A page tool's dialog, opened by the page tools' own capture entry.
QUOVA_SCREENSHOT_DIALOG=resize quova --screenshot "$E2E_TMP/resize.png" "$SAMPLE"
expect_status 0
[ -s "$E2E_TMP/resize-sheet.png" ] || fail "no picture of the Resize Pages sheet"
expect_line '[dialog-ax] resize default "Resize"'
expect_line '[dialog-ax] resize cancel "Cancel"'

QUOVA_QA_GATING=1 QUOVA_SCREENSHOT_DIALOG=nosuchdialog quova --screenshot "$E2E_TMP/a.png" "$SAMPLE"
expect_status 0
expect_line '[screenshot] no dialog nosuchdialog'
expect_line '[screenshot] dialog nosuchdialog: nothing to capture'
grep -F '[dialog-ax]' "$E2E_TMP/err" >/dev/null && fail "nothing opened, yet something was audited"
grep -E '^\[gating\] on  (tip|-) File ▸ ' "$E2E_TMP/err" >/dev/null || fail "no enabled File item in the gating walk"
grep -E '^\[gating\] (on |off) (tip|-) .* ▸ .* ▸ ' "$E2E_TMP/err" >/dev/null || fail "the gating walk stays out of submenus"
chrome_lines
echo "qashots-dialog: ok"

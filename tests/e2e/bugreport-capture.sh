# The bug report's capture aid: with QUOVA_SCREENSHOT_REPORT a screenshot run opens the Report a Bug
# sheet ("open": with the list of what is sent shown) or the crash offer's alert ("crash") over the
# drawing and writes two pictures beside the capture: the sheet alone, and the window with the sheet
# over it, of the window's size; then walks the sheet's accessibility tree and prints its counts. A
# picture that cannot be written says "write failed" and gives no size.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

png_size() { /usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

for mode in open crash; do
  QUOVA_SCREENSHOT_REPORT=$mode quova --screenshot "$E2E_TMP/$mode.png" "$SAMPLES/A-101 First Floor Plan.pdf"
  expect_status 0
  grep -F "[bugreport] no sheet to capture" "$E2E_TMP/err" >/dev/null && fail "$mode: the sheet was not there to capture"
  for suffix in sheet report; do
    [ -s "$E2E_TMP/$mode-$suffix.png" ] || fail "$mode: no $suffix picture"
    expect_line "[screenshot] $E2E_TMP/$mode-$suffix.png $(png_size "$E2E_TMP/$mode-$suffix.png")"
  done
  [ "$(png_size "$E2E_TMP/$mode-report.png")" = "$(png_size "$E2E_TMP/$mode.png")" ] ||
    fail "$mode: the composite is not of the window's size"
  sheet_width=$(png_size "$E2E_TMP/$mode-sheet.png" | cut -dx -f1)
  window_width=$(png_size "$E2E_TMP/$mode.png" | cut -dx -f1)
  [ "$sheet_width" -lt "$window_width" ] || fail "$mode: the sheet picture is the whole window"
  # The sheet's audit: every named control has its name, and the sheet holds more than its buttons.
  grep -E '^\[bugreport\] ax elements [0-9]+, named [0-9]+, unlabeled 0$' "$E2E_TMP/err" >/dev/null ||
    fail "$mode: no clean audit line of the sheet"
  elements=$(sed -n 's/^\[bugreport\] ax elements \([0-9]*\),.*/\1/p' "$E2E_TMP/err")
  named=$(sed -n 's/^\[bugreport\] ax elements [0-9]*, named \([0-9]*\),.*/\1/p' "$E2E_TMP/err")
  [ "$named" -ge 3 ] && [ "$elements" -gt "$named" ] || fail "$mode: the audit found $elements elements, $named named"
  grep -F "[bugreport] ax unlabeled:" "$E2E_TMP/err" >/dev/null && fail "$mode: the audit found unlabeled controls"
done

# The sheet's picture cannot be written where a folder stands in its place: the line says so, with no
# size, and the other picture is written as before.
mkdir "$E2E_TMP/blocked-sheet.png"
QUOVA_SCREENSHOT_REPORT=open quova --screenshot "$E2E_TMP/blocked.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/blocked-sheet.png write failed"
grep -E "^\[screenshot\] $E2E_TMP/blocked-sheet.png [0-9]+x[0-9]+" "$E2E_TMP/err" >/dev/null &&
  fail "the picture that was not written was given a size"
expect_line "[screenshot] $E2E_TMP/blocked-report.png $(png_size "$E2E_TMP/blocked-report.png")"
echo "bugreport-capture: ok"

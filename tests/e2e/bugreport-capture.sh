# The bug report's capture aid: with QUOVA_SCREENSHOT_REPORT a screenshot run opens the Report a Bug
# sheet ("open": with the list of what is sent shown) or the crash offer's alert ("crash") over the
# drawing and writes two pictures beside the capture: the sheet alone, and the window with the sheet
# over it, of the window's size.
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
done
echo "bugreport-capture: ok"

# The welcome window's capture: with a copy of a seven-entry recents file (one of its drawings gone), the
# grid scrolled to its end, light and dark; the window's accessibility audit, the two report lines and the
# capture line; a 760 × 480 PNG.
# A picture that cannot be written ends the capture with "write failed" and status 1.
# Then the window's other developer modes: QUOVA_WELCOME_OPEN handing it a set and a file it leaves, and
# the sample set's dry run before and after the samples are in place.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

root="$E2E_TMP/jobs"
export QUOVA_RECENTS_DIR="$E2E_TMP/r7"
mkdir -p "$QUOVA_RECENTS_DIR" "$root/Riverside Library/Issued for Permit" "$root/Harbour Offices/Coordination"
sed "s|@ROOT@|$root|g" "$FIXTURES/recents7/recents.json" >"$QUOVA_RECENTS_DIR/recents.json"
for f in "Riverside Library/A-101 First Floor Plan.pdf" "Harbour Offices/S-201 Framing Plan.pdf" \
         "Harbour Offices/M-101 Mechanical Plan.pdf" "Riverside Library/E-101 Lighting Plan.pdf" \
         "Riverside Library/Issued for Permit/A-101.pdf" "Harbour Offices/Coordination/C-101.pdf"; do
  cp "$SAMPLES/A-101 First Floor Plan.pdf" "$root/$f"
done

png_size() {
  python3 - "$1" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n"
print("%dx%d" % struct.unpack(">II", head[16:24]))
PY
}

for appearance in light dark; do
  QUOVA_SCREENSHOT_WELCOME=bottom QUOVA_SCREENSHOT_APPEARANCE=$appearance quova --screenshot "$E2E_TMP/w-$appearance.png"
  expect_status 0
  expect_line "[welcome] sample card shown"
  expect_line "[welcome] beta card Beta guide | Report a Bug… | What’s new | Don’t show again"
  expect_line "[screenshot] $E2E_TMP/w-$appearance.png 760x480 welcome: 7 recents"
  # The window's accessibility audit, before the report lines: every control named, a tab chain.
  grep -E '^\[dialog-ax\] welcome ax elements [0-9]+, named [0-9]+, unlabeled 0$' "$E2E_TMP/err" >/dev/null ||
    fail "no clean audit of the welcome window"
  grep -F "[dialog-ax] welcome unlabeled:" "$E2E_TMP/err" >/dev/null && fail "the audit found unlabeled controls"
  expect_line "[dialog-ax] welcome first responder "
  grep -E '^\[dialog-ax\] welcome tab order .+ > ' "$E2E_TMP/err" >/dev/null || fail "no tab chain in the audit"
  # Tab follows the controls' places: rows from the top, each left to right.
  expect_line "[dialog-ax] welcome tab order out of order 0"
  audit=$(grep -n '^\[dialog-ax\] welcome ax elements' "$E2E_TMP/err" | cut -d: -f1)
  shot=$(grep -n '^\[screenshot\] ' "$E2E_TMP/err" | cut -d: -f1)
  [ "$audit" -lt "$shot" ] || fail "the audit came after the capture line"
  [ "$(png_size "$E2E_TMP/w-$appearance.png")" = 760x480 ] || fail "the capture is $(png_size "$E2E_TMP/w-$appearance.png")"
done
# The capture mode leaves the recents file as it was.
[ "$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$QUOVA_RECENTS_DIR/recents.json")" = 7 ] \
  || fail "the recents changed"

QUOVA_SCREENSHOT_WELCOME=1 quova --screenshot "$E2E_TMP/no such folder/w.png"
expect_status 1
expect_line "[screenshot] $E2E_TMP/no such folder/w.png write failed"
grep -F "capture failed" "$E2E_TMP/err" >/dev/null && fail "a failed write was told as a failed capture"

# A mode other than 1, hover or bottom leaves the launch as usual: with a file, it is the file's capture.
QUOVA_SCREENSHOT_WELCOME=2 quova --screenshot "$E2E_TMP/doc.png" "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
grep -F "welcome:" "$E2E_TMP/err" >/dev/null && fail "mode 2 captured the welcome window"

# QUOVA_WELCOME_OPEN wins over a capture: a set opens and no PNG is written.
QUOVA_WELCOME_OPEN="$root/Riverside Library/Issued for Permit" quova --welcome --screenshot "$E2E_TMP/no.png"
expect_status 0
expect_line '[welcome] visible false docs 1 open ["-"] set Issued for Permit'
[ -e "$E2E_TMP/no.png" ] && fail "a capture was written while a file was handed over"
# A file that is neither a folder nor a PDF opens nothing.
echo "notes" >"$E2E_TMP/notes.txt"
QUOVA_WELCOME_OPEN="$E2E_TMP/notes.txt" quova --welcome
expect_status 0
expect_line '[welcome] visible true docs 0 open [] set -'

# The sample set's dry run: seven lines, before and after the samples are copied, and no window.
export QUOVA_SAMPLES_DEST="$E2E_TMP/samples"
quova --sample-dry
expect_status 0
[ "$(grep -c '^\[sample\] ' "$E2E_TMP/err")" = 7 ] || fail "expected seven [sample] lines"
expect_line "[sample] sample bundled true"
expect_line "[sample] set bundled 12 pdfs A-001 Cover Sheet.pdf | A-101 First Floor Plan.pdf"
expect_line "[sample] destination $E2E_TMP/samples"
expect_line "[sample] copy sample yes"
expect_line "[sample] copy set yes 12 of 12"
expect_line "[sample] card shown"
mkdir -p "$E2E_TMP/samples/Sample Set"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/samples/"
cp "$SAMPLES/set/"*.pdf "$E2E_TMP/samples/Sample Set/"
quova --sample-dry
expect_status 0
expect_line "[sample] copy sample no (exists)"
expect_line "[sample] copy set no (exists)"
echo "welcome-screenshot: ok"

# The dialog capture aid on the features' own dialogs: each id opens its sheet, window or menu on the
# sample drawing or on a set folder of sample drawings, writes its picture beside the capture and (a
# dialog) audits it from the keyboard; the visual search and the window title are audited only; an id
# whose sheet needs a set says so on a single drawing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
SAMPLE="$SAMPLES/A-101 First Floor Plan.pdf"
export QUOVA_DEFAULTS_SUITE=qashots-e2e
rm -f "${XDG_CONFIG_HOME:?}/quova-pdf/qashots-e2e.json"
SET="$E2E_TMP/Issue 2"
mkdir -p "$SET"
for f in "A-101 First Floor Plan" "A-102 Second Floor Plan" "S-101 Foundation Plan"; do
  cp "$SAMPLES/set/$f.pdf" "$SET/"
done

# A picture with more than a handful of byte values once inflated is no blank rectangle.
not_blank() {
  [ -s "$1" ] || fail "no picture $1"
  /usr/bin/python3 - "$1" <<'PY' || fail "the picture $1 is blank"
import sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos + 8 <= len(data):
    n = int.from_bytes(data[pos:pos + 4], 'big')
    if data[pos + 4:pos + 8] == b'IDAT':
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
sys.exit(0 if len(set(zlib.decompress(idat))) > 16 else 1)
PY
}

# id | opened on | picture suffix | audited as a dialog
while IFS='|' read -r id on suffix audited; do
  target="$SAMPLE"
  [ "$on" = set ] && target="$SET"
  QUOVA_SCREENSHOT_DIALOG=$id quova --screenshot "$E2E_TMP/$id.png" "$target"
  expect_status 0
  grep -F "no dialog $id" "$E2E_TMP/err" >/dev/null && fail "$id opened nothing"
  grep -E "^\[screenshot\] $E2E_TMP/$id-$suffix\.png [0-9]+x[0-9]+$" "$E2E_TMP/err" >/dev/null || fail "no picture line for $id"
  not_blank "$E2E_TMP/$id-$suffix.png"
  if [ "$audited" = yes ]; then
    grep -E "^\[dialog-ax\] $id ax elements [0-9]+, named [0-9]+, unlabeled 0$" "$E2E_TMP/err" >/dev/null ||
      fail "$id was not audited, or has unnamed controls"
    grep -E "^\[dialog-ax\] $id default \"" "$E2E_TMP/err" >/dev/null || fail "$id has no default button"
    expect_line "[dialog-ax] $id cancel \"Cancel\""
  fi
  if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/$id-$suffix.png" "$QUOVA_CAPTURE_DIR/$id-$suffix.png"; fi
done <<'CASES'
exportprofile|file|sheet|yes
joinserver|file|sheet|yes
spacesfromrooms|file|sheet|yes
comparesets|file|sheet|yes
print|file|sheet|yes
printset|set|sheet|yes
renamefiles|set|sheet|yes
viewsmenu|file|viewsmenu|no
filtermenu|file|filtermenu|no
CASES

# The toolbar's More menu, in a window narrow enough to have one.
QUOVA_SCREENSHOT_SIZE=900x700 QUOVA_SCREENSHOT_DIALOG=moremenu quova --screenshot "$E2E_TMP/m.png" "$SAMPLE"
expect_status 0
not_blank "$E2E_TMP/m-moremenu.png"
expect_line '[moremenu] '
grep -F 'no dialog moremenu' "$E2E_TMP/err" >/dev/null && fail "the More menu was taken for a page tool"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/m-moremenu.png" "$QUOVA_CAPTURE_DIR/moremenu.png"; fi

# Audits only: the visual search pane's options at once, the window title at the capture step.
QUOVA_SCREENSHOT_DIALOG=visualsearch quova --screenshot "$E2E_TMP/v.png" "$SAMPLE"
expect_status 0
grep -E '^\[dialog-ax\] visualsearch ax elements [0-9]+, named [0-9]+, unlabeled 0$' "$E2E_TMP/err" >/dev/null ||
  fail "the visual search's options were not audited"
grep -E '^\[dialog-ax\] visualsearch tab order .*Button "Pick Symbol" > Scale "Match threshold"' "$E2E_TMP/err" >/dev/null ||
  fail "the options bar was not in visual mode"
grep -F 'dialog visualsearch: nothing to capture' "$E2E_TMP/err" >/dev/null && fail "the visual search was captured again"
QUOVA_SCREENSHOT_DIALOG=title quova --screenshot "$E2E_TMP/t.png" "$SAMPLE"
expect_status 0
expect_line '[dialog-ax] title window title "A-101 First Floor Plan'
expect_line '[dialog-ax] title starts with the document name true'
expect_line '[dialog-ax] title label is an element true shows "A-101 First Floor Plan'
grep -F 'no dialog title' "$E2E_TMP/err" >/dev/null && fail "the title audit was taken for a page tool"

# A single drawing has no set to print or rename.
for id in printset renamefiles; do
  QUOVA_SCREENSHOT_DIALOG=$id quova --screenshot "$E2E_TMP/n.png" "$SAMPLE"
  expect_status 0
  verb=print
  [ "$id" = renamefiles ] && verb=rename
  expect_line "[screenshot] no folder set to $verb"
  expect_line "[screenshot] dialog $id: nothing to capture"
done
echo "qashots-features: ok"

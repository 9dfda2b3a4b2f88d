# A screenshot run captures the document window to the given file at the size asked for and quits.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

# The size of a PNG file as "<width>x<height>", read from its header.
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG file'
w, h = struct.unpack('>II', data[16:24])
print(f'{w}x{h}')
PY
}

# Each size setting and the window it gives: two numbers set the size, anything else is ignored.
# The line names what the tool band took out of its row at that width (the band's own test checks which).
for case in "1000x700 1000x700" "900x600x3 1360x900" "1000x 1360x900"; do
  set -- $case
  shot="$E2E_TMP/shot-$1.png"
  QUOVA_SCREENSHOT_SIZE="$1" quova --screenshot "$shot" "$FIXTURES/outline.pdf"
  expect_status 0
  line=$(grep '^\[screenshot\] ' "$E2E_TMP/err" | head -n1) || fail "no [screenshot] line for $1"
  case "$line" in
    "[screenshot] $shot $2 detached: "*) ;;
    *) fail "size $1: unexpected line: $line" ;;
  esac
  size=$(png_size "$shot") || fail "size $1: no picture at $shot"
  [ "$size" = "$2" ] || fail "size $1: the picture is $size, not $2"
done

echo "shell-screenshot: ok"

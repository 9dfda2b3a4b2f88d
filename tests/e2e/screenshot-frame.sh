# QUOVA_SCREENSHOT_FRAME with --screenshot: the window's capture is of its whole surface, frame and
# shadow included, so it is never smaller than the capture without the switch.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

png_size() {
  python3 - "$1" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n"
print("%d %d" % struct.unpack(">II", head[16:24]))
PY
}

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$E2E_TMP/plan.pdf" >/dev/null || fail "could not make the drawing"
quova --screenshot "$E2E_TMP/plain.png" "$E2E_TMP/plan.pdf"
expect_status 0
QUOVA_SCREENSHOT_FRAME=1 quova --screenshot "$E2E_TMP/frame.png" "$E2E_TMP/plan.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/frame.png "
read -r pw ph <<<"$(png_size "$E2E_TMP/plain.png")"
read -r fw fh <<<"$(png_size "$E2E_TMP/frame.png")"
[ "$fw" -ge "$pw" ] && [ "$fh" -ge "$ph" ] || fail "the framed capture ${fw}x${fh} is smaller than the window's ${pw}x${ph}"
echo "screenshot-frame: ok"

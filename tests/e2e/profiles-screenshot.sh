# The profiles' capture: a screenshot run with QUOVA_SCREENSHOT_PROFILES fills the profile library with
# three sample profiles, makes the office standard active, and pictures the Manage Profiles window and
# the import dialog of that profile beside the capture, importing nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/drawing.pdf"

# Without a separate settings suite: one line, no sample, no picture of the profiles.
unset QUOVA_DEFAULTS_SUITE
QUOVA_SCREENSHOT_PROFILES=1 quova --screenshot "$E2E_TMP/plain.png" "$E2E_TMP/drawing.pdf"
expect_status 0
expect_line "[screenshot] set QUOVA_DEFAULTS_SUITE: the profiles pictures never touch the real settings"
[ ! -e "$E2E_TMP/plain-profiles.png" ] && [ ! -e "$E2E_TMP/plain-sheet.png" ] || fail "pictures taken without the suite"
[ -z "$(find "$QUOVA_PROFILES_DIR" -name '*.quova-profile.json' 2>/dev/null)" ] || fail "samples written without the suite"

export QUOVA_DEFAULTS_SUITE=t
QUOVA_SCREENSHOT_PROFILES=1 quova --screenshot "$E2E_TMP/out.png" "$E2E_TMP/drawing.pdf"
expect_status 0
for picture in out-profiles.png out-sheet.png; do
  grep -E "^\[screenshot\] $E2E_TMP/$picture [0-9]+x[0-9]+\$" "$E2E_TMP/err" >/dev/null || fail "no line for $picture"
  [ "$(head -c 4 "$E2E_TMP/$picture" | tail -c 3)" = PNG ] || fail "$picture is not a PNG picture"
done
[ -s "$E2E_TMP/out.png" ] || fail "no capture of the window"
count=$(find "$QUOVA_PROFILES_DIR" -name '*.quova-profile.json' | wc -l)
[ "$count" = 3 ] || fail "the library holds $count profiles instead of the three samples"
/usr/bin/python3 - "$QUOVA_PROFILES_DIR" <<'PY' || fail "the samples are not as expected"
import glob, json, sys
tools = sorted(len(json.load(open(f))["toolChest"]["tools"]) for f in glob.glob(sys.argv[1] + "/*.quova-profile.json"))
sys.exit(0 if tools == [6, 12, 24] else 1)
PY
# Cancelled: the import dialog left the setup as the samples made it (no profile imported twice).
grep -F "Imported" "$E2E_TMP/err" && fail "the import dialog imported the profile"
# Without a library folder named: the samples go to one private folder of this run, never the user's.
mkdir -p "$E2E_TMP/tmp"
named_library=$QUOVA_PROFILES_DIR
unset QUOVA_PROFILES_DIR
TMPDIR="$E2E_TMP/tmp" QUOVA_SCREENSHOT_PROFILES=1 quova --screenshot "$E2E_TMP/private.png" "$E2E_TMP/drawing.pdf"
export QUOVA_PROFILES_DIR=$named_library
expect_status 0
private=$(find "$E2E_TMP/tmp" -maxdepth 1 -name 'quova-profiles-*' -type d)
[ "$(printf '%s\n' "$private" | grep -c .)" = 1 ] || fail "not one private library folder: $private"
[ "$(stat -c %a "$private")" = 700 ] || fail "the private library folder is not private"
[ "$(find "$private" -name '*.quova-profile.json' | wc -l)" = 3 ] || fail "the private library lacks the samples"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then
  cp "$E2E_TMP/out-profiles.png" "$QUOVA_CAPTURE_DIR/profiles-manage.png"
  cp "$E2E_TMP/out-sheet.png" "$QUOVA_CAPTURE_DIR/profiles-import.png"
fi
exit 0

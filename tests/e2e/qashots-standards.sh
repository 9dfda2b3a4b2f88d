# The firm-standards capture aid of a screenshot run: the demo profile "Veltrane Standard" is written
# into the profile library, the Profiles window shows its standard, and the window (or the editor on
# the Text tool's style, or on the status values) is pictured beside the capture and audited. A run
# that names no library folder gets a private one under the temporary folder, never the user's.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
SAMPLE="$SAMPLES/A-101 First Floor Plan.pdf"
DEMO="Veltrane Standard.quova-profile.json"

# The demo profile: the demo name and firm, and a standard of ten items without stamps.
check_demo() {
  /usr/bin/python3 - "$1" <<'PY' || fail "the demo profile in $1 is not as expected"
import json, sys
profile = json.load(open(sys.argv[1]))
standard = profile["standards"]
ok = (profile["name"] == "Veltrane Standard" and profile["firm"] == "Veltrane Architects"
      and len(standard) == 10 and "stamps" not in standard
      and standard["toolStyles"]["text"]["locked"] is True and standard["statuses"]["locked"] is True)
sys.exit(0 if ok else 1)
PY
}

# picture_and_audit ID: the id's picture beside the capture and its audit lines.
picture_and_audit() {
  local id=$1
  grep -E "^\[screenshot\] $E2E_TMP/$id-sheet\.png [0-9]+x[0-9]+\$" "$E2E_TMP/err" >/dev/null || fail "no picture line for $id"
  [ "$(head -c 4 "$E2E_TMP/$id-sheet.png" | tail -c 3)" = PNG ] || fail "$id-sheet.png is not a PNG picture"
  grep -E "^\[dialog-ax\] $id ax elements [0-9]+, named [0-9]+, unlabeled 0\$" "$E2E_TMP/err" >/dev/null ||
    fail "no audit under the name $id, or an unnamed control"
  grep -F "[screenshot] no dialog $id" "$E2E_TMP/err" >/dev/null && fail "$id was not opened"
  grep -F "[screenshot] standards: no Profiles window" "$E2E_TMP/err" >/dev/null && fail "$id found no Profiles window"
  return 0
}

# With the library folder named: the demo profile is written there and the variable is left as it is.
for id in standards standardsedit standardslist; do
  QUOVA_SCREENSHOT_DIALOG=$id quova --screenshot "$E2E_TMP/$id.png" "$SAMPLE"
  expect_status 0
  picture_and_audit "$id"
  [ -s "$E2E_TMP/$id.png" ] || fail "no capture of the document window for $id"
  check_demo "$QUOVA_PROFILES_DIR/$DEMO"
  if [ "$id" != standards ]; then
    # The editor's sheet was pictured: its buttons are Done and Cancel.
    expect_line "[dialog-ax] $id default \"Done\""
    expect_line "[dialog-ax] $id cancel \"Cancel\""
  fi
  if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/$id-sheet.png" "$QUOVA_CAPTURE_DIR/$id-sheet.png"; fi
done
[ "$(find "$QUOVA_PROFILES_DIR" -name '*.quova-profile.json' | wc -l)" = 1 ] || fail "the library holds more than the demo"

# Without it: a private folder "quova-standards-…" under the temporary folder, mode 0700, takes the
# demo profile; the data folder's library stays empty.
given=$QUOVA_PROFILES_DIR
unset QUOVA_PROFILES_DIR
mkdir -p "$E2E_TMP/tmp"
TMPDIR="$E2E_TMP/tmp" QUOVA_SCREENSHOT_DIALOG=standards quova --screenshot "$E2E_TMP/standards.png" "$SAMPLE"
expect_status 0
picture_and_audit standards
shopt -s nullglob
made=("$E2E_TMP"/tmp/quova-standards-*)
[ "${#made[@]}" = 1 ] || fail "expected one private folder, found ${#made[@]}"
[ "$(stat -c %a "${made[0]}")" = 700 ] || fail "the private folder is not private: $(stat -c %a "${made[0]}")"
check_demo "${made[0]}/$DEMO"
[ ! -e "${XDG_DATA_HOME:-$HOME/.local/share}/Quova PDF/Profiles/$DEMO" ] || fail "the demo went to the user's library"
export QUOVA_PROFILES_DIR=$given
echo "qashots-standards: ok"

# The shortcut editor's capture aid: the capture id "shortcuts" opens the editor on the drawing's window
# and pictures it; QUOVA_SHORTCUTS_KEYS plays key steps into the rows' recorders (a key another command
# holds waits for Reassign, a fixed command's key is refused with a note, steps without a row are
# reported) and then stores the result as OK does; the demo records its three keys and the search
# filters the rows.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
export QUOVA_DEFAULTS_SUITE=shortcuts-capture
settings="$XDG_CONFIG_HOME/quova-pdf/shortcuts-capture.json"
mkdir -p "$(dirname "$settings")"
rm -f "$settings"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/plan.pdf"

QUOVA_SCREENSHOT_DIALOG=shortcuts \
  QUOVA_SHORTCUTS_KEYS='file.print=cmd+shift+e,reassign:file.print,file.saveDocument=cmd+q,no.such=cmd+k,broken' \
  quova --screenshot "$E2E_TMP/keys.png" "$E2E_TMP/plan.pdf"
expect_status 0
expect_line "[shortcuts] sheet: no row no.such=cmd+k"
expect_line "[shortcuts] sheet: no row broken"
expect_line "[shortcuts] sheet file.print: Shift+Ctrl+E"
expect_line "[shortcuts] sheet file.saveDocument: Ctrl+S note Ctrl+Q: Kept for Quit Quova PDF"
expect_line '[shortcuts] applied {"file.exportCsv":"","file.print":"shift+cmd+e"} menus: file.exportCsv - | file.print Shift+Ctrl+E | file.saveDocument Ctrl+S'
expect_line "[screenshot] $E2E_TMP/keys-shortcuts.png "
[ -s "$E2E_TMP/keys-shortcuts.png" ] || fail "no picture of the editor"
/usr/bin/python3 - "$settings" <<'EOF' || fail "the settings do not hold the keys: $(cat "$settings")"
import json, sys
assert json.load(open(sys.argv[1]))["shortcuts"] == {"file.exportCsv": "", "file.print": "shift+cmd+e"}
EOF

# The demo and a search leave the editor open for its picture; nothing is stored.
rm -f "$settings"
QUOVA_SCREENSHOT_DIALOG=shortcuts QUOVA_SHORTCUTS_DEMO=1 QUOVA_SHORTCUTS_SEARCH=export \
  quova --screenshot "$E2E_TMP/demo.png" "$E2E_TMP/plan.pdf"
expect_status 0
expect_line "[screenshot] $E2E_TMP/demo-shortcuts.png "
[ -s "$E2E_TMP/demo-shortcuts.png" ] || fail "no picture of the demo"
if [ -f "$settings" ] && grep -qF '"shortcuts"' "$settings"; then fail "the demo stored keys: $(cat "$settings")"; fi
[ -n "${QUOVA_CAPTURES:-}" ] && cp "$E2E_TMP/keys-shortcuts.png" "$E2E_TMP/demo-shortcuts.png" "$QUOVA_CAPTURES/"
echo "shortcuts-capture: ok"

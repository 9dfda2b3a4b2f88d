# A second `quova FILE` while the application runs: the command hands the file to the running instance
# over the session bus before GTK is loaded, ends with status 0, and the file opens in a window of the
# running instance; a relative path is read against the second command's folder. What it sends is what
# the program itself (quova-app) sends for the same launch. A launch with a developer flag is not handed
# over: it runs as an instance of its own.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
APP_ID=com.brenmoor.quova

# Each file handed over gets a window of its own (not a tab of the first), so the windows count them.
export XDG_CONFIG_HOME="$E2E_TMP/config"
mkdir -p "$XDG_CONFIG_HOME/quova-pdf" "$E2E_TMP/docs/sub"
echo '{"openInTabs": false}' >"$XDG_CONFIG_HOME/quova-pdf/standard.json"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/docs/First.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/docs/Second.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/docs/Third.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/docs/Fourth.pdf"

# Windows of the running application, as it exports them on the session bus (one object per window).
windows() { gdbus introspect --session --dest "$APP_ID" --object-path "/${APP_ID//.//}/window" 2>/dev/null | grep -c 'node [0-9]'; }
windows_are() { [ "$(windows)" = "$1" ]; }
# A top-level window on the display whose title names the file.
titled() { xwininfo -root -tree 2>/dev/null | grep -F "$1" >/dev/null; }

# The first launch finds no running instance holding the instance file: it starts the program at once,
# without asking the bus for one first.
dbus-monitor --session "type='method_call',interface='org.gtk.Application',member='Open'" >"$E2E_TMP/first-bus" 2>/dev/null &
first_monitor=$!
wait_for 10 grep -qF NameAcquired "$E2E_TMP/first-bus" || fail "the bus monitor did not start"
"$QUOVA_BIN" "$E2E_TMP/docs/First.pdf" >"$E2E_TMP/primary.out" 2>"$E2E_TMP/primary.err" &
primary=$!
stop_primary() { kill "$primary" 2>/dev/null; wait "$primary" 2>/dev/null; }
trap 'kill "$first_monitor" 2>/dev/null; stop_primary; rm -rf "$E2E_TMP"' EXIT
wait_for 60 windows_are 1 || fail "the first instance did not show its window"
kill "$first_monitor" 2>/dev/null
grep -F "member=Open" "$E2E_TMP/first-bus" >/dev/null && fail "the first launch asked the bus for a running instance"
trap 'stop_primary; rm -rf "$E2E_TMP"' EXIT

# The hand-over, from another folder with a relative path. The dynamic loader's record of the second
# process shows what it loaded: GLib's libraries, and never GTK's.
(cd "$E2E_TMP/docs/sub" && LD_DEBUG=files timeout 60 "$QUOVA_BIN" ../Second.pdf >"$E2E_TMP/out" 2>"$E2E_TMP/loaded")
STATUS=$?
expect_status 0
grep -F "libgio-2.0" "$E2E_TMP/loaded" >/dev/null || fail "the loader's record is missing (LD_DEBUG had no effect)"
grep -F "libgtk-4" "$E2E_TMP/loaded" >/dev/null && fail "the second launch loaded GTK instead of handing its file over"
wait_for 60 windows_are 2 || fail "the handed-over file did not get a window in the running instance"
wait_for 30 titled "Second" || fail "no window shows the handed-over file"

# What goes over the bus is what the program itself sends for the same launch: the files' URIs, the hint
# and the platform data (the folder, the startup notification id), message for message.
dbus-monitor --session "type='method_call',interface='org.gtk.Application',member='Open'" >"$E2E_TMP/bus" 2>/dev/null &
monitor=$!
trap 'kill "$monitor" 2>/dev/null; stop_primary; rm -rf "$E2E_TMP"' EXIT
wait_for 10 grep -qF NameAcquired "$E2E_TMP/bus" || fail "the bus monitor did not start"
for program in "$QUOVA_BIN" "$(dirname "$QUOVA_BIN")/quova-app"; do
  (cd "$E2E_TMP/docs/sub" && DESKTOP_STARTUP_ID="e2e-launch_TIME42" timeout 60 "$program" ../Second.pdf "$E2E_TMP/docs/Fourth.pdf" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err")
  STATUS=$?
  expect_status 0
done
wait_for 30 bash -c "grep -c 'member=Open' '$E2E_TMP/bus' | grep -qx 2" || fail "the two launches' requests were not both seen on the bus"
kill "$monitor" 2>/dev/null
sed -n '/member=Open/,$p' "$E2E_TMP/bus" >"$E2E_TMP/both"
csplit -s -z -f "$E2E_TMP/open" "$E2E_TMP/both" '/member=Open/' '{*}' || fail "could not split the requests"
[ -f "$E2E_TMP/open00" ] && [ -f "$E2E_TMP/open01" ] || fail "expected two requests on the bus"
grep -F "e2e-launch_TIME42" "$E2E_TMP/open00" >/dev/null || fail "the startup notification id did not go with the files"
diff <(tail -n +2 "$E2E_TMP/open00") <(tail -n +2 "$E2E_TMP/open01") >&2 ||
  fail "the command's request differs from the program's own"
# The file already open came forward; the other got a window.
wait_for 60 windows_are 3 || fail "the requests did not open the one new file once"

# A developer launch is an instance of its own: it answers itself and the running instance gets nothing.
quova --outline "$E2E_TMP/docs/Third.pdf"
expect_status 0
expect_line '[outline] '
windows_are 3 || fail "a developer launch was handed to the running instance"
titled "Third" && fail "the running instance opened the developer launch's file"
kill -0 "$primary" 2>/dev/null || fail "the first instance ended"
echo "launch-forward: ok"

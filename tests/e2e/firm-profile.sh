#!/usr/bin/env bash
# A firm profile followed from a shared folder: the application applies it at launch, applies it again
# when the user comes back to the application after the file changed, and prints nothing when the user
# comes back to an unchanged file.
source "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

shared="$E2E_TMP/shared"
mkdir -p "$shared" "$XDG_CONFIG_HOME/quova-pdf"
firm="$shared/office.quova-profile.json"
printf '{"format": "quova-profile", "name": "Office", "firm": "Acme"}\n' >"$firm"
touch -d '1 hour ago' "$firm"
printf '{"firmProfilePath": "%s"}\n' "$firm" >"$XDG_CONFIG_HOME/quova-pdf/standard.json"

applied_lines() { grep -cF '[profile] firm profile applied: Office' "$E2E_TMP/err"; }
# wait_for SECONDS COMMAND...: true once the command succeeds within the time.
lines_are() { [ "$(applied_lines)" = "$1" ]; }
# Another application's window takes the focus for a moment, then closes: the focus comes back.
other_application() {
  /usr/bin/python3 - <<'PY'
import gi
gi.require_version("Gtk", "4.0")
from gi.repository import Gtk, GLib
app = Gtk.Application(application_id="org.example.FirmOther")
def activate(a):
    w = Gtk.Window(application=a, title="Another application")
    w.set_default_size(200, 100)
    w.present()
    def check():
        if w.is_active():
            GLib.timeout_add(500, a.quit)
            return False
        return True
    GLib.timeout_add(100, check)
    GLib.timeout_add(10000, a.quit)
app.connect("activate", activate)
app.run(None)
PY
}

"$QUOVA_BIN" "$SAMPLES/A-101 First Floor Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
app=$!
stop() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; }
trap 'stop; rm -rf "$E2E_TMP"' EXIT

wait_for 60 lines_are 1 || fail "the firm profile was not applied at launch"
wait_for 10 grep -q '"activeProfile": *"Office"' "$XDG_CONFIG_HOME/quova-pdf/standard.json" ||
  fail "the applied profile is not the active one"

# Coming back to the application with the file unchanged prints nothing.
other_application
sleep 2
lines_are 1 || fail "an unchanged firm profile was applied again"

# The file changes; coming back to the application applies it again, once. A loaded machine can
# hand the focus back late, so the round trip is made again while nothing was printed.
touch "$firm"
for _ in 1 2 3; do
  other_application
  wait_for 10 lines_are 2 && break
done
lines_are 2 || fail "the changed firm profile was not applied when the application became active"
kill -0 "$app" 2>/dev/null || fail "the application ended"
echo "firm profile followed"

# The installed application: installed into a staging folder it validates as a desktop application,
# runs from wherever its tree is put, and, once running, takes the files and folders that the desktop
# hands it (`gio open`, D-Bus activation) into windows of the same process.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
: "${QUOVA_BINARY_DIR:?}"
APP_ID=com.brenmoor.quova

stage="$E2E_TMP/stage"
DESTDIR="$stage" cmake --install "$QUOVA_BINARY_DIR" --prefix /usr >"$E2E_TMP/install.log" 2>&1 ||
  { cat "$E2E_TMP/install.log" >&2; fail "cmake --install failed"; }

# The tree is relocatable: the program finds its data relative to itself, so move it away from where
# it was installed (and from the source and build trees).
root="$E2E_TMP/moved/usr"
mkdir -p "$E2E_TMP/moved" && mv "$stage/usr" "$root"
for f in bin/quova bin/quova-app share/quova-pdf/viewer.html share/quova-pdf/vendor/pdfjs/pdf.mjs \
  share/quova-pdf/vendor/pdf-lib/pdf-lib.esm.js "share/quova-pdf/Samples/A-101 First Floor Plan.pdf" \
  share/applications/$APP_ID.desktop share/icons/hicolor/scalable/apps/$APP_ID.svg \
  share/metainfo/$APP_ID.metainfo.xml; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done

desktop-file-validate "$root/share/applications/$APP_ID.desktop" >"$E2E_TMP/validate" 2>&1 ||
  { cat "$E2E_TMP/validate" >&2; fail "desktop-file-validate found errors"; }
appstreamcli validate --no-net "$root/share/metainfo/$APP_ID.metainfo.xml" >"$E2E_TMP/validate" 2>&1 ||
  { cat "$E2E_TMP/validate" >&2; fail "appstreamcli validate found problems"; }
grep -qx "Exec=quova %F" "$root/share/applications/$APP_ID.desktop" || fail "desktop entry does not run quova %F"

# The installed program on the installed sample, from outside the source tree.
cd "$E2E_TMP" || fail "no scratch folder"
QUOVA_BIN="$root/bin/quova" quova --outline "$root/share/quova-pdf/Samples/A-101 First Floor Plan.pdf"
expect_status 0
expect_line '[outline] [{"title":"A-101 First Floor Plan","depth":0,"page":0'

# The desktop: the installed entry is found through the data folders and handles PDFs and folders.
export PATH="$root/bin:$PATH"
export XDG_DATA_DIRS="$root/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
# Each file handed over gets a window of its own (not a tab of the first), so the windows count them.
mkdir -p "$XDG_CONFIG_HOME/quova-pdf"
echo '{"openInTabs": false}' >"$XDG_CONFIG_HOME/quova-pdf/standard.json"
printf '[Default Applications]\napplication/pdf=%s.desktop\ninode/directory=%s.desktop\n' "$APP_ID" "$APP_ID" \
  >"$XDG_CONFIG_HOME/mimeapps.list"
gio mime application/pdf 2>&1 | grep "$APP_ID.desktop" >/dev/null || fail "the desktop does not find the entry for PDFs"

mkdir -p "$E2E_TMP/docs/Set"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/docs/First.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/docs/Second.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/docs/Third.pdf"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/docs/Set/A-101.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/docs/Set/S-201.pdf"

bus() { gdbus "$@" --session --dest "$APP_ID" 2>/dev/null; }
# Windows of the running application, as it exports them on the session bus (one object per window).
windows() { bus introspect --object-path "/${APP_ID//.//}/window" | grep -c 'node [0-9]'; }
# Processes running the installed program (the `quova` command becomes quova-app when it starts one).
instances() {
  local n=0 p
  for p in /proc/[0-9]*; do [ "$(readlink "$p/exe" 2>/dev/null)" = "$root/bin/quova-app" ] && n=$((n + 1)); done
  echo "$n"
}
windows_are() { [ "$(windows)" = "$1" ]; }
instances_are() { [ "$(instances)" = "$1" ]; }

"$root/bin/quova" "$E2E_TMP/docs/First.pdf" >"$E2E_TMP/primary.out" 2>"$E2E_TMP/primary.err" &
primary=$!
stop_primary() { kill "$primary" 2>/dev/null; wait "$primary" 2>/dev/null; }
trap 'stop_primary; rm -rf "$E2E_TMP"' EXIT
wait_for 30 windows_are 1 || fail "the first instance did not show its window"

# gio open runs the desktop entry's command: a second `quova FILE` that hands the file over and ends.
gio open "$E2E_TMP/docs/Second.pdf" || fail "gio open failed on a file"
wait_for 30 windows_are 2 || fail "gio open of a file did not give the running instance a second window"
# A folder, as the file manager hands it over: it opens as a set in a window of its own.
gio open "$E2E_TMP/docs/Set" || fail "gio open failed on a folder"
wait_for 30 windows_are 3 || fail "gio open of a folder did not open a window"
# D-Bus activation of the running instance, as a launcher that activates the entry does it.
bus call --object-path "/${APP_ID//.//}" --method org.freedesktop.Application.Open \
  "['file://$E2E_TMP/docs/Third.pdf']" '{}' >/dev/null || fail "org.freedesktop.Application.Open failed"
wait_for 30 windows_are 4 || fail "D-Bus activation did not open a window"
# The file that is already open: its window comes forward, nothing new opens.
gio open "$E2E_TMP/docs/./First.pdf" || fail "gio open failed on an open file"
sleep 1
[ "$(windows)" = 4 ] || fail "a file already open got a second window"
wait_for 20 instances_are 1 || fail "more than one process runs the application: $(instances)"
kill -0 "$primary" 2>/dev/null || fail "the first instance ended"

# The instance quits through its own quit action and ends cleanly.
bus call --object-path "/${APP_ID//.//}" --method org.gtk.Actions.Activate quit '[]' '{}' >/dev/null ||
  fail "could not ask the application to quit"
wait_for 20 bash -c "! kill -0 $primary 2>/dev/null" || fail "the application did not quit"
wait "$primary"; status=$?
[ "$status" = 0 ] || { cat "$E2E_TMP/primary.err" >&2; fail "the application ended with status $status"; }
echo "desktop-install: ok"

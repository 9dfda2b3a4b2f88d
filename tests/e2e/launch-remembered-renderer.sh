# The OpenGL renderer is remembered for the display and drivers it was found on. The first launch finds
# it as GTK starts (here Mesa's software rasterizer: windows drawn with cairo, web views without
# acceleration) and remembers it once its window is up; on a machine without any graphics device, where
# only a software rasterizer can be there, it decides so without finding it (GTK starts without OpenGL)
# and finds the renderer once its window is up, in the probe program. The next launch decides the same from what it
# remembered, and GTK starts without OpenGL: the program never loads the rasterizer (its web context is
# made without EGL), WebKit's processes start GDK without OpenGL (the web process makes no OpenGL context
# and starts no rasterizer threads; it still loads the rasterizer for WebKit's own EGL display), and the
# other processes the program starts see the environment as it was. An entry made on another display or
# driver is not used: that launch finds the renderer again and replaces the entry.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
export XDG_CONFIG_HOME="$E2E_TMP/config"
SETTINGS="$XDG_CONFIG_HOME/quova-pdf/standard.json"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/Plan.pdf"

remembered() { # the remembered entry's field, as JSON
  /usr/bin/python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])).get("drawingRendererGl", {}).get(sys.argv[2])))' \
    "$SETTINGS" "$2" 2>/dev/null | grep -F -- "$1" >/dev/null
}
# Every process the application started, the application first.
family() {
  local pids="$1" all="$1" next p
  while [ -n "$pids" ]; do
    next=""
    for p in $pids; do next="$next $(ps -o pid= --ppid "$p" 2>/dev/null)"; done
    pids=$(echo $next)
    all="$all $pids"
  done
  echo $all
}
# The dynamic loader's record of the program, in order with its start-up moments on the same stream.
# Each launch has a file of its own: the processes of the one before may still write as they end.
LAUNCHES=0
launch() {
  LAUNCHES=$((LAUNCHES + 1))
  ln -sfn "err.$LAUNCHES" "$E2E_TMP/err"
  QUOVA_TIMING=1 LD_DEBUG=files "$QUOVA_BIN" "$E2E_TMP/Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err.$LAUNCHES" &
  APP=$!
  wait_for 90 grep -aF "window's first frame" "$E2E_TMP/err" >/dev/null || fail "the window drew no frame"
}
stop() { kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; }
trap 'stop; rm -rf "$E2E_TMP"' EXIT
# Whether the program loaded the OpenGL rasterizer before the moment named. The loader and the timing
# write to the same stream, so once the moment is there any load before it is there too.
rasterizer_before() {
  wait_for 60 grep -aE "\] [0-9]+ ms $1" "$E2E_TMP/err" >/dev/null || return 1
  grep -aE "^ *$APP:.*file=.*swrast_dri|\] [0-9]+ ms $1" "$E2E_TMP/err" | head -1 | grep -aF swrast_dri >/dev/null
}

# Whether /dev holds a graphics device a driver could reach (as the program looks for one).
graphics_device() {
  ls /dev/dri/* /dev/dxg /dev/nvidia* /dev/mali* /dev/galcore /dev/kgsl* >/dev/null 2>&1
}
# A launch with nothing remembered for this display: the renderer is found as GTK starts, or, without a
# graphics device, assumed to be a software rasterizer and found after the first frame; then remembered.
first_launch() { # what it was, for the failures
  launch
  expect_line "web views drawn without hardware acceleration"
  grep -aF "as remembered" "$E2E_TMP/err" >/dev/null && fail "$1 used a renderer it had not found"
  if graphics_device; then
    expect_line "windows drawn with cairo (OpenGL is llvmpipe"
    rasterizer_before "GTK started" || fail "the loader's record does not show the rasterizer loaded as GTK starts ($1)"
  else
    expect_line "windows drawn with cairo (OpenGL is a software rasterizer (no graphics device), assumed)"
    # The first frame is drawn (launch waited for it): a rasterizer loaded before it is in the record.
    grep -aE "^ *$APP:.*file=.*swrast_dri|\] [0-9]+ ms window's first frame" "$E2E_TMP/err" | head -1 | grep -aF swrast_dri >/dev/null &&
      fail "$1 loaded the rasterizer before its first frame without a graphics device"
  fi
  wait_for 60 remembered llvmpipe renderer || fail "the renderer found was not remembered ($1)"
}

# First launch: nothing remembered.
first_launch "the first launch"
stop

# Second launch: the same decisions, without OpenGL in the program.
launch
expect_line "windows drawn with cairo (OpenGL is llvmpipe"
expect_line ", as remembered)"
expect_line "web views drawn without hardware acceleration"
rasterizer_before "window's first frame" && fail "the program loaded the rasterizer before its first frame although the renderer was remembered"
wait_for 30 grep -aF "engine ready" "$E2E_TMP/err" >/dev/null || fail "the engine did not start"
webkit_process() { case "$(cat /proc/$1/comm 2>/dev/null)" in WebKit* | bwrap | xdg-dbus-proxy) return 0 ;; esac; return 1; }
environ_has() { tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -E "$2" >/dev/null; }
WEB=""
for pid in $(family "$APP"); do
  environ_has "$pid" "^__EGL_VENDOR_LIBRARY_FILENAMES=" &&
    fail "process $pid ($(cat /proc/$pid/comm 2>/dev/null)) was started without EGL vendors"
  [ "$(cat /proc/$pid/comm 2>/dev/null)" = WebKitWebProces ] && WEB=$pid
  webkit_process "$pid" && continue
  environ_has "$pid" "gl-disable" && fail "process $pid ($(cat /proc/$pid/comm 2>/dev/null)) was started with GDK's OpenGL turned off"
done
[ -n "$WEB" ] || fail "no web process was found among the program's processes"
environ_has "$WEB" "^GDK_DEBUG=(.*[,:; ])?gl-disable([,:; ].*)?$" || fail "the web process was started with GDK's OpenGL on"
grep -l llvmpipe /proc/"$WEB"/task/*/comm >/dev/null 2>&1 && fail "the web process started the rasterizer's threads"
grep -F swrast_dri "/proc/$APP/maps" >/dev/null && fail "the program loaded the rasterizer once its engine had started"
grep -aE "^ *$APP:.*file=.*swrast_dri" "$E2E_TMP/err" >/dev/null && fail "the loader's record shows the rasterizer loaded in the program"
stop

# An entry made on another display: found again and replaced.
/usr/bin/python3 - "$SETTINGS" <<'EOF'
import json, sys
settings = json.load(open(sys.argv[1]))
settings["drawingRendererGl"] = {"identity": "gtk 4.8.3;DISPLAY=:99;", "renderer": "Mesa Intel(R) UHD Graphics 620"}
json.dump(settings, open(sys.argv[1], "w"))
EOF
first_launch "a launch with an entry made on another display"
remembered "DISPLAY=$DISPLAY;" identity || fail "the new entry does not name this display"
stop
exit 0

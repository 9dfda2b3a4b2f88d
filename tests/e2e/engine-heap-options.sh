# The running application's engine web process starts with JavaScriptCore's heap bound in its
# environment; a bound the user sets stands. (That the application's own environment, and so the other
# programs it starts, keeps the user's is checked by the EngineProcessEnvironment window tests.)
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
VARIABLE=JSC_heapGrowthMaxIncrease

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
web_processes() {
  local p
  for p in $(family "$APP"); do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = WebKitWebProces ] && echo "$p"
  done
}
# The value of $VARIABLE in each web process's environment ("unset" where it has none).
web_values() {
  local p
  for p in $(web_processes); do
    tr '\0' '\n' <"/proc/$p/environ" | grep -E "^$VARIABLE=" | sed "s/^$VARIABLE=//" || echo unset
  done
}
launch() {
  # Emptied first: the launch before left "engine ready" in it, and the new process may not have opened it yet.
  : >"$E2E_TMP/err"
  QUOVA_TIMING=1 "$QUOVA_BIN" "$SAMPLES/A-101 First Floor Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  APP=$!
  wait_for 90 grep -aF "engine ready" "$E2E_TMP/err" >/dev/null || fail "the engine did not start"
  [ -n "$(web_processes)" ] || fail "no web process among the application's processes: $(family "$APP")"
}
stop() { kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; }
trap 'stop; rm -rf "$E2E_TMP"' EXIT

unset "$VARIABLE"
launch
values=$(web_values | sort -u)
case "$values" in
  unset|"") fail "the web process started without $VARIABLE" ;;
  *[!0-9.]*) fail "the web process's $VARIABLE is not a number: $values" ;;
esac
stop

export "$VARIABLE=2.5"
launch
values=$(web_values | sort -u)
[ "$values" = 2.5 ] || fail "the user's $VARIABLE=2.5 did not stand in the web process: $values"
stop
echo "engine-heap-options: ok"

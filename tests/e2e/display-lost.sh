# The X server going away under the running application: the application, showing a drawing on a display
# of its own, loses that display; it writes one line naming the display and ends with status 1 within a
# few seconds, neither hanging nor crashing on the lost connection.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
x_pid=$!
for _ in $(seq 1 1200); do [ -s "$E2E_TMP/display" ] && break; sleep 0.05; done
[ -s "$E2E_TMP/display" ] || { kill "$x_pid" 2>/dev/null; fail "the display's X server did not start"; }
display=":$(head -n1 "$E2E_TMP/display")"

export QUOVA_LAYOUT_DEBUG=1
DISPLAY="$display" "$QUOVA_BIN" "$SAMPLES/A-101 First Floor Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
# The window is up once its layout is printed.
for _ in $(seq 1 600); do
  grep -F "[layout] mode" "$E2E_TMP/err" >/dev/null && break
  kill -0 "$pid" 2>/dev/null || { kill "$x_pid"; fail "the application ended before its window was up"; }
  sleep 0.1
done
grep -F "[layout] mode" "$E2E_TMP/err" >/dev/null ||
  { kill -KILL "$pid"; kill "$x_pid"; fail "the window did not come up"; }

kill -KILL "$x_pid"
wait "$x_pid" 2>/dev/null
# The application ends on its own within a few seconds; after 20 s it is taken for hung.
for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  wait "$pid"
  fail "the application was still running 20 s after its display went away"
fi
wait "$pid"
STATUS=$?
expect_status 1
[ "$(grep -cF "lost its connection to the display $display; ending" "$E2E_TMP/err")" = 1 ] ||
  fail "expected one line telling that the display $display was lost"
echo "display-lost: ok"

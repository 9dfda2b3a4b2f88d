# A crash of the running application leaves its own crash report: the application, showing a drawing,
# is sent SIGSEGV; it dies by that signal and leaves "Quova-….crash" in its crash folder, holding its
# version, the signal and a backtrace of the application, and one line on stderr naming both.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export QUOVA_CRASH_DIR="$E2E_TMP/crashes"
export QUOVA_LAYOUT_DEBUG=1
"$QUOVA_BIN" "$SAMPLES/A-101 First Floor Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
# The window is up once its layout is printed.
for _ in $(seq 1 600); do
  grep -F "[layout] mode" "$E2E_TMP/err" >/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the application ended before its window was up"
  sleep 0.1
done
grep -F "[layout] mode" "$E2E_TMP/err" >/dev/null || { kill -KILL "$pid"; fail "the window did not come up"; }

kill -SEGV "$pid"
wait "$pid"
STATUS=$?
expect_status 139

shopt -s nullglob
reports=("$QUOVA_CRASH_DIR"/Quova-*.crash)
[ "${#reports[@]}" = 1 ] || fail "expected one crash report, found: ${reports[*]:-none}"
[[ "$(basename "${reports[0]}")" =~ ^Quova-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.crash$ ]] ||
  fail "unexpected name ${reports[0]}"
head -n 2 "${reports[0]}" | grep -F "Quova PDF crash report" >/dev/null || fail "no heading in ${reports[0]}"
grep -E "^Version: [0-9]+\.[0-9]+\.[0-9]+$" "${reports[0]}" >/dev/null || fail "no version in ${reports[0]}"
grep -F "Signal: 11 (SIGSEGV)" "${reports[0]}" >/dev/null || fail "no signal in ${reports[0]}"
sed -n '/^Backtrace:$/,$p' "${reports[0]}" | grep -F "$(basename "$QUOVA_BIN")" >/dev/null ||
  fail "no backtrace of the application in ${reports[0]}"
[ "$(grep -cF "[crash] Quova PDF died of SIGSEGV; report: ${reports[0]}" "$E2E_TMP/err")" = 1 ] ||
  fail "no line on stderr naming the signal and ${reports[0]}"
echo "crash-report: ok"

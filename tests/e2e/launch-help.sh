# The usage is printed on --help, an unknown flag is refused with status 2, and neither opens a window.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

timeout 30 "$QUOVA_BIN" --help >"$E2E_TMP/out" 2>"$E2E_TMP/err"
STATUS=$?
expect_status 0
grep -q '^Usage: quova ' "$E2E_TMP/out" || fail "no usage printed"
for flag in --outline --labels --batchslip --screenshot --modeldelta --sync-token --shortcuts-dry --confirm \
  --shortcuts-catalog --help; do
  grep -qF -- "$flag" "$E2E_TMP/out" || fail "the usage does not list $flag"
done
# Every flag on a line of its own, with what it does.
[ "$(grep -cE '^  --[a-z]' "$E2E_TMP/out")" -gt 100 ] || fail "the usage lists few flags"
grep -E '^  --bugreport-dry OUT.zip +write a bug report' "$E2E_TMP/out" >/dev/null || fail "no line for --bugreport-dry"

timeout 30 "$QUOVA_BIN" --no-such-flag "$SAMPLES/A-101 First Floor Plan.pdf" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
STATUS=$?
expect_status 2
expect_line "quova: unknown option --no-such-flag (quova --help lists the options)"
echo "launch-help: ok"

# Shared by the end-to-end scripts: run the application with a time limit and check what it printed.
set -uo pipefail
# With pipefail, `cmd | grep -q` fails now and then: grep stops at the first match and cmd, still
# writing, dies of SIGPIPE. Checks read all of the output instead: `cmd | grep PATTERN >/dev/null`.
: "${QUOVA_BIN:?QUOVA_BIN must point at the built application}"
: "${QUOVA_SOURCE_DIR:?}"
FIXTURES="$QUOVA_SOURCE_DIR/tests/fixtures"
SAMPLES="$QUOVA_SOURCE_DIR/resources/Samples"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quova-e2e.XXXXXX")
trap 'rm -rf "$E2E_TMP"' EXIT
export QUOVA_AUTOSAVE_DIR="$E2E_TMP/autosave"
export QUOVA_RECENTS_DIR="$E2E_TMP/recents"
export QUOVA_PROFILES_DIR="$E2E_TMP/profiles"
export QUOVA_REPORTS_DIR="$E2E_TMP/reports"

fail() { echo "FAIL: $*" >&2; [ -f "$E2E_TMP/err" ] && sed 's/^/  stderr: /' "$E2E_TMP/err" >&2; exit 1; }

# quova ARGS... : runs the application, leaving stderr in $E2E_TMP/err and status in $STATUS. A developer
# run ends itself after 120 s at most; the outer limit only catches a process that does not.
quova() {
  timeout 150 "$QUOVA_BIN" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  STATUS=$?
  [ "$STATUS" = 124 ] && fail "quova $* did not end within 150 s"
  return 0
}

# wait_for SECONDS COMMAND... : runs the command every 0.1 s until it succeeds (status 0) or the time is up
# (status 1).
wait_for() {
  local t=$(($1 * 10)); shift
  while [ "$t" -gt 0 ]; do "$@" && return 0; sleep 0.1; t=$((t - 1)); done
  return 1
}

expect_status() { [ "$STATUS" = "$1" ] || fail "expected exit status $1, got $STATUS"; }
expect_line() { grep -qF -- "$1" "$E2E_TMP/err" || fail "expected a line containing: $1"; }

# The autosave self-test on a copy of a drawing: a run in the crash mode edits it, sees the autosaved
# copy and ends at once, leaving the copy and the drawing unchanged; a second run in the recover mode
# opens the copy with the edit and the document changed, saves, and the copy is gone while the drawing
# now holds the markup. The recovery check also runs when the launch itself reopens the copy.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

A="$E2E_TMP/plan.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$A" >/dev/null || fail "could not make the drawing"
original=$(sha256sum <"$A")
export QUOVA_AUTOSAVE_SECONDS=1

crash_run() {
  quova --autosavetest crash "$A"
  expect_status 0
  line=$(grep '^\[autosavetest\] autosave ' "$E2E_TMP/err") || fail "no autosave line"
  [[ "$line" =~ ^\[autosavetest\]\ autosave\ (.+)\ ([0-9]+)\ bytes\ after\ [0-9]+\.[0-9]\ s$ ]] || fail "autosave line: $line"
  copy=${BASH_REMATCH[1]}
  [ -s "$copy" ] || fail "the autosaved copy $copy is not there"
  [ "${BASH_REMATCH[2]}" = "$(stat -c %s "$copy")" ] || fail "the line's size is not the copy's"
  grep '^\[autosavetest\] after save' "$E2E_TMP/err" >/dev/null && fail "the crash mode saved"
  [ "$(sha256sum <"$A")" = "$original" ] || fail "the crash mode changed the drawing"
}

crash_run
QUOVA_RECOVER=recover quova --autosavetest recover "$A"
expect_status 0
grep -E '^\[autosavetest\] recovered dirty true contents \[.*"autosave check".*\]$' "$E2E_TMP/err" >/dev/null ||
  fail "no recovery line with the edit"
expect_line "[autosavetest] after save: autosave gone"
[ ! -e "$copy" ] || fail "the autosaved copy outlived the save"
node "$QUOVA_SOURCE_DIR/tests/support/read-markups.mjs" "$A" | grep -F '"autosave check"' >/dev/null ||
  fail "the saved drawing lacks the markup"

# The launch mode checks only a document that was reopened from its copy.
original=$(sha256sum <"$A")
crash_run
QUOVA_RECOVER=recover quova --autosavetest launch "$A"
expect_status 0
grep -E '^\[autosavetest\] recovered dirty true contents \[.*"autosave check".*"autosave check".*\]$' "$E2E_TMP/err" >/dev/null ||
  fail "the launch mode did not check the recovered document"
expect_line "[autosavetest] after save: autosave gone"
echo "autosave-selftest: ok"

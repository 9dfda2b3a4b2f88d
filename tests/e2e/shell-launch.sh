# A developer launch whose first path does not exist ends at once with status 2, naming the path;
# the values a flag takes are never taken for that path. A launch that asks for a step not built yet
# ends at once with status 2, naming the flag or the variable, before any window opens.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

missing="$E2E_TMP/none.pdf"
for args in "--labels" "--labels {}" "--screenshot $E2E_TMP/shot.png --outline" "--bench --selftest"; do
  # shellcheck disable=SC2086
  quova $args "$missing" "$FIXTURES/outline.pdf"
  expect_status 2
  expect_line "[open] no such file: $missing"
  [ "$(grep -c '^\[open\] ' "$E2E_TMP/err")" = 1 ] || fail "more than one [open] line for: $args"
done
[ -e "$E2E_TMP/shot.png" ] && fail "a screenshot's output path was opened as the document"

plan="$FIXTURES/outline.pdf"
while IFS='|' read -r flag args; do
  # shellcheck disable=SC2086
  quova $args
  expect_status 2
  expect_line "quova: $flag is not available yet"
  grep -F "[bench] timed out" "$E2E_TMP/err" >/dev/null && fail "$flag waited for the unattended timer"
  grep -F "[open]" "$E2E_TMP/err" >/dev/null && fail "$flag went on to open a document"
done <<LIST
--importbtx|$plan --importbtx $E2E_TMP/tools.btx
--textsel|$plan --textsel
--printtest|$plan --printtest
LIST

QUOVA_SHOW_WINDOWS=1 quova "$plan" --outline
expect_status 2
expect_line "quova: QUOVA_SHOW_WINDOWS is not available yet"

echo "shell-launch: ok"

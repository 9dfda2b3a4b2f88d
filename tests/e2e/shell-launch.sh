# A developer launch whose first path does not exist ends at once with status 2, naming the path;
# the values a flag takes are never taken for that path.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

missing="$E2E_TMP/none.pdf"
for args in "--labels" "--labels {}" "--sync-token https://sync.example.test token123 --outline" "--bench --selftest"; do
  # shellcheck disable=SC2086
  quova $args "$missing" "$FIXTURES/outline.pdf"
  expect_status 2
  expect_line "[open] no such file: $missing"
  [ "$(grep -c '^\[open\] ' "$E2E_TMP/err")" = 1 ] || fail "more than one [open] line for: $args"
done

echo "shell-launch: ok"

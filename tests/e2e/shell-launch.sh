# A developer launch whose first path does not exist ends at once with status 2, naming the path;
# the values a flag takes are never taken for that path. The harness flags run once the window has
# read its document and end the application, each with its line.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
export XDG_CONFIG_HOME="$E2E_TMP/config"

missing="$E2E_TMP/none.pdf"
for args in "--labels" "--labels {}" "--screenshot $E2E_TMP/shot.png --outline" "--bench --selftest" "--textsel"; do
  # shellcheck disable=SC2086
  quova $args "$missing" "$FIXTURES/outline.pdf"
  expect_status 2
  expect_line "[open] no such file: $missing"
  [ "$(grep -c '^\[open\] ' "$E2E_TMP/err")" = 1 ] || fail "more than one [open] line for: $args"
done
[ -e "$E2E_TMP/shot.png" ] && fail "a screenshot's output path was opened as the document"

plan="$FIXTURES/outline.pdf"
check_ran() {
  expect_status 0
  grep -F "is not available" "$E2E_TMP/err" >/dev/null && fail "$1 is said not to be available"
  grep -F "[bench] timed out" "$E2E_TMP/err" >/dev/null && fail "$1 waited for the unattended timer"
  return 0
}

# The tool sets of a tool-set file go into the tool chest, one line per set.
quova "$plan" --importbtx "$FIXTURES/revu-site-review.btx"
check_ran --importbtx
grep -E '^\[btx\] .+: [1-9][0-9]* tools$' "$E2E_TMP/err" >/dev/null || fail "no [btx] line of an imported set"
grep -F '"Cloud & tag"' "$XDG_CONFIG_HOME"/quova-pdf/*.json >/dev/null 2>&1 ||
  grep -rF 'Cloud & tag' "$XDG_CONFIG_HOME" >/dev/null || fail "the tool chest does not hold the imported tools"

# The print copy of both sheets, with the cloud added.
quova "$plan" --printtest
check_ran --printtest
grep -E '^\[print\] copy at .+: 2 pages, [1-9][0-9]* bytes$' "$E2E_TMP/err" >/dev/null || fail "no [print] copy line"

# The word DETAIL, double-clicked, is selected, copied and highlighted with one quad.
detail="$E2E_TMP/detail.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-detail-drawing.mjs" "$detail" || fail "could not make the drawing"
quova "$detail" --textsel
check_ran --textsel
expect_line '[textsel] selected "DETAIL" copied "DETAIL" highlight [1]'

# A window that runs unattended shows itself with QUOVA_SHOW_WINDOWS; the run ends as without it.
QUOVA_SHOW_WINDOWS=1 quova "$plan" --outline
check_ran QUOVA_SHOW_WINDOWS
expect_line "[outline] "

echo "shell-launch: ok"

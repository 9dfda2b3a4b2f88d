# --shortcuts-md prints the shortcut appendix with the catalogue's keys and ends with status 0 before any
# window is shown, even with a drawing to open.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

QUOVA_TIMING=1 timeout 60 "$QUOVA_BIN" --shortcuts-md "$SAMPLES/A-101 First Floor Plan.pdf" \
  >"$E2E_TMP/a.md" 2>"$E2E_TMP/err"
STATUS=$?
expect_status 0
head -n 1 "$E2E_TMP/a.md" | grep -qxF '## Appendix: Keyboard shortcuts' || fail "the appendix does not start with its heading"
grep -qxF '### Navigation' "$E2E_TMP/a.md" || fail "no Navigation group"
grep -qF '| Next pane (sheets, drawing, Properties, Markups List) | Ctrl+Tab / F6 |' "$E2E_TMP/a.md" ||
  fail "the pane keys are not listed"
grep -qF '| Keyboard Shortcuts | Ctrl+/ |' "$E2E_TMP/a.md" || fail "the card's own key is not listed"
[ "$(tail -c 1 "$E2E_TMP/a.md" | od -An -c | tr -d ' ')" = '\n' ] || fail "the appendix does not end in a line feed"
grep -qF 'window presented' "$E2E_TMP/err" && fail "a window was shown"
echo "shortcuts-md: ok"

# The accessibility audit of a document window on the sample drawing: every control that needs a name
# has one, and the single-key tool shortcuts reach only the drawing, never a text field.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

quova --axdump "$SAMPLES/A-101 First Floor Plan.pdf"
expect_status 0
grep -E '^\[axdump\] elements [1-9][0-9]*, need a name [1-9][0-9]*, unlabeled 0$' "$E2E_TMP/err" >/dev/null ||
  fail "the audit found controls without a name"
expect_line '[ax] window "A-101 First Floor Plan'
expect_line "(web content: the page's own tree)"
expect_line '[keys] R with Sheets filter focused: went to the field'
expect_line '[keys] R with Markups filter focused: went to the field'
expect_line '[keys] R with Drawing focused: chose a tool'
grep -E '^\[keys\] Ctrl\+Tab from the drawing: [^?]' "$E2E_TMP/err" >/dev/null || fail "the pane keys visit no pane"
grep -F -- '<-- WRONG' "$E2E_TMP/err" >/dev/null && fail "a tool key went the wrong way"
last=$(grep '^\[keys\] ' "$E2E_TMP/err" | tail -1)
[ "$last" = "[keys] tool keys reaching text fields: 0" ] || fail "the probe ends with: $last"

# Without a document there is no window to audit.
quova --axdump
expect_status 1
expect_line '[axdump] no document window'
echo "axdump: ok"

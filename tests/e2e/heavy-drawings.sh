# A sheet that is heavy or hostile to draw holds up neither its document's other work nor the other tabs:
# for a small stream that inflates to 1.2 GB, a form that draws itself, and a slow sheet of many strokes,
# the outline is read while the sheet is still being drawn, and a second tab opened beside it draws its
# sheet meanwhile. A drawing or a reading of text past the limit is stopped, and the run says so and ends.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make="$QUOVA_SOURCE_DIR/tests/support/make-heavy.mjs"
for kind in inflate selfref slow; do
  node "$make" "$kind" "$E2E_TMP/$kind.pdf" || fail "could not make the $kind drawing"
done
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/plain.pdf"
export QUOVA_TIMING=1

# The line number of the first line of $E2E_TMP/err matching the pattern; empty when none does.
line_of() { grep -n -m1 -E -- "$1" "$E2E_TMP/err" | cut -d: -f1; }

# Whether the sheet of $kind.pdf was drawn or given up before the line numbered $1 (empty: not at all).
sheet_done_before() {
  local done
  done=$(line_of "engine: sheet 1 drawn · $kind\.pdf|\[page\] sheet 1 could not be drawn")
  [ -n "$done" ] && [ -n "$1" ] && [ "$done" -lt "$1" ]
}

# quova_within SECONDS ARGS... : as quova, with a watchdog of SECONDS.
quova_within() {
  local limit=$1
  shift
  timeout "$limit" "$QUOVA_BIN" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  STATUS=$?
  [ "$STATUS" = 124 ] && fail "quova $* did not end within $limit s"
  return 0
}

for kind in inflate selfref slow; do
  # The outline is answered at once: the run ends with it, without waiting for the sheet, well before
  # the drawing's limit of 15 s would have stopped it.
  quova_within 12 --outline "$E2E_TMP/$kind.pdf"
  expect_status 0
  expect_line '[outline] [{"title":"Plan","depth":0,"page":0'
  sheet_done_before "$(line_of '^\[outline\] ')" && fail "the outline of $kind.pdf waited for its sheet"

  # A second tab beside it draws its own sheet while the first is still drawing its.
  QUOVA_SCREENSHOT_TABS=2 QUOVA_SCREENSHOT_TABS_FILES="$E2E_TMP/plain.pdf" \
    quova --screenshot "$E2E_TMP/$kind.png" "$E2E_TMP/$kind.pdf"
  expect_status 0
  expect_line "[screenshot] $E2E_TMP/$kind-tab2.png"
  plain=$(line_of 'engine: sheet 1 drawn · plain\.pdf')
  [ -n "$plain" ] || fail "the second tab beside $kind.pdf drew no sheet"
  expect_line "engine: outline read · plain.pdf"
  # The slow sheet may be drawn before the second tab has opened on a quick machine; the others take
  # the limit at least.
  if [ "$kind" != slow ]; then
    sheet_done_before "$plain" && fail "the second tab drew only once the sheet of $kind.pdf was done"
  fi
done

# Renaming the sheets reads their text for sheet numbers: the text of the form that draws itself is
# given up at the limit, as its drawing is, and the labels are set and saved.
quova --labels '{"0":"A-101"}' "$E2E_TMP/selfref.pdf"
expect_status 0
expect_line "[page] the text of page 1 could not be read: reading its text took longer than 15 seconds"
expect_line "[labels] [[null,false]] renamed 1"

# Alone in its window, the sheet that inflates to 1.2 GB is stopped at the limit: the sheet says why,
# the capture is taken, and the run ends with success.
kind=inflate
quova --screenshot "$E2E_TMP/stopped.png" "$E2E_TMP/inflate.pdf"
expect_status 0
expect_line "[page] sheet 1 could not be drawn: drawing it took longer than 15 seconds"
[ -s "$E2E_TMP/stopped.png" ] || fail "no capture of the stopped sheet"
echo "heavy-drawings: ok"

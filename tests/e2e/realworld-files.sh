# Real-world files: a sheet that takes pdf.js long to draw holds up no document-only run and is shown
# as not drawn once its time is up; a partly broken page tree opens what can be read; damaged files
# are described in words; a file encrypted with an owner password only gives its outline. Each run
# must end well within the 120 s watchdog.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-realworld.mjs" "$E2E_TMP/fx" || fail "the fixtures could not be made"

# timed LIMIT ARGS...: runs the application and fails when it took LIMIT seconds or more.
timed() {
  local limit=$1
  shift
  local t0=$SECONDS
  quova "$@"
  local took=$((SECONDS - t0))
  [ "$took" -lt "$limit" ] || fail "quova $* took ${took} s (limit ${limit} s)"
}

# Document-only runs do not wait for the drawing of a sheet.
for f in huge-stream slow-drawing; do
  timed 45 --outline "$E2E_TMP/fx/$f.pdf"
  expect_status 0
  expect_line "[outline] []"
done

# A sheet whose drawing runs past its time is cancelled and said so; the capture waits for it, no longer.
timed 60 --screenshot "$E2E_TMP/slow.png" "$E2E_TMP/fx/slow-drawing.pdf"
expect_status 0
expect_line "[sheet] 1 could not be drawn: drawing it took longer than 15 seconds"
grep -q '^\[screenshot\] .*slow.png' "$E2E_TMP/err" || fail "no capture of the slow sheet"

# A circular page tree: the readable sheet opens, the others are named.
timed 45 --outline "$E2E_TMP/fx/circular-tree.pdf"
expect_status 0
expect_line "[unreadable] Sheet 2 could not be read: the file's page tree refers back to itself."
grep -q '^\[openFailed\]' "$E2E_TMP/err" && fail "the file was refused"

# Damaged, with a PDF header: said in words, never "not a PDF" and never the parser's text.
timed 45 --outline "$E2E_TMP/fx/no-xref.pdf"
expect_status 1
expect_line "[openFailed] The file is damaged: its cross-reference table is missing."
printf '%%PDF-1.4\n)))) not a drawing ((((\n' >"$E2E_TMP/broken.pdf"
timed 45 --outline "$E2E_TMP/broken.pdf"
expect_status 1
expect_line "[openFailed] The file is damaged: "
grep -qE 'Illegal character|Invalid PDF structure|not a PDF' "$E2E_TMP/err" && fail "a parser text or a wrong verdict reached the user"

# Encrypted with an owner password only: the outline is read and the run succeeds.
timed 45 --outline "$E2E_TMP/fx/owner-only.pdf"
expect_status 0
expect_line '[outline] [{"title":"E-101 Lighting Plan","depth":0,"page":0'
echo "realworld-files: ok"

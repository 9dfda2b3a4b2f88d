# "FILE --pdfa OUT.pdf" checks and writes a PDF/A-2b copy as File ▸ Export PDF/A-2b Copy… does, ending
# with status 0 once it is written and leaving the drawing as it was; the drawing's own file as OUT,
# and an OUT that cannot be written, end with status 1 and leave the drawing alone.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

plan="$E2E_TMP/plan.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$plan" >/dev/null || fail "could not make the drawing"
original=$(sha256sum <"$plan")
# The recent files as a user's launch keeps them (no override of their folder).
unset QUOVA_RECENTS_DIR
export XDG_DATA_HOME="$E2E_TMP/data"

quova "$plan" --pdfa "$E2E_TMP/archive.pdf"
expect_status 0
expect_line "[pdfa] Ready: PDF/A-2b"
expect_line "[pdfa] wrote $E2E_TMP/archive.pdf"
qpdf --check "$E2E_TMP/archive.pdf" >/dev/null || fail "qpdf finds the PDF/A copy damaged"
pdfinfo -meta "$E2E_TMP/archive.pdf" | grep -q "<pdfaid:part>2</pdfaid:part>" || fail "the copy does not say it is PDF/A-2"
[ "$(sha256sum <"$plan")" = "$original" ] || fail "the PDF/A copy changed the drawing"
# A developer run: the drawing does not join the recent files.
[ -e "$XDG_DATA_HOME/Quova PDF/recents.json" ] && fail "the run wrote the recents: $(cat "$XDG_DATA_HOME/Quova PDF/recents.json")"

# With the application already running, the run is an instance of its own: it writes its copy and the
# running instance opens nothing.
APP_ID=com.brenmoor.quova
windows() { gdbus introspect --session --dest "$APP_ID" --object-path "/${APP_ID//.//}/window" 2>/dev/null | grep -c 'node [0-9]'; }
windows_are() { [ "$(windows)" = "$1" ]; }
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/running.pdf"
"$QUOVA_BIN" "$E2E_TMP/running.pdf" >"$E2E_TMP/primary.out" 2>"$E2E_TMP/primary.err" &
primary=$!
trap 'kill "$primary" 2>/dev/null; wait "$primary" 2>/dev/null; rm -rf "$E2E_TMP"' EXIT
wait_for 60 windows_are 1 || fail "the running instance did not show its window"
quova "$plan" --pdfa "$E2E_TMP/second.pdf"
expect_status 0
expect_line "[pdfa] wrote $E2E_TMP/second.pdf"
[ -s "$E2E_TMP/second.pdf" ] || fail "the run handed to the running instance wrote no copy"
windows_are 1 || fail "the running instance opened the run's drawing"
kill "$primary" 2>/dev/null
wait "$primary" 2>/dev/null

quova "$plan" --pdfa "$plan"
expect_status 1
expect_line "[pdfa] refused: the PDF/A copy can't replace the open document"
[ "$(sha256sum <"$plan")" = "$original" ] || fail "the refused copy changed the drawing"

quova "$plan" --pdfa "$E2E_TMP/no such folder/archive.pdf"
expect_status 1
expect_line "[pdfa] failed: "
[ -e "$E2E_TMP/no such folder" ] && fail "the failed copy made its folder"
echo "pdfa-run: ok"

# The labels hook renames a sheet through the engine, which saves; the save goes through the safe
# replace, leaves a backup and one line in the save log, and the run ends by itself.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

copy="$E2E_TMP/set/A-101 copy.pdf"
mkdir -p "$E2E_TMP/set"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$copy"
quova --labels '{"0":"A-101"}' "$copy"
expect_status 0
grep -qE '^\[labels\] .* renamed 1$' "$E2E_TMP/err" || fail "no [labels] line with renamed 1"
grep -qE "^\[save\] wrote [0-9]+ bytes to $copy" "$E2E_TMP/err" || fail "no [save] line for the copy"
grep -qE '^\[saved\] [0-9]+ bytes in [0-9]+ ms' "$E2E_TMP/err" || fail "no [saved] line"
hidden="$E2E_TMP/set/.quova"
[ -f "$hidden/A-101 copy.pdf.bak" ] || fail "no backup beside the copy"
cmp -s "$hidden/A-101 copy.pdf.bak" "$SAMPLES/A-101 First Floor Plan.pdf" || fail "the backup is not the file as it was"
[ "$(wc -l <"$hidden/A-101 copy.pdf.log.jsonl")" = 1 ] || fail "the save log should hold one line"
grep -q '"op":"save"' "$hidden/A-101 copy.pdf.log.jsonl" || fail "the save log line is not a save"
pdfinfo "$copy" >/dev/null || fail "the saved copy is no PDF pdfinfo reads"

# Labels that are no JSON dictionary rename nothing and end the run at once.
quova --labels 'not json' "$copy"
expect_status 0
grep -qE '^\[labels\] .* renamed 0$' "$E2E_TMP/err" || fail "labels that are no dictionary renamed something"
echo "labels-save: ok"

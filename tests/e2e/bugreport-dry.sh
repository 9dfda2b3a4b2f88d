# The bug report's dry run: "--bugreport-dry <zip>" writes a report about the opened drawing to the
# reports folder and zips it, sending nothing; the zip holds the report, its window picture, its
# diagnostics and the crash report this application kept. A zip that cannot be written still ends the
# run, with status 1.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export QUOVA_CRASH_DIR="$E2E_TMP/crashes"
mkdir -p "$QUOVA_CRASH_DIR"
printf 'Quova PDF crash report\nSignal: 11 (SIGSEGV)\n' >"$QUOVA_CRASH_DIR/Quova-2026-01-01-120000.crash"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$E2E_TMP/plan.pdf"

quova --bugreport-dry "$E2E_TMP/r.zip" "$E2E_TMP/plan.pdf"
expect_status 0
expect_line "[bugreport] dry wrote $E2E_TMP/r.zip: report.txt, report.json, screenshot.png, diagnostics.txt, crash.ips in $QUOVA_REPORTS_DIR/"
listing=$(unzip -Z1 "$E2E_TMP/r.zip") || fail "the zip does not open"
[ "$(sort <<<"$listing" | tr '\n' ' ')" = "crash.ips diagnostics.txt report.json report.txt screenshot.png " ] ||
  fail "unexpected zip entries: $listing"
unzip -p "$E2E_TMP/r.zip" report.txt | grep -F "Dry run" >/dev/null || fail "report.txt does not hold the dry run's title"
unzip -p "$E2E_TMP/r.zip" diagnostics.txt | grep -F "plan.pdf" >/dev/null || fail "the diagnostics do not name the drawing"
file_type=$(unzip -p "$E2E_TMP/r.zip" screenshot.png | head -c 8 | od -An -tx1 | tr -d ' \n')
[ "$file_type" = 89504e470d0a1a0a ] || fail "screenshot.png is not a PNG"
# Nothing was sent: report.json records no way it went.
unzip -p "$E2E_TMP/r.zip" report.json | grep -F '"via"' >/dev/null && fail "the dry run recorded a sending"

quova --bugreport-dry "$E2E_TMP/no such folder/r.zip" "$E2E_TMP/plan.pdf"
expect_status 1
expect_line "[bugreport] dry could not write $E2E_TMP/no such folder/r.zip: "
[ -e "$E2E_TMP/no such folder" ] && fail "the failed zip left a folder behind"
echo "bugreport-dry: ok"

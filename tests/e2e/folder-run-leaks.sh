# The folder run over 21 drawings in one reused window with the leak count: a count after 10 files
# before the eleventh file opens and one after 20 before the twenty-first, each with the reused
# window alive and open, and the final count of nothing alive after the summary. With
# QUOVA_LEAKCHECK_HOLD the counts between files go on and only the final one holds the application.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

C="$E2E_TMP/corpus"
mkdir -p "$C"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$C/sheet-1.pdf" >/dev/null || fail "could not make a drawing"
for i in $(seq 2 21); do cp "$C/sheet-1.pdf" "$C/sheet-$i.pdf"; done

quova --corpus "$C" --out "$E2E_TMP/saved" --reuse-window --leakcheck
expect_status 0
expect_line "[corpus] done 21 files, 0 failed"
order=$(grep -E '^\[(corpus|leak)\]' "$E2E_TMP/err" | sed -E 's/^\[corpus\] (sheet-[0-9]+)\.pdf: .*/\1/; s/^\[corpus\] done .*/done/' | tr '\n' '|')
want="sheet-1|sheet-2|sheet-3|sheet-4|sheet-5|sheet-6|sheet-7|sheet-8|sheet-9|sheet-10|"
want+="[leak] after 10 files: docs alive 1 windows 1 webviews 1 open 1|"
want+="sheet-11|sheet-12|sheet-13|sheet-14|sheet-15|sheet-16|sheet-17|sheet-18|sheet-19|sheet-20|"
want+="[leak] after 20 files: docs alive 1 windows 1 webviews 1 open 1|"
want+="sheet-21|done|[leak] docs alive 0 windows 0 webviews 0 open 0|"
[ "$order" = "$want" ] || fail "lines in this order: $order"
# Held: the run counts after 10 files and goes on, and after the final count the application stays
# (ended here once it has stayed longer than a quit takes; the run's own watchdog would after 900 s).
rm -f "$C"/sheet-1[2-9].pdf "$C"/sheet-2?.pdf
# Emptied first: the run before ended with the same final count.
: >"$E2E_TMP/err"
timeout 60 env QUOVA_LEAKCHECK_HOLD= "$QUOVA_BIN" --corpus "$C" --out "$E2E_TMP/held" --reuse-window --leakcheck \
  >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
held=$!
counted_or_ended() { grep -qF "[leak] docs alive 0 windows 0 webviews 0 open 0" "$E2E_TMP/err" || ! kill -0 "$held" 2>/dev/null; }
wait_for 60 counted_or_ended
sleep 5
kill -0 "$held" 2>/dev/null || fail "the held run ended after its final count"
kill "$held"
wait "$held"
expect_line "[leak] after 10 files: docs alive 1 windows 1 webviews 1 open 1"
expect_line "[corpus] done 11 files, 0 failed"
expect_line "[leak] docs alive 0 windows 0 webviews 0 open 0"
echo "folder-run-leaks: ok"

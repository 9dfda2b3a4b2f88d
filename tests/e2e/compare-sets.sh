# Comparing a copied issue of a set with its previous issue by the developer run "--comparesets": sheets
# pair by sheet number, the planted changes are found and clouded (the other files saved, the open one
# clouded and saved by the run), new and removed sheets counted, and the Compare Report written; every
# file written passes qpdf --check. "--cancel-after" stops the run in the compare stage with nothing
# written, and the set's own folder as the previous issue compares nothing and ends with an error.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

files=${QUOVA_COMPARESETS_FILES:-12}
older="$E2E_TMP/Issue 1"
newer="$E2E_TMP/Issue 2"
out="$E2E_TMP/out-folder"
mkdir -p "$out"
# Sheets A-001 … A-(files-1) in both issues (A-001, the one the window opens, A-003 and A-007 changed in the newer), R-001 only in the
# older, N-001 and N-002 only in the newer.
node --input-type=module -e "
  import { createRequire } from 'module';
  import { writeFileSync } from 'fs';
  import { join } from 'path';
  const require = createRequire('$QUOVA_SOURCE_DIR/engine/package.json');
  const PDFLib = require('pdf-lib');
  const { drawingPdf } = await import('$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs');
  const [older, newer, files] = [process.argv[1], process.argv[2], Number(process.argv[3])];
  require('fs').mkdirSync(older, { recursive: true });
  require('fs').mkdirSync(newer, { recursive: true });
  const number = (i) => 'A-' + String(i).padStart(3, '0');
  for (let i = 1; i < files; i++) {
    const sheet = { number: number(i), title: 'PLAN ' + i };
    writeFileSync(join(older, number(i) + '.pdf'), await drawingPdf(PDFLib, [sheet]));
    const notes = i === 1 || i === 3 || i === 7 ? ['NOTE 7: ALL STEEL TO BE GALVANISED', 'NOTE 8: SEE ENGINEER FOR FIXINGS'] : [];
    writeFileSync(join(newer, number(i) + '.pdf'), await drawingPdf(PDFLib, [{ ...sheet, notes }]));
  }
  writeFileSync(join(older, 'R-001.pdf'), await drawingPdf(PDFLib, [{ number: 'R-001', title: 'REMOVED' }]));
  for (const n of ['N-001', 'N-002']) writeFileSync(join(newer, n + '.pdf'), await drawingPdf(PDFLib, [{ number: n, title: 'NEW' }]));
" "$older" "$newer" "$files" || fail "could not make the issues"
compared=$((files - 1))

# The result line, as JSON, from the run's standard error.
result() { sed -n 's/^\[comparesets\] \({.*}\)$/\1/p' "$E2E_TMP/err" | tail -1; }
# field JSON EXPRESSION: the expression over the result's keys, as JSON.
field() { node -e "const r = JSON.parse(process.argv[1]); with (r) console.log(JSON.stringify(eval(process.argv[2])))" "$1" "$2"; }

# A cancel in the compare stage: nothing is written.
cp -r "$newer" "$E2E_TMP/cancelled"
before=$(cd "$E2E_TMP/cancelled" && md5sum ./*.pdf)
quova "$E2E_TMP/cancelled" --comparesets "$older" --cancel-after 3 --report "$out/stopped.pdf"
expect_status 0
expect_line "[comparesets] cancelling"
r=$(result)
[ "$(field "$r" cancelled)" = true ] || fail "no cancelled answer: $r"
[ "$(field "$r" stage)" = '"compare"' ] || fail "not stopped in the compare stage: $r"
[ "$(cd "$E2E_TMP/cancelled" && md5sum ./*.pdf)" = "$before" ] || fail "a cancelled run changed the set"
[ ! -e "$out/stopped.pdf" ] || fail "a cancelled run wrote its report"

# The whole run on a copy, with the report.
cp -r "$newer" "$E2E_TMP/run"
quova "$E2E_TMP/run" --comparesets "$older" --report "$out/cr.pdf"
expect_status 0
r=$(result)
[ -n "$r" ] || fail "no result line"
[ "$(field "$r" '[totals.compared, totals.changedSheets, totals.new, totals.removed]')" = "[$compared,3,2,1]" ] || fail "totals: $r"
[ "$(field "$r" 'rows.filter((x) => x.changes > 0).map((x) => x.number)')" = '["A-001","A-003","A-007"]' ] || fail "changed sheets: $r"
[ "$(field "$r" 'rows.filter((x) => x.status !== "same" && x.status !== "changed").map((x) => x.number + " " + x.status)')" = '["N-001 new","N-002 new","R-001 removed"]' ] \
  || fail "new and removed sheets: $r"
# The open drawing's clouds are drawn by the window and saved by the run; the others by the engine.
[ "$(field "$r" 'openClouds > 0 && openSaved === openClouds && clouds > 0')" = true ] || fail "clouds: $r"
[ "$(field "$r" openFile)" = '"A-001.pdf"' ] || fail "open file: $r"
[ "$(field "$r" 'report > 0')" = true ] || fail "no report written: $r"
[ -s "$out/cr.pdf" ] || fail "no Compare Report"
for f in "$out/cr.pdf" "$E2E_TMP/run/A-001.pdf" "$E2E_TMP/run/A-003.pdf" "$E2E_TMP/run/A-007.pdf"; do
  qpdf --check "$f" >/dev/null 2>&1 || fail "qpdf --check fails on $f"
done
[ -e "$E2E_TMP/run/.quova/A-003.pdf.bak" ] || fail "no backup of a clouded file"
cmp -s "$E2E_TMP/run/A-002.pdf" "$newer/A-002.pdf" || fail "an unchanged sheet was written"
pdftotext "$out/cr.pdf" - | grep -q "A-003" || fail "the report does not name A-003"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then pdftoppm -r 50 -png -f 1 -l 1 "$out/cr.pdf" "$QUOVA_CAPTURE_DIR/compare-sets-report"; fi

# This issue's own folder as the previous one: nothing to compare, an error line and status 1.
quova "$E2E_TMP/run" --comparesets "$E2E_TMP/run"
expect_status 1
expect_line "[set] Nothing to compare: “run” has no PDFs other than this issue's."
grep -E '^\[comparesets\] \{.*\} error nothing to compare$' "$E2E_TMP/err" >/dev/null || fail "no error line"
echo "ok"

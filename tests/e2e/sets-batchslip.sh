# The unattended batch slip-sheet: a set and a newer issue of some of its drawings, generated on the
# spot; the run replaces the matched sheets, keeps their markups, saves through the safe replace (the
# old file stays as the backup), skips a file in which no sheet matched, and ends with its counts.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make_sets() { node "$QUOVA_SOURCE_DIR/tests/support/make-sets.mjs" "$@" || fail "could not make the drawing sets"; }
text_of() { pdftotext -layout "$1" - 2>/dev/null; }

set_dir="$E2E_TMP/Set"
newer_dir="$E2E_TMP/Issue 2"
make_sets "$set_dir" A-101.pdf=A-101:ISSUE-1 A-102.pdf=A-102:ISSUE-1 A-103.pdf=A-103:ISSUE-1 \
  C-1.pdf=C-1:ISSUE-1 Structural/S-201.pdf=S-201:ISSUE-1
# A-101 and S-201 match by sheet number; A-102's newer file has two sheets with other numbers (nothing
# to replace); C-1's newer file has one sheet without a number (one page onto one page); the newest
# revision of A-101 is taken over an older one.
make_sets "$newer_dir" A-101_R1.pdf=A-101:ISSUE-1B A-101_R2.pdf=A-101:ISSUE-2 A-102.pdf=A-901:ISSUE-2,A-902:ISSUE-2 \
  C-1_R1.pdf=:ISSUE-2 "Structural/S-201 rev 1.pdf=S-201:ISSUE-2" Z-9.pdf=Z-9:ISSUE-2
cp "$set_dir/A-102.pdf" "$E2E_TMP/A-102.before"
cp "$set_dir/A-103.pdf" "$E2E_TMP/A-103.before"

quova --batchslip "$newer_dir" "$set_dir"
expect_line "[batch] 4 pairs"
expect_status 0
expect_line "[batch] a-101: A-101_R2.pdf over A-101_R1.pdf"
expect_line '[batch] replaced 3 skipped ["A-102.pdf"]'

for sheet in A-101.pdf C-1.pdf Structural/S-201.pdf; do
  text_of "$set_dir/$sheet" | grep "ISSUE-2" >/dev/null || fail "$sheet does not show the newer issue"
  text_of "$set_dir/$sheet" | grep "ISSUE-1" >/dev/null && fail "$sheet still shows the old issue"
done
backup="$set_dir/.quova/A-101.pdf.bak"
[ -f "$backup" ] || fail "no backup of A-101.pdf"
text_of "$backup" | grep "ISSUE-1" >/dev/null || fail "the backup does not hold the old issue"
cmp -s "$set_dir/A-102.pdf" "$E2E_TMP/A-102.before" || fail "A-102.pdf was changed although nothing matched"
cmp -s "$set_dir/A-103.pdf" "$E2E_TMP/A-103.before" || fail "A-103.pdf without a newer file was changed"

# The markup drawn on the old sheet is still on the slip-sheeted sheet.
(cd "$QUOVA_SOURCE_DIR/engine" && node --input-type=module - "$set_dir/A-101.pdf") <<'JS' || fail "the markup of A-101 was lost"
import { readFileSync } from 'node:fs';
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
const pdf = await pdfjs.getDocument({ data: new Uint8Array(readFileSync(process.argv[2])), verbosity: 0 }).promise;
const annotations = await (await pdf.getPage(1)).getAnnotations();
if (!annotations.some((a) => a.subtype === 'Square')) process.exit(1);
JS

# A newer issue without any matching file: the run reports no pairs and ends at once.
make_sets "$E2E_TMP/Unrelated" M-1.pdf=M-1:ISSUE-2
quova --batchslip "$E2E_TMP/Unrelated" "$set_dir"
expect_line "[batch] 0 pairs"
expect_line "[batch] replaced 0 skipped []"
expect_status 0
echo "sets-batchslip: ok"

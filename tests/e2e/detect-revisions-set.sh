# Detect Revisions over a generated set by a developer run: "--detectrevisions <folder> <spec>" reads
# the revision tables of every file, applies them with revision 2's description corrected as one set
# job, and reports what was tagged; each file then holds its schedule and its sheets' revisions.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

set_dir="$E2E_TMP/set3"
node "$QUOVA_SOURCE_DIR/tests/support/make-titleblocks.mjs" --set "$set_dir" 3 2 >/dev/null || fail "could not make the set"

quova --detectrevisions "$set_dir" '{"edits":{"2":{"description":"Permit set"}}}'
expect_status 0
grep -q '^\[detectrevisions\] detect {' "$E2E_TMP/err" || fail "no detect line"
grep -q '^\[detectrevisions\] applied set {' "$E2E_TMP/err" || fail "no applied set line"
grep -q '"ms"' <(grep '^\[detectrevisions\] applied set' "$E2E_TMP/err") && fail "the applied set line carries ms"
expect_line "[set] Revisions applied: Tagged 6 sheets and updated the revision schedule of 3 files, each saved."

for f in "$set_dir"/*.pdf; do qpdf --check "$f" >/dev/null || fail "$f is not a sound PDF"; done
node -e '
const { readFileSync } = require("fs");
const { createRequire } = require("module");
const PDFLib = createRequire(process.argv[1] + "/engine/package.json")("pdf-lib");
(async () => {
  const doc = await PDFLib.PDFDocument.load(readFileSync(process.argv[2]));
  const record = JSON.parse(doc.catalog.lookup(PDFLib.PDFName.of("QuovaRevisions")).decodeText());
  const got = JSON.stringify([record.schedule.map((e) => [e.number, e.description]), record.sheets]);
  const want = JSON.stringify([[["1", "Issued for bid"], ["2", "Permit set"]], ["1", "2"]]);
  if (got !== want) { console.error(got); process.exit(1); }
})();
' "$QUOVA_SOURCE_DIR" "$set_dir/A-001.pdf" || fail "the first file does not hold its revisions"
echo "detect-revisions-set: ok"

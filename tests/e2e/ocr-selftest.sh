# The text recognition self-test on a scanned drawing without text of its own: the sheet is read, the
# word DOOR is found by the search and selected on the sheet by a drag across its box, and the words are
# kept in the sidecar beside the copy.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
: "${QUOVA_BINARY_DIR:?}"
cp "$QUOVA_BINARY_DIR/ocr-scans/scan.pdf" "$E2E_TMP/scan.pdf" || fail "no scan to read"

quova --ocr '{"search":["DOOR"],"select":true}' "$E2E_TMP/scan.pdf"
expect_status 0
line=$(grep '^\[ocr\] {' "$E2E_TMP/err" | tail -1)
[ -n "$line" ] || fail "no summary line"
echo "${line#\[ocr\] }" > "$E2E_TMP/summary.json"
node -e '
const s = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
const fail = (m) => { console.error(m); process.exit(1); };
if (s.error) fail("the check script failed: " + s.error);
if (!(s.ran && s.ran.words > 0)) fail("no words read: " + JSON.stringify(s.ran));
if (!(Array.isArray(s.search && s.search.DOOR) && s.search.DOOR.length > 0)) fail("DOOR not found: " + JSON.stringify(s.search));
// The selection the engine holds over each hit is the recognised word itself.
for (const h of s.search.DOOR) if (typeof h.selected !== "string" || h.selected.trim().toUpperCase() !== "DOOR") fail("selected " + JSON.stringify(h));
if (!s.sidecar) fail("no sidecar");
if (!("0" in s.labels)) fail("no labels");
' "$E2E_TMP/summary.json" || fail "unexpected summary: $line"

quova --ocr '{"scope":"none","wait":1,"undo":2}' "$E2E_TMP/scan.pdf"
expect_status 0
line=$(grep '^\[ocr\] {' "$E2E_TMP/err" | tail -1)
echo "${line#\[ocr\] }" > "$E2E_TMP/none.json"
node -e '
const s = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
const ok = s.ran && s.ran.words === 0 && s.ran.pages.length === 0 && !s.error &&
  s.steps.length === 2 && s.steps.every((x) => x.undo === true);
process.exit(ok ? 0 : 1);
' "$E2E_TMP/none.json" || fail "scope none: $line"
echo "ocr-selftest: ok"

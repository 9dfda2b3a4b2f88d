# Text recognition's developer run on a copy of a scanned sheet: a line for the sheet read, the words
# kept in the hidden folder beside the file, which itself is left as it was, and one summary line of
# what the run did; with the scope "none" nothing is read and the summary says so.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

scans="$(dirname "$QUOVA_BIN")/ocr-scans"
if [ ! -s "$scans/scan.pdf" ]; then
  scans="$E2E_TMP/scans"
  node "$QUOVA_SOURCE_DIR/tests/support/make-ocr-scans.mjs" "$scans" >/dev/null || fail "could not make the scans"
fi
cp "$scans/scan.pdf" "$E2E_TMP/scan.pdf"
ocr_summary() { grep '^\[ocr\] {' "$E2E_TMP/err" | sed 's/^\[ocr\] //'; }

quova --ocr '{}' "$E2E_TMP/scan.pdf"
expect_status 0
grep -E '^\[ocr\] sheet 1: [0-9]+ words in [0-9]+ ms \(1 tile, 2550x3300 px at 300 dpi\)$' "$E2E_TMP/err" >/dev/null \
  || fail "no line for the sheet read"
sidecar="$E2E_TMP/.quova/text-index/scan.pdf.ocr.json"
[ -s "$sidecar" ] || fail "no sidecar at $sidecar"
grep -F '"KITCHEN"' "$sidecar" >/dev/null || fail "the sidecar lacks a word of the scan"
cmp -s "$scans/scan.pdf" "$E2E_TMP/scan.pdf" || fail "the drawing was changed without a text layer asked for"
report=$(ocr_summary) || fail "no [ocr] summary"
python3 - "$report" "$sidecar" <<'PY' || fail "unexpected summary: $report"
import json, sys
r = json.loads(sys.argv[1])
ran = r["ran"]
assert ran["pages"] == [0] and ran["words"] >= 5 and ran["tiles"] == 1, r
assert ran["cancelled"] is False and ran["failed"] is None, r
assert r["sidecar"] == sys.argv[2], r
PY

# Nothing read: no line for a sheet, an empty run, and the sidecar kept from before.
before=$(cat "$sidecar")
quova --ocr '{"scope":"none"}' "$E2E_TMP/scan.pdf"
expect_status 0
grep -F '[ocr] sheet' "$E2E_TMP/err" >/dev/null && fail "a sheet was read with the scope none"
report=$(ocr_summary) || fail "no [ocr] summary"
python3 - "$report" <<'PY' || fail "unexpected summary: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["ran"] == {"pages": [], "words": 0, "tiles": 0, "ms": 0, "cancelled": False, "failed": None}, r
assert r["sidecar"].endswith("/.quova/text-index/scan.pdf.ocr.json"), r
PY
[ "$(cat "$sidecar")" = "$before" ] || fail "the stored words changed when nothing was read"

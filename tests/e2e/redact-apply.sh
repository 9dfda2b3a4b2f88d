# "--redact" applies marks to a drawing through the engine: the copy written with "--out" lacks the
# word under the first mark but keeps the word beside it, its pixels under the marks are the fill and
# elsewhere those of the drawing, and no stream of it holds the removed word. With "--replace" the file
# itself is redacted, its text index goes and its save log keeps no removed text.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

drawing="$E2E_TMP/drawing.pdf"
node "$QUOVA_SOURCE_DIR/tests/ui/redaction/make-redact-drawing.mjs" "$drawing" --picture || fail "no drawing made"
marks='[{"page":0,"rect":[95,388,252,440],"fill":"#000000"},{"page":0,"rect":[80,320,180,370],"fill":"#000000"},{"page":0,"rect":[450,330,530,440],"fill":"#000000"}]'

quova --redact "$marks" --out "$E2E_TMP/r.pdf" "$drawing"
expect_status 0
line=$(grep -E '^\[redact\] \{' "$E2E_TMP/err") || fail "no [redact] line with a report"
report=$(printf '%s' "${line#\[redact\] }" | /usr/bin/python3 -c 'import json,sys; r=json.load(sys.stdin)["report"]; print(r["glyphs"], r["images"], r["paths"], r["pathsCut"], r["marks"])') ||
  fail "the [redact] line holds no report: $line"
read -r glyphs images paths cut marked <<<"$report"
[ "$glyphs" = 6 ] || fail "expected the 6 letters of SECRET removed, got $glyphs"
[ "$images" = 1 ] && [ "$paths" = 1 ] && [ "$cut" = 1 ] && [ "$marked" = 3 ] || fail "unexpected report: $report"
[ -f "$E2E_TMP/r.pdf" ] || fail "no redacted copy at --out"

text=$(pdftotext "$E2E_TMP/r.pdf" -) || fail "pdftotext can't read the copy"
grep -q SECRET <<<"$text" && fail "pdftotext still finds SECRET"
grep -q KEEP <<<"$text" || fail "pdftotext no longer finds KEEP"
qpdf --qdf --stream-data=uncompress "$E2E_TMP/r.pdf" "$E2E_TMP/r-qdf.pdf" || fail "qpdf can't read the copy"
grep -qa SECRET "$E2E_TMP/r-qdf.pdf" && fail "the uncompressed copy still holds the bytes SECRET"

# Pixels at 36 dpi (half a pixel a point): under the marks the fill, elsewhere the drawing's own. The
# renderer smooths the picture's coarse pixels (6 points wide) into their neighbours, so the band of one
# picture pixel around a mark is left out of the comparison.
pdftoppm -r 36 "$drawing" "$E2E_TMP/before" && pdftoppm -r 36 "$E2E_TMP/r.pdf" "$E2E_TMP/after" || fail "pdftoppm failed"
/usr/bin/python3 - "$E2E_TMP/before-1.ppm" "$E2E_TMP/after-1.ppm" "$marks" <<'EOF' || fail "the pixels of the copy are not as expected"
import json, sys

def ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return int(fields[1]), int(fields[2]), data[at + 1:]

w, h, before = ppm(sys.argv[1])
w2, h2, after = ppm(sys.argv[2])
assert (w, h) == (w2, h2), 'sizes differ'
rects = [m['rect'] for m in json.loads(sys.argv[3])]
inside_bad = outside_bad = 0
for py in range(h):
    for px in range(w):
        x, y = (px + 0.5) * 2, 612 - (py + 0.5) * 2
        at = (py * w + px) * 3
        if any(r[0] + 3 < x < r[2] - 3 and r[1] + 3 < y < r[3] - 3 for r in rects):
            inside_bad += after[at:at + 3] != b'\0\0\0'
        elif not any(r[0] - 7 < x < r[2] + 7 and r[1] - 7 < y < r[3] + 7 for r in rects):
            outside_bad += after[at:at + 3] != before[at:at + 3]
print(f'pixels: {inside_bad} under the marks not the fill, {outside_bad} elsewhere changed')
sys.exit(1 if inside_bad or outside_bad else 0)
EOF

# A "select" description selects the text between its two points, as a drag would, and marks it.
quova --redact '[{"select":[[101,412],[245,412]],"fill":"#000000"},{"select":[[700,100],[710,100]]}]' --out "$E2E_TMP/s.pdf" "$drawing"
expect_status 0
line=$(grep -E '^\[redact\] \{' "$E2E_TMP/err") || fail "no [redact] line for the selection"
printf '%s' "${line#\[redact\] }" | /usr/bin/python3 -c '
import json, sys
r = json.load(sys.stdin)
assert r["selected"] == ["SECRET", ""], r["selected"]
assert r["marks"] == 1 and r["report"]["glyphs"] == 6, r
' || fail "the selection was not marked as asked: $line"
text=$(pdftotext "$E2E_TMP/s.pdf" -) || fail "pdftotext can't read the selection's copy"
grep -q SECRET <<<"$text" && fail "pdftotext still finds the selected SECRET"
grep -q KEEP <<<"$text" || fail "pdftotext no longer finds KEEP beside the selection"

# Replacing the original: the file itself is redacted, its text index and autosave copy go, its save log
# keeps no removed text, and the backup stays.
mkdir -p "$E2E_TMP/set"
mkdir -m 700 "$E2E_TMP/set/.quova"
mkdir -m 700 "$E2E_TMP/set/.quova/text-index"
cp "$drawing" "$E2E_TMP/set/drawing.pdf"
printf '{"index":"SECRET KEEP"}' >"$E2E_TMP/set/.quova/text-index/drawing.pdf.json"
quova --redact '[{"search":"SECRET","fill":"#000000"}]' --replace "$E2E_TMP/set/drawing.pdf"
expect_status 0
grep -qE '^\[redact\] \{.*"report":\{"glyphs":6' "$E2E_TMP/err" || fail "no [redact] line reporting 6 letters removed"
pdftotext "$E2E_TMP/set/drawing.pdf" - | grep -q SECRET && fail "the replaced file still holds SECRET"
pdftotext "$E2E_TMP/set/drawing.pdf" - | grep -q KEEP || fail "the replaced file lost KEEP"
[ -e "$E2E_TMP/set/.quova/text-index/drawing.pdf.json" ] && fail "the text index is left beside the replaced file"
[ -f "$E2E_TMP/set/.quova/drawing.pdf.bak" ] || fail "no backup of the original"
log="$E2E_TMP/set/.quova/drawing.pdf.log.jsonl"
[ -s "$log" ] || fail "no save log"
grep -q SECRET "$log" && fail "the save log still holds SECRET"

# Only placing the marks saves them into the file; a later run with marks that are no JSON applies nothing
# new and finds them there.
cp "$drawing" "$E2E_TMP/marks.pdf"
quova --redact '[{"page":0,"rect":[95,388,252,440],"overlayText":"A"}]' --marks-only "$E2E_TMP/marks.pdf"
expect_status 0
grep -qE '^\[redact\] \{.*"marks":1,"saved":true' "$E2E_TMP/err" || fail "no [redact] line with one mark saved"
quova --redact '{not json' --marks-only "$E2E_TMP/marks.pdf"
expect_status 0
line=$(grep -E '^\[redact\] \{' "$E2E_TMP/err") || fail "no [redact] line for the second run"
printf '%s' "${line#\[redact\] }" | /usr/bin/python3 -c '
import json, sys
r = json.load(sys.stdin)
assert r["marks"] == 1 and r["saved"] is True, r
assert [(m["overlayText"], m["quads"]) for m in r["fromFile"]] == [("A", 0)], r["fromFile"]
' || fail "the marks saved by the first run are not the file's: $line"
pdftotext "$E2E_TMP/marks.pdf" - | grep -q SECRET || fail "placing marks removed text"
echo "redact-apply: ok"

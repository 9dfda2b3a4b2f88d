# The workbook export run on a measured drawing: the list sorted by subject is written as CSV (header,
# group records, subtotals, totals; the comment "=1+1" disarmed), as a workbook with one sheet per group
# and a take-off sheet that Python's zipfile reads, and as a take-off CSV grouped by space. A CSV that
# cannot be written is reported, the run fails, and the file already there is left whole.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-takeoff-sheet.mjs" "$E2E_TMP/measured.pdf" >/dev/null ||
  fail "could not make the drawing"

out="$E2E_TMP/out-files"
mkdir -p "$out"
quova --xlsx "$out/o.xlsx" --xlsx-sort subject --xlsx-csv "$out/o.csv" --xlsx-sheets --xlsx-summary space \
  --xlsx-takeoff-csv "$out/t.csv" "$E2E_TMP/measured.pdf"
expect_status 0
expect_line "[list] xlsx $out/o.xlsx "
expect_line "[list] takeoff $out/t.csv "
python3 - "$out" <<'PY' || fail "unexpected export files"
import sys, zipfile, re
out = sys.argv[1]
csv = open(f"{out}/o.csv", "rb").read().decode("utf-8")
assert not csv.startswith("\ufeff")
records = csv.split("\r\n")
assert records[0] == "Subject,Sheet,Author,Date,Status,Comments,Replies,Measurement,Space,Label,Layer", records[0]
assert "Subject: Flooring (2 markups)" in records, records
assert "Subject: Window (1 markup)" in records, records
assert any(r.startswith("Subtotal: Flooring,Area,") for r in records), records
assert any(r.startswith("Totals,") for r in records), records
window = next(r for r in records if r.startswith("Window,"))
assert ",'=1+1," in window, window
with zipfile.ZipFile(f"{out}/o.xlsx") as z:
    book = z.read("xl/workbook.xml").decode("utf-8")
    names = re.findall(r'<sheet [^>]*name="([^"]*)"', book)
    assert names[0] == "All Markups" and "Take-off" in names and "Flooring" in names, names
    strings = z.read("xl/sharedStrings.xml").decode("utf-8")
    assert "=1+1" in strings
    for n in z.namelist():
        if n.startswith("xl/worksheets/"):
            assert "<f>" not in z.read(n).decode("utf-8"), n
takeoff = open(f"{out}/t.csv", "rb").read().decode("utf-8").split("\r\n")
assert takeoff[0].startswith("Quantity,"), takeoff
assert "Kitchen" in takeoff[0] and "Hall" in takeoff[0], takeoff
assert len(takeoff) >= 2, takeoff
PY

# A CSV that cannot be written: the run says why and fails; the workbook still follows.
printf 'old' >"$out/keep.csv"
quova --xlsx "$out/o2.xlsx" --xlsx-csv "$out/keep.csv/inside.csv" "$E2E_TMP/measured.pdf"
expect_status 1
expect_line "[list] csv error "
[ "$(cat "$out/keep.csv")" = old ] || fail "the file in the way changed"
[ -s "$out/o2.xlsx" ] || fail "the workbook after a failed CSV was not written"
echo "xlsx-export: ok"

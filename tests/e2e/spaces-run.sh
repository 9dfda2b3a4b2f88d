# The spaces flag on a copy of a large plan sheet: with --out it makes the space Kitchen, a rectangle
# inside it, one outside and an ellipse moved into it, saves the copy, prints which space each markup
# took and writes the Markups List sorted by space as CSV; without --out it lists the saved copy's
# spaces and the markups in them. With "--links" last, the links run leaves the launch to the spaces.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

copy="$E2E_TMP/plan.pdf"
csv="$E2E_TMP/spaces.csv"
node "$QUOVA_SOURCE_DIR/tests/support/make-rooms.mjs" 1 "$copy" --big >/dev/null || fail "could not make the drawing"

quova "$copy" --spaces "$csv" --out "$copy" --links
expect_status 0
line=$(grep '^\[spaces\] {' "$E2E_TMP/err") || fail "no [spaces] line"
python3 - "${line#\[spaces\] }" <<'PY' || fail "unexpected result: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r == {"space": True, "inside": "Kitchen", "outside": None, "moved": "Kitchen"}, r
PY
expect_line "[spaces] csv $csv"
qpdf --check "$copy" >/dev/null || fail "qpdf finds the saved copy damaged"
# The list grouped by space: Kitchen's group holds Inside and Moved In, the markups without one apart.
python3 - "$csv" <<'PY' || fail "the CSV is not grouped by space: $(cat "$csv")"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
header = rows[0]
space = header.index("Space")
subject = header.index("Subject")
body = [r for r in rows[1:] if len(r) > space]
inside = [r[subject] for r in body if r[space] == "Kitchen"]
assert "Inside" in inside and "Moved In" in inside, rows
outside = [r for r in body if r[subject] == "Outside"]
assert outside and outside[0][space] == "", rows
first = [i for i, r in enumerate(body) if r[subject] in ("Inside", "Moved In")]
assert first == list(range(first[0], first[0] + 2)), "Kitchen's markups are together"
PY

quova "$copy" --spaces "$csv"
expect_status 0
line=$(grep '^\[spaces\] {' "$E2E_TMP/err") || fail "no [spaces] line when listing"
python3 - "${line#\[spaces\] }" <<'PY' || fail "unexpected listing: $line"
import json, sys
r = json.loads(sys.argv[1])
assert [(s["page"], s["name"], s["points"]) for s in r["spaces"] if s["name"] == "Kitchen"] == [(0, "Kitchen", 4)], r
assert sorted((m["subject"], m["space"]) for m in r["markups"]) == [("Inside", "Kitchen"), ("Moved In", "Kitchen")], r
PY
echo "spaces: ok"

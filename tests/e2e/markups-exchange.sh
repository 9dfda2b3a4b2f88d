# The markups exchange runs. A drawing's markups go out as our own JSON and come into a blank copy of
# the drawing with every one of them equal to its source, and the copy is saved; the same round trip
# through a .bax keeps every kind of markup it carried. "--exportbtx" to a ".json" path writes the
# drawing's tools as a Tool Chest file and reads the same tools back. A file that cannot be read is
# reported by name, and a flag without its path ends the run with no line.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
PY=/usr/bin/python3

make="$QUOVA_SOURCE_DIR/tests/support/make-dxf-drawing.mjs"
node "$make" "$E2E_TMP/marked.pdf" 3 14 --labels >/dev/null || fail "could not make the marked drawing"
node "$make" "$E2E_TMP/blank.pdf" 3 0 --labels >/dev/null || fail "could not make the blank drawing"
node "$make" "$E2E_TMP/three.pdf" 1 3 >/dev/null || fail "could not make the drawing of three tools"

# line PREFIX: the JSON of the first line of stderr that holds PREFIX.
line() { grep -F -- "$1 {" "$E2E_TMP/err" | head -1 | sed 's/^[^{]*//'; }

for form in quova-markups.json bax; do
  quova "$E2E_TMP/marked.pdf" --exportbax "$E2E_TMP/M.$form"
  expect_status 0
  line "[exchange] exported" >"$E2E_TMP/exported.json"
  [ -s "$E2E_TMP/M.$form" ] || fail "nothing written to M.$form"
  cp "$E2E_TMP/blank.pdf" "$E2E_TMP/copy-$form.pdf"
  before=$(stat -c %s "$E2E_TMP/copy-$form.pdf")
  quova "$E2E_TMP/copy-$form.pdf" --importbax "$E2E_TMP/M.$form" --out
  expect_status 0
  line "[exchange] imported" >"$E2E_TMP/imported.json"
  [ "$(stat -c %s "$E2E_TMP/copy-$form.pdf")" -gt "$before" ] || fail "the copy was not saved after the $form import"
  "$PY" - "$form" "$E2E_TMP/exported.json" "$E2E_TMP/imported.json" <<'PY' || fail "unexpected $form round trip"
import json, sys
form, exported, imported = sys.argv[1], json.load(open(sys.argv[2])), json.load(open(sys.argv[3]))
assert exported["format"] == ("json" if form.endswith("json") else "bax"), exported
assert exported["markups"] == 14 and exported["bytes"]["markups"] == 14, exported
assert imported["added"] == 14 and imported["skipped"] == 0 and imported["error"] is None, imported
assert imported["types"] == exported["types"], (imported["types"], exported["types"])
assert imported["total"] == 14 and imported["saved"], imported
assert all(s["by"] == "index" for s in imported["sheets"]), imported["sheets"]
if form.endswith("json"):
    assert imported["equal"] == imported["added"], imported
else:
    assert imported["equal"] is None, imported
PY
done

# Any letter case of ".json" gives our own form.
quova "$E2E_TMP/marked.pdf" --exportbax "$E2E_TMP/upper.JSON"
expect_status 0
expect_line '"format":"json"'
head -c 40 "$E2E_TMP/upper.JSON" | grep -F '"format":"quova-markups"' >/dev/null || fail "upper.JSON is not our own form"

quova "$E2E_TMP/three.pdf" --exportbtx "$E2E_TMP/T.json"
expect_status 0
expect_line "[exchange] chest json 3 tools, read back 3, equal true"

# "--chest": the tool sets of an archive come first, then the drawing's own tools.
"$PY" - "$E2E_TMP/sets.zip" <<'PY' || fail "could not make the archive of tool sets"
import sys, zipfile, zlib
def item(name, kind, raw, index):
    return (f"<ToolChestItem Version=\"1\"><Name>{name}</Name><Type>Bluebeam.PDF.Annotations.Annotation{kind}</Type>"
            f"<Raw>{zlib.compress(raw.encode()).hex()}</Raw><Index>{index}</Index><Mode>drawing</Mode></ToolChestItem>")
btx = ("\ufeff<?xml version=\"1.0\"?><BluebeamRevuToolSet Version=\"1\"><Title>Site</Title>"
       + item("Red box", "Square", "<</Subtype/Square/Rect[0 0 20 10]/C[1 0 0]/BS<</W 2>>>>", 0)
       + item("Blue ring", "Circle", "<</Subtype/Circle/Rect[0 0 20 20]/C[0 0 1]>>", 1)
       + "</BluebeamRevuToolSet>")
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("Sets/SITE.BTX", btx.encode("utf-8"))
PY
quova "$E2E_TMP/three.pdf" --exportbtx "$E2E_TMP/T2.json" --chest "$E2E_TMP/sets.zip"
expect_status 0
expect_line "[exchange] chest json 5 tools, read back 5, equal true"
"$PY" - "$E2E_TMP/T2.json" <<'PY' || fail "the archive's tools are not first"
import json, sys
tools = json.load(open(sys.argv[1]))["tools"]
assert [t["name"] for t in tools[:2]] == ["Red box", "Blue ring"], tools
assert all(t["set"] == "From the document" for t in tools[2:]), tools
PY

# "--selection" exports the first group's markups: a drawing without groups has none to export.
quova "$E2E_TMP/marked.pdf" --exportbax "$E2E_TMP/S.json" --selection
expect_status 0
expect_line '"markups":0,"listed":14'

cp "$E2E_TMP/blank.pdf" "$E2E_TMP/copy-missing.pdf"
quova "$E2E_TMP/copy-missing.pdf" --importbax "$E2E_TMP/nope.bax"
expect_status 1
expect_line "[exchange] import error Couldn't read nope.bax."

quova "$E2E_TMP/marked.pdf" --exportbax
expect_status 2
grep -F "[exchange]" "$E2E_TMP/err" >/dev/null && fail "a flag without its path printed a line"

echo "markups-exchange: ok"

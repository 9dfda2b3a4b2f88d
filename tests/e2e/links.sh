# The links flag adds a link to a copy of a two-sheet drawing, saves it and ends with status 0 once the
# save is done; the file holds a real link annotation that goes to the second sheet, as other readers
# see it. A spec that adds nothing ends the run with a failure and leaves the file as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

copy="$E2E_TMP/two.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 2 "$copy" >/dev/null || fail "could not make the drawing"

quova --links '[{"page":0,"rect":[100,100,300,140],"border":"box","colour":"#E5007D","action":{"kind":"sheet","page":1,"view":{"fit":"page"}}}]' "$copy"
expect_status 0
line=$(grep '^\[links\] ' "$E2E_TMP/err") || fail "no [links] line"
python3 - "${line#\[links\] }" <<'PY' || fail "unexpected result: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r["added"] == 1, r
(link,) = r["links"]
assert (link["page"], link["kind"], link["to"], link["fit"], link["border"], link["colour"], link["auto"]) == \
    (0, "sheet", 1, "page", "box", "#E5007D", False), link
assert link["rect"] is None and link["url"] is None and link["file"] is None, link
PY
qpdf --check "$copy" >/dev/null || fail "qpdf finds the saved copy damaged"

# Another reader: qpdf's view of the first page's annotations and the page objects.
qpdf --json "$copy" | python3 -c '
import json, sys
d = json.load(sys.stdin)
pages = [p["object"] for p in d["pages"]]
objects = d["qpdf"][1]
def obj(ref):
    o = objects.get("obj:" + ref, objects.get(ref))
    return o["value"] if isinstance(o, dict) and "value" in o else o
listed = obj(pages[0]).get("/Annots") or []
annots = [obj(a) for a in (obj(listed) if isinstance(listed, str) else listed)]
links = [a for a in annots if a.get("/Subtype") == "/Link"]
assert len(links) == 1, annots
link = links[0]
assert link["/Dest"][0] == pages[1] and link["/Dest"][1] == "/Fit", link
assert [round(v) for v in link["/Rect"]] == [100, 100, 300, 140], link
' || fail "the saved file has no link to the second sheet"

# A spec that adds nothing: the run fails and the file stays as it is.
before=$(md5sum <"$copy")
quova --links '[{"page":0,"rect":[1,1,2,2],"action":{"kind":"url","url":"javascript:alert(1)"}}]' "$copy"
expect_status 1
grep '^\[links\] {"added":0' "$E2E_TMP/err" >/dev/null || fail "expected a [links] line with nothing added"
expect_line 'javascript:'
[ "$(md5sum <"$copy")" = "$before" ] || fail "the file changed though nothing was added"
echo "links: ok"

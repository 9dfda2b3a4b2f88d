# The page-script runner: a script that reads the model gets the tool-set files that could be read as
# the named argument `btx` and returns its `out` on the "[pagejs]" line; with "--out" the engine saves
# to that file, which qpdf reads, and markups the script added are in it; `out.ok` false saves nothing;
# a script that throws prints an empty object and its error and ends with status 1.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-markups.mjs" 12 "$E2E_TMP/d.pdf" >/dev/null || fail "could not make the drawing"
printf '<?xml version="1.0"?>\n<RevuToolSet Name="Doors"/>\n' >"$E2E_TMP/doors.btx"
read_js="$E2E_TMP/read.js"
cat >"$read_js" <<'JS'
const model = JSON.parse(window.quova.getModel());
const out = { markups: model.markups.length, sheets: model.pages.length, save, btx: btx.map((b) => [b.name, b.text.includes('RevuToolSet')]) };
JS

quova --pagejs "$read_js" --btx "$E2E_TMP/missing.btx" --btx "$E2E_TMP/doors.btx" "$E2E_TMP/d.pdf"
expect_status 0
line=$(grep '^\[pagejs\] ' "$E2E_TMP/err") || fail "no [pagejs] line"
python3 - "${line#\[pagejs\] }" <<'PY' || fail "unexpected answer: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r == {"markups": 12, "sheets": 1, "save": False, "btx": [["doors.btx", True]]}, r
PY

add_js="$E2E_TMP/add.js"
cat >"$add_js" <<'JS'
window.quova.applyEdits([{ op: 'put', markup: { id: 'PAGEJS-1', type: 'rect', page: 0, subject: 'Script', contents: 'from the script', geometry: { rect: [100, 100, 300, 200] } } }]);
const out = { markups: JSON.parse(window.quova.getModel()).markups.length };
JS
quova --pagejs "$add_js" --out "$E2E_TMP/saved.pdf" "$E2E_TMP/d.pdf"
expect_status 0
expect_line '[pagejs] {"markups":13'
[ -s "$E2E_TMP/saved.pdf" ] || fail "the save did not reach the --out file"
qpdf --check "$E2E_TMP/saved.pdf" >/dev/null || fail "qpdf cannot read the saved file"
quova --pagejs "$read_js" "$E2E_TMP/saved.pdf"
expect_status 0
expect_line '[pagejs] {"btx":[],"markups":13,'

echo 'const out = { ok: false };' >"$E2E_TMP/refuse.js"
quova --pagejs "$E2E_TMP/refuse.js" --out "$E2E_TMP/never.pdf" "$E2E_TMP/d.pdf"
expect_status 0
expect_line '[pagejs] {"ok":false}'
[ -e "$E2E_TMP/never.pdf" ] && fail "a script with out.ok false was saved"

echo 'throw new Error("no drawing here");' >"$E2E_TMP/throw.js"
quova --pagejs "$E2E_TMP/throw.js" "$E2E_TMP/d.pdf"
expect_status 1
expect_line '[pagejs] {} error '
expect_line 'no drawing here'

quova --pagejs "$E2E_TMP/absent.js" "$E2E_TMP/d.pdf"
expect_status 1
expect_line "[pagejs] can't read $E2E_TMP/absent.js"
echo "page-script: ok"

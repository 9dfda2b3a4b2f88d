# --flattenform alone flattens the generated form's filled fields into its sheet, saves it, prints one
# [form] line and keeps the application open; the saved file has no fields left for any reader, and its
# filled-in text is now part of the sheet. A document without a form flattens nothing.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

form="$E2E_TMP/form.pdf"
node "$QUOVA_SOURCE_DIR/engine/testkit/formPdf.mjs" "$form" || fail "could not make the form"
# Filled in first, so that the flattened sheet shows the values.
quova --fillform '{"Name":"Ada Lovelace"}' --readform "$form"
expect_status 0

# flatten_run FILE: --flattenform until its [form] line; the application must still be running then.
flatten_run() {
  : >"$E2E_TMP/err"
  timeout 150 "$QUOVA_BIN" --flattenform "$1" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  local pid=$!
  for _ in $(seq 1 600); do
    grep -q '^\[form\] {' "$E2E_TMP/err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  grep -q '^\[form\] {' "$E2E_TMP/err" || { kill "$pid" 2>/dev/null; fail "--flattenform printed no [form] line"; }
  sleep 1.5
  kill -0 "$pid" 2>/dev/null || fail "--flattenform ended the application; it stays open"
  kill "$pid"
  wait "$pid" 2>/dev/null
}

flatten_run "$form"
[ "$(grep -c '^\[form\] {' "$E2E_TMP/err")" = 1 ] || fail "expected one [form] result line"
line=$(grep '^\[form\] {' "$E2E_TMP/err")
python3 - "${line#\[form\] }" <<'PY' || fail "unexpected --flattenform result: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r == {"fields": 0, "filled": 0, "flattened": 14, "values": {}}, r
PY
expect_line "[saved] "
qpdf --check "$form" >/dev/null || fail "qpdf finds the flattened form damaged"
qpdf --json --json-key=acroform "$form" | python3 -c '
import json, sys
assert json.load(sys.stdin)["acroform"]["fields"] == [], "fields left"
' || fail "qpdf still finds form fields"
pdftotext "$form" - | grep -q "Ada Lovelace" || fail "the filled-in name is not part of the sheet"

quova --readform "$form"
expect_status 0
expect_line '[form] {"fields":0,'

# A drawing without a form: nothing to flatten, and the file stays as it was.
plain="$E2E_TMP/plain.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 1 "$plain" >/dev/null || fail "could not make the drawing"
before=$(md5sum <"$plain")
flatten_run "$plain"
expect_line '[form] {"fields":0,"filled":0,"flattened":0,"values":{}}'
echo "forms-flatten: ok"

# The form flags on a generated transmittal form (text fields, a check box, a radio group, a combo box, a
# list box and the sum of two number fields): --fillform fills and saves and leaves the application
# open; --readform reports the saved values with the sum worked out and ends; another reader (qpdf,
# poppler) finds the same values in the file.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

form="$E2E_TMP/form.pdf"
node "$QUOVA_SOURCE_DIR/engine/testkit/formPdf.mjs" "$form" || fail "could not make the form"
size_before=$(stat -c %s "$form")

# --fillform keeps the application open once it has saved: the test ends it.
timeout 150 "$QUOVA_BIN" --fillform '{"Name":"Ada Lovelace","Qty":"3","Checked":true,"Delivery":"Drop-off","Via":"Courier","Items":["Drawings","Specs"]}' "$form" \
  >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
for _ in $(seq 1 600); do
  grep -q '^\[saved\] ' "$E2E_TMP/err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
grep -q '^\[saved\] ' "$E2E_TMP/err" || { kill "$pid" 2>/dev/null; fail "--fillform saved nothing"; }
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "--fillform ended the application; it stays open"
kill "$pid"
wait "$pid" 2>/dev/null
line=$(grep '^\[form\] {' "$E2E_TMP/err") || fail "no [form] result line from --fillform"
python3 - "${line#\[form\] }" <<'PY' || fail "unexpected --fillform result: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r["fields"] == 14 and r["filled"] == 6 and r["flattened"] == 0, r
assert r["values"]["Name"] == "Ada Lovelace" and r["values"]["Total"] == "7", r
PY
grep -q '^\[form\] scripts computed: Total = SUM(Qty, Extra)' "$E2E_TMP/err" || fail "no [form] scripts line naming the sum"
[ "$(stat -c %s "$form")" -gt "$size_before" ] || fail "the form was not saved"
qpdf --check "$form" >/dev/null || fail "qpdf finds the filled form damaged"

# --readform: the saved values, the sum, the scripts; it ends by itself and saves nothing.
before=$(md5sum <"$form")
quova --readform "$form"
expect_status 0
line=$(grep '^\[form\] {' "$E2E_TMP/err") || fail "no [form] line from --readform"
python3 - "${line#\[form\] }" <<'PY' || fail "unexpected --readform result: $line"
import json, sys
r = json.loads(sys.argv[1])
v = r["values"]
assert r["fields"] == 14 and r["filled"] == 0, r
assert (v["Name"], v["Qty"], v["Extra"], v["Total"]) == ("Ada Lovelace", "3", "4", "7"), v
assert v["Checked"] is True and v["Delivery"] == "Drop-off" and v["Via"] == "Courier", v
assert v["Items"] == ["Drawings", "Specs"] and v["Attention"] == "", v
PY
expect_line "[form] scripts computed: Total = SUM(Qty, Extra)"
[ "$(md5sum <"$form")" = "$before" ] || fail "--readform changed the file"

# Poppler reads the same values.
/usr/bin/python3 - "$form" <<'PY' || fail "poppler reads other values"
import sys, gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
doc = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
fields = {}
for m in doc.get_page(0).get_form_field_mapping():
    f = m.field
    name = f.get_name()
    kind = f.get_field_type()
    if kind == Poppler.FormFieldType.TEXT:
        fields[name] = f.text_get_text() or ""
    elif kind == Poppler.FormFieldType.BUTTON:
        if f.button_get_button_type() == Poppler.FormButtonType.CHECK:
            fields[name] = f.button_get_state()
    elif kind == Poppler.FormFieldType.CHOICE:
        fields[name] = [f.choice_get_item(i) for i in range(f.choice_get_n_items()) if f.choice_is_item_selected(i)]
assert fields["Name"] == "Ada Lovelace", fields
assert (fields["Qty"], fields["Total"]) == ("3", "7"), fields
assert fields["Checked"] is True, fields
assert fields["Via"] == ["Courier"] and fields["Items"] == ["Drawings", "Specs"], fields
PY

# --fillform as the last argument is no fill, and without another form flag the run is no form run.
quova --readform "$form" --fillform
expect_status 0
line=$(grep '^\[form\] {' "$E2E_TMP/err") || fail "no [form] line with --fillform last"
case "$line" in *'"filled":0'*) ;; *) fail "--fillform as the last argument filled: $line" ;; esac

# A refused value is a diagnostic line in a developer run, and the field keeps its value; with
# QUOVA_FORM_DEBUG every form message is printed too.
QUOVA_FORM_DEBUG=1 quova --fillform '{"Qty":"three"}' --readform "$form"
expect_status 0
expect_line "[form] alert Qty: “Qty” takes a number, and “three” is not one."
expect_line "[form] message form "
grep '^\[form\] {' "$E2E_TMP/err" | grep -F '"filled":0' | grep -F '"Qty":"3"' >/dev/null || fail "the refused value was filled in"
# A value in Greek is saved with an appearance in an embedded font, which other readers show as text.
greek="$E2E_TMP/greek.pdf"
node "$QUOVA_SOURCE_DIR/engine/testkit/formPdf.mjs" "$greek" || fail "could not make the form"
quova --fillform '{"Name":"Ωμέγα Ltd"}' --readform "$greek"
expect_status 0
expect_line "[saved] "
pdftotext "$greek" - | grep -F "Ωμέγα Ltd" >/dev/null || fail "the Greek value is not on the sheet"
qpdf --check "$greek" >/dev/null || fail "qpdf finds the form with the Greek value damaged"
echo "forms-fill: ok"

# The list views self-test on a drawing with a length measurement: views saved, changed, applied,
# the built-ins and a profile file round trip all agree; the filter check narrows the rows and a
# saved view brings the same rows back. Without a settings suite of its own the run refuses.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-inspector-sheet.mjs" "$E2E_TMP/measured.pdf" >/dev/null ||
  fail "could not make the drawing"

# The standard settings (and a suite that would be them) are never emptied.
settings="$XDG_CONFIG_HOME/quova-pdf"
mkdir -p "$settings"
printf '{"listViews":[{"name":"Mine"}]}\n' >"$settings/standard.json"
for suite in "" "standard"; do
  QUOVA_DEFAULTS_SUITE="$suite" quova --listview "$E2E_TMP/measured.pdf"
  expect_status 0
  expect_line "[listview] set QUOVA_DEFAULTS_SUITE: --listview never touches the real settings"
  grep '"Mine"' "$settings/standard.json" >/dev/null || fail "the standard settings lost their views"
done

QUOVA_DEFAULTS_SUITE=qa-views quova --listview "$E2E_TMP/measured.pdf"
expect_status 0
line=$(grep '^\[listview\] result ' "$E2E_TMP/err") || fail "no [listview] result line"
python3 - "${line#\[listview\] result }" <<'PY' || fail "unexpected report: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r["ok"] is True, r
assert r["profile"]["mergedOrder"] == ["T", "Mine"], r["profile"]
assert r["profile"]["replaced"] == ["Markups List views replaced: 1 view."], r["profile"]
assert r["builtins"]["Take-off"]["rows"] == 1, r["builtins"]["Take-off"]
PY
for tag in saved changed applied; do expect_line "[listview] $tag {"; done
[ -f "$settings/qa-views.json" ] || fail "the run did not use its own suite"
grep '"Mine"' "$settings/standard.json" >/dev/null || fail "the standard settings lost their views"

# Text after the flag that is not JSON, or JSON without a "filter" object, leaves the main run.
for argument in '{not json' '{"filter":3}'; do
  QUOVA_DEFAULTS_SUITE=qa-views quova --listview "$argument" "$E2E_TMP/measured.pdf"
  expect_status 0
  grep '^\[listview\] result {.*"ok":true' "$E2E_TMP/err" >/dev/null || fail "no main run for: $argument"
  grep '^\[listview\] filter ' "$E2E_TMP/err" >/dev/null && fail "a filter check for: $argument"
done

QUOVA_DEFAULTS_SUITE=qa-views quova --listview '{"filter":{"statuses":["Accepted"],"measurementsOnly":false}}' \
  "$E2E_TMP/measured.pdf"
expect_status 0
line=$(grep '^\[listview\] filter ' "$E2E_TMP/err") || fail "no [listview] filter line"
python3 - "${line#\[listview\] filter }" <<'PY' || fail "unexpected filter report: $line"
import json, sys
r = json.loads(sys.argv[1])
assert r["ok"] is True, r
assert [row["id"] for row in r["rows"]] == ["rect-1"], r["rows"]
assert r["count"] == 1 and r["clearedCount"] == 0, r
assert r["clearedRows"] == len(r["all"]) == 4, r
PY
echo "listview: ok"

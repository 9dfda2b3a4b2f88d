# QUOVA_LIST_SORT with QUOVA_LIST_FILTER, QUOVA_LIST_COLLAPSE and QUOVA_LIST_CSV under --screenshot: the
# Markups List sorts by subject, keeps the rows the filter finds, folds the groups named (in any case)
# and writes the list as CSV, with a "[list] csv" line once it is written.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-list-drawing.mjs" 24 "$E2E_TMP/list.pdf" >/dev/null || fail "could not make the drawing"
settings="${XDG_CONFIG_HOME:?}/quova-pdf"
mkdir -p "$settings"
printf '{"listVisible":true}\n' >"$settings/list-switches-e2e.json"
QUOVA_DEFAULTS_SUITE=list-switches-e2e QUOVA_LIST_SORT=subject QUOVA_LIST_FILTER=door QUOVA_LIST_COLLAPSE='window, CEILING' \
  QUOVA_LIST_CSV="$E2E_TMP/list.csv" quova --screenshot "$E2E_TMP/list.png" "$E2E_TMP/list.pdf"
expect_status 0
expect_line "[list] csv $E2E_TMP/list.csv"
table=$(grep '^\[list\] table ' "$E2E_TMP/err") || fail "no table line"
python3 - "${table#\[list\] table }" "$E2E_TMP/list.csv" <<'PY' || fail "the list is not what the switches asked for: $table"
import csv, json, re, sys
table = json.loads(sys.argv[1])
rows = list(csv.reader(open(sys.argv[2], encoding="utf-8")))
assert rows[0][0] == "Subject", rows[0]
# The CSV's groups, in the list's order, with their counts: the rows the filter kept, by subject.
groups = [re.match(r"Subject: (.*) \((\d+) markups?\)$", r[0]).groups() for r in rows[1:] if r and r[0].startswith("Subject: ")]
assert [g["title"] for g in table["groups"]] == [t for t, _ in groups], (table, groups)
assert sorted(t for t, _ in groups) == [t for t, _ in groups], groups
folded = [g["title"] for g in table["groups"] if g["folded"]]
assert folded == ["Ceiling", "Window"], folded
assert table["markupRows"] == sum(int(n) for t, n in groups if t not in folded), (table, groups)
for r in rows[1:]:
    if r and not r[0].startswith(("Subject: ", "Subtotal: ", "Totals")):
        assert "door" in ",".join(r).lower(), r
PY
[ -s "$E2E_TMP/list.png" ] || fail "no picture"
echo "list-switches: ok"

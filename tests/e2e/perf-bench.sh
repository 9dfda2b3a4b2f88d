# The full bench on a drawing of 40 markups: the first model display, the open and its memory, then
# after the engine's full bench three full refreshes, three edits, the adds and removes of a copied
# markup in order and grouped, the Markups List's reloads and totals and the memory, one JSON line
# each, and the run ends with status 0. Without markups only the refreshes, the list and the memory run.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-markups.mjs" 40 "$E2E_TMP/markups-40.pdf" --varied >/dev/null ||
  fail "could not make the drawing"

quova --bench --benchfull "$E2E_TMP/markups-40.pdf"
expect_status 0
python3 - "$E2E_TMP/err" <<'PY' || fail "unexpected bench lines"
import json, sys
records, engine = [], None
for text in open(sys.argv[1], encoding="utf-8"):
    if text.startswith("[benchnative] "):
        records.append(json.loads(text[len("[benchnative] "):]))
    elif text.startswith("[bench] "):
        engine = json.loads(text[len("[bench] "):])
whats = [r["what"] for r in records]
assert whats.count("firstModel") == 1 and whats.count("listFill") == 1, whats
assert whats.index("listFill") > whats.index("firstModel"), whats
steps = [w for w in whats if w not in ("firstModel", "listFill")]
assert steps == ["open", "memoryAfterOpen"] + ["refreshFull"] * 3 + ["refreshEdit"] * 3 + \
    ["refreshAdd", "refreshRemove"] * 3 + ["refreshAddGrouped", "refreshRemoveGrouped"] * 3 + \
    ["list", "totals", "memory"], whats
by = {}
for r in records:
    by.setdefault(r["what"], []).append(r)
first = by["firstModel"][0]
assert set(first) == {"what", "firstRowMs", "loadedMs", "parts", "bytes", "longestBlockMs", "chunked", "markups"}, first
assert first["markups"] == 40 and first["bytes"] > 0 and first["loadedMs"] >= first["firstRowMs"] >= 0, first
fill = by["listFill"][0]
assert set(fill) == {"what", "afterModelMs", "shown", "rows"}, fill
# The Markups List is closed in a fresh profile: it draws no rows, and its line says so.
assert fill["shown"] is False and fill["afterModelMs"] is None, fill
stages = {"kind", "bytes", "bridgeMs", "parseMs", "sheetsMs", "listMs", "inspectorMs", "totalMs"}
for r in by["refreshFull"]:
    assert set(r) == stages | {"what"} and r["kind"] == "full" and r["bytes"] > 0, r
for name in ("refreshEdit", "refreshAdd", "refreshRemove", "refreshAddGrouped", "refreshRemoveGrouped"):
    for r in by[name]:
        assert set(r) == stages | {"what", "editToListMs"} and r["kind"] == "push", r
        assert r["editToListMs"] >= 0, r
assert by["list"][0]["rows"] == 40, by["list"]
assert set(by["totals"][0]) == {"what", "ms", "ids", "groups"}, by["totals"]
for r in by["memoryAfterOpen"] + by["memory"]:
    assert set(r) == {"what", "shellResidentMB", "shellPeakMB", "webResidentMB", "webFootprintMB", "webPeakMB"}, r
    assert 0 < r["shellResidentMB"] <= r["shellPeakMB"] and 0 < r["webResidentMB"] <= r["webPeakMB"], r
assert engine and engine.get("full") is True and engine["markups"] == 40, engine
PY

# With the Markups List open, its line tells how long after the complete model it drew its rows.
settings="${XDG_CONFIG_HOME:?}/quova-pdf"
mkdir -p "$settings"
printf '{"listVisible":true}\n' >"$settings/perf-bench-e2e.json"
QUOVA_DEFAULTS_SUITE=perf-bench-e2e quova --bench --benchfull "$E2E_TMP/markups-40.pdf"
expect_status 0
python3 - "$E2E_TMP/err" <<'PY' || fail "unexpected list fill line"
import json, sys
fills = [json.loads(t[len("[benchnative] "):]) for t in open(sys.argv[1], encoding="utf-8")
         if t.startswith("[benchnative] ") and '"what":"listFill"' in t]
assert len(fills) == 1, fills
fill = fills[0]
assert fill["shown"] is True and fill["rows"] == 40 and fill["afterModelMs"] >= 0, fill
PY

# A drawing without markups has nothing to edit or copy: three full refreshes, then the list, the totals
# and the memory.
quova --bench --benchfull "$FIXTURES/outline.pdf"
expect_status 0
whats=$(sed -n 's/^\[benchnative\] .*"what":"\([A-Za-z]*\)".*/\1/p' "$E2E_TMP/err" | grep -v 'firstModel\|listFill' | tr '\n' ' ')
[ "$whats" = "open memoryAfterOpen refreshFull refreshFull refreshFull list totals memory " ] ||
  fail "unexpected steps without markups: $whats"
echo "perf-bench: ok"

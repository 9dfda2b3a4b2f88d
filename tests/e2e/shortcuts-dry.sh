# The shortcut self-checks from the command line: "--shortcuts-dry" pushes a map of overrides (given as
# text or as a file) through the assignment rules and prints its "[shortcuts]" lines in a fixed order,
# "--confirm" moves keys instead of asking, "--shortcuts-catalog" prints the menu bar as JSON records;
# both end with status 0 before any window and leave the user's settings alone.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
export QUOVA_DEFAULTS_SUITE=shortcuts-e2e
settings="$XDG_CONFIG_HOME/quova-pdf/shortcuts-e2e.json"
mkdir -p "$(dirname "$settings")"
echo '{"shortcuts": {"file.print": "cmd+j"}}' >"$settings"
cp "$settings" "$E2E_TMP/settings-before.json"


quova --shortcuts-dry '{"view.zoomOut":""}'
expect_status 0
order=$(grep -o '^\[shortcuts\] [a-z ]*' "$E2E_TMP/out" | sed 's/^\[shortcuts\] //' | tr '\n' '|')
expected='keyspec checks|catalog |not in the menus|uncatalogued with keys|default mismatches|refused|asked|conflicts in the map as given|conflicts|view|shortcut list|tip|'
[ "$order" = "$expected" ] || fail "the lines are out of order: $order"
grep -qxF '[shortcuts] keyspec checks: ok' "$E2E_TMP/out" || fail "a key-spec check failed: $(head -1 "$E2E_TMP/out")"
grep -qxF '[shortcuts] refused: none' "$E2E_TMP/out" || fail "the empty key was refused"
grep -qxF '[shortcuts] view.zoomOut View ▸ Zoom Out: -' "$E2E_TMP/out" || fail "Zoom Out still shows a key"
tail -1 "$E2E_TMP/out" | grep -qF '[shortcuts] tip: Undo (Ctrl+Z) | Fit Page (Ctrl+0)' || fail "last line: $(tail -1 "$E2E_TMP/out")"
cmp -s "$settings" "$E2E_TMP/settings-before.json" || fail "the dry run changed the settings"

# Keys in the order written: without --confirm the second command is asked about; with it, it holds the
# key. An id the catalogue lacks and a key that does not parse are refused.
map='{"help.toggleCommandPalette": "cmd+j", "file.print": "cmd+j", "no.such": "cmd+k", "file.saveDocument": "cmd+hyper"}'
quova --shortcuts-dry "$map"
expect_status 0
grep -qxF "[shortcuts] asked: Ctrl+J file.print has help.toggleCommandPalette's key: not moved without Reassign" "$E2E_TMP/out" ||
  fail "no question: $(grep asked "$E2E_TMP/out")"
grep -qxF '[shortcuts] refused: no.such: not a command | file.saveDocument: bad key cmd+hyper' "$E2E_TMP/out" ||
  fail "refusals: $(grep refused "$E2E_TMP/out")"
grep -qxF '[shortcuts] conflicts in the map as given: Ctrl+J file.print = help.toggleCommandPalette' "$E2E_TMP/out" ||
  fail "the map's own conflict: $(grep 'as given' "$E2E_TMP/out")"
grep -qxF '[shortcuts] conflicts: none' "$E2E_TMP/out" || fail "conflicts in effect: $(grep '^\[shortcuts\] conflicts:' "$E2E_TMP/out")"

printf '%s' "$map" >"$E2E_TMP/map.json"
quova --shortcuts-dry "$E2E_TMP/map.json" --confirm
expect_status 0
grep -qxF '[shortcuts] asked: none' "$E2E_TMP/out" || fail "--confirm still asked"
grep -qxF '[shortcuts] file.print File ▸ Print: Ctrl+J' "$E2E_TMP/out" || fail "Print does not hold Ctrl+J: $(grep file.print "$E2E_TMP/out")"
grep -qxF '[shortcuts] help.toggleCommandPalette Help ▸ Command Palette: -' "$E2E_TMP/out" ||
  fail "the palette kept its key: $(grep toggleCommandPalette "$E2E_TMP/out")"

# The flag last: an empty map.
quova --shortcuts-dry
expect_status 0
grep -qxF '[shortcuts] shortcut list: ' "$E2E_TMP/out" || fail "an empty map listed shortcuts"
grep -qxF '[shortcuts] asked: none' "$E2E_TMP/out" || fail "an empty map asked"

quova --shortcuts-catalog
expect_status 0
/usr/bin/python3 - "$E2E_TMP/out" <<'EOF' || fail "the catalogue dump is not the expected JSON"
import json, sys
records = json.load(open(sys.argv[1]))
assert isinstance(records, list) and records, "no records"
by_id = {r["id"]: r for r in records}
assert by_id["tool.rect"]["tool"] == "rect" and "macAction" not in by_id["tool.rect"], by_id["tool.rect"]
undo = next(r for r in records if r.get("macAction") == "undo:")
assert undo["menu"] == "Edit" and undo["mac"] == "cmd+z" and undo["id"] == "edit.undo", undo
for r in records:
    assert list(r) == sorted(r), r
EOF
cmp -s "$settings" "$E2E_TMP/settings-before.json" || fail "the catalogue dump changed the settings"
echo "shortcuts-dry: ok"

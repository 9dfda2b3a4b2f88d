#!/usr/bin/env bash
# The profiles' command-line runs: exporting this setup to a file, importing it back with chosen groups,
# following a firm profile twice, and the refusals (no separate settings suite, a flag without its path,
# the standards dry run of a profile that cannot be read).
source "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
cd "$E2E_TMP" || fail "no work folder"

# json_of PREFIX: the JSON after PREFIX on the first line of stderr that starts with it.
json_of() { grep -F -- "$1" "$E2E_TMP/err" | head -n1 | cut -c$((${#1} + 1))-; }
# check_json PREFIX PYTHON-EXPRESSION: the expression, over the line's JSON as `j`, holds.
check_json() {
  local text
  text=$(json_of "$1")
  [ -n "$text" ] || fail "no line starting with: $1"
  J="$text" /usr/bin/python3 -c "import json, os, sys; j = json.loads(os.environ['J']); sys.exit(0 if ($2) else 1)" ||
    fail "the line '$1$text' does not satisfy: $2"
}
settings_files() { find "$XDG_CONFIG_HOME" -name '*.json' 2>/dev/null | wc -l; }

# Without a separate suite: one line, nothing written.
unset QUOVA_DEFAULTS_SUITE
for flag in --profile-export --profile-import --profile-firm --standards-dry; do
  quova "$flag" p.quova-profile.json
  expect_status 0
  expect_line "[profile] set QUOVA_DEFAULTS_SUITE: the profile flags never touch the real settings"
  [ "$(grep -c . "$E2E_TMP/err")" = 1 ] || fail "$flag without the suite wrote more than one line"
done
[ ! -e p.quova-profile.json ] || fail "a run without the suite wrote the profile"
[ "$(settings_files)" = 0 ] || fail "a run without the suite wrote a settings file"

export QUOVA_DEFAULTS_SUITE=t
quova "$SAMPLES/A-101 First Floor Plan.pdf" --profile-export
expect_line "[profile] --profile-export needs a path"

# Export and import together: only the export runs.
quova --profile-import nothing.json --profile-export p.quova-profile.json --profile-name Tower --firm Acme --include-signatures
expect_status 0
check_json "[profile] exported " "j['name'] == 'Tower' and all(isinstance(j[k], int) for k in ('tools', 'stamps', 'columns', 'shortcuts'))"
grep -qF "[profile] import" "$E2E_TMP/err" && fail "the import ran beside the export"
/usr/bin/python3 -c "import json, sys; p = json.load(open('p.quova-profile.json')); sys.exit(0 if p['format'] == 'quova-profile' and p['firm'] == 'Acme' else 1)" ||
  fail "the exported file is not a profile of firm Acme"

quova --profile-import p.quova-profile.json --groups columns,views,bogus --merge
expect_status 0
check_json "[profile] imported " "j['active'] == 'Tower' and isinstance(j['report'], list) and isinstance(j['shortcuts'], dict)"

quova --profile-import missing.quova-profile.json
expect_line "[profile] import error "

# A firm profile followed twice from an unchanged file: applied, then up to date.
cat >firm.quova-profile.json <<'JSON'
{"format": "quova-profile", "name": "Office", "firm": "Acme",
 "toolChest": {"format": "quova-tools", "version": 1,
               "tools": [{"name": "Site cloud", "type": "cloud", "set": "Site"}]}}
JSON
touch -d '1 hour ago' firm.quova-profile.json
quova --profile-firm firm.quova-profile.json
expect_status 0
check_json "[profile] firm applied Office " "j['active'] == 'Office' and 'Site cloud' in j['names']"
quova --profile-firm firm.quova-profile.json
check_json "[profile] firm up to date " "j['active'] == 'Office'"

quova --standards-dry missing.quova-profile.json
expect_status 1
expect_line "[standards] error "
echo "profile runs: ok"

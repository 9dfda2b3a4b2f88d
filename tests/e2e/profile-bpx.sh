#!/usr/bin/env bash
# "--importbpx": a Revu profile (a zip of tool sets, made here from the tool-set fixture) read through a
# drawing's engine, applied to an emptied setup and checked in the engine and the Markups List, in four
# lines in order; the refusals without a separate settings suite and for a file that is no Revu profile.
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

# office.bpx: the fixture's tool set under ToolSets/, and a part this application does not carry.
/usr/bin/python3 - "$FIXTURES/revu-site-review.btx" office.bpx <<'PY' || fail "could not make office.bpx"
import sys, zipfile
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.write(sys.argv[1], "ToolSets/Site Review.btx")
    z.writestr("Profile.xml", "<Profile/>")
PY
cp "$SAMPLES/A-101 First Floor Plan.pdf" drawing.pdf || fail "no sample drawing"

unset QUOVA_DEFAULTS_SUITE
quova --importbpx office.bpx drawing.pdf
expect_status 0
expect_line "[bpx] set QUOVA_DEFAULTS_SUITE: --importbpx never touches the real settings"
[ "$(grep -c '^\[bpx\]' "$E2E_TMP/err")" = 1 ] || fail "--importbpx without the suite wrote more than its one line"
[ "$(settings_files)" = 0 ] || fail "--importbpx without the suite wrote a settings file: $(find "$XDG_CONFIG_HOME" -name '*.json')"

export QUOVA_DEFAULTS_SUITE=t
quova --importbpx office.bpx drawing.pdf
expect_status 0
steps=$(grep -o '^\[bpx\] [a-z]*' "$E2E_TMP/err" | tr '\n' ' ')
[ "$steps" = "[bpx] preview [bpx] applied [bpx] computed [bpx] view " ] || fail "the steps came as: $steps"
check_json "[bpx] preview " "j['name'] == 'office' and j['tools'] > 0 and j['toolSets'] and j['notCarried'] == ['Profile.xml'] \
  and 'toolSets' in j['groups'] and j['columns'] == [] and j['views'] == [] and 'Profile.xml' in j['summary']"
tools=$(json_of "[bpx] preview " | /usr/bin/python3 -c "import json, sys; print(json.load(sys.stdin)['tools'])")
check_json "[bpx] applied " "0 < j['tools'] <= $tools and sum(j['sets'].values()) == j['tools'] and j['active'] == 'office' \
  and j['columns'] == [] and j['views'] == [] and isinstance(j['report'], list) and j['report']"
check_json "[bpx] computed " "j == {'cells': {}, 'error': ''}"
check_json "[bpx] view " "j == {'name': '', 'diff': ['no view']}"

# A file that is not a Revu profile is refused with the reader's words, and nothing follows.
printf 'not a zip' >junk.bpx
quova --importbpx junk.bpx drawing.pdf
expect_status 0
expect_line "[bpx] refused “junk.bpx” isn't a Revu profile that can be read"
grep -qF "[bpx] preview" "$E2E_TMP/err" && fail "a refused file was applied"
echo "profile bpx: ok"

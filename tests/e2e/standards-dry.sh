#!/usr/bin/env bash
# The standards dry run: the Office profile applied to a scratch suite, a locked pen tried against its
# locks, and one "[standards] " line of sorted compact JSON that reports the checks; a profile that
# cannot be read ends with its error and status 1. The run writes the tool chest, whose signature
# pictures are sealed with a key in the keyring: xrun gives it a private session (and home folders),
# and the keyring is unlocked here with a throwaway password.
source "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
cd "$E2E_TMP" || fail "no work folder"
printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 ||
  fail "gnome-keyring did not start"
export QUOVA_DEFAULTS_SUITE=standards-dry

quova --standards-dry "$FIXTURES/office-standard.quova-profile.json" \
  --standards-try '{"pen":{"stroke":"#00FF00","width":5}}'
expect_status 0
[ "$(grep -c '^\[standards\] ' "$E2E_TMP/err")" = 1 ] || fail "not exactly one [standards] line"
line=$(grep '^\[standards\] ' "$E2E_TMP/err" | cut -c13-)
J="$line" /usr/bin/python3 - <<'PY' || fail "the report does not hold what it should: $line"
import json, os, sys
text = os.environ["J"]
j = json.loads(text)
checks = [
    len(j) == 19,
    json.dumps(j, sort_keys=True, separators=(",", ":"), ensure_ascii=False) == text,
    '"subjectCheck":{"Banana":false,"Door":true}' in text,
    j["tried"]["pen"]["refused"] == ["stroke", "width"],
    j["tried"]["pen"]["kept"]["stroke"] == "#E00000",
    j["page"]["name"] == "Office" and j["page"]["author"] == {"rule": "fullName"},
    j["statuses"] == ["None", "Open", "Closed"],
]
sys.exit(0 if all(checks) else 1)
PY

quova --standards-dry "$E2E_TMP/missing.quova-profile.json"
expect_status 1
expect_line "[standards] error "
echo "standards dry run: ok"

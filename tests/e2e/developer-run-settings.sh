#!/usr/bin/env bash
# A developer run leaves the user's settings as they were, also once it has outlasted the launch's later
# work (the renderer is found again for the next launch 5 s after it); a user's launch remembers it.
source "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
cd "$E2E_TMP" || fail "no work folder"
settings_files() { find "$XDG_CONFIG_HOME" -name '*.json' 2>/dev/null; }
unset QUOVA_DEFAULTS_SUITE

# The welcome window's developer run stays until it is ended.
"$QUOVA_BIN" --welcome >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
run=$!
sleep 12
kill "$run" 2>/dev/null
wait "$run" 2>/dev/null
[ -z "$(settings_files)" ] || fail "a developer run of 12 s wrote settings: $(settings_files)"

# A user's launch on a drawing remembers what it found within that time (30 s at most on a loaded machine).
cp "$SAMPLES/A-101 First Floor Plan.pdf" drawing.pdf || fail "no sample drawing"
"$QUOVA_BIN" drawing.pdf >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
run=$!
for _ in $(seq 1 60); do [ -n "$(settings_files)" ] && break; sleep 0.5; done
kill "$run" 2>/dev/null
wait "$run" 2>/dev/null
[ -n "$(settings_files)" ] || fail "a user's launch remembered nothing for the next launch"
echo "developer run settings: ok"

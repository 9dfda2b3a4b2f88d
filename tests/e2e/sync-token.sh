# "--sync-token SERVER -" reads the token from standard input and keeps it in the session's keyring,
# under the normalized server and with its label, and remembers the server in the standard settings;
# the launch goes on to its other flags. A token on the command line itself is kept too, replacing the
# first, with a warning. No token is ever written out. A save's log names this computer's sync client.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

# The private session's keyring (tests/support/xrun), unlocked with a throwaway password: with an empty
# one gnome-keyring makes no login keyring, and a store would wait for a prompt.
printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 ||
  fail "gnome-keyring did not start"
server=http://127.0.0.1:8787
cp "$FIXTURES/outline.pdf" "$E2E_TMP/drawing.pdf"

lookup() { secret-tool lookup service com.brenmoor.Quova.sync account "$server"; }
no_token_written() {
  grep -F -- "$1" "$E2E_TMP/err" "$E2E_TMP/out" >/dev/null && fail "the token $1 was written out"
  return 0
}

# As `echo T0K | quova …` gives it; read from a file so that the status stays in this shell.
echo T0K >"$E2E_TMP/token"
quova --sync-token "$server/" - --outline "$E2E_TMP/drawing.pdf" <"$E2E_TMP/token"
expect_status 0
expect_line "[sync] token stored for $server"
expect_line "[outline] ["
grep -F "[sync] warning" "$E2E_TMP/err" >/dev/null && fail "a token from standard input was warned about"
no_token_written T0K
[ "$(lookup)" = T0K ] || fail "the keyring holds '$(lookup)' for $server, not T0K"
secret-tool search --all service com.brenmoor.Quova.sync >"$E2E_TMP/items" 2>&1
grep -Fx "label = Quova PDF sync · $server" "$E2E_TMP/items" >/dev/null || { cat "$E2E_TMP/items" >&2; fail "no item labelled for $server"; }
settings="$XDG_CONFIG_HOME/quova-pdf/standard.json"
remembered=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("syncServers"))' "$settings")
[ "$remembered" = "['$server']" ] || fail "the standard settings remember $remembered, not $server"

# A token on the line itself replaces the first and is warned about; the keyring keeps one item.
quova --sync-token "  $server " S3C0ND --outline "$E2E_TMP/drawing.pdf"
expect_status 0
expect_line "[sync] warning: a token on the command line can be read by other users of this computer"
expect_line "[sync] token stored for $server"
no_token_written S3C0ND
[ "$(lookup)" = S3C0ND ] || fail "the second token did not replace the first"
secret-tool search --all service com.brenmoor.Quova.sync >"$E2E_TMP/items" 2>&1
[ "$(grep -c '^label = ' "$E2E_TMP/items")" = 1 ] || { cat "$E2E_TMP/items" >&2; fail "the keyring holds more than one item"; }

# Nothing on standard input stores nothing and keeps the token there was.
quova --sync-token "$server" - --outline "$E2E_TMP/drawing.pdf" </dev/null
expect_status 0
expect_line "[sync] no token on standard input; nothing stored for $server"
[ "$(lookup)" = S3C0ND ] || fail "an empty standard input changed the token"

# A save's log line names this computer's sync client, made once and kept in the standard settings.
copy="$E2E_TMP/A-101 copy.pdf"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$copy"
quova --labels '{"0":"A-101"}' "$copy"
expect_status 0
client=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("syncClientID"))' "$settings")
[[ "$client" =~ ^linux-[0-9A-F]{8}$ ]] || fail "the standard settings keep the client '$client'"
grep -F "\"client\":\"$client\"" "$E2E_TMP/.quova/A-101 copy.pdf.log.jsonl" >/dev/null || fail "the save log does not name $client"

echo "sync-token: ok"

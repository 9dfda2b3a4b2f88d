# A drawing linked to a project of a sync server run here, opened with "--presence-log": the test client
# joins as Ada on sheet 1, and the instance prints "[presence] Ada sheet 1"; when she moves to sheet 3
# it prints "[presence] Ada sheet 3".
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 ||
  fail "gnome-keyring did not start"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

data="$E2E_TMP/server-data"
node "$QUOVA_SOURCE_DIR/server/main.mjs" --data "$data" --listen 127.0.0.1:0 --max-seconds 140 >"$E2E_TMP/server.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q 'listening http' "$E2E_TMP/server.out" && break; sleep 0.2; done
server=$(sed -n 's/.*listening \(http:[^ ]*\).*/\1/p' "$E2E_TMP/server.out" | head -1)
[ -n "$server" ] || fail "the sync server did not start: $(cat "$E2E_TMP/server.out")"

member() {
  local code
  code=$(node "$QUOVA_SOURCE_DIR/server/admin.mjs" --data "$data" invite --project 'Tower A')
  node -e "fetch(process.argv[1] + '/api/v1/redeem', {method: 'POST', headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({code: process.argv[2], name: process.argv[3], email: ''})}).then((r) => r.json())
    .then((j) => console.log(j.token + ' ' + j.project.id))" "$server" "$code" "$1"
}
read -r ann project < <(member Ann)
read -r ada _ < <(member 'Ada Byron')
[ -n "$ann" ] && [ -n "$ada" ] || fail "no members made"

drawing="$E2E_TMP/A-101.pdf"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$drawing"
mkdir -p "$E2E_TMP/.quova"
printf '{"server":"%s","project":"%s","projectName":"Tower A","path":"A-101.pdf","head":0,"queue":[]}' "$server" "$project" \
  >"$E2E_TMP/.quova/A-101.pdf.sync.json"
printf '%s' "$ann" >"$E2E_TMP/token"
quova --sync-token "$server" - --outline "$drawing" <"$E2E_TMP/token"
expect_status 0

timeout 140 "$QUOVA_BIN" --presence-log "$drawing" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pids+=($!)
wait_line() {
  for _ in $(seq 1 300); do grep -qF -- "$1" "$E2E_TMP/err" && return 0; sleep 0.2; done
  fail "expected a line containing: $1"
}

mkfifo "$E2E_TMP/client.in"
node "$QUOVA_SOURCE_DIR/tests/support/sync-client.mjs" --server "$server" --token="$ada" --document "$project/A-101.pdf" \
  --seconds 120 --join '[{"name": "Ada", "page": 0, "selection": []}]' <"$E2E_TMP/client.in" >"$E2E_TMP/client.out" 2>&1 &
pids+=($!)
exec 3>"$E2E_TMP/client.in"
wait_line "[presence] Ada sheet 1"
echo '{"page": 2}' >&3
wait_line "[presence] Ada sheet 3"
exec 3>&-
echo "presence-log: ok"

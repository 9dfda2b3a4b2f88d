# Input a careless user or another program hands over never crashes a run: a file name that is not
# UTF-8 is shown and saved under a readable name, and labels nested past any real use are refused.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

# "Pläne.pdf" in Latin-1, as an old disk or archive leaves it.
name=$(printf 'Pl\xe4ne.pdf')
mkdir -p "$E2E_TMP/set"
copy="$E2E_TMP/set/$name"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$copy"

quova --screenshot "$E2E_TMP/latin1.png" "$copy"
expect_status 0
[ -s "$E2E_TMP/latin1.png" ] || fail "no capture of the window of a file whose name is not UTF-8"

quova --labels '{"0":"A-101"}' "$copy"
expect_status 0
grep -qE '^\[labels\] .* renamed 1$' "$E2E_TMP/err" || fail "no [labels] line with renamed 1"
log="$E2E_TMP/set/.quova/$name.log.jsonl"
[ -f "$log" ] || fail "no save log for the file"
grep -q '"file":"Pl\\ufffdne.pdf"\|"file":"Pl�ne.pdf"' "$log" || fail "the save log does not name the file as shown: $(cat "$log")"

# Labels nested far past the depth any JSON of ours has: refused with the reason, the file untouched.
before=$(cksum <"$copy")
deep="{\"0\":$(printf '[%.0s' $(seq 60000))$(printf ']%.0s' $(seq 60000))}"
quova --labels "$deep" "$copy"
expect_status 1
expect_line "[labels] refused: The JSON is nested more than 256 levels deep."
[ "$(cksum <"$copy")" = "$before" ] || fail "refused labels changed the file"
echo "hostile-input: ok"

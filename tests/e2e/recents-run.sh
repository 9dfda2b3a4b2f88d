# A screenshot run remembers the drawing it opened: with QUOVA_RECENTS_DIR, recents.json holds one
# document entry with its sheet count and the time it was opened in UTC, and recents/<SHA-256 of its
# path>.png is the first sheet at 200 pixels wide. A second run keeps one entry. Without the override a
# developer run writes nothing into the per-user data folder.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

cp "$FIXTURES/outline.pdf" "$E2E_TMP/drawing.pdf"
drawing="$E2E_TMP/drawing.pdf"

check() {
  python3 - "$QUOVA_RECENTS_DIR" "$drawing" <<'PY' || fail "recents not as expected: $(cat "$QUOVA_RECENTS_DIR/recents.json" 2>&1)"
import hashlib, json, os, struct, sys
folder, drawing = sys.argv[1], sys.argv[2]
entries = json.load(open(os.path.join(folder, "recents.json")))
assert len(entries) == 1, entries
e = entries[0]
assert e["path"] == drawing and e["isSet"] is False, e
assert isinstance(e["sheets"], int) and e["sheets"] == 2, e
assert e["opened"].endswith("Z") and len(e["opened"]) == 20, e
png = os.path.join(folder, "recents", hashlib.sha256(drawing.encode()).hexdigest() + ".png")
head = open(png, "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", head
assert struct.unpack(">I", head[16:20])[0] == 200, struct.unpack(">I", head[16:20])
PY
}

export QUOVA_RECENTS_DIR="$E2E_TMP/r"
quova --screenshot "$E2E_TMP/s.png" "$drawing"
expect_status 0
check
quova --screenshot "$E2E_TMP/s2.png" "$drawing"
expect_status 0
check

unset QUOVA_RECENTS_DIR
quova --screenshot "$E2E_TMP/s3.png" "$drawing"
expect_status 0
[ -e "${XDG_DATA_HOME:-$HOME/.local/share}/Quova PDF/recents.json" ] && fail "a developer run wrote the user's recents"
[ -e "${XDG_DATA_HOME:-$HOME/.local/share}/Quova PDF/recents" ] && fail "a developer run wrote the user's thumbnails"
# A folder opened as a set is remembered as a set with its file count, beside the file it shows, and
# the set takes that file's first-sheet thumbnail.
mkdir -p "$E2E_TMP/set"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/set/A-1.pdf"
cp "$FIXTURES/outline.pdf" "$E2E_TMP/set/A-2.pdf"
QUOVA_RECENTS_DIR="$E2E_TMP/rs" quova --screenshot "$E2E_TMP/s4.png" "$E2E_TMP/set"
expect_status 0
python3 - "$E2E_TMP/rs" "$E2E_TMP/set" <<'PY' || fail "the set is not remembered: $(cat "$E2E_TMP/rs/recents.json" 2>&1)"
import hashlib, json, os, sys
folder, set_path = sys.argv[1], sys.argv[2]
entries = json.load(open(os.path.join(folder, "recents.json")))
sets = [e for e in entries if e["isSet"]]
assert len(sets) == 1 and sets[0]["path"] == set_path and sets[0]["sheets"] == 2, entries
assert [e["path"] for e in entries if not e["isSet"]] == [os.path.join(set_path, "A-1.pdf")], entries
assert os.path.exists(os.path.join(folder, "recents", hashlib.sha256(set_path.encode()).hexdigest() + ".png"))
PY
echo "recents-run: ok"

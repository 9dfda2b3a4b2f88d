# The signature vault's developer run: a typed signature saved under a test suite is sealed in the
# suite's settings with the suite's private key file, a later run opens it to the same picture, a run
# without the key keeps it sealed, a plain picture found at rest is sealed by the first read, and
# without a suite the run refuses.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

settings="$XDG_CONFIG_HOME/quova-pdf"
report() { grep '^\[signature-vault\] {' "$E2E_TMP/err" | sed 's/^\[signature-vault\] //'; }
check() {  # check '<python assertion on r>'
  line=$(report) || fail "no [signature-vault] report"
  python3 - "$line" "$1" <<'PY' || fail "unexpected report: $line (wanted $1)"
import json, sys
r = json.loads(sys.argv[1])
assert eval(sys.argv[2]), r
PY
}

QUOVA_DEFAULTS_SUITE= quova --signature-vault store "Ada Lane"
expect_status 0
expect_line "[signature-vault] set QUOVA_DEFAULTS_SUITE: --signature-vault never touches the real settings or the keyring"
[ -e "$settings/standard.json" ] && grep -q '"toolChest"' "$settings/standard.json" && fail "the standard settings got a tool chest"

QUOVA_DEFAULTS_SUITE=vt quova --signature-vault store "Ada Lane"
expect_status 0
check 'r["signatures"] == 1 and r["sealed"] == 1 and r["plain"] == 0 and len(r["sha"]) == 1 and len(r["sha"][0]) == 64'
key="$XDG_RUNTIME_DIR/vt/signatures.key"
check "r['key'] == '$key'"
sha=$(report | python3 -c 'import json,sys; print(json.load(sys.stdin)["sha"][0])')
[ "$(stat -c %s "$key")" = 32 ] || fail "the key file is not 32 bytes"
[ "$(stat -c %a "$key")" = 600 ] || fail "the key file is not 0600"
[ "$(stat -c %a "$XDG_RUNTIME_DIR/vt")" = 700 ] || fail "the key's folder is not 0700"
grep -Eq '"enc": ?"aes-gcm"' "$settings/vt.json" || fail "no sealed picture in the suite's settings"
grep -q 'data:image' "$settings/vt.json" && fail "a picture in the clear in the suite's settings"
grep -q 'Ada Lane' "$settings/vt.json" || fail "the entry's name is not kept in the clear"
# Another AES-GCM implementation opens the stored picture with the key file: a 12-byte nonce, the
# ciphertext followed by its 16-byte tag, no additional data; the picture is a PNG data URL.
/usr/bin/python3 - "$key" "$settings/vt.json" "$sha" <<'PY' || fail "the sealed picture does not open elsewhere"
import base64, hashlib, json, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
key = open(sys.argv[1], "rb").read()
image = json.load(open(sys.argv[2]))["toolChest"][0]["preset"]["image"]
assert sorted(image) == ["data", "enc", "iv"] and len(image["iv"]) == 16, image
nonce, data = base64.b64decode(image["iv"]), base64.b64decode(image["data"])
text = AESGCM(key).decrypt(nonce, data, None).decode()
assert len(data) == len(text.encode()) + 16
assert text.startswith("data:image/png;base64,")
assert base64.b64decode(text.split(",", 1)[1]).startswith(b"\x89PNG")
assert hashlib.sha256(text.encode()).hexdigest() == sys.argv[3]
PY

# A report run opens the same picture.
QUOVA_DEFAULTS_SUITE=vt quova --signature-vault
expect_status 0
check "r['signatures'] == 1 and r['sha'] == ['$sha'] and r['sealed'] == 1 and r['plain'] == 0"

# Saving again under the same name replaces the picture.
QUOVA_DEFAULTS_SUITE=vt quova --signature-vault store "Ada Lane"
expect_status 0
check 'r["signatures"] == 1 and r["sealed"] == 1'

# Without its key the picture stays sealed; a new key file is made.
cp "$settings/vt.json" "$E2E_TMP/before.json"
rm "$key"
QUOVA_DEFAULTS_SUITE=vt quova --signature-vault
expect_status 0
check 'r["signatures"] == 0 and r["sealed"] == 1 and r["plain"] == 0'
[ "$(stat -c %s "$key")" = 32 ] || fail "no new key file"
python3 - "$E2E_TMP/before.json" "$settings/vt.json" <<'PY' || fail "the sealed picture changed without its key"
import json, sys
a, b = (json.load(open(p))["toolChest"] for p in sys.argv[1:3])
assert a == b, (a, b)
PY

# A plain picture at rest is sealed by the first read that has a key.
cat >"$settings/plain.json" <<'JSON'
{"toolChest":[{"name":"Old","type":"snapshot","set":"Signatures","preset":{"image":"data:image/png;base64,iVBORw0KGgo=","aspect":2}},{"name":"Cloud","type":"cloud","set":"Markups"}]}
JSON
QUOVA_DEFAULTS_SUITE=plain quova --signature-vault
expect_status 0
check 'r["signatures"] == 1 and r["sealed"] == 1 and r["plain"] == 0'
grep -q 'data:image' "$settings/plain.json" && fail "the plain picture stayed in the clear"
grep -q '"Cloud"' "$settings/plain.json" || fail "another tool was lost"


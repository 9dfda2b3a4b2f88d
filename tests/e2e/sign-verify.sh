# Signing from the command line with a certificate file made here by openssl, then checking the
# signature: untrusted without the test CA, valid with it; the signed ranges pass openssl and pdfsig;
# a later save is counted, a flipped byte breaks the match; and a certified drawing's refused save is
# answered from the command line and leaves the file as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

export XDG_DATA_HOME="$E2E_TMP/data"
export QUOVA_TRUST_DIR="$E2E_TMP/trust"
pki="$E2E_TMP/pki"
mkdir -p "$pki" "$XDG_DATA_HOME" "$QUOVA_TRUST_DIR"
ossl() { openssl "$@" >>"$pki/openssl.log" 2>&1 || fail "openssl $1 failed: $(tail -3 "$pki/openssl.log")"; }
ossl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$pki/ca.key" -out "$pki/ca.pem" \
  -subj "/CN=Quova Test CA" -days 2 -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=keyCertSign,cRLSign"
ossl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$pki/signer.key" -out "$pki/signer.csr" \
  -subj "/CN=Test Signer"
printf 'keyUsage=critical,digitalSignature,nonRepudiation\n' >"$pki/ext.cnf"
ossl x509 -req -in "$pki/signer.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial -days 2 \
  -extfile "$pki/ext.cnf" -out "$pki/signer.crt"
ossl pkcs12 -export -inkey "$pki/signer.key" -in "$pki/signer.crt" -certfile "$pki/ca.pem" -passout pass: \
  -out "$pki/signer.p12"

drawing="$E2E_TMP/drawing.pdf"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$drawing"
signatures_line() { grep -E '^\[signatures\] ' "$E2E_TMP/err" | tail -1; }

quova --sign '{"identity":"test","reason":"QA"}' --sign-keychain "$pki/signer.p12" "$drawing"
expect_status 0
grep -E '^\[sign\] \{' "$E2E_TMP/err" | grep -F '"ok":true' >/dev/null || fail "no [sign] line with ok true"
signatures_line | grep -F '"status":"untrusted"' >/dev/null || fail "the new signature is not untrusted without the CA"
signatures_line | grep -F 'not trusted on this computer' >/dev/null || fail "the untrusted sentence is missing"

SSL_CERT_FILE="$pki/ca.pem" quova --signatures "$drawing"
expect_status 0
signatures_line | grep -F '"status":"valid"' >/dev/null || fail "the signature is not valid with the test CA"
signatures_line | grep -F '"signer":"Test Signer"' >/dev/null || fail "the signer is not named"
signatures_line | grep -F '"reason":"QA"' >/dev/null || fail "the engine's keys did not pass through"

# The ranges cut out of the file by their byte range pass openssl and pdfsig.
/usr/bin/python3 - "$drawing" "$pki" <<'PY' || fail "the byte range could not be cut"
import re, sys
data = open(sys.argv[1], 'rb').read()
a, b, c, d = map(int, re.findall(rb'/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)', data)[-1])
der = bytes.fromhex(data[b + 1:c - 1].decode())
n = der[1] - 0x80 if der[1] > 0x80 else 0
length = int.from_bytes(der[2:2 + n], 'big') if n else der[1]
open(sys.argv[2] + '/sig.der', 'wb').write(der[:2 + n + length])
open(sys.argv[2] + '/content.bin', 'wb').write(data[a:b] + data[c:c + d])
PY
openssl cms -verify -binary -inform DER -in "$pki/sig.der" -content "$pki/content.bin" -CAfile "$pki/ca.pem" \
  -purpose any -out /dev/null 2>"$pki/verify.log" || fail "openssl cms -verify refused the ranges: $(cat "$pki/verify.log")"
pdfsig "$drawing" 2>&1 | grep -F 'Signature is Valid' >/dev/null || fail "pdfsig does not find the signature valid"

# A later save appends an update after the signature.
quova --labels '{"0":"S-1"}' "$drawing"
expect_status 0
SSL_CERT_FILE="$pki/ca.pem" quova --signatures "$drawing"
expect_status 0
signatures_line | grep -F '"laterUpdates":1' >/dev/null || fail "the later save is not counted"
signatures_line | grep -F '(1 later update).' >/dev/null || fail "the later update's sentence is not singular"
signatures_line | grep -F '"status":"valid"' >/dev/null || fail "the appended save broke the signature"

# One flipped byte inside the signed ranges: the signature no longer matches.
flipped="$E2E_TMP/flipped.pdf"
/usr/bin/python3 - "$drawing" "$flipped" <<'PY' || fail "no byte to flip"
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.index(b'/Reason <FEFF') + len(b'/Reason <FEFF')
data[at] = ord('1') if data[at] == ord('0') else ord('0')
open(sys.argv[2], 'wb').write(data)
PY
SSL_CERT_FILE="$pki/ca.pem" quova --signatures "$flipped"
expect_status 0
signatures_line | grep -F '"status":"invalid"' >/dev/null || fail "a flipped byte is not invalid"

# A drawing certified with no changes allowed: the refused save is answered "cancel" and the file stays.
certified="$E2E_TMP/certified.pdf"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$certified"
quova --sign '{"identity":"test","lock":true}' --sign-keychain "$pki/signer.p12" "$certified"
expect_status 0
grep -E '^\[sign\] \{' "$E2E_TMP/err" | grep -F '"ok":true' >/dev/null || fail "the certifying signature failed"
cp "$certified" "$E2E_TMP/certified-before.pdf"
quova --labels '{"0":"C-1"}' --signed-answer cancel "$certified"
expect_line "[save] certified file (P=1) can't take these changes (This document is certified to allow no changes.): cancel"
expect_status 0
cmp -s "$certified" "$E2E_TMP/certified-before.pdf" || fail "the certified file changed"
# Answered with a copy to a path, the changes go to that file and the certified one stays.
quova --labels '{"0":"C-1"}' --signed-answer "copy=$E2E_TMP/changed copy.pdf" "$certified"
expect_line "[save] certified file (P=1) can't take these changes (This document is certified to allow no changes.): copy=$E2E_TMP/changed copy.pdf"
cmp -s "$certified" "$E2E_TMP/certified-before.pdf" || fail "the certified file changed with a copy answer"
pdfinfo "$E2E_TMP/changed copy.pdf" >/dev/null 2>&1 || fail "the copy was not written"

# A drawing open for a while, whose bytes the engine let go: once it had, the signature's update is made
# from the pieces of the file it touches. The signature verifies, and a later save still follows it.
opened="$E2E_TMP/opened.pdf"
cp "$SAMPLES/A-101 First Floor Plan.pdf" "$opened"
QUOVA_TIMING=1 quova --sign '{"identity":"test","reason":"Open","afterMs":4000}' --sign-keychain "$pki/signer.p12" "$opened"
expect_status 0
grep -E '^\[sign\] \{' "$E2E_TMP/err" | grep -F '"ok":true' >/dev/null || fail "the open drawing was not signed"
at() { grep -F "ms $1" "$E2E_TMP/err" | head -1 | awk '{ print $2 }'; }
letGo=$(at "engine: the file's bytes let go")
asked=$(at 'sign asked')
[ -n "$asked" ] || fail "the signature was not asked for"
if [ -n "$letGo" ] && [ "$letGo" -lt "$asked" ]; then
  expect_line "own update made from the pieces of the file it touches"
fi
pdfsig "$opened" 2>&1 | grep -F 'Signature is Valid' >/dev/null || fail "pdfsig does not find the open drawing's signature valid"
quova --labels '{"0":"S-1"}' "$opened"
expect_status 0
SSL_CERT_FILE="$pki/ca.pem" quova --signatures "$opened"
expect_status 0
signatures_line | grep -F '"status":"valid"' >/dev/null || fail "the open drawing's signature is not valid after a later save"
signatures_line | grep -F '"laterUpdates":1' >/dev/null || fail "the save after the open drawing's signature is not counted"

# No identity matches: the run says so and ends.
quova --sign '{"identity":"nobody"}' --sign-keychain "$pki/signer.p12" "$drawing"
expect_status 0
expect_line '[sign] {"ok":false,"error":"no identity matches"}'
echo "sign-verify: ok"

# Signing and checking a big drawing from the command line: a generated drawing of 200 sheets and about
# 100 MB (each sheet carries an uncompressed scan-like image) is signed with "--sign" (a certificate
# made here by openssl) and checked with "--signatures", on a private display, beside openssl's own
# "cms -sign" and "cms -verify" over the same signed ranges (the median of RUNS runs each). Printed:
#   signing       from the sign request to the engine's answer: the update prepared, the ranges signed,
#                 the file saved, asked while the engine still reads the file (no goal: it counts the
#                 reading, which the first-sheet and open benches measure);
#   verification  from the engine's list to the verified result: the file read, its ranges hashed and
#                 the signature and its signer checked (goal: at most 1.5 times openssl cms -verify);
#   signing_open  the same, of a drawing open for a while: asked 8 s after the first sheet, once the
#                 engine has read the file and let its bytes go (the run fails when it had not); goal: at
#                 most 1.2 times the reference, openssl cms -sign of the same ranges plus a durable copy of
#                 the file (written and synced to disk by dd conv=fsync, as a save must be), in every run;
#   openssl       cms -sign and cms -verify of the same ranges, and the durable copy, each a process of its
#                 own.
# Run with `make bench` or `bash bench/sign_verify.sh` (after a build; BUILD names another build folder).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bin="$repo/${BUILD:-build}/quova"
[ -x "$bin" ] || { echo "sign_verify: build the application first ($bin)" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-sign.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" QUOVA_TRUST_DIR="$work/trust" QUOVA_AUTOSAVE_DIR="$work/autosave"
export QUOVA_RECENTS_DIR="$work/recents"
mkdir -p "$XDG_DATA_HOME" "$QUOVA_TRUST_DIR"

# The drawing: 200 sheets, each with a 700 x 700 grey image stored raw (490 KB).
node --input-type=module -e "
import { createRequire } from 'node:module';
import { randomFillSync } from 'node:crypto';
import { writeFileSync } from 'node:fs';
const require = createRequire('$repo/engine/package.json');
const { PDFDocument, PDFName } = require('pdf-lib');
const pdf = await PDFDocument.create();
const side = 700;
for (let i = 0; i < 200; i++) {
  const page = pdf.addPage([1224, 792]);
  const pixels = randomFillSync(new Uint8Array(side * side));
  const image = pdf.context.stream(pixels, { Type: 'XObject', Subtype: 'Image', Width: side, Height: side,
    ColorSpace: 'DeviceGray', BitsPerComponent: 8 });
  const ref = pdf.context.register(image);
  page.node.setXObject(PDFName.of('Im0'), ref);
  const content = pdf.context.stream('q 700 0 0 700 60 46 cm /Im0 Do Q');
  page.node.set(PDFName.of('Contents'), pdf.context.register(content));
}
writeFileSync('$work/drawing.pdf', await pdf.save({ useObjectStreams: false }));
" || { echo "sign_verify: the drawing could not be made" >&2; exit 1; }

pki="$work/pki"
mkdir -p "$pki"
ossl() { openssl "$@" >>"$pki/openssl.log" 2>&1 || { echo "sign_verify: openssl $1 failed" >&2; exit 1; }; }
ossl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$pki/ca.key" -out "$pki/ca.pem" \
  -subj "/CN=Quova Bench CA" -days 2 -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=keyCertSign,cRLSign"
ossl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$pki/signer.key" -out "$pki/signer.csr" -subj "/CN=Bench Signer"
printf 'keyUsage=critical,digitalSignature,nonRepudiation\n' >"$pki/ext.cnf"
ossl x509 -req -in "$pki/signer.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial -days 2 -extfile "$pki/ext.cnf" -out "$pki/signer.crt"
ossl pkcs12 -export -inkey "$pki/signer.key" -in "$pki/signer.crt" -certfile "$pki/ca.pem" -passout pass: -out "$pki/signer.p12"

moment() { grep -F "ms $2" "$1" | head -1 | awk '{ print $2 }'; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
now_ms() { date +%s%3N; }

signing=() verifying=() osign=() overify=() copies=() afterRead=() opened=()
for run in $(seq "$RUNS"); do
  copy="$work/run$run.pdf"
  cp "$work/drawing.pdf" "$copy"
  # The reference's copy: the whole file written and synced, as the application's save is durable.
  t=$(now_ms)
  dd if="$work/drawing.pdf" of="$work/durable.pdf" bs=4M conv=fsync status=none || exit 1
  copies+=("$(( $(now_ms) - t ))")
  rm -f "$work/durable.pdf"
  QUOVA_TIMING=1 timeout 150 "$repo/tests/support/xrun" "$bin" --sign '{"identity":"bench","reason":"Bench"}' \
    --sign-keychain "$pki/signer.p12" "$copy" 2>"$work/sign$run.err" >/dev/null
  grep -E '^\[sign\] \{' "$work/sign$run.err" | grep -F '"ok":true' >/dev/null \
    || { echo "sign_verify: run $run did not sign" >&2; grep -F '[sign]' "$work/sign$run.err" >&2; exit 1; }
  signing+=("$(echo "$(moment "$work/sign$run.err" 'sign answered') $(moment "$work/sign$run.err" 'sign asked')" | awk '{ printf "%.0f", $1 - $2 }')")
  # The run asks once the first sheet is shown, while the engine still reads the file: the part of the
  # signing after the markups are in the model, as when a drawing open for a while is signed.
  afterRead+=("$(echo "$(moment "$work/sign$run.err" 'sign answered') $(moment "$work/sign$run.err" 'sign asked') $(moment "$work/sign$run.err" 'engine: markups in the model')" \
    | awk '{ from = ($3 != "" && $3 > $2) ? $3 : $2; printf "%.0f", $1 - from }')")
  # A drawing open for a while: its bytes were let go before the signature is asked for.
  open="$work/run$run-open.pdf"
  cp "$work/drawing.pdf" "$open"
  QUOVA_TIMING=1 timeout 150 "$repo/tests/support/xrun" "$bin" --sign '{"identity":"bench","reason":"Bench","afterMs":8000}' \
    --sign-keychain "$pki/signer.p12" "$open" 2>"$work/open$run.err" >/dev/null
  grep -E '^\[sign\] \{' "$work/open$run.err" | grep -F '"ok":true' >/dev/null \
    || { echo "sign_verify: run $run did not sign the open drawing" >&2; grep -F '[sign]' "$work/open$run.err" >&2; exit 1; }
  letGo=$(moment "$work/open$run.err" "engine: the file's bytes let go")
  asked=$(moment "$work/open$run.err" 'sign asked')
  [ -n "$letGo" ] && [ "$letGo" -lt "$asked" ] \
    || { echo "sign_verify: run $run asked before the engine let the file's bytes go" >&2; exit 1; }
  opened+=("$(( $(moment "$work/open$run.err" 'sign answered') - asked ))")
  rm -f "$open"
  SSL_CERT_FILE="$pki/ca.pem" QUOVA_TIMING=1 timeout 150 "$repo/tests/support/xrun" "$bin" --signatures "$copy" \
    2>"$work/check$run.err" >/dev/null
  grep -F '"status":"valid"' "$work/check$run.err" >/dev/null || { echo "sign_verify: run $run is not valid" >&2; exit 1; }
  verifying+=("$(echo "$(moment "$work/check$run.err" 'signatures verified') $(moment "$work/check$run.err" 'signatures listed')" | awk '{ printf "%.0f", $1 - $2 }')")

  # openssl over the same ranges: the signed bytes and the signature cut out of the file.
  /usr/bin/python3 - "$copy" "$work" <<'PY' || exit 1
import re, sys
data = open(sys.argv[1], 'rb').read()
a, b, c, d = map(int, re.findall(rb'/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)', data)[-1])
der = bytes.fromhex(data[b + 1:c - 1].decode())
n = der[1] - 0x80 if der[1] > 0x80 else 0
length = int.from_bytes(der[2:2 + n], 'big') if n else der[1]
open(sys.argv[2] + '/sig.der', 'wb').write(der[:2 + n + length])
open(sys.argv[2] + '/content.bin', 'wb').write(data[a:b] + data[c:c + d])
PY
  t=$(now_ms)
  openssl cms -sign -binary -in "$work/content.bin" -signer "$pki/signer.crt" -inkey "$pki/signer.key" -certfile "$pki/ca.pem" \
    -md sha256 -outform DER -out "$work/openssl-sig.der" || exit 1
  osign+=("$(( $(now_ms) - t ))")
  t=$(now_ms)
  openssl cms -verify -binary -inform DER -in "$work/sig.der" -content "$work/content.bin" -CAfile "$pki/ca.pem" \
    -purpose any -out /dev/null 2>/dev/null || { echo "sign_verify: openssl refused run $run's ranges" >&2; exit 1; }
  overify+=("$(( $(now_ms) - t ))")
  rm -f "$copy"
done

size=$(du -m "$work/drawing.pdf" | cut -f1)
sign=$(printf '%s\n' "${signing[@]}" | median)
verify=$(printf '%s\n' "${verifying[@]}" | median)
os=$(printf '%s\n' "${osign[@]}" | median)
ov=$(printf '%s\n' "${overify[@]}" | median)
echo "sign_verify: a drawing of 200 sheets, ${size} MB (median of $RUNS runs)"
echo "  signing (request to the engine's answer, saved): ${sign} ms (asked while the file is read: no goal)"
echo "  verification (list to verified result):         ${verify} ms (goal: at most 1.5 x openssl cms -verify)"
echo "  openssl cms -sign of the same ranges:            ${os} ms"
echo "  openssl cms -verify of the same ranges:          ${ov} ms"
awk -v v="$verify" -v o="$ov" 'BEGIN { printf "  verification / openssl cms -verify:             %.2f\n", (o > 0 ? v / o : 0) }'
cps=$(printf '%s\n' "${copies[@]}" | median)
after=$(printf '%s\n' "${afterRead[@]}" | median)
open=$(printf '%s\n' "${opened[@]}" | median)
reference=$(awk -v a="$os" -v b="$cps" 'BEGIN { print a + b }')
# The goal holds in every run, not only for the medians: the worst run's signing against its own reference.
worst=$(for i in "${!opened[@]}"; do
  awk -v f="${opened[$i]}" -v s="${osign[$i]}" -v c="${copies[$i]}" 'BEGIN { printf "%.3f\n", (s + c > 0 ? f / (s + c) : 99) }'
done | sort -n | tail -1)
echo "  durable copy of the drawing (dd conv=fsync):     ${cps} ms"
echo "  of the signing, after the markups are read:      ${after} ms"
echo "  signing a drawing open for a while:              ${open} ms (goal: at most 1.2 x openssl cms -sign + durable copy, every run; worst run ${worst})"
node "$repo/bench/support/result.mjs" name=sign_verify.signing figure="$sign" reference="openssl cms -sign + durable copy" \
  reference_figure="$reference" note="${size} MB, request to the saved file, asked while the engine reads the file"
node "$repo/bench/support/result.mjs" name=sign_verify.signing_after_read figure="$after" reference="openssl cms -sign + durable copy" \
  reference_figure="$reference" note="from the markups in the model to the saved file"
worst_ok=$(awk -v w="$worst" 'BEGIN { print (w <= 1.2 ? "yes" : "no") }')
node "$repo/bench/support/result.mjs" name=sign_verify.signing_open figure="$open" reference="openssl cms -sign + durable copy" \
  reference_figure="$reference" atMost=1.2 ok="$worst_ok" note="asked once the file's bytes were let go; worst of $RUNS runs ${worst}x"
node "$repo/bench/support/result.mjs" name=sign_verify.verification figure="$verify" reference="openssl cms -verify" reference_figure="$ov" atMost=1.5

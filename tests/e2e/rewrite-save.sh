# A drawing that can't take its changes appended is written whole, and the save says why. A PDF 2.0
# sheet as a plot spooler leaves it (a line before its header, the offsets counted from the header, and
# trailer entries of its own) is renamed by the labels hook of the real application: the [save] line
# and the save log give the reason, the file keeps its version and every entry of its trailer, qpdf
# finds it sound and poppler reads the same sheet as before. The next save is appended again.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

PY=/usr/bin/python3
FIXTURES_PY="$QUOVA_SOURCE_DIR/tests/support/pdf-fixtures.py"
command -v qpdf >/dev/null || fail "qpdf is missing (scripts/install-deps installs it)"
fixture() { "$PY" "$FIXTURES_PY" "$@"; }

work="$E2E_TMP/set"
mkdir -p "$work"
drawing="$work/A-201 spooled.pdf"
log="$work/.quova/A-201 spooled.pdf.log.jsonl"
fixture make-spooled "$drawing" || fail "could not make the spooled drawing"
before=$(fixture dump "$drawing")
why="The file has 18 bytes before its PDF header."

# The trailer keeps what it carried: the spooler's own entries, the identifier and the information.
trailer_kept() {
  local trailer
  trailer=$(qpdf --show-object=trailer "$drawing")
  for entry in "/DocChecksum /3F2A1C0D9E8B7A6F5E4D3C2B1A098877" "/PlotJob << /Copies 2 /Sheet (A-201) >>" \
               "/ID [ <6a1f0c2d3e4f50617283940a1b2c3d4e> " "/Info "; do
    case "$trailer" in *"$entry"*) ;; *) fail "$1: the trailer lost \"$entry\": $trailer" ;; esac
  done
}

# The save log's last line: its mode and its reason ("-" when it has none).
last_logged() {
  "$PY" - "$log" <<'EOF'
import json, sys
line = json.loads(open(sys.argv[1], encoding="utf-8").read().splitlines()[-1])
print(line.get("save", "-"), line.get("reason", "-"), sep="\n")
EOF
}

quova --labels '{"0":"A-201"}' "$drawing"
expect_status 0
grep -qE '^\[labels\] .* renamed 1$' "$E2E_TMP/err" || fail "no [labels] line with renamed 1"
grep -qxF "[save] wrote $(stat -c %s "$drawing") bytes to $drawing (rewrite): $why" "$E2E_TMP/err" \
  || fail "the [save] line does not say why the file was written whole"
grep -qE '^\[saved\] [0-9]+ bytes in [0-9]+ ms \(rewrite\)$' "$E2E_TMP/err" || fail "no [saved] line for a rewrite"
[ "$(head -c 8 "$drawing")" = "%PDF-2.0" ] || fail "the header lost its version: $(head -c 8 "$drawing" | od -c | head -n1)"
qpdf --check "$drawing" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check: $(cat "$E2E_TMP/qpdf")"
grep -qx 'PDF Version: 2.0' "$E2E_TMP/qpdf" || fail "qpdf reads another version: $(cat "$E2E_TMP/qpdf")"
trailer_kept "the rewrite"
[ "$(fixture dump "$drawing")" = "$before" ] || fail "poppler reads the sheet differently after the rewrite"
fixture labels "$drawing" | grep '^\["A-201"\]$' >/dev/null || fail "the sheet is not labelled A-201"
[ "$(last_logged)" = "rewrite
$why" ] || fail "the save log's line does not give the mode and the reason: $(last_logged)"

# Written whole once, the file takes the next save appended, which has nothing to explain.
once="$E2E_TMP/once.pdf"
cp "$drawing" "$once"
quova --labels '{"0":"A-201.1"}' "$drawing"
expect_status 0
grep -qxF "[save] wrote $(stat -c %s "$drawing") bytes to $drawing (append)" "$E2E_TMP/err" || fail "the second save was not appended"
cmp -s -n "$(stat -c %s "$once")" "$once" "$drawing" || fail "the appended save did not keep the file's bytes"
trailer_kept "the appended save"
[ "$(last_logged)" = "append
-" ] || fail "the save log's line for the appended save: $(last_logged)"
echo "rewrite-save: ok"

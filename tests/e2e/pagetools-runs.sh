# The page tools from the command line: blank sheets inserted, undone, redone and saved report their
# sheet counts step by step; pictures given on the command line become named sheets, a file that is no
# picture named on its line; a page-ops script turns and deletes sheets, and one whose words do not read
# sends nothing and leaves the sheets as they were; the page-ops script of a capture (QUOVA_SCREENSHOT_PAGEOPS)
# runs and saves nothing. Every saved copy is sound for qpdf.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

command -v qpdf >/dev/null || fail "qpdf is missing (scripts/install-deps installs it)"
three="$E2E_TMP/THREE.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$three" >/dev/null || fail "could not make the drawing"
sound() { qpdf --check "$1" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check $1: $(cat "$E2E_TMP/qpdf")"; }

blank="$E2E_TMP/Blank.pdf"
cp "$three" "$blank"
quova "$blank" --blankpage '{"size":"same","at":1,"count":2}' --steps 'apply; undo; redo; save'
expect_status 0
pages=$(grep '^\[pagetools\] \[' "$E2E_TMP/err" | sed -E 's/.*"pages":([0-9]+).*/\1/' | tr '\n' ' ')
[ "$pages" = "5 3 5 5 " ] || fail "sheets after apply, undo, redo and save: $pages"
sound "$blank"

pictures="$E2E_TMP/Pictures.pdf"
cp "$three" "$pictures"
/usr/bin/python3 - "$E2E_TMP/site.png" <<'PY' || fail "could not make the picture"
import sys, zlib, struct
w, h = 72, 36
raw = b''.join(b'\x00' + b'\x30\x60\xc0' * w for _ in range(h))
chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                             + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY
echo "not a picture" >"$E2E_TMP/notes.txt"
quova "$pictures" --imagepages "$E2E_TMP/site.png,$E2E_TMP/notes.txt" --imagepages-options '{"dpi":72}'
expect_status 0
grep -qxF "[pagetools] unreadable: notes.txt" "$E2E_TMP/err" || fail "no unreadable line"
grep -q '^\[pagetools\] \["apply",{"at":1,"inserted":1},.*"labels":\[null,"site.png",null,null\]' "$E2E_TMP/err" || fail "the picture's sheet: $(grep '^\[pagetools\]' "$E2E_TMP/err")"
grep -q '"frames":\[\[[0-9]*,[0-9]*,0\],\[72,36,0\]' "$E2E_TMP/err" || fail "the picture's sheet is not 72 × 36 points"
sound "$pictures"

ops="$E2E_TMP/Ops.pdf"
cp "$three" "$ops"
quova "$ops" --pageops 'rotate 0,1 -90;delete 2'
expect_status 0
grep -qF '[page] pageops {"pages":2,"rotate":[270,270]' "$E2E_TMP/err" || fail "pageops line: $(grep pageops "$E2E_TMP/err")"
sound "$ops"
before=$(md5sum <"$ops")
quova "$ops" --pageops 'rotate 0];alert(1)'
expect_status 0
grep -qF '[pageops] bad step “rotate 0]”' "$E2E_TMP/err" || fail "no bad-step line"
grep -qF '[page] pageops {"pages":2,"rotate":[270,270]' "$E2E_TMP/err" || fail "the sheets changed: $(grep pageops "$E2E_TMP/err")"
sound "$ops"
# A capture's page-ops script runs on the launch's drawing and saves nothing.
shot="$E2E_TMP/Shot.pdf"
cp "$three" "$shot"
before=$(md5sum <"$shot")
QUOVA_SCREENSHOT_PAGEOPS='rotate 0 90' quova "$shot" --screenshot "$E2E_TMP/shot.png"
grep -qF '[page] pageops {"pages":3,"rotate":[90,0,0]' "$E2E_TMP/err" || fail "capture pageops line: $(grep pageops "$E2E_TMP/err")"
[ "$(md5sum <"$shot")" = "$before" ] || fail "the capture's page-ops script saved the drawing"
# Split every two sheets into a folder made for it: the plan is printed, then the result; both files
# are sound and hold two and one sheets.
split="$E2E_TMP/split/out"
quova "$three" --splitdoc '{"mode":"every","every":2,"base":"Part"}' --out "$split"
expect_status 0
grep -qxF '[splitdoc] plan [["Part 1-2.pdf",[0,1]],["Part 3.pdf",[2]]]' "$E2E_TMP/err" || fail "split plan: $(grep splitdoc "$E2E_TMP/err")"
grep -q '^\[splitdoc\] {.*"cancelled":false' "$E2E_TMP/err" || fail "split result: $(grep splitdoc "$E2E_TMP/err")"
sound "$split/Part 1-2.pdf"
sound "$split/Part 3.pdf"
[ "$(qpdf --show-npages "$split/Part 1-2.pdf")" = 2 ] || fail "the first part does not hold two sheets"
[ "$(qpdf --show-npages "$split/Part 3.pdf")" = 1 ] || fail "the second part does not hold one sheet"
quova "$three" --splitdoc '{"mode":"every","every":2}'
expect_status 1
grep -qxF "[splitdoc] usage: --splitdoc '<json>' --out <folder>" "$E2E_TMP/err" || fail "no split usage line"

# Sheets 1 and 3 as pictures.
images="$E2E_TMP/images"
quova "$three" --sheetimages '{"pages":[0,2],"format":"png","dpi":36,"base":"Plan"}' --out "$images"
expect_status 0
grep -q '^\[sheetimages\] {.*"images":2' "$E2E_TMP/err" || fail "sheet images result: $(grep sheetimages "$E2E_TMP/err")"
[ "$(ls "$images" | wc -l)" = 2 ] || fail "pictures written: $(ls "$images")"
for f in "$images"/*.png; do file "$f" | grep -q "PNG image data" || fail "$f is no PNG"; done
# A script of the page opens the delete question for sheet 2 after a full read of the model and answers
# it with its first button: the sheet goes. Without --sheetops-stale the messages do nothing.
stale_js="$E2E_TMP/stale.js"
cat >"$stale_js" <<'JS'
const post = (m) => window.webkit.messageHandlers.quova.postMessage(m);
const before = window.quova.state.pageCount;
const opened = await Promise.race([
  new Promise((resolve) => { window.__devSheetOpened = () => resolve(true); post({ type: 'devSheetCommand', phase: 'open', indexes: [1] }); }),
  new Promise((resolve) => setTimeout(() => resolve(false), 5000)),
]);
post({ type: 'devSheetCommand', phase: 'confirm' });
// The count reads 0 while the document opens again after the delete: wait for one sheet fewer.
const tries = opened ? 150 : 10;
for (let i = 0; i < tries && window.quova.state.pageCount !== before - 1; i++) await new Promise((r) => setTimeout(r, 100));
const out = { opened, before, after: window.quova.state.pageCount };
JS
stale="$E2E_TMP/Stale.pdf"
cp "$three" "$stale"
quova --sheetops-stale --pagejs "$stale_js" "$stale"
expect_status 0
grep -qxF '[pages] stale confirm open for [1] (sheet up: true)' "$E2E_TMP/err" || fail "stale open line: $(grep stale "$E2E_TMP/err")"
expect_line '[pagejs] {"after":2,"before":3,"opened":true}'
quova --pagejs "$stale_js" "$stale"
expect_status 0
grep -q 'stale confirm' "$E2E_TMP/err" && fail "the messages acted without --sheetops-stale"
expect_line '[pagejs] {"after":3,"before":3,"opened":false}'
echo "PASS"

# The developer runs of printing and the Print sheet's capture, on generated drawings. "--printjob" on
# three Letter sheets prints all three into the "--out" file, which replaces the file there; a range
# that names no sheet and options that are no JSON object are refused. "--printcompose" with "raster"
# writes one "[print] raster" line per page. QUOVA_SCREENSHOT_PRINT opens the Print sheet on an Arch D
# sheet labelled A-101, fitted to Letter, and writes its capture with the status under the preview.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

make="$QUOVA_SOURCE_DIR/tests/ui/print/make-print-sheets.mjs"
node "$make" letter 3 "$E2E_TMP/Letters.pdf" || fail "could not make the Letter sheets"
node "$make" archD 1 "$E2E_TMP/A101.pdf" || fail "could not make the Arch D sheet"

out="$E2E_TMP/job.pdf"
echo "an older file" > "$out"
inode_before=$(stat -c %i "$out")
quova "$E2E_TMP/Letters.pdf" --printjob '{"sheets":"all","paper":"letter"}' --out "$out"
expect_status 0
expect_line "[print] job $out: composed 3, printed 3 pages 612x792"
[ "$(stat -c %i "$out")" != "$inode_before" ] || fail "the output was written over in place rather than replaced"
pdfinfo "$out" | grep -q "^Pages: *3$" || fail "the job's file has not three pages"
ls -a "$E2E_TMP" | grep -q '\.part$' && fail "a part file was left beside the output"

quova "$E2E_TMP/Letters.pdf" --printjob '{"sheets":"range","range":"99"}' --out "$E2E_TMP/none.pdf"
expect_status 2
expect_line "[print] bad range"
quova "$E2E_TMP/Letters.pdf" --printjob '["all"]' --out "$E2E_TMP/none.pdf"
expect_status 2
expect_line "[print] bad options"
[ -e "$E2E_TMP/none.pdf" ] && fail "a refused run wrote a file"

# Both flags: the options after --printcompose are used.
raster="$E2E_TMP/raster.pdf"
quova "$E2E_TMP/Letters.pdf" --printjob '{"sheets":"range","range":"99"}' --printcompose '{"pages":[0,2],"raster":{"dpi":150}}' --out "$raster"
expect_status 0
expect_line "[print] composed $raster: 2 pages in "
[ "$(grep -c '^\[print\] raster 1275x1650 at 150 dpi jpeg$' "$E2E_TMP/err")" = 2 ] || fail "not one raster line per page"

gray="$E2E_TMP/gray.pdf"
quova "$E2E_TMP/A101.pdf" --printcompose '{"pages":[0],"grayscaleDrawing":true,"dpi":40}' --out "$gray"
expect_status 0
expect_line "[print] composed $gray: 1 pages in "
/usr/bin/python3 - "$gray" "$E2E_TMP" <<'PY' || fail "the drawing is not grey under a red markup"
import subprocess, sys
pdf, tmp = sys.argv[1], sys.argv[2]
subprocess.run(["pdftoppm", "-r", "20", "-f", "1", "-l", "1", pdf, f"{tmp}/gray"], check=True)
import glob
data = open(glob.glob(f"{tmp}/gray*.ppm")[0], "rb").read()
head = data.split(b"\n", 3)
w, h = map(int, head[1].split())
rgb = head[3]
red = sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i] > 150 and rgb[i + 1] < 90 and rgb[i + 2] < 90)
coloured_drawing = sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i] < 200 and abs(rgb[i] - rgb[i + 2]) > 40 and not (rgb[i] > 150 and rgb[i + 1] < 90))
assert red > 10, ("the red cloud keeps its colour", red)
# The sheet's red sheet number is drawing: grey now, so the only red is the cloud's outline.
grey_ink = sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i] < 200 and abs(rgb[i] - rgb[i + 1]) < 12 and abs(rgb[i] - rgb[i + 2]) < 12)
assert grey_ink > 200, ("the drawing shows in grey", grey_ink)
PY

shot="$E2E_TMP/p.png"
QUOVA_SCREENSHOT_PRINT='{"paper":"letter","scale":"fit"}' quova "$E2E_TMP/A101.pdf" --screenshot "$shot"
expect_line "[screenshot] $E2E_TMP/p-sheet.png "
# The fit takes the job's margin: 18 pt on a printer's Letter gives 29%; without a printer, GTK's own
# page setup (a bottom margin of 40 pt) gives 27%.
grep -E "^\[screenshot\] .*-sheet\.png [0-9]+x[0-9]+ A-101 · 36 × 24 in on Letter · (29|27)% / 1 sheet$" "$E2E_TMP/err" >/dev/null ||
  fail "the capture's line does not end with the status under the preview"
[ -s "$E2E_TMP/p-sheet.png" ] || fail "no capture of the Print sheet"
if [ -n "${QUOVA_CAPTURE_DIR:-}" ]; then cp "$E2E_TMP/p-sheet.png" "$QUOVA_CAPTURE_DIR/print-sheet.png"; fi

echo "print-runs: ok"

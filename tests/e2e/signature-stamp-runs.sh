# The signature and stamp runs place on a copy and save: "--signature NAME" puts a typed signature with
# the date grouped beside it, "--stamp APPROVED" the library's stamp with its fields filled; poppler
# lists each saved as a stamp annotation, and the sheet rendered by pdftoppm shows them.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
PY=/usr/bin/python3
today=$(date +%Y-%m-%d)

cp "$FIXTURES/layers.pdf" "$E2E_TMP/signed.pdf"
quova --signature "Ada Lane" "$E2E_TMP/signed.pdf"
expect_status 0
line=$(grep '^\[signature\] ' "$E2E_TMP/err") || fail "no [signature] line"
case "$line" in
  *" snapshot:Signature text:$today had none face "*) ;;
  *) fail "unexpected signature line: $line" ;;
esac

cp "$FIXTURES/layers.pdf" "$E2E_TMP/stamped.pdf"
quova --stamp APPROVED "$E2E_TMP/stamped.pdf"
expect_status 0
expect_line "[stamp] APPROVED"
expect_line "Date: $today"

# A name the library does not hold is said and ends the run with a failure; nothing is saved.
cp "$FIXTURES/layers.pdf" "$E2E_TMP/none.pdf"
quova --stamp "NO SUCH" "$E2E_TMP/none.pdf"
expect_status 1
expect_line "[stamp] no stamp named NO SUCH"
cmp -s "$FIXTURES/layers.pdf" "$E2E_TMP/none.pdf" || fail "a run without a stamp changed the file"

"$PY" - "$E2E_TMP/signed.pdf" "$E2E_TMP/stamped.pdf" "$today" <<'PY' || fail "poppler lists other annotations"
import sys, gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
def annots(path):
    doc = Poppler.Document.new_from_file("file://" + path, None)
    return [(m.annot.get_annot_type(), m.annot.get_contents() or "") for m in doc.get_page(0).get_annot_mapping()]
signed = annots(sys.argv[1])
assert (Poppler.AnnotType.STAMP, "Ada Lane") in signed, signed
assert (Poppler.AnnotType.FREE_TEXT, sys.argv[3]) in signed, signed
stamped = annots(sys.argv[2])
assert len(stamped) == 1 and stamped[0][0] == Poppler.AnnotType.STAMP, stamped
assert stamped[0][1].startswith("APPROVED\nDate: " + sys.argv[3]), stamped
PY

# The appearances draw: the signature's blue ink and the stamp's green frame show on the rendered sheet.
pdftoppm -r 72 -png -f 1 -l 1 "$E2E_TMP/signed.pdf" "$E2E_TMP/signed" || fail "pdftoppm failed"
pdftoppm -r 72 -png -f 1 -l 1 "$E2E_TMP/stamped.pdf" "$E2E_TMP/stamped" || fail "pdftoppm failed"
"$PY" - "$E2E_TMP/signed-1.png" "$E2E_TMP/stamped-1.png" <<'PY' || fail "the rendered sheets do not show the signature and the stamp"
import sys, gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
def count(path, wanted):
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    px, n, stride = pb.get_pixels(), pb.get_n_channels(), pb.get_rowstride()
    return sum(1 for y in range(pb.get_height()) for x in range(pb.get_width())
               if wanted(*px[y * stride + x * n: y * stride + x * n + 3]))
ink = count(sys.argv[1], lambda r, g, b: b > 120 and r < 90 and g < 110 and b - r > 60 and abs(r - 0x1F) < 40)
green = count(sys.argv[2], lambda r, g, b: g > 120 and r < 80 and b < 80)
assert ink > 50, ink
assert green > 50, green
PY

# With --flatten the signature and its date are drawn into the sheet before the save: poppler lists no
# annotation of theirs, and the rendered sheet still shows the ink.
cp "$FIXTURES/layers.pdf" "$E2E_TMP/flat.pdf"
quova --signature --flatten "$E2E_TMP/flat.pdf"
expect_status 0
grep '^\[signature\] .* snapshot:Signature text:'"$today"' had none face ' "$E2E_TMP/err" >/dev/null || fail "no [signature] line for the flattened run"
pdftoppm -r 72 -png -f 1 -l 1 "$E2E_TMP/flat.pdf" "$E2E_TMP/flat" || fail "pdftoppm failed"
"$PY" - "$E2E_TMP/flat.pdf" "$E2E_TMP/flat-1.png" <<'PY' || fail "the flattened signature is not part of the sheet"
import sys, gi
gi.require_version("Poppler", "0.18")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Poppler, GdkPixbuf
doc = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
kinds = [m.annot.get_annot_type() for m in doc.get_page(0).get_annot_mapping()]
assert Poppler.AnnotType.STAMP not in kinds and Poppler.AnnotType.FREE_TEXT not in kinds, kinds
pb = GdkPixbuf.Pixbuf.new_from_file(sys.argv[2])
px, n, stride = pb.get_pixels(), pb.get_n_channels(), pb.get_rowstride()
ink = sum(1 for y in range(pb.get_height()) for x in range(pb.get_width())
          if (lambda r, g, b: b > 120 and r < 90 and g < 110 and b - r > 60 and abs(r - 0x1F) < 40)(*px[y * stride + x * n: y * stride + x * n + 3]))
assert ink > 50, ink
PY

# The Add Signature sheet's capture aid, in each mode, writes the sheet alone beside the window's picture.
for mode in draw type image; do
  QUOVA_SCREENSHOT_SIGN=$mode QUOVA_SCREENSHOT_SIGN_FILE="$E2E_TMP/signed-1.png" quova --screenshot "$E2E_TMP/$mode.png" "$FIXTURES/layers.pdf"
  expect_status 0
  grep -E "^\[screenshot\] $E2E_TMP/$mode-sheet.png 500x[0-9]+$" "$E2E_TMP/err" >/dev/null || fail "no sheet capture in $mode mode"
  [ -s "$E2E_TMP/$mode-sheet.png" ] || fail "the $mode sheet's picture is empty"
done

# The program users start doesn't link WebKit or JavaScriptCore: the dynamic loader doesn't load them
# before main. Nothing calls into them, and so loads them, before the window's first frame; a drawing then
# opens with the real engine, which draws its sheet. Nor does it link poppler: the first sheet's native
# painting loads it, on the thread that renders it.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

[ "$(uname -m)" = x86_64 ] || { echo "web-engine-on-demand: links the libraries on $(uname -m)"; exit 0; }
app="${QUOVA_BINARY_DIR:?}/quova-app"
needed=$(readelf -d "$app") || fail "readelf could not read $app"
echo "$needed" | grep -F '(NEEDED)' | grep -F 'libgtk-4' >/dev/null || fail "readelf shows no NEEDED entries of $app"
if echo "$needed" | grep -E '\(NEEDED\).*(libwebkitgtk|libjavascriptcoregtk)'; then
  fail "$app still needs the web engine's libraries at start"
fi
if echo "$needed" | grep -E '\(NEEDED\).*libpoppler'; then
  fail "$app still needs poppler at start"
fi

QUOVA_TIMING=1 QUOVA_SCREENSHOT_SIZE=1200x800 quova "$SAMPLES/A-101 First Floor Plan.pdf" --screenshot "$E2E_TMP/sheet.png"
expect_status 0
[ -s "$E2E_TMP/sheet.png" ] || fail "no capture of the drawing"
expect_line "web engine loaded"
expect_line "engine: sheet 1 drawn"
expect_line "library loaded: libpoppler-glib.so"
# The order of the moments, not their times: the libraries are loaded by the first call into them, after
# the window's first frame (the web view is made then).
order=$(grep -oE "\[timing\] [0-9]+ ms (window's first frame|web engine loaded|web engine's first call: [a-z_]+)" "$E2E_TMP/err" |
        sed -E 's/^\[timing\] [0-9]+ ms //')
first=$(echo "$order" | head -n1)
[ "$first" = "window's first frame" ] || fail "the web engine was called before the window's first frame: $order"
echo "$order" | grep -F "web engine's first call: " >/dev/null || fail "no first call into the web engine: $order"
echo "web-engine-on-demand: ok"

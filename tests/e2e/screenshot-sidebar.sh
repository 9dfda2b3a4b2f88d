# QUOVA_SCREENSHOT_SIDEBAR with --screenshot: "bookmarks" shows the sidebar's bookmarks with a row
# selected, "bookmarks-add" adds a child bookmark, "rename" leaves the second sheet's name being typed,
# and "renamed" ends that edit by a click into the drawing, which renames the sheet.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

QUOVA_SCREENSHOT_SIDEBAR=bookmarks quova --screenshot "$E2E_TMP/bookmarks.png" "$FIXTURES/outline.pdf"
expect_status 0
expect_line "[screenshot] sidebar bookmarks rows 3 then 3"
QUOVA_SCREENSHOT_SIDEBAR=bookmarks-add quova --screenshot "$E2E_TMP/add.png" "$FIXTURES/outline.pdf"
expect_status 0
expect_line "[screenshot] sidebar bookmarks-add rows 3 then 4"

node "$QUOVA_SOURCE_DIR/tests/support/make-sheets.mjs" 3 "$E2E_TMP/three.pdf" >/dev/null || fail "could not make the drawing"
QUOVA_SCREENSHOT_SIDEBAR=rename quova --screenshot "$E2E_TMP/rename.png" "$E2E_TMP/three.pdf"
expect_status 0
expect_line '[screenshot] sidebar rename renaming on sheet 2 ""'
QUOVA_SCREENSHOT_SIDEBAR=renamed quova --screenshot "$E2E_TMP/renamed.png" "$E2E_TMP/three.pdf"
expect_status 0
expect_line '[screenshot] sidebar renamed renaming off sheet 2 "A-201 Second Floor"'
for shot in bookmarks add rename renamed; do [ -s "$E2E_TMP/$shot.png" ] || fail "no $shot picture"; done
echo "screenshot-sidebar: ok"

# The dialog aid "edittext" of a screenshot run opens the in-page editor of the drawing's text at the
# audit point and audits it: a labelled field with the focus, Return keeps, Escape gives up, and the
# drawing's text is left as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-tools-sheet.mjs" "$E2E_TMP/sheet.pdf" || fail "could not make the drawing"
QUOVA_SCREENSHOT_DIALOG=edittext quova --screenshot "$E2E_TMP/shot.png" "$E2E_TMP/sheet.pdf"
expect_status 0
expect_line '[edittext-audit] opened {"open":true,"text":"REMOVE EXISTING PARTITION"}'
grep '^\[dialog-ax\] edittext' "$E2E_TMP/err" > "$E2E_TMP/audit"
diff -u - "$E2E_TMP/audit" <<'LINES' || fail "unexpected audit lines"
[dialog-ax] edittext ax elements 1, named 1, unlabeled 0
[dialog-ax] edittext first responder input "Text of the drawing"
[dialog-ax] edittext default "Return"
[dialog-ax] edittext cancel "Escape"
[dialog-ax] edittext help "Return keeps the text, Escape leaves it as it was."
[dialog-ax] edittext disabled without tip 0
[dialog-ax] edittext text unchanged true
LINES
echo "edittext-audit: ok"

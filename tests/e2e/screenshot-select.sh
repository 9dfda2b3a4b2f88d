# QUOVA_SCREENSHOT_SELECT with --screenshot: each subject named reveals the first markup of that
# subject, one after another, and the drawing holds it selected when the window is captured; a subject
# no markup has is named in a line.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

node "$QUOVA_SOURCE_DIR/tests/support/make-list-drawing.mjs" 24 "$E2E_TMP/list.pdf" >/dev/null || fail "could not make the drawing"
QUOVA_SCREENSHOT_SELECT='Door, Nothing,Window' quova --screenshot "$E2E_TMP/select.png" "$E2E_TMP/list.pdf"
expect_status 0
expect_line "[screenshot] no markup with subject Nothing"
# The revealed markup is the one the drawing selects, the Door before the Window.
python3 - "$E2E_TMP/err" <<'PY' || fail "the subjects were not revealed"
import json, re, sys
lines = [l for l in open(sys.argv[1], encoding="utf-8", errors="replace") if l.startswith("[screenshot] revealed ")]
found = [re.match(r"\[screenshot\] revealed (\S+) (\S+) selected (.*)$", l.rstrip("\n")).groups() for l in lines]
assert [f[0] for f in found] == ["Door", "Window"], found
for subject, mid, selected in found:
    assert json.loads(selected) == [mid], (subject, mid, selected)
PY
expect_line "[screenshot] $E2E_TMP/select.png "
[ -s "$E2E_TMP/select.png" ] || fail "no picture"
echo "screenshot-select: ok"

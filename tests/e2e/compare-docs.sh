# Compare Documents in the real application: "--compare" compares every sheet of the open issue with
# the other and prints the engine's answer (two pairs, the three planted changes on one sheet); with
# "--out" the changes are clouded and the clouded document is saved to that file, which poppler and
# qpdf read while the open issue stays as it was; "--overlay" probes the compare view, whose canvas
# shows the open issue's own ink in red and the other's in blue; the capture aid pictures the options
# dialog; a missing other file fails the run.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

PY=/usr/bin/python3
command -v qpdf >/dev/null || fail "qpdf is missing (scripts/install-deps installs it)"
work="$E2E_TMP/pair"
node "$QUOVA_SOURCE_DIR/tests/support/make-compare-pair.mjs" "$work" || fail "could not make the two issues"
before=$(sha256sum "$work/REV2.pdf")

# compare_json: the JSON of the [compare] line.
compare_json() {
  local line
  line=$(grep '^\[compare\] ' "$E2E_TMP/err") || fail "no [compare] line"
  echo "${line#\[compare\] }"
}

quova "$work/REV2.pdf" --compare "$work/REV1.pdf"
expect_status 0
"$PY" - "$(compare_json)" <<'PY' || fail "unexpected compare answer: $(compare_json)"
import json, sys
r = json.loads(sys.argv[1])
assert r["pairs"] == 2, r["pairs"]
assert r["report"] == {"count": 3, "pages": 1, "added": 1, "removed": 1, "changed": 1}, r["report"]
assert r["clouds"] == 0, "no clouds without --out"
assert [(s["page"], s["otherPage"], s["regions"]) for s in r["stats"]] == [(0, 0, 3), (1, 1, 0)], r["stats"]
assert all(set(s) == {"page", "otherPage", "regions", "w", "h", "shift", "render", "align", "diff", "total"} for s in r["stats"])
assert all(s["shift"] == [36, -7.2] for s in r["stats"]), [s["shift"] for s in r["stats"]]
assert sorted(x["kind"] for x in r["regions"]) == ["added", "changed", "removed"]
PY

quova "$work/REV2.pdf" --compare "$work/REV1.pdf" --out "$work/OUT.pdf"
expect_status 0
"$PY" - "$(compare_json)" <<'PY' || fail "unexpected clouded answer: $(compare_json)"
import json, sys
r = json.loads(sys.argv[1])
assert r["clouds"] == 3 and r["report"]["count"] == 3, r
PY
[ -f "$work/OUT.pdf" ] || fail "the clouded copy was not saved"
qpdf --check "$work/OUT.pdf" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check: $(cat "$E2E_TMP/qpdf")"
"$PY" "$QUOVA_SOURCE_DIR/tests/support/pdf-fixtures.py" dump "$work/OUT.pdf" >"$E2E_TMP/dump" || fail "poppler could not read the copy"
"$PY" - "$E2E_TMP/dump" <<'PY' || fail "unexpected annotations: $(cat "$E2E_TMP/dump")"
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
clouds = [a for a in pages[0] if a["kind"] == "polygon"]
assert len(clouds) == 3, pages[0]
assert sorted(a["contents"] for a in clouds) == ["Added", "Changed", "Removed"], clouds
assert pages[1] == [], pages[1]
PY
[ "$(sha256sum "$work/REV2.pdf")" = "$before" ] || fail "the open issue itself was changed"

quova "$work/REV2.pdf" --compare "$work/REV1.pdf" --overlay
expect_status 0
"$PY" - "$(compare_json)" <<'PY' || fail "unexpected overlay probe: $(compare_json)"
import json, sys
r = json.loads(sys.argv[1])
assert r["overlay"] is True and r["status"], r
assert r["red"] > 0 and r["blue"] > 0 and r["dark"] > r["red"], r
# The view is drawn about the size it shows at: its plot shift is as close as one of its pixels.
dx, dy = r["status"]["shift"]
assert abs(dx - 36) <= 1.5 and abs(dy + 7.2) <= 1.5, r["status"]
PY

# The capture aid: the options dialog on the other issue, pictured alone and dismissed; the developer
# run remembers no options.
export XDG_CONFIG_HOME="$E2E_TMP/config"
QUOVA_SCREENSHOT_COMPARE="$work/REV1.pdf" QUOVA_SCREENSHOT_COMPARE_SHEET=options QUOVA_SCREENSHOT_COMPARE_DISMISS=1 \
  quova --screenshot "$E2E_TMP/shot.png" "$work/REV2.pdf"
expect_status 0
grep -E "^\[screenshot\] $E2E_TMP/shot-sheet.png [0-9]+x[0-9]+$" "$E2E_TMP/err" >/dev/null || fail "no picture of the options dialog"
[ -s "$E2E_TMP/shot-sheet.png" ] || fail "the options dialog's picture is empty"
! grep -rq compareOptions "$XDG_CONFIG_HOME" 2>/dev/null || fail "a developer run remembered compare options"

quova "$work/REV2.pdf" --compare "$work/missing.pdf"
expect_status 1
grep -E '^\[compare\] \{\} error .+' "$E2E_TMP/err" >/dev/null || fail "no error line for a missing file"
echo "compare-docs: ok"

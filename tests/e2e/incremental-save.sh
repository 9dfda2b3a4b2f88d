# Saves change only what the user changed. Drawings made by other programs (one packed into object
# streams and linearized, with document information; one PDF 2.0 with a UTF-8 annotation; one with
# markups added through poppler) are renamed by the labels hook of the real application: each saved
# file begins with the original bytes, qpdf finds it sound, and poppler reads the same version,
# information and annotations as before. Editing one markup through the engine appends only that
# markup's annotation (with its appearance and the modification date); drawing new markups with the
# self-test leaves every existing annotation object as it was.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"

PY=/usr/bin/python3
FIXTURES_PY="$QUOVA_SOURCE_DIR/tests/support/pdf-fixtures.py"
command -v qpdf >/dev/null || fail "qpdf is missing (scripts/install-deps installs it)"
fixture() { "$PY" "$FIXTURES_PY" "$@"; }

work="$E2E_TMP/drawings"
mkdir -p "$work"
fixture make-info "$work/info-objstm.pdf" || fail "could not make the object-stream drawing"
fixture make-utf8 "$work/pdf20-utf8.pdf" || fail "could not make the PDF 2.0 drawing"
fixture make-poppler "$work/poppler-markups.pdf" || fail "could not make the poppler drawing"
qpdf --show-xref "$work/info-objstm.pdf" | grep compressed >/dev/null || fail "the first drawing has no object streams"

# starts_with ORIGINAL SAVED: the saved file begins with every byte of the original.
starts_with() {
  local size
  size=$(stat -c %s "$1")
  [ "$(stat -c %s "$2")" -gt "$size" ] || fail "$2 did not grow"
  cmp -s -n "$size" "$1" "$2" || fail "$2 does not begin with the bytes of $1"
}

sound() {
  qpdf --check "$1" >"$E2E_TMP/qpdf" 2>&1 || fail "qpdf --check $1: $(cat "$E2E_TMP/qpdf")"
}

for name in info-objstm pdf20-utf8 poppler-markups; do
  original="$work/$name.pdf"
  copy="$work/$name copy.pdf"
  cp "$original" "$copy"
  before=$(fixture dump "$original")
  quova --labels '{"0":"A-101"}' "$copy"
  expect_status 0
  grep -qE '^\[labels\] .* renamed 1$' "$E2E_TMP/err" || fail "$name: no [labels] line with renamed 1"
  grep -qE '^\[saved\] [0-9]+ bytes in [0-9]+ ms \(append\)$' "$E2E_TMP/err" || fail "$name: the save was not appended"
  starts_with "$original" "$copy"
  sound "$copy"
  after=$(fixture dump "$copy")
  [ "$before" = "$after" ] || fail "$name: poppler reads differently after the save
  before: $before
  after:  $after"
  fixture labels "$copy" | grep '^\["A-101"[],]' >/dev/null || fail "$name: the first sheet is not labelled A-101"
  grown=$(( $(stat -c %s "$copy") - $(stat -c %s "$original") ))
  [ "$grown" -lt 4096 ] || fail "$name: a label save appended $grown bytes"
  fixture changed "$original" "$copy" >"$E2E_TMP/changed" || fail "$name: could not compare the objects"
  ! grep -q '"annotation' "$E2E_TMP/changed" || fail "$name: a label save rewrote an annotation: $(cat "$E2E_TMP/changed")"
done
qpdf --show-xref "$work/info-objstm copy.pdf" | grep compressed >/dev/null || fail "the object streams are gone"

# One markup edited through the engine: only its annotation is new, with its appearance and the date.
drawing="$work/poppler-markups.pdf"
edited="$work/poppler-markups edited.pdf"
node "$QUOVA_SOURCE_DIR/tests/support/edit-markup.mjs" "$drawing" "$edited" rect '#0000FF' >"$E2E_TMP/edit" 2>&1 \
  || fail "the engine could not edit the markup: $(cat "$E2E_TMP/edit")"
grep -q '"mode":"append"' "$E2E_TMP/edit" || fail "the edit was not appended: $(cat "$E2E_TMP/edit")"
starts_with "$drawing" "$edited"
sound "$edited"
fixture changed "$drawing" "$edited" >"$E2E_TMP/changed"
"$PY" - "$E2E_TMP/changed" <<'EOF' || fail "more than the edited square is new: $(cat "$E2E_TMP/changed")"
import json, sys
changed = json.load(open(sys.argv[1]))
annotations = [c for c in changed if c["is"].startswith("annotation")]
assert [(a["is"], a["new"]) for a in annotations] == [("annotation Square", False)], "the square keeps its number"
assert sorted(c["is"] for c in changed) == ["annotation Square", "appearance", "information"]
EOF
"$PY" - "$(fixture dump "$drawing")" "$(fixture dump "$edited")" <<'EOF' || fail "poppler reads the other markups differently"
import json, sys
before, after = (json.loads(a) for a in sys.argv[1:3])
pick = lambda d, kind: [a for a in d["pages"][0] if a["kind"] == kind]
for kind in ("text", "line"):
    assert pick(before, kind) == pick(after, kind), kind
(square,) = pick(after, "square")
assert square["color"] == [0, 0, 65535] and square["contents"] == "Check this footing", square
EOF

# New markups drawn by the application's self-test leave the existing annotation objects alone.
copy="$work/poppler-markups selftest.pdf"
cp "$drawing" "$copy"
quova --selftest "$copy"
expect_status 0
starts_with "$drawing" "$copy"
sound "$copy"
fixture changed "$drawing" "$copy" >"$E2E_TMP/changed"
"$PY" - "$E2E_TMP/changed" <<'EOF' || fail "the self-test rewrote an existing annotation: $(cat "$E2E_TMP/changed")"
import json, sys
changed = json.load(open(sys.argv[1]))
assert not [c for c in changed if c["is"].startswith("annotation") and not c["new"]]
assert len([c for c in changed if c["is"].startswith("annotation")]) == 2
EOF
"$PY" - "$(fixture dump "$drawing")" "$(fixture dump "$copy")" <<'EOF' || fail "the existing markups read differently after the self-test"
import json, sys
before, after = (json.loads(a) for a in sys.argv[1:3])
assert all(a in after["pages"][0] for a in before["pages"][0]), "an existing markup changed"
assert len(after["pages"][0]) == len(before["pages"][0]) + 2, "the self-test's two markups are missing"
EOF
echo "incremental-save: ok"

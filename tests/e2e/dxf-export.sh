# The DXF export run. On a drawing at 1/4" = 1'-0" the probe puts a 10 ft length and a text box on
# sheet 1; every sheet with markups is written beside the given name (two sheets whose safe names meet
# get " (2)"), in feet, with one layer per subject, and ezdxf reads each file and audits it clean. A
# sheet without a scale still exports, in points, after the probe says why it failed. A file that
# cannot be written fails the run and still leaves the model's snapshot.
. "$QUOVA_SOURCE_DIR/tests/support/e2e-lib.sh"
PY=/usr/bin/python3

make="$QUOVA_SOURCE_DIR/tests/support/make-dxf-drawing.mjs"
node "$make" "$E2E_TMP/scaled.pdf" 3 7 --labels >/dev/null || fail "could not make the scaled drawing"
node "$make" "$E2E_TMP/plain.pdf" 1 2 --no-scale >/dev/null || fail "could not make the drawing without a scale"

out="$E2E_TMP/files"
mkdir -p "$out"
quova "$E2E_TMP/scaled.pdf" --dxf "$out/o.dxf" --dxf-all --dxf-probe --dxf-layers subject
expect_status 0
expect_line '[dxf] probe {"line":"m_DXFPROBELINE","text":"m_DXFPROBETEXT","rect":[300,400,500,460],"margin":3,"fontSize":14,"contents":"DXF probe: Room 101","lengthPt":'
expect_line "[dxf] wrote $out/o - A-101.dxf sheet 0 units ft markups 5 "
expect_line "[dxf] wrote $out/o - A-101 (2).dxf sheet 1 units ft "
expect_line "[dxf] wrote $out/o - A-103.dxf sheet 2 units ft "
[ -e "$out/o.dxf" ] && fail "the chosen name itself was written"
[ -s "$out/o.dxf.model.json" ] || fail "no model snapshot"
"$PY" - "$out" <<'PY' || fail "unexpected DXF files"
import json, sys, ezdxf
out = sys.argv[1]
model = json.load(open(f"{out}/o.dxf.model.json"))
assert {"m_DXFPROBELINE", "m_DXFPROBETEXT"} <= {m["id"] for m in model["markups"]}, model["markups"]
assert model["spaces"] == []
for name in ("o - A-101.dxf", "o - A-101 (2).dxf", "o - A-103.dxf"):
    doc = ezdxf.readfile(f"{out}/{name}")
    auditor = doc.audit()
    assert not auditor.has_errors, (name, [e.message for e in auditor.errors])
    assert doc.dxfversion == "AC1009", doc.dxfversion
    assert doc.header["$INSUNITS"] == 2, (name, "feet")
doc = ezdxf.readfile(f"{out}/o - A-101.dxf")
msp = doc.modelspace()
lengths = [(e.dxf.end - e.dxf.start).magnitude for e in msp.query("LINE") if e.dxf.layer == "Length_Measurement"]
assert len(lengths) == 1 and abs(lengths[0] - 10.0) < 1e-6, lengths
texts = [e.dxf.text for e in msp.query("TEXT")]
assert "DXF probe: Room 101" in texts, texts
layers = {l.dxf.name for l in doc.layers}
assert {"Length_Measurement", "Text_Box", "Cloud"} <= layers, layers
cloud = [e for e in msp.query("POLYLINE") if e.dxf.layer == "Cloud"][0]
assert cloud.is_closed and all(abs(v.dxf.bulge) == 1 for v in cloud.vertices), "a closed cloud of arcs"
PY

# No scale: the probe fails, the export still runs, in points, with its note.
quova "$E2E_TMP/plain.pdf" --dxf "$out/p.dxf" --dxf-probe
expect_status 0
expect_line "[dxf] probe Error: The first sheet has no scale."
expect_line "[dxf] wrote $out/p.dxf sheet 0 units pt markups 2 "
expect_line " note Sheet 1 has no scale: it is written in points."
"$PY" - "$out/p.dxf" <<'PY' || fail "unexpected DXF file in points"
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
assert not doc.audit().has_errors
assert doc.header["$INSUNITS"] == 0
assert len(doc.modelspace().query("POLYLINE")) == 2
PY

# A file in the way: the run fails, says why, writes the sheets before it, and still leaves the snapshot.
mkdir -p "$out/w" "$out/w/w - A-101 (2).dxf"
quova "$E2E_TMP/scaled.pdf" --dxf "$out/w/w.dxf" --dxf-all
expect_status 1
expect_line "[dxf] wrote $out/w/w - A-101.dxf "
expect_line "[dxf] error “w - A-101 (2).dxf” couldn't be written: "
[ -e "$out/w/w - A-103.dxf" ] && fail "a sheet after the failure was written"
[ -s "$out/w/w.dxf.model.json" ] || fail "a write error left no snapshot"

echo "dxf-export: ok"

import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { scaleFrom, PRESETS } from '../src/markup/measure.mjs';
import { aciOf, layerName, dxfText } from '../src/markup/dxfWriter.mjs';

const DXF_DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D1';
const dxfPut = (markup) => ({ op: 'put', markup });
const QUARTER_INCH = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
// 10 feet at 1/4" = 1'-0" is 2.5 inches of paper.
const TEN_FEET_PT = 2.5 * 72;

// Reads DXF texts with ezdxf, a real CAD-file reader, and answers what it found in each: the audit's
// errors, $INSUNITS, the layers and every entity with its geometry.
const DXF_READER = String.raw`
import json, sys, ezdxf
out = []
for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    ents = []
    for e in doc.modelspace():
        t = e.dxftype()
        d = {"type": t, "layer": e.dxf.layer, "color": e.dxf.color}
        if t == "LINE":
            d["length"] = (e.dxf.end - e.dxf.start).magnitude
        elif t == "POLYLINE":
            d["closed"] = e.is_closed
            d["bulges"] = [v.dxf.bulge for v in e.vertices]
            d["points"] = len(e)
        elif t in ("CIRCLE", "ARC"):
            d["radius"] = e.dxf.radius
        elif t == "TEXT":
            d["text"] = e.dxf.text
            d["height"] = e.dxf.height
        ents.append(d)
    out.append({"errors": [str(x.message) for x in auditor.errors], "version": doc.dxfversion,
                "insunits": doc.header.get("$INSUNITS"), "layers": sorted(l.dxf.name for l in doc.layers),
                "entities": ents})
print(json.dumps(out))
`;

function readDxf(texts) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-dxf-'));
  try {
    const paths = texts.map((t, i) => {
      const p = join(dir, `${i}.dxf`);
      writeFileSync(p, t);
      return p;
    });
    return JSON.parse(execFileSync('/usr/bin/python3', ['-c', DXF_READER, ...paths], { encoding: 'utf8' }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const dxfMarkups = [
  { id: 'len', type: 'measureLength', page: 0, subject: 'Length Measurement', layer: 'Dims', geometry: { points: [[200, 200], [200 + TEN_FEET_PT, 200]] }, style: { stroke: '#0055FF', width: 2 } },
  { id: 'txt', type: 'text', page: 0, subject: 'Text Box', layer: 'Notes', contents: 'DXF probe: Room 101\nsecond line', geometry: { rect: [300, 400, 500, 460] }, style: { stroke: null, fill: null, width: 0, color: '#008000', fontSize: 14 } },
  { id: 'cld', type: 'cloud', page: 0, subject: 'Cloud', layer: 'Notes', geometry: { points: [[100, 100], [190, 100], [190, 160], [100, 160]] }, style: { stroke: '#FF0000', width: 1 } },
  { id: 'dsh', type: 'polyline', page: 0, subject: 'Poly/line: A', geometry: { points: [[10, 10], [50, 10], [50, 50]] }, style: { stroke: '#000000', dash: [4, 2] } },
  { id: 'cir', type: 'ellipse', page: 0, subject: 'Circle', geometry: { rect: [600, 100, 640, 140] }, style: { stroke: '#FFFF00' } },
  { id: 'nte', type: 'note', page: 0, subject: 'Note', contents: 'a comment', geometry: { rect: [700, 700, 720, 720] } },
  { id: 'two', type: 'rect', page: 2, subject: 'Rectangle', geometry: { rect: [10, 10, 110, 60] } },
];

test('a scaled sheet exports in its model units: a 10 ft line, closed clouds with bulges, one TEXT a line, audit clean', async () => {
  const { quova } = await openedEngine(DXF_DOC, await makePdf({ count: 3, size: [1224, 792] }));
  quova.setScale(0, QUARTER_INCH);
  quova.applyEdits(dxfMarkups.map(dxfPut));
  const answer = JSON.parse(await quova.exportDxf({ sheets: 'current', layerBy: 'subject' }));
  assert.equal(answer.files.length, 1, 'the sheet shown only');
  const [file] = answer.files;
  assert.deepEqual([file.page, file.units, file.markups, file.sheet, file.note], [0, 'ft', 5, 'Sheet 1', undefined]);
  assert.deepEqual(file.skipped, { note: 1 });
  assert.deepEqual(file.layers, ['Circle', 'Cloud', 'Length_Measurement', 'Poly_line__A', 'Text_Box']);
  assert.match(file.text, /\$ACADVER\n1\nAC1009\n/);
  const [read] = readDxf([file.text]);
  assert.deepEqual(read.errors, []);
  assert.equal(read.insunits, 2, 'feet');
  assert.ok(['0', 'Length_Measurement', 'Text_Box'].every((l) => read.layers.includes(l)), read.layers);
  const line = read.entities.find((e) => e.type === 'LINE');
  assert.ok(Math.abs(line.length - 10) < 1e-6, `the line is ${line.length} ft`);
  assert.deepEqual([line.layer, line.color], ['Length_Measurement', 160], 'ACI 160 is (0, 63, 255)');
  const texts = read.entities.filter((e) => e.type === 'TEXT').map((e) => e.text);
  assert.ok(texts.includes('DXF probe: Room 101') && texts.includes('second line'), texts);
  assert.ok(texts.includes('10\'-0"'), 'the measurement label');
  const green = read.entities.find((e) => e.text === 'DXF probe: Room 101');
  assert.equal(green.color, 96, 'ACI 96 is (0, 127, 0)');
  const cloud = read.entities.find((e) => e.type === 'POLYLINE' && e.layer === 'Cloud');
  assert.equal(cloud.closed, true);
  assert.ok(cloud.points > 4 && cloud.bulges.every((b) => Math.abs(b) === 1), 'half-circle bumps');
  const open = read.entities.find((e) => e.layer === 'Poly_line__A');
  assert.deepEqual([open.closed, open.points], [false, 3]);
  const circle = read.entities.find((e) => e.type === 'CIRCLE');
  assert.ok(Math.abs(circle.radius - 20 * QUARTER_INCH.perPoint) < 1e-6, "to a millionth of a foot");
  assert.match(file.text, /\n6\nDASHED\n/, 'a dashed markup keeps its dashes');
});

test('every sheet: one drawing per sheet with markups, named as asked; a sheet without a scale is in points with a note', async () => {
  const { quova } = await openedEngine(DXF_DOC, await makePdf({ count: 3, size: [1224, 792] }));
  quova.setScale(0, QUARTER_INCH);
  quova.applyEdits(dxfMarkups.map(dxfPut));
  const answer = JSON.parse(await quova.exportDxf({ sheets: 'all', layerBy: 'layer', sheetNames: { 2: 'A-103 Roof' } }));
  assert.deepEqual(answer.files.map((f) => [f.page, f.sheet, f.units]), [[0, 'Sheet 1', 'ft'], [2, 'A-103 Roof', 'pt']]);
  assert.deepEqual(answer.files[0].layers, ['0', 'Dims', 'Notes'], 'markup layers; none is layer 0');
  assert.equal(answer.files[1].note, 'A-103 Roof has no scale: it is written in points.');
  const read = readDxf(answer.files.map((f) => f.text));
  assert.deepEqual(read.map((r) => r.errors), [[], []]);
  assert.equal(read[1].insunits, 0);
  const rect = read[1].entities.find((e) => e.type === 'POLYLINE');
  assert.deepEqual([rect.closed, rect.points], [true, 4]);
  // A sheet shown without markups has nothing to write.
  await quova.goTo(1);
  assert.deepEqual(JSON.parse(await quova.exportDxf({ sheets: 'current', layerBy: 'layer' })).files, []);
});

test('names and texts made safe for DXF, colours to the nearest ACI', () => {
  const names = [['Length Measurement', 'Length_Measurement'], ['', '0'], ['  ', '0'], ['A/B:C*D', 'A_B_C_D'], ['x'.repeat(40), 'x'.repeat(31)], ['$ok-1_2', '$ok-1_2']];
  for (const [given, want] of names) assert.equal(layerName(given), want, given);
  assert.equal(dxfText('a\nb\tc^d 90° Ωx'), 'abc^ d 90%%d \\U+03A9x');
  const colours = [['#FF0000', 1], ['#FFFF00', 2], ['#00FF00', 3], ['#0000FF', 5], ['#000000', 7], ['#FFFFFF', 7], ['nonsense', 7], ['#7F0000', 16]];
  for (const [c, want] of colours) assert.equal(aciOf(c), want, c);
});

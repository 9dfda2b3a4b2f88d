// Writes a drawing for the DXF export runs: SHEETS sheets (1224 × 792 points) at 1/4" = 1'-0" (none
// with --no-scale) carrying MARKUPS markups spread over them: clouds, rectangles, lines, polylines,
// ellipses, areas and text boxes under a few subjects and layers. With --labels the sheets are labelled
// "A/101", "A:101", "A-103" … so that the first two give the same safe file name.
//   node tests/support/make-dxf-drawing.mjs <out.pdf> [SHEETS] [MARKUPS] [--no-scale] [--labels]
import { writeFileSync } from 'node:fs';
import { scaleFrom, PRESETS } from '../../engine/src/markup/measure.mjs';
import { documentServer, newEngine, settled, makePdf } from '../../engine/testkit/support.mjs';

const [out, sheetsArg = '1', markupsArg = '1', ...flags] = process.argv.slice(2);
const sheets = Number(sheetsArg);
const count = Number(markupsArg);
if (!out || !(sheets >= 1) || !(count >= 0)) {
  console.error('usage: make-dxf-drawing.mjs <out.pdf> [SHEETS] [MARKUPS] [--no-scale] [--labels]');
  process.exit(2);
}

const docId = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D5';
const server = documentServer({ [docId]: await makePdf({ count: sheets, size: [1224, 792] }) });
const { quova, engine } = newEngine({ server });
quova.setShellCapabilities({ modelDeltas: true });
await quova.open(docId);
await settled(engine);
if (!flags.includes('--no-scale')) quova.setScaleAll(scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
if (flags.includes('--labels')) {
  const labels = {};
  for (let i = 0; i < sheets; i++) labels[i] = i === 0 ? 'A/101' : i === 1 ? 'A:101' : `A-${101 + i}`;
  quova.setPageLabels(labels);
}

const subjects = ['Cloud', 'Rectangle', 'Wall', 'Pipe', 'Light', 'Floor', 'Note'];
const layers = ['Architectural', 'Mechanical', null];
const markups = [];
for (let k = 0; k < count; k++) {
  const page = k % sheets;
  const x = 60 + ((k * 37) % 1000);
  const y = 60 + ((k * 53) % 600);
  const common = { id: `dxf-${k}`, page, subject: subjects[k % 7], layer: layers[k % 3], style: { stroke: ['#E00000', '#0055FF', '#008000'][k % 3] } };
  const shapes = [
    { type: 'cloud', geometry: { points: [[x, y], [x + 120, y], [x + 120, y + 80], [x, y + 80]] } },
    { type: 'rect', geometry: { rect: [x, y, x + 100, y + 60] } },
    { type: 'line', geometry: { points: [[x, y], [x + 90, y + 40]] } },
    { type: 'polyline', geometry: { points: [[x, y], [x + 40, y + 30], [x + 80, y], [x + 120, y + 30]] } },
    { type: 'ellipse', geometry: { rect: [x, y, x + 50, y + 50] } },
    { type: 'measureArea', geometry: { points: [[x, y], [x + 90, y], [x + 90, y + 70], [x, y + 70]] } },
    { type: 'text', contents: `Room ${100 + k}`, geometry: { rect: [x, y, x + 140, y + 30] } },
  ];
  markups.push({ ...common, ...shapes[k % shapes.length] });
}
for (let i = 0; i < markups.length; i += 500) quova.applyEdits(markups.slice(i, i + 500).map((markup) => ({ op: 'put', markup })));
await quova.save();
writeFileSync(out, server.store.get(docId));
console.log(`wrote ${out}`);

// Writes a one-sheet drawing at 1/4" = 1'-0" for the export runs: two area measurements in the spaces
// "Kitchen" and "Hall", a length measurement in "Hall" and a cloud whose comment is "=1+1" (text a
// spreadsheet would run as a formula), under three subjects. The engine itself writes them.
//   node tests/support/make-takeoff-sheet.mjs <out.pdf>
import { writeFileSync } from 'node:fs';
import { scaleFrom, PRESETS } from '../../engine/src/measure.mjs';
import { documentServer, newEngine, settled, makePdf } from '../../engine/testkit/support.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: make-takeoff-sheet.mjs <out.pdf>');
  process.exit(2);
}
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C4';
const server = documentServer({ [DOC]: await makePdf({ count: 1, size: [1224, 792] }) });
const { quova, engine } = newEngine({ server });
quova.setShellCapabilities({ modelDeltas: true });
await quova.open(DOC);
await settled(engine);
quova.setScale(0, scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
const square = (x, y) => [[x, y], [x + 180, y], [x + 180, y + 180], [x, y + 180]];
quova.applyEdits([
  { op: 'put', markup: { id: 'area-1', type: 'measureArea', page: 0, subject: 'Flooring', space: 'Kitchen', geometry: { points: square(100, 100) } } },
  { op: 'put', markup: { id: 'area-2', type: 'measureArea', page: 0, subject: 'Flooring', space: 'Hall', geometry: { points: square(400, 100) } } },
  { op: 'put', markup: { id: 'length-1', type: 'measureLength', page: 0, subject: 'Wall Length', space: 'Hall', geometry: { points: [[120, 500], [300, 500]] } } },
  { op: 'put', markup: { id: 'cloud-1', type: 'cloud', page: 0, subject: 'Window', contents: '=1+1', geometry: { points: [[700, 300], [860, 300], [860, 420], [700, 420]] } } },
]);
await quova.save();
writeFileSync(out, server.store.get(DOC));
console.log(`wrote ${out}`);

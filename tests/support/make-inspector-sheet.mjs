// Writes a one-sheet drawing at 1/4" = 1'-0" carrying the markups the Properties pane is checked with:
// a text box, a 10'-0" length measurement, a rectangle and a cloud, each with its own subject. The
// engine itself writes them, so that the file reads back the way the application saved it.
//   node tests/support/make-inspector-sheet.mjs <out.pdf>
import { writeFileSync } from 'node:fs';
import { scaleFrom, PRESETS } from '../../engine/src/measure.mjs';
import { documentServer, newEngine, settled, makePdf } from '../../engine/testkit/support.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: make-inspector-sheet.mjs <out.pdf>');
  process.exit(2);
}
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C3';
const server = documentServer({ [DOC]: await makePdf({ count: 1, size: [1224, 792] }) });
const { quova, engine } = newEngine({ server });
quova.setShellCapabilities({ modelDeltas: true });
await quova.open(DOC);
await settled(engine);
quova.setScale(0, scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
quova.applyEdits([
  { op: 'put', markup: { id: 'text-1', type: 'text', page: 0, subject: 'General Note', contents: 'Verify all dimensions on site.', style: { fontSize: 10.5, align: 'left', margin: 4 }, geometry: { rect: [120, 560, 420, 640] } } },
  { op: 'put', markup: { id: 'length-1', type: 'measureLength', page: 0, subject: 'Wall Length', geometry: { points: [[120, 400], [300, 400]] } } },
  { op: 'put', markup: { id: 'rect-1', type: 'rect', page: 0, subject: 'Door', status: 'Accepted', style: { stroke: '#2563C9', width: 2, opacity: 0.456 }, geometry: { rect: [500, 300, 620, 380] } } },
  { op: 'put', markup: { id: 'cloud-1', type: 'cloud', page: 0, subject: 'Window', geometry: { points: [[700, 300], [860, 300], [860, 420], [700, 420]] } } },
]);
await quova.save();
writeFileSync(out, server.store.get(DOC));
console.log(`wrote ${out}`);

// Writes a one-sheet drawing whose markups make a small tool chest: a cloud and a box loose, a grouped
// pair of punch keys, and a length and an area measurement. The engine itself writes them.
//   node tests/support/make-chest-drawing.mjs <out.pdf>
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { scaleFrom, PRESETS } from '../../engine/src/markup/measure.mjs';
import { documentServer, newEngine, settled, makePdf } from '../../engine/testkit/support.mjs';

const MARKUPS = [
  { id: 'c1', type: 'cloud', subject: 'Cloud', style: { stroke: '#E00000', width: 2 },
    geometry: { points: [[100, 100], [260, 100], [260, 180], [100, 180]] } },
  { id: 'r1', type: 'rect', subject: 'Red box', style: { stroke: '#E00000', fill: '#FFD426', opacity: 0.4 },
    geometry: { rect: [320, 100, 420, 160] } },
  { id: 'k1', type: 'ellipse', subject: 'Punch key', group: 'keys', style: { stroke: '#2563C9' },
    geometry: { rect: [100, 260, 140, 300] } },
  { id: 'k2', type: 'text', subject: 'Punch key', group: 'keys', contents: 'P1', style: { stroke: '#2563C9' },
    geometry: { rect: [150, 260, 230, 300] } },
  { id: 'l1', type: 'measureLength', subject: 'Wall Length', style: { stroke: '#7C3AED' },
    geometry: { points: [[300, 300], [500, 300]] } },
  { id: 'a1', type: 'measureArea', subject: 'Flooring', style: { stroke: '#7DD30A', fill: '#7DD30A', opacity: 0.3 },
    geometry: { points: [[300, 400], [500, 400], [500, 500], [300, 500]] } },
];

export async function chestDrawingBytes() {
  const url = 'quova-doc://doc/chest-drawing';
  const server = documentServer({ [url]: await makePdf({ count: 1, size: [1224, 792], labels: ['A-101'] }) });
  const { quova, engine } = newEngine({ server });
  quova.setShellCapabilities({ modelDeltas: true });
  await quova.open(url);
  await settled(engine);
  quova.setScale(0, scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
  quova.applyEdits(MARKUPS.map((m) => ({ op: 'put', markup: { ...m, page: 0 } })));
  await quova.save();
  return server.store.get(url);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const out = process.argv[2];
  if (!out) {
    console.error('usage: make-chest-drawing.mjs <out.pdf>');
    process.exit(2);
  }
  const bytes = await chestDrawingBytes();
  writeFileSync(out, bytes);
  console.log(`wrote ${bytes.length} bytes with ${MARKUPS.length} markups to ${out}`);
}

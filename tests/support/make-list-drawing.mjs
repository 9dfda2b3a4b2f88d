// Writes a drawing for the Markups List's bench and checks: N markups spread over ten sheets labelled
// A-101 to A-110 at 1/4" = 1'-0", as a reviewed drawing set has them: clouds, text boxes and
// rectangles under several subjects, authors and statuses, every third markup a length or area
// measurement in a named space, and some comments that mention a door. The engine itself writes them.
//   node tests/support/make-list-drawing.mjs <count> <out.pdf>
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { scaleFrom, PRESETS } from '../../engine/src/markup/measure.mjs';
import { documentServer, newEngine, settled, makePdf } from '../../engine/testkit/support.mjs';

const SHEETS = 10;
const SUBJECTS = ['Door', 'Window', 'Wall Type', 'Room 9', 'Room 10', 'Ceiling', 'Floor Finish', 'Callout'];
const AUTHORS = ['Ana Ortiz', 'Kim Lee', 'Sam Price', 'R. Engineer'];
const STATUSES = ['', 'Open', 'Accepted', 'Rejected', 'Completed'];
const SPACES = ['Kitchen', 'Hall', 'Office 1', 'Office 2', 'Stair'];
const COMMENTS = ['', 'Check the door swing against the wall', 'Confirm with the structural set', 'Door hardware per schedule'];

// The i-th markup: its kind, place and texts follow from i alone, so every run writes the same set.
function markup(i) {
  const page = i % SHEETS;
  const slot = Math.floor(i / SHEETS);
  const x = 60 + (slot % 40) * 28;
  const y = 60 + Math.floor(slot / 40) % 24 * 28;
  const common = {
    id: `m${i}`,
    page,
    author: AUTHORS[i % AUTHORS.length],
    status: STATUSES[i % STATUSES.length],
    contents: COMMENTS[i % COMMENTS.length],
  };
  switch (i % 6) {
    case 0:
      return { ...common, type: 'measureLength', subject: 'Wall Length', space: SPACES[i % SPACES.length],
               geometry: { points: [[x, y], [x + 24, y + 12]] } };
    case 3:
      return { ...common, type: 'measureArea', subject: 'Flooring', space: SPACES[i % SPACES.length],
               geometry: { points: [[x, y], [x + 22, y], [x + 22, y + 20], [x, y + 20]] } };
    case 1:
      return { ...common, type: 'cloud', subject: SUBJECTS[i % SUBJECTS.length],
               geometry: { points: [[x, y], [x + 24, y], [x + 24, y + 20], [x, y + 20]] } };
    default:
      return { ...common, type: 'rect', subject: SUBJECTS[i % SUBJECTS.length], geometry: { rect: [x, y, x + 24, y + 20] } };
  }
}

export async function listDrawingBytes(count) {
  const labels = Array.from({ length: SHEETS }, (_, k) => `A-${101 + k}`);
  const url = 'quova-doc://doc/list-drawing';
  const server = documentServer({ [url]: await makePdf({ count: SHEETS, size: [1224, 792], labels }) });
  const { quova, engine } = newEngine({ server });
  quova.setShellCapabilities({ modelDeltas: true });
  await quova.open(url);
  await settled(engine);
  const scale = scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"'));
  for (let page = 0; page < SHEETS; page++) quova.setScale(page, scale);
  quova.applyEdits(Array.from({ length: count }, (_, i) => ({ op: 'put', markup: markup(i) })));
  await quova.save();
  return server.store.get(url);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const count = Number(process.argv[2]);
  const out = process.argv[3];
  if (!Number.isInteger(count) || count < 1 || !out) {
    console.error('usage: make-list-drawing.mjs <count> <out.pdf>');
    process.exit(2);
  }
  const bytes = await listDrawingBytes(count);
  writeFileSync(out, bytes);
  console.log(`wrote ${bytes.length} bytes with ${count} markups to ${out}`);
}

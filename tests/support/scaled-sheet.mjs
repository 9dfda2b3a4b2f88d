// Writes a one-sheet drawing (1224 × 792 points) at 1/4" = 1'-0" carrying the given markups. The engine
// itself writes them, so that the file reads back the way the application saved it.
import { writeFileSync } from 'node:fs';
import { scaleFrom, PRESETS } from '../../engine/src/markup/measure.mjs';
import { documentServer, newEngine, settled, makePdf } from '../../engine/testkit/support.mjs';

// `script` names the calling script in its usage line; the output path is its first argument.
export async function writeScaledSheet(script, docId, markups) {
  const out = process.argv[2];
  if (!out) {
    console.error(`usage: ${script} <out.pdf>`);
    process.exit(2);
  }
  const server = documentServer({ [docId]: await makePdf({ count: 1, size: [1224, 792] }) });
  const { quova, engine } = newEngine({ server });
  quova.setShellCapabilities({ modelDeltas: true });
  await quova.open(docId);
  await settled(engine);
  quova.setScale(0, scaleFrom(PRESETS.find((p) => p.name === '1/4" = 1\'-0"')));
  quova.applyEdits(markups.map((markup) => ({ op: 'put', markup })));
  await quova.save();
  writeFileSync(out, server.store.get(docId));
  console.log(`wrote ${out}`);
}

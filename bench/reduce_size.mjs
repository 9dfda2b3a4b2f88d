// The engine's side of bench/reduce.sh: `reduce IN OUT` runs the size check of the Reduce File Size
// dialog (Good for sharing: 150 dpi, JPEG 80, duplicates and unused objects removed) on IN in the engine
// and writes the result to OUT, printing the milliseconds from the check to the written bytes (the
// drawing is open already, as in the window);
// `grow IN OUT N` writes IN saved N times by appending, one markup each; `compact IN OUT` has the engine
// write IN, open already, whole (Compact File) to OUT, printing the milliseconds of the save.
import { readFileSync, writeFileSync } from 'node:fs';
import { documentServer, newEngine, settled } from '../engine/testkit/support.mjs';

const URL = 'quova-doc://doc/bench-reduce';
const OUT = 'quova-doc://doc/bench-reduce-out';
const [mode, input, output, count] = process.argv.slice(2);

async function opened(bytes) {
  const server = documentServer({ [URL]: bytes });
  const { engine, quova } = newEngine({ server });
  await quova.open(URL);
  await settled(engine);
  return { server, quova };
}

if (mode === 'reduce') {
  const { server, quova } = await opened(new Uint8Array(readFileSync(input)));
  const t0 = performance.now();
  await quova.optimize.run({ pictures: 'sharing', pictureDpi: 150, pictureQuality: 0.8, dedupe: true, unused: true, flatten: false,
    thumbnails: true, embedded: false, privateData: true });
  server.store.set(OUT, new Uint8Array());
  await quova.optimize.write(OUT);
  writeFileSync(output, server.store.get(OUT));
  console.log(Math.round(performance.now() - t0));
} else if (mode === 'grow') {
  let bytes = new Uint8Array(readFileSync(input));
  const { server, quova } = await opened(bytes);
  quova.setCompactAfter(0);
  for (let i = 0; i < Number(count); i++) {
    quova.applyEdits([{ op: 'put', markup: { id: `g${i}`, type: 'rect', page: 0, geometry: { rect: [50 + i * 5, 50, 150 + i * 5, 120] } } }]);
    await quova.save();
  }
  bytes = server.store.get(URL);
  writeFileSync(output, bytes);
} else if (mode === 'compact') {
  const { server, quova } = await opened(new Uint8Array(readFileSync(input)));
  const t0 = performance.now();
  await quova.compact();
  writeFileSync(output, server.store.get(URL));
  console.log(Math.round(performance.now() - t0));
} else {
  console.error('usage: reduce_size.mjs reduce IN OUT | grow IN OUT N | compact IN OUT');
  process.exit(2);
}
process.exit(0);

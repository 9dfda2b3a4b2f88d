// Reads the markups of a drawing back through the drawing engine, as the application opens it:
//   node read-markups.mjs FILE
// prints one JSON array of the records (id, type, page, geometry, contents, group, layer, style).
import { readFileSync } from 'node:fs';
import { documentServer, newEngine, settled } from '../../engine/testkit/support.mjs';

const [input] = process.argv.slice(2);
if (!input) {
  console.error('usage: read-markups.mjs FILE');
  process.exit(2);
}
const url = 'quova-doc://doc/read-markups';
const server = documentServer({ [url]: new Uint8Array(readFileSync(input)) });
const { engine, quova } = newEngine({ server });
quova.setShellCapabilities({ modelDeltas: true, geometryText: false, chunkedLoad: false });
await quova.open(url);
await settled(engine);
const records = JSON.parse(quova.getModel()).markups
  .map(({ id, type, page, geometry, contents, group, layer, style }) => ({ id, type, page, geometry, contents, group, layer, style }));
console.log(JSON.stringify(records));

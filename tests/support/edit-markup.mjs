// Edits one markup of a drawing through the drawing engine and saves, as the application would:
//   node edit-markup.mjs IN OUT TYPE COLOUR
// opens IN, gives the first markup of TYPE (an engine type such as "rect") the stroke COLOUR, saves,
// and writes the saved file to OUT. Prints the edited markup's id and the save's mode.
import { readFileSync, writeFileSync } from 'node:fs';
import { documentServer, newEngine, settled } from '../../engine/testkit/support.mjs';

const [input, output, type, colour] = process.argv.slice(2);
if (!input || !output || !type || !colour) {
  console.error('usage: edit-markup.mjs IN OUT TYPE COLOUR');
  process.exit(2);
}
const url = 'quova-doc://doc/edit-markup';
const server = documentServer({ [url]: new Uint8Array(readFileSync(input)) });
const { engine, quova, of } = newEngine({ server });
quova.setShellCapabilities({ modelDeltas: true, geometryText: false, chunkedLoad: false });
await quova.open(url);
await settled(engine);
const markup = JSON.parse(quova.getModel()).markups.find((m) => m.type === type);
if (!markup) {
  console.error(`no markup of type ${type} in ${input}`);
  process.exit(1);
}
quova.applyEdits([{ op: 'put', markup: { ...markup, style: { ...markup.style, stroke: colour } } }]);
await quova.save();
writeFileSync(output, server.store.get(url));
console.log(JSON.stringify({ id: markup.id, mode: of('saved')[0]?.mode }));

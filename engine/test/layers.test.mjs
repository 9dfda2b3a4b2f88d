// The document's layers (optional content): listed with their visibility when a document opens, and
// shown or hidden on request, each change listed again.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { documentServer, newEngine, settled } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000000A';
const FIXTURE = new URL('../../tests/fixtures/layers.pdf', import.meta.url);

const shown = (message) => Object.fromEntries(message.layers.map((l) => [l.name, l.visible]));

test('the layers are listed as the file sets them, and a hidden or shown layer is listed again', async () => {
  const server = documentServer({ [DOC]: new Uint8Array(await readFile(FIXTURE)) });
  const { quova, engine, of } = newEngine({ server });
  await quova.open(DOC);
  await settled(engine);
  const listed = of('layers');
  assert.equal(listed.length, 1);
  assert.deepEqual(shown(listed[0]), { Walls: true, Furniture: true, Notes: false }, 'Notes is off as the file opens');

  const furniture = listed[0].layers.find((l) => l.name === 'Furniture').id;
  const notes = listed[0].layers.find((l) => l.name === 'Notes').id;
  quova.setLayerVisible(furniture, false);
  quova.setLayerVisible(notes, true);
  const after = of('layers');
  assert.deepEqual(shown(after[1]), { Walls: true, Furniture: false, Notes: false });
  assert.deepEqual(shown(after[2]), { Walls: true, Furniture: false, Notes: true });
  assert.throws(() => quova.setLayerVisible('no such layer', true), /no such layer/);
});

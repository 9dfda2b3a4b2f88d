import test from 'node:test';
import assert from 'node:assert/strict';
import { openedEngine, makePdf, settled } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B1';
const rect = (id) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] } } });

test('the model revision is the one the pushed deltas carry', async () => {
  const { quova, of, engine } = await openedEngine(DOC, await makePdf({ count: 1 }));
  const before = quova.modelRev();
  assert.ok(Number.isInteger(before));
  quova.applyEdits([rect('A'), rect('B')]);
  await settled(engine);
  const pushed = of('markups').map((m) => JSON.parse(m.delta)).filter((d) => d && Number.isInteger(d.rev)).pop();
  assert.ok(quova.modelRev() > before);
  assert.equal(pushed.rev, quova.modelRev());
  assert.equal(JSON.parse(quova.getModel()).rev, quova.modelRev());
});

test('the shell capabilities read back as JSON text as they were announced', async () => {
  const caps = { modelDeltas: true, geometryText: true, chunkedLoad: true, chunkSize: 1, rasterCacheMB: 64 };
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }), { caps });
  assert.deepEqual(JSON.parse(quova.shellCapabilities()), caps);
  quova.setShellCapabilities({ modelDeltas: true });
  assert.deepEqual(JSON.parse(quova.shellCapabilities()),
    { modelDeltas: true, geometryText: false, chunkedLoad: false, chunkSize: null, rasterCacheMB: 0 });
});

test('the light bench times the first sheet, the full one every sheet and the save when asked', async () => {
  const { quova, of, server } = await openedEngine(DOC, await makePdf({ count: 3 }));
  await quova.bench();
  const light = of('bench').pop();
  assert.equal(light.full, undefined);
  assert.equal(light.pages, 3);
  assert.equal(server.puts.length, 0);

  await quova.bench({ full: true, save: false, doc: true });
  const full = of('bench').pop();
  assert.equal(full.full, true);
  assert.equal(full.sheetsMs.length, 3);
  assert.ok(Number.isInteger(full.doc.rev));
  assert.equal(full.saveMs, undefined);
  assert.equal(server.puts.length, 0);

  await quova.bench({ full: true, save: true, doc: false });
  const saved = of('bench').pop();
  assert.ok(Number.isFinite(saved.saveMs));
  assert.equal(saved.doc, undefined);
  assert.equal(server.puts.length, 1);
});

test('arrange moves the markups given by id, else the selection', async () => {
  const { quova, engine } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.applyEdits([rect('A'), rect('B'), rect('C')]);
  await settled(engine);
  const order = () => JSON.parse(quova.getModel()).markups.map((m) => m.id);
  quova.select(['A']);
  quova.arrange('back', ['C']);
  assert.deepEqual(order(), ['C', 'A', 'B']);
  quova.arrange('front');
  assert.deepEqual(order(), ['C', 'B', 'A']);
  quova.arrange('back', ['missing']);
  assert.deepEqual(order(), ['C', 'B', 'A']);
});

import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, newEngine, settled, makePdf, openedEngine, manualTimers } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/0C0A0000-0000-4000-8000-0000000000AA';

// A recovered copy that holds a markup tells the shell it is changed, however the shell takes the
// markups: a shell that believed it clean would let it close without asking and lose the recovery.
test('a recovered copy with markups reaches the shell as changed', async () => {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.applyEdits([{ op: 'put', markup: { id: 'kept', type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] }, contents: 'kept' } }]);
  await quova.save();
  const copy = server.store.get(DOC);
  const shells = [
    ['chunked deltas', { modelDeltas: true, chunkedLoad: true, geometryText: true }],
    ['deltas', { modelDeltas: true, geometryText: true }],
    ['no deltas', null],
  ];
  for (const [name, caps] of shells) {
    const e = newEngine({ server: documentServer({ [DOC]: copy }) });
    if (caps) e.quova.setShellCapabilities(caps);
    await e.quova.open(DOC, { recovered: true });
    await settled(e.engine);
    assert.equal(e.of('markups').at(-1)?.dirty, true, name);
  }
});

// An autosave due while a save runs waits for it; once the save has written the changes, no copy is
// written after it (the shell removed the copy when the save succeeded).
test('an autosave that waited for a save writes no copy of what the save wrote', async () => {
  const timers = manualTimers();
  const { quova, server, engine, of } = await openedEngine(DOC, await makePdf({ count: 1 }), { timers });
  quova.setAutosave(1);
  quova.applyEdits([{ op: 'put', markup: { id: 'r', type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] } } }]);
  const saved = quova.save();
  await timers.fire();
  await saved;
  await engine.saving;
  assert.equal(of('saved').length, 1);
  assert.deepEqual(server.puts.filter((p) => p.params.has('autosave')), [], 'no copy after the save');
  assert.equal(of('autosaved').length, 0);
});

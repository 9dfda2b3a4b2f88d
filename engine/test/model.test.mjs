import test from 'node:test';
import assert from 'node:assert/strict';
import { MarkupModel, withoutDisplayKeys } from '../src/core/model.mjs';
import { Mirror } from '../testkit/support.mjs';

const rec = (id, extra = {}) => ({ id, type: 'rect', page: 0, subject: id, geometry: { rect: [0, 0, 1, 1] }, ...extra });

// A repeatable sequence of random numbers.
function random(seed) {
  let x = seed;
  return () => {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x / 2147483648;
  };
}

test('every delta brings a mirror at any earlier revision to the model', () => {
  for (const seed of [1, 7, 42]) {
    const rnd = random(seed);
    const model = new MarkupModel();
    model.reset([{ label: 'A' }, { label: 'B' }]);
    const mirrors = [];
    let next = 0;
    for (let step = 0; step < 120; step++) {
      const ids = model.markups.map((m) => m.id);
      const pick = () => ids[Math.floor(rnd() * ids.length)];
      const r = rnd();
      if (r < 0.3 || ids.length < 3) {
        const at = rnd() < 0.3 ? Math.floor(rnd() * (ids.length + 1)) : undefined;
        model.commit({ puts: [{ record: rec(`m${next++}`), at }] });
      } else if (r < 0.45) {
        model.commit({ removes: [pick()] });
      } else if (r < 0.65) {
        const id = pick();
        model.commit({ puts: [{ record: rec(id, { subject: `edited ${step}`, page: step % 2 }) }] });
      } else if (r < 0.75) {
        model.arrange([pick(), pick()], rnd() < 0.5 ? 'front' : 'back');
      } else if (r < 0.85) {
        model.undo();
      } else if (r < 0.92) {
        model.redo();
      } else {
        model.setPages([{ label: `A${step}` }, { label: 'B' }]);
      }
      // Mirrors that last looked at various revisions catch up with one delta each.
      if (step % 10 === 0) mirrors.push(new Mirror());
      for (const mirror of mirrors) {
        if (rnd() < 0.5) continue;
        const d = model.delta(mirror.rev ?? -1);
        assert.ok(mirror.take(d), `seed ${seed} step ${step}: delta did not apply`);
        assert.deepEqual(mirror.markups, model.markups, `seed ${seed} step ${step}`);
        assert.deepEqual(mirror.pages, model.pages);
        assert.equal(mirror.rev, model.rev);
      }
    }
  }
});

test('the revision grows with every change and a base the log cannot answer gives the full model', () => {
  const model = new MarkupModel();
  model.reset([{}]);
  const revs = [model.rev];
  model.commit({ puts: [{ record: rec('a') }] });
  revs.push(model.rev);
  model.commit({ puts: [{ record: rec('a', { subject: 'x' }) }] });
  revs.push(model.rev);
  model.undo();
  revs.push(model.rev);
  for (let i = 1; i < revs.length; i++) assert.ok(revs[i] > revs[i - 1]);
  for (const since of [-1, model.rev + 1, revs[0] - 1, 2.5]) assert.equal(model.delta(since).full, true, `since ${since}`);
  const d = model.delta(model.rev);
  assert.deepEqual(d, { full: false, rev: model.rev, removed: [], changed: [], count: 1 });
  // A new document starts a new log: an old revision cannot be answered with a delta.
  const before = model.rev;
  model.reset([{}]);
  assert.equal(model.delta(before).full, true);
});

test('an edit in place is reported at its position, a removal by id', () => {
  const model = new MarkupModel();
  model.reset([{}]);
  model.commit({ puts: ['a', 'b', 'c'].map((id) => ({ record: rec(id) })) });
  const base = model.rev;
  model.commit({ puts: [{ record: rec('b', { subject: 'changed' }) }] });
  model.commit({ removes: ['a'] });
  const d = model.delta(base);
  assert.deepEqual(d.removed, ['a']);
  assert.deepEqual(d.changed.map((c) => [c.id, c.index, c.subject]), [['b', 0, 'changed']]);
  assert.equal(d.count, 2);
  assert.equal(d.pages, undefined);
});

test('undo puts markups back where they were; redo repeats the step', () => {
  const model = new MarkupModel();
  model.reset([{}]);
  model.commit({ puts: ['a', 'b', 'c'].map((id) => ({ record: rec(id) })) });
  model.commit({ removes: ['b'] });
  model.commit({ puts: [{ record: rec('c', { subject: 'moved' }) }] });
  model.undo();
  model.undo();
  assert.deepEqual(model.markups.map((m) => [m.id, m.subject]), [['a', 'a'], ['b', 'b'], ['c', 'c']]);
  model.redo();
  assert.deepEqual(model.markups.map((m) => m.id), ['a', 'c']);
  model.commit({ puts: [{ record: rec('d') }] });
  assert.equal(model.canRedo(), false, 'a new step drops what could be redone');
});

test('a change of the custom columns is answered with the full model', () => {
  const model = new MarkupModel();
  model.reset([{}]);
  model.commit({ puts: [{ record: rec('a') }] });
  const base = model.rev;
  model.setColumns([{ key: 'cost', name: 'Cost', type: 'number' }]);
  model.commit({ puts: [{ record: rec('b') }] });
  const d = model.delta(base);
  assert.equal(d.full, true);
  assert.deepEqual(d.columns.map((c) => c.key), ['cost']);
  assert.equal(model.delta(model.rev).full, false);
});

test('pushed deltas name the revision they apply to', () => {
  const model = new MarkupModel();
  model.reset([{}]);
  model.commit({ puts: [{ record: rec('a') }] });
  model.noteReported();
  const base = model.rev;
  model.commit({ puts: [{ record: rec('b') }] });
  model.commit({ puts: [{ record: rec('c') }] });
  const d = model.pushDelta();
  assert.equal(d.base, base);
  assert.equal(d.rev, model.rev);
  assert.deepEqual(d.changed.map((c) => c.id), ['b', 'c']);
  assert.equal(model.pushDelta(), null, 'nothing new, nothing to push');
});

test('geometry travels as text when the shell asks for it, and comes back as an object', () => {
  const model = new MarkupModel();
  model.reset([{}]);
  model.commit({ puts: [{ record: rec('a', { measureText: '4\'-0"' }) }] });
  const out = model.full({ geometryText: true }).markups[0];
  assert.equal(out.geometry, undefined);
  assert.equal(out.geometryText, '{"rect":[0,0,1,1]}');
  const back = withoutDisplayKeys(out);
  assert.deepEqual(back.geometry, { rect: [0, 0, 1, 1] });
  assert.equal(back.measureText, undefined);
  assert.equal(back.geometryText, undefined);
});

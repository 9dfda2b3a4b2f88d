// Replacing text in the markups: subjects, comments and replies only, as one undo step; the dry run
// counts and changes nothing; patterns insert their groups; locked markups are left as they are.
import test from 'node:test';
import assert from 'node:assert/strict';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { expandGroups } from '../src/features/search.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E7';
const markupsOf = (quova) => JSON.parse(quova.getModel()).markups;
const textsOf = (quova) => Object.fromEntries(markupsOf(quova).map((m) => [m.id, [m.subject, m.contents, (m.replies || []).map((r) => r.contents), m.columns?.tag]]));

async function doorMarkups() {
  const opened = await openedEngine(DOC, await makePdf({ count: 2 }));
  const rect = (id, page, extra) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [10, 10, 60, 40] }, ...extra } });
  opened.quova.applyEdits([
    rect('a', 0, { subject: 'Door', contents: 'DOOR 12 and door 14', replies: [{ id: 'r1', author: 'Cy', contents: 'door swing ok' }] }),
    rect('b', 1, { subject: 'Window', contents: 'Frame only', columns: { tag: 'DOOR' } }),
    rect('c', 1, { subject: 'Note', contents: 'Locked door', locked: true }),
  ]);
  return opened;
}

test('the dry run counts matches and markups and changes nothing', async () => {
  const { quova } = await doorMarkups();
  const before = textsOf(quova);
  const cases = [
    { q: 'door', o: {}, want: { replacements: 4, markups: 1 } },
    { q: 'door', o: { matchCase: true }, want: { replacements: 2, markups: 1 } },
    { q: 'door', o: { wholeWord: true }, want: { replacements: 4, markups: 1 } },
    { q: 'D(O+)R', o: { regex: true, matchCase: true }, want: { replacements: 1, markups: 1 } },
    { q: 'frame', o: {}, want: { replacements: 1, markups: 1 } },
    { q: 'gate', o: {}, want: { replacements: 0, markups: 0 } },
  ];
  for (const c of cases) {
    assert.deepEqual(JSON.parse(await quova.replaceInMarkups(c.q, 'X', { ...c.o, dryRun: true })), c.want, `${c.q} ${JSON.stringify(c.o)}`);
  }
  assert.deepEqual(textsOf(quova), before);
});

test('a replacement changes subjects, comments and replies, not columns or locked markups, and Undo puts it back', async () => {
  const { quova } = await doorMarkups();
  const before = textsOf(quova);
  const answer = JSON.parse(await quova.replaceInMarkups('door', 'GATE', { matchCase: false }));
  assert.equal(answer.replacements, 4);
  assert.equal(answer.markups, 1);
  assert.deepEqual(answer.ids, ['a']);
  const after = textsOf(quova);
  assert.deepEqual(after.a, ['GATE', 'GATE 12 and GATE 14', ['GATE swing ok'], undefined]);
  assert.deepEqual(after.b, before.b, 'a custom column keeps its DOOR');
  assert.deepEqual(after.c, before.c, 'a locked markup keeps its text');
  quova.undo();
  assert.deepEqual(textsOf(quova), before, 'one undo step puts every text back');
});

test('a pattern inserts its groups; without one the replacement is taken as it is', async () => {
  const cases = [
    { o: { regex: true }, q: 'DOOR (\\d+)', w: 'D-$1', want: 'D-12 and door 14' },
    { o: { regex: true, matchCase: false }, q: '(\\w+) (\\d+)', w: '$2/$1', want: '12/DOOR and 14/door' },
    { o: { regex: false }, q: 'DOOR 12', w: '$1 $&', want: '$1 $& and door 14' },
    { o: {}, q: 'DOOR 12 ', w: '', want: 'and door 14' },
  ];
  for (const c of cases) {
    const { quova } = await doorMarkups();
    await quova.replaceInMarkups(c.q, c.w, { matchCase: true, ...c.o });
    assert.equal(textsOf(quova).a[1], c.want, `${c.q} → ${c.w}`);
  }
});

test('expandGroups reads $n, $nn, $<name>, $& and $$ as String.replace does', () => {
  const m = /(?<w>[a-z]+)-(\d)/.exec('door-7');
  const cases = [['$1', 'door'], ['$2$1', '7door'], ['$<w>!', 'door!'], ['[$&]', '[door-7]'], ['$$1', '$1'], ['$3', '$3'], ['$10', 'door0'], ['$<x>', '']];
  for (const [w, want] of cases) {
    assert.equal(expandGroups(w, m), want, w);
    assert.equal('door-7'.replace(/(?<w>[a-z]+)-(\d)/, w), want, `String.replace agrees on ${w}`);
  }
});

test('errors: no query, a pattern that is no pattern, a read-only document even for the count', async () => {
  const { quova } = await doorMarkups();
  await assert.rejects(() => quova.replaceInMarkups('', 'x', {}), /text to look for/);
  await assert.rejects(() => quova.replaceInMarkups('(', 'x', { regex: true }), /Invalid regular expression/);
  const before = textsOf(quova);
  quova.setReadOnly(true);
  for (const o of [{ dryRun: true }, {}]) await assert.rejects(() => quova.replaceInMarkups('door', 'GATE', o), /read-only/);
  assert.deepEqual(textsOf(quova), before);
});

test('a markup edited while the pattern was being matched is left as the edit made it', async () => {
  const { quova } = await doorMarkups();
  const replacing = quova.replaceInMarkups('door', 'GATE', {});
  // The matching runs apart from the page (a worker); meanwhile the user edits markup a.
  quova.applyEdits([{ op: 'put', markup: { ...markupsOf(quova).find((m) => m.id === 'a'), contents: 'door edited' } }]);
  const answer = JSON.parse(await replacing);
  assert.deepEqual(answer, { replacements: 0, markups: 0, ids: [] });
  assert.equal(textsOf(quova).a[1], 'door edited');
});

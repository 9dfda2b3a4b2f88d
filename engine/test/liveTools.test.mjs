// The tools a sync project shares: checked as they arrive, shared and removed by one member through the
// real sync server (started as a process), heard by every member connected, and refused to a read-only
// member.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openedEngine, makePdf } from '../testkit/support.mjs';
import { SERVER, last, runServer, until } from '../testkit/syncServer.mjs';
import { LIVE_TOOL_MAX_BYTES, liveToolsKept, liveToolsRemoved, liveToolsShared } from '../src/features/liveTools.mjs';


const door = { name: 'Door tag', set: 'Walls', type: 'rect', style: { color: '#ff0000' } };
const note = { name: 'Note', type: 'text' };

test('a project\'s tools are taken one by one: a bad tool is dropped alone and said so', () => {
  const lines = [];
  const big = { name: 'Big', type: 'rect', blob: 'x'.repeat(LIVE_TOOL_MAX_BYTES) };
  const cyclic = { name: 'Loop' };
  cyclic.self = cyclic;
  const kept = liveToolsKept({ tools: [door, 'text', null, [1], big, { name: 7 }, cyclic, note], pseq: 3, by: 'mac-1', at: 5 },
    (line) => lines.push(line));
  assert.deepEqual(kept, { tools: [door, note], pseq: 3, by: 'mac-1', at: '', dropped: 6 });
  assert.deepEqual(lines, ['[sync] dropped 6 project tools that could not be taken']);
  for (const none of [null, 'tools', { tools: 'x' }, []]) assert.equal(liveToolsKept(none, () => {}), null, JSON.stringify(none));
});

test('sharing replaces a tool of the same name and set; removing goes by name and set or by index', () => {
  const tools = liveToolsShared([door, note], [{ ...door, style: { color: '#00ff00' } }, { name: 'Door tag', type: 'rect' }]);
  assert.deepEqual(tools.map((t) => [t.set ?? null, t.name, t.style?.color ?? null]),
    [['Walls', 'Door tag', '#00ff00'], [null, 'Note', null], [null, 'Door tag', null]]);
  const cases = [
    ['by name and set', [{ name: 'Door tag', set: 'Walls' }], ['Note', 'Door tag']],
    ['a tool without a set', [{ name: 'Door tag', set: null }], ['Door tag', 'Note']],
    ['every index', [0, 1, 2], []],
    ['an index out of range is none', [7, -1, '1'], ['Door tag', 'Note', 'Door tag']],
  ];
  for (const [what, keys, names] of cases) assert.deepEqual(liveToolsRemoved(tools, keys).map((t) => t.name), names, what);
  for (const bad of [[], 'x', ['text'], [{ name: 3 }]]) assert.throws(() => liveToolsShared([], bad), JSON.stringify(bad));
  assert.throws(() => liveToolsRemoved(tools, 'all'));
});

test('a member shares and removes project tools; every member hears of it, and a reader may not change them', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-live-tools-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const member = async (readOnly) => {
    const code = execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', 'Tower A',
      ...(readOnly ? ['--read-only'] : [])], { encoding: 'utf8' }).trim();
    return (await fetch(`${server.base}/api/v1/redeem`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name: readOnly ? 'Reader' : 'Ann', email: '' }),
    })).json();
  };
  const writer = await member(false);
  const reader = await member(true);
  const bytes = await makePdf({ count: 1 });
  const a = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000070A1', bytes);
  const b = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000070B1', bytes);
  t.after(() => { for (const e of [a, b]) e.quova.sync.disconnect(); });
  await assert.rejects(a.quova.projectTools.share([door]), /isn't connected to a sync project/);

  const link = { server: server.base, project: writer.project.id, path: 'A-101.pdf', head: 0, queue: [], client: 'linux-A' };
  await a.quova.sync.connect({ ...link, token: writer.token });
  await b.quova.sync.connect({ ...link, token: reader.token, client: 'linux-B' });
  await until('both have the project\'s tools', () => a.of('projectTools').length && b.of('projectTools').length);
  await until('A live', () => last(a, 'syncStatus')?.state === 'live');

  await a.quova.projectTools.share([door, note]);
  await until('B has two tools', () => last(b, 'projectTools').tools.length === 2);
  assert.deepEqual(last(b, 'projectTools'), {
    type: 'projectTools', available: true, tools: [door, note], server: server.base, project: writer.project.id,
    pseq: 1, by: 'linux-A', at: last(b, 'projectTools').at,
  });
  assert.equal(last(a, 'projectTools').tools.length, 2, 'the sharing member hears of it too');

  await a.quova.projectTools.remove([{ name: 'Door tag', set: 'Walls' }]);
  await until('B has the note alone', () => last(b, 'projectTools').tools.length === 1);
  assert.equal(last(b, 'projectTools').tools[0].name, 'Note');
  assert.equal(last(b, 'projectTools').pseq, 2);

  await assert.rejects(b.quova.projectTools.share([door]), /read-only/);
  await assert.rejects(b.quova.projectTools.remove([0]), /read-only/);

  // The tools a member kept are told at once when it connects again, before the project answers.
  b.quova.sync.disconnect();
  const kept = last(b, 'projectTools');
  const before = b.of('projectTools').length;
  await b.quova.sync.connect({ ...link, token: reader.token, client: 'linux-B',
    projectTools: { tools: kept.tools, pseq: kept.pseq, by: kept.by, at: kept.at } });
  assert.deepEqual(b.of('projectTools')[before]?.tools.map((x) => x.name), ['Note']);
  await until('B live again', () => last(b, 'syncStatus')?.state === 'live');
  a.quova.sync.disconnect();
  b.quova.sync.disconnect();
});

// The live channel's document names, where each document is kept in the data folder, and one document for
// the spellings of one path.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import { liveCanonicalName, liveDocumentName, liveFile, valueSum } from '../live.mjs';
import { livePath, openChangeLog, readChangeLines } from '../store.mjs';
import { start } from '../main.mjs';
// A member's side of the live channel, as the application's engine has it.
import * as Y from '../../engine/node_modules/yjs/dist/yjs.mjs';
import { HocuspocusProvider } from '../../engine/node_modules/@hocuspocus/provider/dist/hocuspocus-provider.esm.js';

test('a document name is a project, then the drawing\'s path; the project alone is the project\'s own', () => {
  const cases = [
    ['p1/Arch/A-101.pdf', { project: 'p1', path: 'Arch/A-101.pdf' }],
    ['p1', { project: 'p1', path: null }],
    ['p1/', null],
    ['/A.pdf', null],
    ['', null],
  ];
  for (const [name, want] of cases) assert.deepEqual(liveDocumentName(name), want, name);
});

test('a drawing is kept under its path\'s digest, any case alike; a name that would leave its folder is none', () => {
  const digest = createHash('sha256').update('arch/a-101.pdf').digest('hex');
  assert.equal(liveFile('/data', 'p1/Arch/A-101.pdf'), join('/data', 'projects', 'p1', 'live', `${digest}.yjs`));
  assert.equal(liveFile('/data', 'p1/ARCH/a-101.PDF'), liveFile('/data', 'p1/Arch/A-101.pdf'));
  assert.equal(liveFile('/data', 'p1'), join('/data', 'projects', 'p1', 'live', 'project.yjs'));
  for (const name of ['..', '../x', '.', 'p\\1/x', '']) assert.equal(liveFile('/data', name), null, name);
});

test('a path is compared in its normal form: case, blanks, backslashes and doubled slashes alike', () => {
  const cases = [
    ['Arch/A-101.pdf', 'arch/a-101.pdf'],
    ['  Arch\\A-101.pdf ', 'arch/a-101.pdf'],
    ['/Arch//A-101.pdf', 'arch/a-101.pdf'],
    ['Cafe\u0301.pdf', 'caf\u00e9.pdf'],
  ];
  for (const [path, want] of cases) assert.equal(livePath(path), want, path);
  assert.equal(liveCanonicalName('p1/ARCH//A-101.PDF'), 'p1/arch/a-101.pdf');
  assert.equal(liveCanonicalName('p1'), 'p1');
});

test('two members who spell one drawing\'s path differently share one live document', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-live-names-'));
  const { server, store, port } = await start({ data, host: '127.0.0.1', port: 0 });
  t.after(async () => { await server.destroy(); rmSync(data, { recursive: true, force: true }); });
  const { code } = store.invite('Tower A');
  const { token, project } = store.redeem({ code, name: 'Ann', email: '' });
  const clients = ['Arch/A-101.pdf', 'arch\\a-101.PDF'].map((path) => {
    const doc = new Y.Doc();
    const provider = new HocuspocusProvider({ url: `ws://127.0.0.1:${port}/api/v1/live`, name: `${project.id}/${path}`, document: doc, token,
      WebSocketPolyfill: WebSocket });
    t.after(() => provider.destroy());
    return { doc, provider, synced: new Promise((resolve) => provider.on('synced', resolve)) };
  });
  await Promise.all(clients.map((c) => c.synced));
  clients[0].doc.getMap('markups').set('r1', { id: 'r1', contents: 'from the first spelling' });
  for (let i = 0; i < 200 && !clients[1].doc.getMap('markups').has('r1'); i++) await new Promise((r) => setTimeout(r, 20));
  assert.equal(clients[1].doc.getMap('markups').get('r1')?.contents, 'from the first spelling');
  assert.deepEqual([...server.hocuspocus.documents.keys()], [`${project.id}/arch/a-101.pdf`]);
});

test('a change that only repeats a markup\'s last logged change is not logged again, also by a server started later', (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'quova-log-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const file = join(folder, 'A.changes.jsonl');
  const put = (id, value) => ({ id, at: 'now', by: 'Ann', op: 'set', contents: value.contents, sum: valueSum(value) });
  const gone = (id) => ({ id, at: 'now', by: 'Ann', op: 'delete', contents: '' });
  const a = { contents: 'Door', x: 1 };
  const moved = { contents: 'Door', x: 2 };
  openChangeLog(file).append([put('m1', a), put('m2', a)]);
  // A server started after one that ended before keeping the update: the member sends it again.
  const log = openChangeLog(file);
  const cases = [
    [[put('m1', a)], 0, 'the same value again'],
    [[put('m1', moved)], 1, 'moved: the same words, another value'],
    [[put('m1', a)], 1, 'back to where it was'],
    [[gone('m2'), gone('m2')], 1, 'deleted once'],
    [[put('m2', a)], 1, 'put back after its deletion'],
  ];
  for (const [changes, logged, what] of cases) {
    const before = readChangeLines(file).length;
    log.append(changes);
    assert.equal(readChangeLines(file).length - before, logged, what);
  }
  assert.deepEqual(readChangeLines(file).map((e) => e.rev), [1, 2, 3, 4, 5, 6], 'numbered in order');
});

// Live sync of markups between two engines on copies of one drawing, through the real sync server started
// as a process: a markup made in one shows in the other; work done while the server is down is kept in
// the queue the shell persists, survives the engine's end, and reaches the other once the server is back.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openedEngine, makePdf, tick } from '../testkit/support.mjs';
import { SERVER, last, runServer, until } from '../testkit/syncServer.mjs';
import { liveSyncOptions, liveSyncRecord, liveSyncSocketUrl } from '../src/features/liveSync.mjs';

const DOC_A = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000A001';
const DOC_B = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000B001';

const rect = (id, contents) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] }, contents } });

// A member of the project "Tower A" on the server of `data`: invited with the admin tool, the code redeemed.
async function joinProject(data, base, { name = 'Ann', readOnly = false } = {}) {
  const code = execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', 'Tower A', ...(readOnly ? ['--read-only'] : [])], { encoding: 'utf8' }).trim();
  return (await fetch(`${base}/api/v1/redeem`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name, email: '' }),
  })).json();
}

test('the connect options are checked, and the live channel is the server\'s own address over ws', () => {
  const good = { server: 'http://127.0.0.1:8787/', token: 't', project: 'p', path: 'A.pdf', head: 3, queue: ['AAA=', 7], docRev: null };
  assert.deepEqual(liveSyncOptions(JSON.stringify(good)), {
    server: 'http://127.0.0.1:8787', token: 't', project: 'p', path: 'A.pdf', client: '', head: 3, queue: ['AAA='], docRev: null, protocol: null,
    projectTools: null, inserts: {},
  });
  for (const key of ['server', 'token', 'project', 'path']) {
    assert.throws(() => liveSyncOptions({ ...good, [key]: '' }), new RegExp(`link's ${key}`), key);
  }
  assert.equal(liveSyncSocketUrl('https://sync.example.com'), 'wss://sync.example.com/api/v1/live');
  assert.equal(liveSyncSocketUrl('http://127.0.0.1:8787'), 'ws://127.0.0.1:8787/api/v1/live');
});

test('a shared markup is taken on this drawing\'s sheets only, under the id it is kept by', () => {
  const cases = [
    ['on sheet 2 of 2', 'r1', { id: 'r1', page: 1 }, { id: 'r1', page: 1 }],
    ['no page is the first sheet', 'r1', { id: 'r1' }, { id: 'r1' }],
    ['its own id differs from its key', 'r1', { id: 'other', page: 0 }, { id: 'r1', page: 0 }],
    ['a sheet this copy lacks', 'r1', { id: 'r1', page: 2 }, null],
    ['a page that is no index', 'r1', { id: 'r1', page: '0' }, null],
    ['a negative page', 'r1', { id: 'r1', page: -1 }, null],
    ['no object', 'r1', 'text', null],
    ['a list', 'r1', [1], null],
  ];
  for (const [what, id, value, want] of cases) assert.deepEqual(liveSyncRecord(id, value, 2), want, what);
});

test('two drawings stay in step, and offline work waits in the queue until the server is back', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-live-'));
  let server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const joined = await joinProject(data, server.base);
  const options = { server: server.base, token: joined.token, project: joined.project.id, path: 'A-101.pdf', head: 0, queue: [] };

  const bytes = await makePdf({ count: 1 });
  const a = await openedEngine(DOC_A, bytes);
  const b = await openedEngine(DOC_B, bytes);
  let again = null;
  t.after(() => { for (const e of [a, b, again]) e?.quova.sync.disconnect(); });
  a.quova.applyEdits([rect('from-file', 'on A before connecting')]);
  await a.quova.sync.connect(JSON.stringify(options));
  await until('A live', () => last(a, 'syncStatus')?.state === 'live');
  await b.quova.sync.connect(options);
  await until('B live with the markups A had', () => last(b, 'syncStatus')?.state === 'live' && b.engine.model.has('from-file'));
  assert.deepEqual(last(b, 'syncStatus'), {
    type: 'syncStatus', state: 'live', pending: 0, pageOps: true, readOnly: false,
    sheetEdits: { insert: 'travels', rotate: 'here', crop: 'here', resize: 'refused', move: 'refused', delete: 'refused' },
  });
  assert.equal(b.engine.dirty, false, 'markups from the project are no edit of this drawing');
  await until('the project\'s tools told', () => b.of('projectTools').length > 0);
  assert.deepEqual(b.of('projectTools')[0], {
    type: 'projectTools', available: false, tools: [], server: server.base, project: joined.project.id, pseq: 0, by: '', at: '',
  }, 'the project\'s own document keeps no tools yet');

  a.quova.applyEdits([rect('r1', 'drawn in A')]);
  await until('B has r1', () => b.engine.model.get('r1')?.contents === 'drawn in A');
  await until('A\'s queue emptied', () => last(a, 'syncPersist').queue.length === 0 && last(a, 'syncPersist').head > 0);
  b.quova.deleteMarkups(['from-file']);
  await until('A lost the markup B deleted', () => !a.engine.model.has('from-file'));

  // The server stops: A works offline, and what it did is queued.
  const port = new URL(server.base).port;
  await server.stop();
  await until('A offline', () => last(a, 'syncStatus')?.state === 'offline');
  const digest = createHash('sha256').update('a-101.pdf').digest('hex');
  assert.deepEqual(readdirSync(join(data, 'projects', joined.project.id, 'live')).sort(), [`${digest}.changes.jsonl`, `${digest}.yjs`],
    'the drawing\'s document and its change log are kept in the data folder under its path\'s digest');
  a.quova.applyEdits([rect('r2', 'drawn offline')]);
  await until('A pending 1', () => last(a, 'syncStatus').pending === 1);
  assert.equal(last(a, 'syncStatus').state, 'offline');
  const kept = last(a, 'syncPersist');
  assert.equal(kept.queue.length, 1);
  assert.ok(!b.engine.model.has('r2'));

  // A ends without saving its drawing; a new A on the file as it was connects with the kept queue.
  a.quova.sync.disconnect();
  again = await openedEngine(DOC_A, bytes);
  assert.ok(!again.engine.model.has('r2'));
  server = await runServer(data, port);
  await again.quova.sync.connect({ ...options, head: kept.head, queue: kept.queue, docRev: kept.docRev });
  await until('B got the offline markup', () => b.engine.model.get('r2')?.contents === 'drawn offline', 30);
  await until('the new A has it and its queue emptied', () => again.engine.model.has('r2') && last(again, 'syncPersist').queue.length === 0);
  assert.ok(last(again, 'syncPersist').head > kept.head);
  assert.ok(again.engine.model.has('r1') && !again.engine.model.has('from-file'), 'the project\'s markups as they are now');
  again.quova.sync.disconnect();
  b.quova.sync.disconnect();
});

test('a drawing disconnected just after its server went away does not try the server again', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-live-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const joined = await joinProject(data, server.base);
  const a = await openedEngine(DOC_A, await makePdf({ count: 1 }));
  t.after(() => a.quova.sync.disconnect());
  await a.quova.sync.connect({ server: server.base, token: joined.token, project: joined.project.id, path: 'A-101.pdf', head: 0, queue: [] });
  await until('A live', () => last(a, 'syncStatus')?.state === 'live');

  // The server stops, and the drawing ends its connection before the socket's next try is due (1 s).
  const port = Number(new URL(server.base).port);
  await server.stop();
  await until('A offline', () => last(a, 'syncStatus')?.state === 'offline');
  a.quova.sync.disconnect();
  let tries = 0;
  const listener = createServer((socket) => { tries++; socket.destroy(); });
  await new Promise((resolve, reject) => { listener.once('error', reject); listener.listen(port, '127.0.0.1', resolve); });
  t.after(() => new Promise((resolve) => { listener.close(resolve); }));
  await tick(2500);
  assert.equal(tries, 0, 'nothing came to the server\'s address after the drawing disconnected');
});

test('a read-only member is told so, and a new issue uploaded is announced to the others', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-live-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const writer = await joinProject(data, server.base);
  const reader = await joinProject(data, server.base, { name: 'Reader', readOnly: true });
  const bytes = await makePdf({ count: 1 });
  const a = await openedEngine(DOC_A, bytes);
  const b = await openedEngine(DOC_B, bytes);
  t.after(() => { for (const e of [a, b]) e.quova.sync.disconnect(); });
  const documents = a.server.fetch;
  a.server.fetch = (url, init) => (String(url).startsWith('http:') ? fetch(url, init) : documents(url, init));
  const link = { server: server.base, project: writer.project.id, path: 'A-101.pdf', head: 0, queue: [] };
  await a.quova.sync.upload(server.base, writer.token, link.project, link.path);

  await a.quova.sync.connect({ ...link, token: writer.token });
  await b.quova.sync.connect({ ...link, token: reader.token });
  await until('both live', () => last(a, 'syncStatus')?.state === 'live' && last(b, 'syncStatus')?.state === 'live');
  assert.equal(last(a, 'syncPersist').docRev, 1, 'the issue known at the first connection is taken quietly');
  assert.deepEqual(a.of('syncVersion'), []);
  assert.deepEqual(b.of('syncNotice').map((m) => [m.notice.code, m.notice.level]), [['read_only', 'readOnly']]);
  assert.equal(last(b, 'syncStatus').readOnly, true);

  // The reader's markup is not taken by the server: it stays pending and never reaches A.
  b.quova.applyEdits([rect('mine', 'reader')]);
  a.quova.applyEdits([rect('theirs', 'writer')]);
  await until('the reader has the writer\'s markup', () => b.engine.model.has('theirs'));
  assert.equal(last(b, 'syncStatus').pending, 1);
  assert.ok(!a.engine.model.has('mine'));

  // A token the server does not know is refused, and said so.
  const stranger = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000C001', bytes);
  t.after(() => stranger.quova.sync.disconnect());
  await stranger.quova.sync.connect({ ...link, token: 'not-a-member' });
  await until('the stranger refused', () => stranger.of('syncNotice').length > 0);
  assert.equal(stranger.of('syncNotice')[0].notice.code, 'refused');
  assert.match(stranger.of('syncNotice')[0].notice.message, /refused this drawing: The access token is not known/);
  assert.notEqual(last(stranger, 'syncStatus').state, 'live');
  stranger.quova.sync.disconnect();

  await a.quova.sync.upload(server.base, writer.token, link.project, 'a-101.PDF');
  await until('B told of issue 2', () => b.of('syncVersion').length === 1);
  assert.deepEqual(b.of('syncVersion'), [{ type: 'syncVersion', by: 'Ann', docRev: 2 }]);
  await until('A knows its own issue', () => last(a, 'syncPersist').docRev === 2);
  assert.deepEqual(a.of('syncVersion'), [], 'the uploading drawing is not told of its own issue');
  a.quova.sync.disconnect();
  b.quova.sync.disconnect();
});

test('the project\'s newest issue is paired with the drawing\'s sheets by number, and slip-sheeted in', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-live-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const { token, project } = await joinProject(data, server.base);
  const upload = (bytes) => fetch(`${server.base}/api/v1/projects/${project.id}/documents?path=A.pdf`, {
    method: 'PUT', headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/pdf' }, body: bytes,
  });
  const older = await makePdf({ count: 2, corner: ['A-101', 'A-102'] });
  await upload(older);
  await upload(await makePdf({ count: 3, corner: ['A-102', 'A-103', 'A-101'] }));

  const e = await openedEngine(DOC_A, older);
  const other = await openedEngine(DOC_B, older);
  t.after(() => { for (const x of [e, other]) x.quova.sync.disconnect(); });
  const documents = e.server.fetch;
  e.server.fetch = (url, init) => (/^(http|blob):/.test(String(url)) ? fetch(url, init) : documents(url, init));
  const link = { server: server.base, token, project: project.id, path: 'A.pdf', head: 0, queue: [] };
  await e.quova.sync.connect(link);
  await other.quova.sync.connect(link);
  await until('both live', () => last(e, 'syncStatus')?.state === 'live' && last(other, 'syncStatus')?.state === 'live');
  const answer = JSON.parse(await e.quova.sync.pullVersion(server.base, token, project.id, 'a.PDF'));
  assert.equal(answer.docRev, 2);
  assert.deepEqual(answer.matches.map((m) => [m.from, m.to]).sort(), [[0, 1], [2, 0]]);
  assert.equal(await e.quova.slipSheet(answer.matches), 2);
  assert.equal(e.of('slipSheet').length, 1);
  // The drawing opened again with its new sheets is still connected.
  e.quova.applyEdits([rect('after-slip', 'on the new sheets')]);
  await until('the other has the markup made after the slip-sheet', () => other.engine.model.has('after-slip'));

  const refusals = [
    ['no document there', () => e.quova.sync.pullVersion(server.base, token, project.id, 'B.pdf'), /download failed: 404 \(The project has no document/],
    ['a wrong token', () => e.quova.sync.pullVersion(server.base, 'nope', project.id, 'A.pdf'), /download failed: 401/],
    ['no path', () => e.quova.sync.pullVersion(server.base, token, project.id, ''), /needs the document's path/],
  ];
  for (const [what, call, error] of refusals) await assert.rejects(call(), error, what);
  e.quova.sync.disconnect();
  other.quova.sync.disconnect();
});

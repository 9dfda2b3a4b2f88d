// The server's records kept whole while the admin tool writes beside it, an older data folder taken over,
// and an upload cut short by a kill. The server runs as a process, the admin tool as processes of their
// own; loopback only, every loop bounded.
import test from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, readFileSync, readdirSync, existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import Database from 'better-sqlite3';
import { admin, bearer, dataFolder, pdfBytes, redeem, runServer } from '../testkit/support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const ROUNDS = 15;
const UPLOADERS = 4;
const UPLOADS = 30;

test('the admin tool run in a loop beside members redeeming and uploading loses nothing of either', async (t) => {
  const data = dataFolder(t);
  const server = await runServer(t, data);
  const join_ = async (name) => (await (await redeem(server.base, await admin(data, 'invite', '--project', 'Tower A'), name)).json());
  const uploaders = await Promise.all(Array.from({ length: UPLOADERS }, (_, i) => join_(`Uploader ${i}`)));
  const leaving = await Promise.all(Array.from({ length: ROUNDS }, (_, i) => join_(`Leaving ${i}`)));
  const project = uploaders[0].project.id;

  // The admin tool, one command after another as a second process: an invite, a revocation, a new name.
  const printed = [];
  const revoked = [];
  const adminLoop = (async () => {
    for (let i = 0; i < ROUNDS; i += 1) {
      printed.push(await admin(data, 'invite', '--project', i % 3 ? 'Tower A' : `Tower ${i}`));
      revoked.push(await admin(data, 'revoke', '--member', `Leaving ${i}`));
      await admin(data, 'name', `Acme ${i}`);
    }
  })();

  // Meanwhile each printed code is redeemed twice at once, and members upload to two shared paths.
  const redeemed = [];
  const redeemLoop = (async () => {
    for (let next = 0; next < ROUNDS;) {
      if (next >= printed.length) { await new Promise((r) => setTimeout(r, 5)); continue; }
      const code = printed[next];
      redeemed.push(await Promise.all([redeem(server.base, code, `New ${next}a`), redeem(server.base, code, `New ${next}b`)]
        .map(async (p) => { const r = await p; return { status: r.status, body: await r.json() }; })));
      next += 1;
    }
  })();
  const acknowledged = [];
  const uploadLoops = uploaders.map(async (member, u) => {
    for (let i = 0; i < UPLOADS; i += 1) {
      const bytes = await pdfBytes(`upload ${u}-${i}`);
      const path = i % 2 ? 'Arch/A-101.pdf' : 'Arch/A-102.pdf';
      const r = await fetch(`${server.base}/api/v1/projects/${project}/documents?path=${encodeURIComponent(path)}`, {
        method: 'PUT', headers: { ...bearer(member.token), 'Content-Type': 'application/pdf' }, body: bytes,
      });
      assert.equal(r.status, 200);
      acknowledged.push({ ...(await r.json()), bytes });
    }
  });
  await Promise.all([adminLoop, redeemLoop, ...uploadLoops]);

  // Every printed code was recorded, and redeemed exactly once; every new member's token works.
  assert.equal(redeemed.length, ROUNDS);
  for (const [i, pair] of redeemed.entries()) {
    assert.deepEqual(pair.map((r) => r.status).sort(), [200, 403], `code ${i}`);
    const { token } = pair.find((r) => r.status === 200).body;
    assert.equal((await fetch(`${server.base}/api/v1/projects`, { headers: bearer(token) })).status, 200, `member ${i}`);
  }
  // Every revocation printed was kept; the members who stayed still get in.
  assert.deepEqual(revoked, Array(ROUNDS).fill('1'));
  for (const m of leaving) assert.equal((await fetch(`${server.base}/api/v1/projects`, { headers: bearer(m.token) })).status, 401);
  for (const m of uploaders) assert.equal((await fetch(`${server.base}/api/v1/projects`, { headers: bearer(m.token) })).status, 200);
  assert.equal((await (await fetch(`${server.base}/api/v1/info`)).json()).name, `Acme ${ROUNDS - 1}`);

  // Every acknowledged upload has its own number on its path, and its own bytes under it.
  assert.equal(acknowledged.length, UPLOADERS * UPLOADS);
  for (const path of ['Arch/A-101.pdf', 'Arch/A-102.pdf']) {
    const revs = acknowledged.filter((a) => a.path === path).map((a) => a.rev).sort((x, y) => x - y);
    assert.deepEqual(revs, revs.map((_, i) => i + 1), path);
  }
  await server.stop();
  const db = new Database(join(data, 'server.db'), { readonly: true });
  t.after(() => db.close());
  const fileOf = db.prepare('SELECT i.file FROM issues i JOIN documents d ON d.id = i.document WHERE d.path = ? AND i.rev = ?');
  for (const a of acknowledged) {
    const { file } = fileOf.get(a.path, a.rev);
    assert.ok(readFileSync(join(data, 'projects', project, 'documents', file)).equals(a.bytes), `${a.path} ${a.rev}`);
  }
  assert.equal(db.prepare('SELECT count(*) AS n FROM invites').get().n, UPLOADERS + ROUNDS * 2);
});

test('a data folder of an older server is taken over at the first start, and its server.json is left as it was', async (t) => {
  const data = dataFolder(t);
  cpSync(join(here, 'fixtures', 'legacy-data'), data, { recursive: true });
  const legacy = JSON.parse(readFileSync(join(here, 'fixtures', 'legacy-data.json'), 'utf8'));
  const before = readFileSync(join(data, 'server.json'));
  let server = await runServer(t, data);
  const get = (path, token) => fetch(server.base + path, { headers: bearer(token) });
  assert.equal((await (await fetch(`${server.base}/api/v1/info`)).json()).name, 'Acme Sync');
  assert.deepEqual((await (await get('/api/v1/projects', legacy.annToken)).json()).map((p) => p.name), ['Tower A']);
  assert.equal((await get('/api/v1/projects', legacy.bobToken)).status, 401, 'a revoked member stays revoked');
  const docs = `/api/v1/projects/${legacy.project}/documents`;
  assert.deepEqual((await (await get(docs, legacy.annToken)).json()).map(({ path, rev, size, by }) => ({ path, rev, size, by })),
    [{ path: 'Arch/A-101.pdf', rev: 2, size: legacy.sizes[1], by: 'Ann Lee' }]);
  const file = await get(`${docs}/file?path=arch/a-101.pdf`, legacy.annToken);
  assert.equal(file.headers.get('x-quova-rev'), '2');
  assert.equal(Buffer.from(await file.arrayBuffer()).length, legacy.sizes[1]);
  assert.equal((await get(`/api/v1/projects/${legacy.project}/inserts/file?path=Arch/A-101.pdf&id=linux-1-ab`, legacy.annToken)).status, 200);
  assert.equal((await redeem(server.base, legacy.unusedCode, 'Cy')).status, 200, 'an unused code still works');
  const upload = await fetch(`${server.base}${docs}?path=Arch/A-101.pdf`, {
    method: 'PUT', headers: { ...bearer(legacy.annToken), 'Content-Type': 'application/pdf' }, body: await pdfBytes('third'),
  });
  assert.deepEqual(await upload.json(), { path: 'Arch/A-101.pdf', rev: 3 });
  assert.ok(readFileSync(join(data, 'server.json')).equals(before), 'server.json as it was');

  // Started again, the server does not take the file over a second time.
  await server.stop();
  server = await runServer(t, data);
  assert.equal((await redeem(server.base, legacy.unusedCode, 'Cy')).status, 403);
  assert.equal((await (await get(docs, legacy.annToken)).json())[0].rev, 3);
});

test('a server killed while it writes an upload leaves no temporary file after its next start, and the upload is not listed', async (t) => {
  const data = dataFolder(t);
  let server = await runServer(t, data);
  const { token, project } = await (await redeem(server.base, await admin(data, 'invite', '--project', 'Tower A'), 'Ann')).json();
  const folder = join(data, 'projects', project.id, 'documents');
  const big = await pdfBytes('large', { extra: 150 * 1024 * 1024, objectStreams: false });
  const temporary = () => (existsSync(folder) ? readdirSync(folder) : []).filter((f) => !f.endsWith('.pdf'));
  let left = [];
  let path;
  for (let attempt = 0; attempt < 5 && !left.length; attempt += 1) {
    path = `A-${attempt}.pdf`;
    const upload = fetch(`${server.base}/api/v1/projects/${project.id}/documents?path=${path}`, {
      method: 'PUT', headers: { ...bearer(token), 'Content-Type': 'application/pdf' }, body: big,
    }).catch(() => null);
    for (let i = 0; i < 4000 && !temporary().length && server.child.exitCode === null; i += 1) await new Promise((r) => setTimeout(r, 1));
    await server.stop('SIGKILL');
    await upload;
    left = temporary();
    server = await runServer(t, data);
  }
  assert.ok(left.length, 'a kill left a temporary file');
  assert.deepEqual(temporary(), []);
  const listed = await (await fetch(`${server.base}/api/v1/projects/${project.id}/documents`, { headers: bearer(token) })).json();
  assert.ok(!listed.some((d) => d.path === path), 'the upload cut short is not listed');
});

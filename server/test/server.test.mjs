// The sync server as the application meets it: started as a process on a free loopback port, its
// projects and invite codes made with the admin tool, then asked over HTTP.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { pdfBytes } from '../testkit/support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const MAIN = join(here, '..', 'main.mjs');
const ADMIN = join(here, '..', 'admin.mjs');
const PDF = await pdfBytes('A-101');

async function startServer(t) {
  const data = mkdtempSync(join(tmpdir(), 'quova-sync-server-'));
  const child = spawn(process.execPath, [MAIN, '--data', data, '--listen', '127.0.0.1:0', '--max-seconds', '120'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => { child.kill('SIGTERM'); rmSync(data, { recursive: true, force: true }); });
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /\[sync-server\] listening (http:\/\/127\.0\.0\.1:\d+)\n/.exec(out);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
  const admin = (...args) => execFileSync(process.execPath, [ADMIN, '--data', data, ...args], { encoding: 'utf8' }).trim();
  const redeem = async (code, existing = null) => (await fetch(`${base}/api/v1/redeem`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ code, name: 'Ann Lee', email: 'ann@example.com', existing }),
  }));
  const get = (path, token) => fetch(base + path, { headers: token ? { Authorization: `Bearer ${token}` } : {} });
  return { base, data, admin, redeem, get };
}

test('an invite code gives a token and its project; the token lists the member\'s projects', async (t) => {
  const s = await startServer(t);
  assert.deepEqual(await (await s.get('/api/v1/info')).json(), { protocol: 1, name: 'Quova sync server' });
  s.admin('name', 'Halvane at Acme');
  assert.equal((await (await s.get('/api/v1/info')).json()).name, 'Halvane at Acme');

  const first = s.admin('invite', '--project', 'Tower A');
  assert.match(first, /^[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}$/);
  const joined = await (await s.redeem(first.toLowerCase())).json();
  assert.equal(joined.project.name, 'Tower A');
  assert.equal(typeof joined.token, 'string');

  // A used code is refused; a second code with the token already held adds its project and gives no token.
  const used = await s.redeem(first);
  assert.equal(used.status, 403);
  assert.match((await used.json()).error, /not known|used/);
  const again = await (await s.redeem(s.admin('invite', '--project', 'Tower B'), joined.token)).json();
  assert.deepEqual(Object.keys(again), ['project']);
  const listed = await (await s.get('/api/v1/projects', joined.token)).json();
  assert.deepEqual(listed.map((p) => p.name), ['Tower A', 'Tower B']);
  assert.equal(listed[0].id, joined.project.id);

  // Only digests of tokens and codes are kept.
  const kept = readdirSync(s.data).filter((f) => f.startsWith('server.db')).map((f) => readFileSync(join(s.data, f), 'latin1')).join('');
  assert.ok(kept.includes(createHash('sha256').update(joined.token).digest('hex')), 'the token\'s digest is kept');
  assert.ok(!kept.includes(joined.token));
  assert.ok(!kept.includes(first));
});

test('the projects need a known token that was not revoked', async (t) => {
  const s = await startServer(t);
  const { token } = await (await s.redeem(s.admin('invite', '--project', 'Tower A'))).json();
  const cases = [[undefined, 401], ['not-a-token', 401], [token, 200]];
  for (const [bearer, status] of cases) assert.equal((await s.get('/api/v1/projects', bearer)).status, status, String(bearer));
  assert.equal(s.admin('revoke', '--member', 'Ann Lee'), '1');
  assert.equal((await s.get('/api/v1/projects', token)).status, 401);
});

test('a project\'s documents are listed, and an upload under a path of other case is a new issue of it', async (t) => {
  const s = await startServer(t);
  const { token, project } = await (await s.redeem(s.admin('invite', '--project', 'Tower A'))).json();
  const docs = `${s.base}/api/v1/projects/${project.id}/documents`;
  const put = (path, body, bearer = token) => fetch(`${docs}?path=${encodeURIComponent(path)}`, {
    method: 'PUT', headers: { Authorization: `Bearer ${bearer}`, 'Content-Type': 'application/pdf' }, body,
  });
  assert.deepEqual(await (await s.get(`/api/v1/projects/${project.id}/documents`, token)).json(), []);
  assert.deepEqual(await (await put('Arch/A-101.pdf', PDF)).json(), { path: 'Arch/A-101.pdf', rev: 1 });
  assert.deepEqual(await (await put('arch/a-101.PDF', PDF)).json(), { path: 'Arch/A-101.pdf', rev: 2 });
  const listed = await (await s.get(`/api/v1/projects/${project.id}/documents`, token)).json();
  assert.deepEqual(listed.map(({ path, rev, size, by }) => ({ path, rev, size, by })),
    [{ path: 'Arch/A-101.pdf', rev: 2, size: PDF.length, by: 'Ann Lee' }]);
  assert.equal(readdirSync(join(s.data, 'projects', project.id, 'documents')).length, 2);

  const refused = [
    ['a text file', () => put('notes.pdf', Buffer.from('hello')), 415],
    ['no path', () => put('  ', PDF), 400],
    ['another project', () => fetch(`${s.base}/api/v1/projects/nope/documents`, { headers: { Authorization: `Bearer ${token}` } }), 404],
  ];
  for (const [what, ask, status] of refused) assert.equal((await ask()).status, status, what);

  // A read-only member lists but does not upload.
  const reader = await (await s.redeem(s.admin('invite', '--project', 'Tower A', '--read-only'))).json();
  assert.equal((await s.get(`/api/v1/projects/${project.id}/documents`, reader.token)).status, 200);
  assert.equal((await put('Arch/A-102.pdf', PDF, reader.token)).status, 403);
});

test('the page\'s origin is answered before it asks with a token', async (t) => {
  const s = await startServer(t);
  const preflight = await fetch(`${s.base}/api/v1/projects`, {
    method: 'OPTIONS',
    headers: { Origin: 'quova-res://app', 'Access-Control-Request-Method': 'GET', 'Access-Control-Request-Headers': 'authorization' },
  });
  assert.equal(preflight.status, 204);
  assert.equal(preflight.headers.get('access-control-allow-origin'), 'quova-res://app');
  assert.match(preflight.headers.get('access-control-allow-headers'), /Authorization, Content-Type/);
  const refused = await fetch(`${s.base}/api/v1/projects`, { headers: { Origin: 'quova-res://app' } });
  assert.equal(refused.status, 401);
  assert.equal(refused.headers.get('access-control-allow-origin'), 'quova-res://app');
});

test('a connected drawing\'s inserted sheet is kept beside its live document and read back; a reader may not insert', async (t) => {
  const s = await startServer(t);
  const { token, project } = await (await s.redeem(s.admin('invite', '--project', 'Tower A'))).json();
  const reader = await (await s.redeem(s.admin('invite', '--project', 'Tower A', '--read-only'))).json();
  const inserts = `${s.base}/api/v1/projects/${project.id}/inserts`;
  const put = (query, body, bearer = token) => fetch(`${inserts}?${query}`, {
    method: 'PUT', headers: { Authorization: `Bearer ${bearer}`, 'Content-Type': 'application/pdf' }, body,
  });
  assert.deepEqual(await (await put('path=Arch/A-101.pdf&id=linux-1-ab', PDF)).json(), { path: 'Arch/A-101.pdf', id: 'linux-1-ab', size: PDF.length });
  const got = await s.get(`/api/v1/projects/${project.id}/inserts/file?path=${encodeURIComponent('arch//a-101.PDF')}&id=linux-1-ab`, token);
  assert.equal(got.status, 200, 'found under another spelling of the path');
  assert.deepEqual(Buffer.from(await got.arrayBuffer()), PDF);
  const live = join(s.data, 'projects', project.id, 'live');
  assert.deepEqual(readdirSync(live), [`${createHash('sha256').update('arch/a-101.pdf').digest('hex')}.inserts`]);

  const refused = [
    ['a reader', () => put('path=A.pdf&id=x1', PDF, reader.token), 403],
    ['an identifier that would leave the folder', () => put('path=A.pdf&id=../x', PDF), 400],
    ['no path', () => put('id=x1', PDF), 400],
    ['no PDF', () => put('path=A.pdf&id=x1', Buffer.from('hello')), 415],
    ['no such insert', () => s.get(`/api/v1/projects/${project.id}/inserts/file?path=A.pdf&id=nope`, token), 404],
    ['a stranger', () => put('path=A.pdf&id=x1', PDF, 'not-a-token'), 401],
  ];
  for (const [what, ask, status] of refused) assert.equal((await ask()).status, status, what);
});

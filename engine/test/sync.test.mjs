// The page's calls to the sync server, against the real server started as a process: its protocol,
// an invite code redeemed, a project's documents listed and the open drawing uploaded as an issue.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openedEngine, makePdf } from '../testkit/support.mjs';

const SERVER = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'server');
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000D001';

async function syncServer(t) {
  const data = mkdtempSync(join(tmpdir(), 'quova-engine-sync-'));
  const child = spawn(process.execPath, [join(SERVER, 'main.mjs'), '--data', data, '--listen', '127.0.0.1:0', '--max-seconds', '120'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => { child.kill('SIGTERM'); rmSync(data, { recursive: true, force: true }); });
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => { out += c; const m = /listening (http:\S+)\n/.exec(out); if (m) resolve(m[1]); });
    child.on('exit', (code) => reject(new Error(`the sync server ended (${code})`)));
  });
  const invite = (project) => execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', project], { encoding: 'utf8' }).trim();
  return { base, data, invite };
}

// An engine on a drawing whose fetch reaches the sync server for http addresses.
async function engineOnDrawing() {
  const bytes = await makePdf({ count: 1 });
  const e = await openedEngine(DOC, bytes);
  const documents = e.server.fetch;
  e.server.fetch = (url, init) => (String(url).startsWith('http:') ? fetch(url, init) : documents(url, init));
  return { ...e, bytes };
}

test('a drawing joins a project with an invite code, is uploaded once and then found under any case of its path', async (t) => {
  const s = await syncServer(t);
  const { quova, bytes } = await engineOnDrawing();
  assert.deepEqual(await quova.sync.info(`${s.base}/`), { protocol: 1, name: 'Quova sync server' });

  const joined = await quova.sync.redeem(s.base, s.invite('Tower A'), 'Ann Lee', 'ann@example.com', null);
  assert.equal(joined.project.name, 'Tower A');
  const again = await quova.sync.redeem(s.base, s.invite('Tower B'), 'Ann Lee', '', joined.token);
  assert.equal(again.token, undefined, 'a token already held gets the new project');

  const project = joined.project.id;
  assert.deepEqual(await quova.sync.documents(s.base, joined.token, project), []);
  assert.deepEqual(await quova.sync.upload(s.base, joined.token, project, 'Arch/A-101.pdf'), { path: 'Arch/A-101.pdf', rev: 1 });
  const listed = await quova.sync.documents(s.base, joined.token, project);
  assert.deepEqual(listed.map((d) => d.path), ['Arch/A-101.pdf']);
  const [file] = readdirSync(join(s.data, 'projects', project, 'documents'));
  assert.deepEqual(new Uint8Array(readFileSync(join(s.data, 'projects', project, 'documents', file))), bytes);
});

test('refusals come back as errors with the server\'s reason', async (t) => {
  const s = await syncServer(t);
  const { quova } = await engineOnDrawing();
  const { token, project } = await quova.sync.redeem(s.base, s.invite('Tower A'), 'Ann', '', null);
  const cases = [
    ['a used code', () => quova.sync.redeem(s.base, 'AAAA-BBBB-CCCC', 'Ann', '', null), /: redeem failed: 403 \(This invite code is not known/],
    ['a wrong token', () => quova.sync.documents(s.base, 'nope', project.id), /: documents failed: 401 /],
    ['another project', () => quova.sync.upload(s.base, token, 'nope', 'A.pdf'), /: upload failed: 404/],
    ['no path', () => quova.sync.upload(s.base, token, project.id, ''), /needs the document's path/],
    ['no server there', () => quova.sync.info('http://127.0.0.1:1'), /: Couldn't reach http:\/\/127\.0\.0\.1:1: /],
  ];
  for (const [what, call, error] of cases) await assert.rejects(call(), error, what);
});

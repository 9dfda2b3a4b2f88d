// Sheets inserted into a connected drawing reach the other copies through the real sync server (started as
// a process): while live, and when inserted while the server was down, kept across the engine's end in
// what "syncPersist" gives the shell, and sent once the server is back. The markups after an insert move
// with their sheets in every copy; an insert that reached the project isn't undone; a read-only member's
// insert is refused; what the shared map and the kept inserts hold is checked as outside input.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, PDFName } from 'pdf-lib';
import { openedEngine, makePdf } from '../testkit/support.mjs';
import { SERVER, last, runServer, until } from '../testkit/syncServer.mjs';
import { liveSheetEntry, liveSheetInserts, liveSheetBytesFit } from '../src/features/liveSheets.mjs';

const DOC_A = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000051A001';
const DOC_B = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000051B001';
const INSERT = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-000000510001';

const rect = (id, page) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [50, 50, 150, 120] }, contents: id } });
const codes = (e) => e.of('syncNotice').map((m) => m.notice.code);

// An engine on `bytes` whose fetch reaches the sync server for http addresses, with a one-sheet PDF to insert.
async function copy(doc, bytes, client) {
  const e = await openedEngine(doc, bytes);
  const documents = e.server.fetch;
  e.server.fetch = (url, init) => (String(url).startsWith('http:') ? fetch(url, init) : documents(url, init));
  e.server.store.set(INSERT, await makePdf({ count: 1, size: [400, 300] }));
  e.client = client;
  return e;
}

async function member(server, data, readOnly = false) {
  const code = execFileSync(process.execPath, [join(SERVER, 'admin.mjs'), '--data', data, 'invite', '--project', 'Tower A', ...(readOnly ? ['--read-only'] : [])], { encoding: 'utf8' }).trim();
  return (await fetch(`${server.base}/api/v1/redeem`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name: readOnly ? 'Reader' : 'Ann', email: '' }),
  })).json();
}

test('an entry of the shared sheets map and the inserts kept beside the drawing are checked', () => {
  const good = { id: 'x', after: 0, pages: 1, by: 'mac-1', docRev: 1, sent: true, at: 5, n: 1 };
  const entries = [
    ['a good entry', 'x', good, { ...good }],
    ['no docRev, by, at or n', 'x', { after: -1, pages: 2, sent: false }, { id: 'x', after: -1, pages: 2, by: '', docRev: null, sent: false, at: 0, n: 0 }],
    ['an id with a slash', 'a/b', good, null],
    ['an id too long', 'a'.repeat(101), good, null],
    ['after below -1', 'x', { ...good, after: -2 }, null],
    ['after as text', 'x', { ...good, after: '0' }, null],
    ['no pages', 'x', { ...good, pages: 0 }, null],
    ['sent missing', 'x', { ...good, sent: undefined }, null],
    ['by no text', 'x', { ...good, by: 7 }, null],
    ['docRev 1.5', 'x', { ...good, docRev: 1.5 }, null],
    ['a list', 'x', [good], null],
    ['text', 'x', 'x', null],
  ];
  for (const [what, id, value, want] of entries) assert.deepEqual(liveSheetEntry(id, value), want, what);

  const lines = [];
  assert.deepEqual(liveSheetInserts({ good: 'JVBERi0=', 'bad/id': 'JVBERi0=', notText: true, notBase64: 'JV*ERi0=', short: 'JVB' }, (l) => lines.push(l)), { good: 'JVBERi0=' });
  assert.deepEqual(lines, ['[sync] dropped 4 inserted sheets kept beside the drawing that could not be read']);
  assert.deepEqual(liveSheetInserts(null), {});
  assert.equal(liveSheetBytesFit(new TextEncoder().encode('%PDF-1.7')), true);
  assert.equal(liveSheetBytesFit(new TextEncoder().encode('<html>')), false);
});

test('a sheet inserted live and one inserted offline reach the other copy, with the markups after them', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-sheets-'));
  let server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const ann = await member(server, data);
  const options = { server: server.base, token: ann.token, project: ann.project.id, path: 'A-101.pdf', head: 0, queue: [] };
  const bytes = await makePdf({ count: 2 });
  const a = await copy(DOC_A, bytes, 'mac-A');
  const b = await copy(DOC_B, bytes, 'mac-A');
  let again = null;
  t.after(() => { for (const e of [a, b, again]) e?.quova.sync.disconnect(); });
  a.quova.applyEdits([rect('on-second', 1)]);
  await a.quova.sync.connect({ ...options, client: 'mac-A' });
  // Both copies on one computer: the same client.
  await b.quova.sync.connect({ ...options, client: 'mac-A' });
  await until('both live', () => last(a, 'syncStatus')?.state === 'live' && last(b, 'syncStatus')?.state === 'live' && b.engine.model.has('on-second'));
  assert.equal(last(a, 'syncStatus').pageOps, true, 'a member who may change the project may change its sheets');

  await a.quova.insertPages(INSERT, { after: 0 });
  await until('B has the sheet A inserted', () => b.of('pages').some((m) => m.count === 3));
  await until('the markup moved with its sheet in B', () => b.engine.model.get('on-second')?.page === 2);
  assert.equal(a.engine.model.get('on-second').page, 2);
  assert.deepEqual(last(a, 'syncPersist').inserts, {}, 'nothing waits once the server has the sheet');

  // Undo of an insert that reached the project keeps the sheets, and says so.
  a.quova.undo();
  await until('undo skipped', () => codes(a).includes('undo_skipped'));
  assert.equal(a.of('pages').at(-1).count, 3);
  // Sheets can't be moved or deleted while connected: their places are what the markups are shared by.
  await assert.rejects(a.quova.deletePages([1]), /not deleted/);

  // Offline: the insert waits with its bytes in what the shell keeps.
  const port = new URL(server.base).port;
  await server.stop();
  await until('A offline', () => last(a, 'syncStatus')?.state === 'offline');
  await a.quova.insertPages(INSERT, { after: -1 });
  await until('the insert kept', () => Object.keys(last(a, 'syncPersist').inserts || {}).length === 1);
  const kept = last(a, 'syncPersist');
  const [id] = Object.keys(kept.inserts);
  assert.equal(typeof kept.inserts[id], 'string');
  assert.equal(last(a, 'syncStatus').pending > 0, true);
  a.quova.applyEdits([rect('late', 0)]);
  await until('later persists keep the file written before', () => last(a, 'syncPersist').inserts[id] === true);

  // A ends; a new A on its file as saved connects with the queue and the inserts kept.
  a.quova.sync.disconnect();
  await a.quova.save();
  again = await copy(DOC_A, a.server.store.get(DOC_A), 'mac-A');
  server = await runServer(data, port);
  await again.quova.sync.connect({ ...options, client: 'mac-A', head: kept.head, queue: kept.queue, docRev: kept.docRev, inserts: kept.inserts });
  await until('B has the offline sheet', () => b.of('pages').some((m) => m.count === 4), 30);
  await until('the new A sent it', () => Object.keys(last(again, 'syncPersist').inserts).length === 0);
  await until('B\'s markups follow', () => b.engine.model.get('on-second')?.page === 3 && b.engine.model.get('late')?.page === 0);
  assert.equal(codes(b).filter((c) => c !== 'insert_retrying').length, 0);

  // B saved each sheet it took; opened again, it knows it has them and takes only what is new.
  b.quova.sync.disconnect();
  await until('B saved', () => b.of('saved').length >= 2);
  const b2 = await copy(DOC_B, b.server.store.get(DOC_B), 'mac-A');
  t.after(() => b2.quova.sync.disconnect());
  await b2.quova.sync.connect({ ...options, client: 'mac-A' });
  await until('B again live', () => last(b2, 'syncStatus')?.state === 'live');
  await again.quova.insertPages(INSERT, { after: 3 });
  await until('B again took a sheet and saved', () => b2.of('pages').some((m) => m.count === 5) && b2.of('saved').length >= 1);
  const file = await PDFDocument.load(b2.server.store.get(DOC_B));
  const marks = file.getPages().map((p) => p.node.get(PDFName.of('QuovaInsert'))?.decodeText() ?? null);
  assert.equal(marks.length, 5);
  assert.equal(new Set(marks.filter(Boolean)).size, 3, `the sheets it had are not taken twice: ${marks}`);
  assert.equal(marks[0] && marks[2] && marks[4] && !marks[1] && !marks[3], true, `${marks}`);
  again.quova.sync.disconnect();
  b2.quova.sync.disconnect();
});

test('a read-only member\'s offline insert is refused when it goes live', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-sheets-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  await member(server, data);
  const reader = await member(server, data, true);
  const bytes = await makePdf({ count: 1 });
  const r = await copy(DOC_B, bytes, 'mac-R');
  t.after(() => r.quova.sync.disconnect());
  // Inserted before connecting to a server that isn't there yet: it connects offline first.
  const options = { server: 'http://127.0.0.1:9', token: reader.token, project: reader.project.id, path: 'A-101.pdf', head: 0, queue: [], client: 'mac-R' };
  await r.quova.sync.connect(options);
  await until('offline', () => last(r, 'syncStatus')?.state === 'offline');
  await r.quova.insertPages(INSERT, { after: 0 });
  await until('kept', () => Object.keys(last(r, 'syncPersist').inserts).length === 1);
  const kept = last(r, 'syncPersist');
  r.quova.sync.disconnect();
  await r.quova.sync.connect({ ...options, server: server.base, queue: kept.queue, inserts: kept.inserts });
  await until('refused', () => codes(r).includes('sheets_refused'));
  assert.equal(last(r, 'syncStatus').pageOps, false);
  assert.deepEqual(last(r, 'syncPersist').inserts, {});
  r.quova.sync.disconnect();
});

test('an insert that waited while a new issue was uploaded is not sent', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-sheets-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const ann = await member(server, data);
  const bytes = await makePdf({ count: 1 });
  const a = await copy(DOC_A, bytes, 'mac-A');
  t.after(() => a.quova.sync.disconnect());
  const link = { server: server.base, token: ann.token, project: ann.project.id, path: 'A-101.pdf', head: 0, queue: [], client: 'mac-A' };
  await a.quova.sync.upload(server.base, ann.token, link.project, link.path);
  // Issue 1 is the one this copy knows; it inserts a sheet where the server can't be reached.
  await a.quova.sync.connect({ ...link, server: 'http://127.0.0.1:9', docRev: 1 });
  await until('offline', () => last(a, 'syncStatus')?.state === 'offline');
  await a.quova.insertPages(INSERT, { after: 0 });
  await until('kept', () => Object.keys(last(a, 'syncPersist').inserts).length === 1);
  const kept = last(a, 'syncPersist');
  a.quova.sync.disconnect();
  // Meanwhile issue 2 is uploaded.
  await a.quova.sync.upload(server.base, ann.token, link.project, link.path);
  await a.quova.sync.connect({ ...link, head: kept.head, queue: kept.queue, docRev: kept.docRev, inserts: kept.inserts });
  await until('superseded', () => codes(a).includes('sheets_superseded'));
  assert.deepEqual(last(a, 'syncPersist').inserts, {});
  const listed = await (await fetch(`${server.base}/api/v1/projects/${link.project}/inserts/file?path=A-101.pdf&id=${Object.keys(kept.inserts)[0]}`, {
    headers: { Authorization: `Bearer ${ann.token}` },
  })).status;
  assert.equal(listed, 404, 'the server never got it');
  a.quova.sync.disconnect();
});

test('another member\'s sheet that can\'t be read yet is tried again, and the user told once', async (t) => {
  const data = mkdtempSync(join(tmpdir(), 'quova-sheets-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const ann = await member(server, data);
  const options = { server: server.base, token: ann.token, project: ann.project.id, path: 'A-101.pdf', head: 0, queue: [] };
  const bytes = await makePdf({ count: 1 });
  const a = await copy(DOC_A, bytes, 'mac-A');
  const b = await copy(DOC_B, bytes, 'mac-B');
  t.after(() => { for (const e of [a, b]) e.quova.sync.disconnect(); });
  // B's reads of inserted sheets fail three times (the network drops them), then get through.
  let refused = 0;
  const through = b.server.fetch;
  b.server.fetch = (url, init) => {
    if (String(url).includes('/inserts/file') && refused < 3) { refused += 1; return Promise.reject(new TypeError('Load failed')); }
    return through(url, init);
  };
  await a.quova.sync.connect({ ...options, client: 'mac-A' });
  await b.quova.sync.connect({ ...options, client: 'mac-B' });
  await until('both live', () => last(a, 'syncStatus')?.state === 'live' && last(b, 'syncStatus')?.state === 'live');
  await a.quova.insertPages(INSERT, { after: 0 });
  await until('B has the sheet', () => b.of('pages').some((m) => m.count === 2), 30);
  assert.equal(refused, 3);
  assert.deepEqual(codes(b), ['insert_retrying']);
  assert.match(b.of('syncNotice')[0].notice.message, /inserted into A-101\.pdf can't be read from the sync server yet; this copy keeps trying/);
  a.quova.sync.disconnect();
  b.quova.sync.disconnect();
});

test('undoing an insert that waits to be sent cancels it, and redo queues it again', async (t) => {
  const a = await copy(DOC_A, await makePdf({ count: 1 }), 'mac-A');
  t.after(() => a.quova.sync.disconnect());
  await a.quova.sync.connect({ server: 'http://127.0.0.1:9', token: 't', project: 'p', path: 'A-101.pdf', head: 0, queue: [], client: 'mac-A' });
  await until('offline', () => last(a, 'syncStatus')?.state === 'offline');
  await a.quova.insertPages(INSERT, { after: 0 });
  await until('kept', () => Object.keys(last(a, 'syncPersist').inserts).length === 1);
  a.quova.undo();
  await until('cancelled', () => Object.keys(last(a, 'syncPersist').inserts).length === 0 && a.of('pages').at(-1).count === 1);
  a.quova.redo();
  await until('queued again', () => Object.keys(last(a, 'syncPersist').inserts).length === 1 && a.of('pages').at(-1).count === 2);
  assert.equal(typeof Object.values(last(a, 'syncPersist').inserts)[0], 'string', 'its bytes are given again: the folder lost them');
  assert.deepEqual(codes(a), []);
  a.quova.sync.disconnect();
});

// A PNG picture of `width` × `height` pixels.
async function png(width, height) {
  const { createCanvas } = await import('@napi-rs/canvas');
  const canvas = createCanvas(width, height);
  const g = canvas.getContext('2d');
  g.fillStyle = '#3366cc';
  g.fillRect(0, 0, width, height);
  return new Uint8Array(canvas.toBuffer('image/png'));
}

// Two copies of one two-sheet drawing, A and B, live on a test sync server of their own, with a markup
// on the second sheet made in A that has reached B: { server, data, a, b }.
async function twoLiveCopies(t) {
  const data = mkdtempSync(join(tmpdir(), 'quova-sheets-'));
  const server = await runServer(data);
  t.after(async () => { await server.stop(); rmSync(data, { recursive: true, force: true }); });
  const ann = await member(server, data);
  const options = { server: server.base, token: ann.token, project: ann.project.id, path: 'A-101.pdf', head: 0, queue: [], client: 'mac-A' };
  const bytes = await makePdf({ count: 2 });
  const a = await copy(DOC_A, bytes, 'mac-A');
  const b = await copy(DOC_B, bytes, 'mac-A');
  t.after(() => { for (const e of [a, b]) e.quova.sync.disconnect(); });
  a.quova.applyEdits([rect('on-second', 1)]);
  await a.quova.sync.connect(options);
  await b.quova.sync.connect(options);
  await until('both live', () => last(a, 'syncStatus')?.state === 'live' && last(b, 'syncStatus')?.state === 'live' && b.engine.model.has('on-second'));
  return { server, data, a, b };
}

test('sheets inserted in a copy whose page is not shown reach the other copy, which takes them while not shown either', { timeout: 60000 }, async (t) => {
  const { a, b } = await twoLiveCopies(t);
  // A window's tab behind another: its page draws nothing, so the sheet gone to is never drawn.
  for (const e of [a, b]) {
    const goTo = e.view.goTo;
    e.view.goTo = (i) => { goTo(i); return new Promise(() => {}); };
  }
  await a.quova.insertBlankPage({ count: 1, at: 0, size: 'same' });
  await until('B has the first blank sheet', () => b.of('pages').some((m) => m.count === 3));
  await a.quova.insertBlankPage({ count: 1, at: 0, size: 'same' });
  await until('B has the second blank sheet', () => b.of('pages').some((m) => m.count === 4));
  await until('the markup moved with its sheet in B', () => b.engine.model.get('on-second')?.page === 3);
  assert.equal(a.engine.model.get('on-second').page, 3);
  await until('nothing pending', () => last(a, 'syncStatus').pending === 0);
});

test('blank and picture sheets travel as inserts do; resizing, moving and deleting are refused while connected', async (t) => {
  const { server, data, a, b } = await twoLiveCopies(t);
  const PICTURE = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-000000510002';
  a.server.store.set(PICTURE, await png(60, 40));
  assert.deepEqual(last(a, 'syncStatus').sheetEdits,
    { insert: 'travels', rotate: 'here', crop: 'here', resize: 'refused', move: 'refused', delete: 'refused' });

  // Each insert: B gets the sheets, and the markup after them moves with its sheet in both copies.
  const inserts = [
    ['a blank sheet', () => a.quova.insertBlankPage({ count: 1, at: 0, size: 'same' }), 3, 2],
    ['a picture sheet', () => a.quova.insertImagePages([{ source: PICTURE, name: 'site.png' }], { at: 1 }), 4, 3],
  ];
  for (const [what, insert, count, page] of inserts) {
    await insert();
    await until(`B has ${what}`, () => b.of('pages').some((m) => m.count === count));
    await until(`the markup moved with its sheet in B after ${what}`, () => b.engine.model.get('on-second')?.page === page);
    assert.equal(a.engine.model.get('on-second').page, page, what);
  }
  assert.equal(a.engine.model.pages[1].label, 'site.png', 'the picture sheet keeps its name here');
  await until('nothing pending', () => last(a, 'syncStatus').pending === 0);

  const refused = [
    ['resizePages', () => a.quova.resizePages([0], { paper: 'letter' }), /not resized/],
    ['movePages', () => a.quova.movePages([0], 2), /not moved/],
    ['deletePages', () => a.quova.deletePages([0]), /not deleted/],
  ];
  for (const [what, edit, said] of refused) await assert.rejects(edit(), said, what);
  assert.equal(a.engine.model.pages.length, 4);

  // Offline, a blank sheet waits to be sent and counts once.
  const port = new URL(server.base).port;
  await server.stop();
  await until('A offline', () => last(a, 'syncStatus')?.state === 'offline');
  assert.equal(last(a, 'syncStatus').sheetEdits.delete, 'refused', 'the same offline');
  await a.quova.insertBlankPage({ count: 1, at: 4, size: 'same' });
  await until('the blank sheet kept', () => Object.keys(last(a, 'syncPersist').inserts || {}).length === 1);
  assert.equal(last(a, 'syncStatus').pending, 1);
  const again = await runServer(data, port);
  t.after(() => again.stop());
  await until('B has the offline blank sheet', () => b.of('pages').some((m) => m.count === 5), 30);
});

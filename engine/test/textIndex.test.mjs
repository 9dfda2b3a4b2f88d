// The set search's text index: a file's sheets made into plain text with boxed runs, hits found in it
// with their sheet, snippet and box, stored indexes taken back, files the shell marks as unable to hold
// the query counted without being read, and indexes forgotten after a save.
import test from 'node:test';
import assert from 'node:assert/strict';
import { indexOfSheets, hitsInIndex, storedIndex, isTextIndex, setSearchOf } from '../src/features/textIndex.mjs';
import { PATTERN_TOO_COMPLEX } from '../src/features/search.mjs';
import { patternOf } from '../src/features/search.mjs';

// A pdf.js text item at (x, y), 12 points high, 6 points per character.
const item = (str, x, y) => ({ str, transform: [12, 0, 0, 12, x, y], width: 6 * str.length, height: 12 });
const SHEETS = {
  'doc://a': [
    { page: 0, label: 'A-101', items: [item('DOOR 101', 72, 500), item('WINDOW W1', 72, 470)] },
    { page: 1, label: '', items: [item('WALL TYPES', 72, 500)] },
  ],
  'doc://b': [{ page: 0, label: 'A-201', items: [item('NEW DOORWAY', 100, 300)] }],
  'doc://c': [{ page: 0, label: 'S-1', items: [item('FOOTING', 72, 500)] }],
};
const search = (index, q, o) => {
  const { source, flags } = patternOf(q, o);
  return hitsInIndex(index, source, flags).map((h) => [h.page, h.sheet, h.snippet.slice(h.match[0], h.match[1])]);
};

test('an index holds each sheet\'s lines as text with boxed runs, and finds hits with their boxes', () => {
  const index = indexOfSheets(SHEETS['doc://a']);
  assert.ok(isTextIndex(index));
  assert.deepEqual(index.sheets.map((s) => [s.page, s.label, s.text]), [[0, 'A-101', 'DOOR 101\nWINDOW W1'], [1, '', 'WALL TYPES']]);
  const cases = [
    ['door', {}, [[0, 'A-101', 'DOOR']]],
    ['door', { matchCase: true }, []],
    ['w', { wholeWord: true }, []],
    ['W\\d', { regex: true }, [[0, 'A-101', 'W1']]],
    ['types', {}, [[1, 'Sheet 2', 'TYPES']]],
  ];
  for (const [q, o, want] of cases) assert.deepEqual(search(index, q, o), want, `${q} ${JSON.stringify(o)}`);
  const [hit] = hitsInIndex(index, ...Object.values(patternOf('101', {})));
  assert.equal(hit.snippet, 'DOOR 101');
  // "101" is the last three of eight characters: 30 to 48 points along the run from x = 72.
  assert.deepEqual([hit.rect[0], hit.rect[2]], [102, 120]);
  assert.ok(hit.rect[1] < 500 && hit.rect[3] > 500);
});

test('a stored index file gives back its index; anything else gives none', () => {
  const index = indexOfSheets(SHEETS['doc://b']);
  const file = `{"stamp":"1.000:4","format":"quova-text-index","version":1,"file":"b.pdf","mtime":1.000,"size":4,"written":"2026-12-16T04:50:00Z","index":${JSON.stringify(index)}}`;
  assert.deepEqual(storedIndex(file), index);
  for (const bad of [undefined, '', '{', '{"index":{"v":2,"sheets":[]}}', '{"index":{"v":1,"sheets":[{"page":"0"}]}}']) {
    assert.equal(storedIndex(bad), null, String(bad));
  }
});

function fakeSet(runner) {
  const posted = [];
  const reads = [];
  const set = setSearchOf({
    ...(runner ? { runner } : {}),
    readSheets: async (url) => {
      reads.push(url);
      if (!SHEETS[url]) throw new Error('The other file could not be read (status 404).');
      return SHEETS[url];
    },
    post: (m) => posted.push(m),
    searchOpen: async () => [{ kind: 'text', page: 0, sheet: 'OPEN', snippet: 'DOOR', match: [0, 4] }],
  });
  return { set, posted, reads };
}
const files = (extra = {}) => ['a', 'b', 'c'].map((n) => ({ url: `doc://${n}`, key: `/set/${n}.pdf`, name: `${n}.pdf`, stamp: `${n}.000:1`, ...extra[n] }));
// Each file's answer: alone, or among those answered together.
const answers = (posted) => posted.filter((m) => m.type === 'searchResults').flatMap((m) => m.files || (m.key ? [m] : []));
const hitsByKey = (posted) => Object.fromEntries(answers(posted).map((m) => [m.key, m.hits.length]));

test('a set search reads the open document first, indexes the others once and reports each index', async () => {
  const { set, posted, reads } = fakeSet();
  const summary = JSON.parse(await set.searchSet(files(), 'door', {}, '/set/c.pdf'));
  assert.deepEqual(summary, { files: 3, searched: 3, skipped: 0, built: 2, stored: 0, held: 0, hits: 3, failed: 0 });
  assert.deepEqual(reads, ['doc://a', 'doc://b']);
  const results = posted.filter((m) => m.type === 'searchResults');
  assert.deepEqual(results.map((m) => [m.key, m.scope, m.fileIndex, m.hits?.length]),
    [['/set/c.pdf', 'set', 2, 1], ['/set/a.pdf', 'set', 0, 1], ['/set/b.pdf', 'set', 1, 1], [undefined, 'set', undefined, undefined]]);
  assert.equal(results.at(-1).done, true);
  const indexes = posted.filter((m) => m.type === 'searchIndex');
  assert.deepEqual(indexes.map((m) => [m.key, m.stamp]), [['/set/a.pdf', 'a.000:1'], ['/set/b.pdf', 'b.000:1']]);
  assert.ok(isTextIndex(JSON.parse(indexes[0].index)));
  assert.deepEqual(posted.filter((m) => m.type === 'searchProgress').map((m) => m.finished ? 'end' : m.done), [0, 1, 2, 'end']);

  // The same search again reads nothing and reports no index; a new stamp reads the file again.
  posted.length = 0;
  reads.length = 0;
  await set.searchSet(files({ b: { stamp: 'b.000:2' } }), 'door', {}, '/set/c.pdf');
  assert.deepEqual(reads, ['doc://b']);
  assert.deepEqual(posted.filter((m) => m.type === 'searchIndex').map((m) => m.stamp), ['b.000:2']);

  // With every index at hand the files are answered together: one message, one progress before it.
  posted.length = 0;
  await set.searchSet(files({ b: { stamp: 'b.000:2' } }), 'door', {}, '/set/c.pdf');
  const batch = posted.filter((m) => m.type === 'searchResults' && m.files);
  assert.equal(batch.length, 1);
  assert.deepEqual(batch[0].files.map((f) => [f.key, f.file, f.fileIndex, f.hits.length]),
    [['/set/a.pdf', 'a.pdf', 0, 1], ['/set/b.pdf', 'b.pdf', 1, 1]]);
  assert.equal(posted.filter((m) => m.type === 'searchResults').length, 3, 'the open file, the batch, the end');
  assert.deepEqual(posted.filter((m) => m.type === 'searchProgress').map((m) => m.finished ? 'end' : m.done), [0, 1, 'end']);
});

test('a set search the shell ends itself posts every answer but not the end', async () => {
  const { set, posted } = fakeSet();
  const summary = JSON.parse(await set.searchSet(files().slice(0, 2), 'door', {}, '', 2, true));
  assert.deepEqual([summary.files, summary.searched, summary.hits], [2, 2, 2]);
  assert.deepEqual(hitsByKey(posted), { '/set/a.pdf': 1, '/set/b.pdf': 1 });
  assert.ok(!posted.some((m) => m.done === true || m.finished === true), 'no end is posted');
  assert.deepEqual(posted.filter((m) => m.type === 'searchProgress').map((m) => [m.done, m.total]), [[2, 4], [3, 4]]);
});

test('a pattern too complex to match ends the set search with that error and no end of results', async () => {
  const { set, posted } = fakeSet({ run: async () => { throw new Error(PATTERN_TOO_COMPLEX); }, cancel() {} });
  await assert.rejects(set.searchSet(files(), '(a+)+$', { regex: true }), (e) => e.message === PATTERN_TOO_COMPLEX);
  assert.equal(posted.some((m) => m.type === 'searchResults' && m.done), false);
  assert.equal(posted.some((m) => m.error), false, 'no file is said to be unreadable');
});

test('stored indexes are used without reading, skipped files are counted without hits, and forgetting reads again', async () => {
  const stored = (n) => `{"stamp":"${n}.000:1","index":${JSON.stringify(indexOfSheets(SHEETS[`doc://${n}`]))}}`;
  const { set, posted, reads } = fakeSet();
  const summary = JSON.parse(await set.searchSet(files({ a: { index: stored('a') }, b: { skip: true }, c: { index: '{broken' } }), 'door'));
  assert.deepEqual([summary.stored, summary.skipped, summary.built, summary.searched], [1, 1, 1, 3]);
  assert.deepEqual(reads, ['doc://c']);
  assert.deepEqual(hitsByKey(posted), { '/set/a.pdf': 1, '/set/b.pdf': 0, '/set/c.pdf': 0 });

  // A pattern is never skipped: the file is read and its hits found.
  posted.length = 0;
  reads.length = 0;
  await set.searchSet(files({ b: { skip: true } }), 'DOOR\\w+', { regex: true });
  assert.deepEqual(reads, ['doc://b']);
  assert.deepEqual(hitsByKey(posted)['/set/b.pdf'], 1);

  reads.length = 0;
  set.forgetSearchIndex('/set/a.pdf');
  await set.searchSet(files(), 'door');
  assert.deepEqual(reads, ['doc://a']);
});

test('a file that cannot be read is reported with its error and the others are still searched', async () => {
  const { set, posted } = fakeSet();
  const list = [{ url: 'doc://gone', key: '/set/gone.pdf', name: 'gone.pdf', stamp: '1.000:1' }, ...files()];
  const summary = JSON.parse(await set.searchSet(list, 'door'));
  assert.deepEqual([summary.failed, summary.searched, summary.hits], [1, 3, 2]);
  const gone = posted.find((m) => m.key === '/set/gone.pdf');
  assert.match(gone.error, /could not be read/);
});

test('malformed calls are refused and a newer search cancels the running one', async () => {
  const { set } = fakeSet();
  await assert.rejects(set.searchSet('x', 'door'), /list of files/);
  await assert.rejects(set.searchSet(files(), ''), /text to look for/);
  await assert.rejects(set.searchSet(files(), '(', { regex: true }), SyntaxError);
  const first = set.searchSet(files(), 'door');
  const second = set.searchSet(files(), 'wall');
  await assert.rejects(first, /cancelled/);
  assert.equal(JSON.parse(await second).hits, 1);
});

test('the engine searches real set files through their URLs, the open one first, and keeps their indexes', async () => {
  const { openedEngine, makePdf } = await import('../testkit/support.mjs');
  const OPEN = 'quova-doc://doc/set-open';
  const { server, quova, of } = await openedEngine(OPEN, await makePdf({ count: 2 }));
  server.store.set('quova-doc://doc/set-b', await makePdf({ count: 3, labels: ['B-1', 'B-2', 'B-3'] }));
  const list = [
    { url: 'quova-doc://doc/set-b', key: '/set/b.pdf', name: 'b.pdf', stamp: '2.000:9' },
    { url: OPEN, key: '/set/open.pdf', name: 'open.pdf', stamp: '1.000:9' },
  ];
  const summary = JSON.parse(await quova.searchSet(list, 'plan', {}, '/set/open.pdf'));
  assert.deepEqual([summary.searched, summary.built, summary.hits], [2, 1, 5]);
  const results = of('searchResults').filter((m) => m.key);
  assert.deepEqual(results.map((m) => [m.key, m.hits.map((h) => h.sheet)]),
    [['/set/open.pdf', ['Sheet 1', 'Sheet 2']], ['/set/b.pdf', ['B-1', 'B-2', 'B-3']]]);
  const [index] = of('searchIndex');
  assert.equal(index.key, '/set/b.pdf');
  assert.match(JSON.parse(index.index).sheets[2].text, /Sheet 3 plan/);

  // Held by the engine: not read again until forgotten.
  const gets = () => server.gets.filter((g) => g.path.includes('set-b')).length;
  const before = gets();
  assert.ok(before > 0);
  await quova.searchSet(list, 'plan', {}, '/set/open.pdf');
  assert.equal(gets(), before);
  quova.forgetSearchIndex('/set/b.pdf');
  await quova.searchSet(list, 'plan', {}, '/set/open.pdf');
  assert.ok(gets() > before);
});

test('a part of the set sent after the shell answered the rest keeps each file\'s place and counts the answered files as done', async () => {
  const { set, posted } = fakeSet();
  // The shell answered four files itself; it sends the open one and one it could not answer.
  const part = [{ ...files()[2], fileIndex: 5 }, { ...files()[0], fileIndex: 1 }];
  const summary = JSON.parse(await set.searchSet(part, 'door', {}, '/set/c.pdf', 4));
  assert.deepEqual([summary.files, summary.searched, summary.hits], [2, 2, 2]);
  assert.deepEqual(answers(posted).map((m) => [m.key, m.fileIndex]), [['/set/c.pdf', 5], ['/set/a.pdf', 1]]);
  assert.deepEqual(posted.filter((m) => m.type === 'searchProgress').map((m) => [m.finished ? 'end' : m.done, m.total]),
    [[4, 6], [5, 6], ['end', 6]]);
});

// A set whose files are read when the test says: `reads` lists the files being read, `finish(url)` ends
// one's reading with its index.
function heldBackSet(lanes) {
  const posted = [];
  const waiting = new Map();  // url → resolve
  const reads = [];
  const set = setSearchOf({
    readIndex: (url) => new Promise((resolve) => {
      reads.push(url);
      waiting.set(url, resolve);
    }),
    post: (m) => posted.push(m),
    searchOpen: async () => [],
    lanes,
  });
  const finish = async (url) => {
    waiting.get(url)(JSON.stringify(indexOfSheets([{ page: 0, label: '', items: [item(`DOOR ${url}`, 72, 500)] }])));
    waiting.delete(url);
    for (let i = 0; i < 5; i++) await new Promise((resolve) => setImmediate(resolve));
  };
  return { set, posted, reads, finish, waiting };
}
const manyFiles = (n) => Array.from({ length: n }, (_, i) => ({ url: `doc://${i}`, key: `/set/${i}.pdf`, name: `${i}.pdf`, stamp: `${i}.000:1` }));
const settle = async () => { for (let i = 0; i < 5; i++) await new Promise((resolve) => setImmediate(resolve)); };

test('files are read side by side, each answered and its index reported as soon as it is read', async () => {
  const { set, posted, reads, finish } = heldBackSet(3);
  const search = set.searchSet(manyFiles(5), 'door');
  await settle();
  assert.deepEqual(reads, ['doc://0', 'doc://1', 'doc://2'], 'three at once');
  await finish('doc://2');
  assert.deepEqual(answers(posted).map((m) => [m.key, m.fileIndex, m.hits.length]), [['/set/2.pdf', 2, 1]]);
  assert.deepEqual(posted.filter((m) => m.type === 'searchIndex').map((m) => m.key), ['/set/2.pdf']);
  assert.deepEqual(reads.slice(3), ['doc://3'], 'the freed lane takes the next file');
  for (const url of ['doc://0', 'doc://3', 'doc://1', 'doc://4']) await finish(url);
  const summary = JSON.parse(await search);
  assert.deepEqual([summary.built, summary.hits, summary.searched], [5, 5, 5]);
  assert.deepEqual(answers(posted).map((m) => m.fileIndex), [2, 0, 3, 1, 4]);
});

test('a cancelled search starts no other file, keeps the files being read, and the next reads only the rest', async () => {
  const { set, posted, reads, finish } = heldBackSet(2);
  const first = set.searchSet(manyFiles(6), 'door').then(() => 'ended', (e) => e.message);
  await settle();
  await finish('doc://0');
  assert.deepEqual(reads, ['doc://0', 'doc://1', 'doc://2']);
  set.cancel();
  await finish('doc://1');
  assert.equal(await first, 'cancelled');
  await settle();
  assert.deepEqual(reads, ['doc://0', 'doc://1', 'doc://2'], 'no file started after the cancel');
  assert.deepEqual(posted.filter((m) => m.type === 'searchIndex').map((m) => m.key), ['/set/0.pdf', '/set/1.pdf'],
    'the file read when the search was cancelled is reported too');

  // The next search takes the indexes read, waits for the file still being read rather than reading it
  // again, and reads the rest.
  reads.length = 0;
  const second = set.searchSet(manyFiles(6), 'door');
  await settle();
  assert.deepEqual(reads, ['doc://3']);
  await finish('doc://2');
  assert.deepEqual(reads, ['doc://3', 'doc://4']);
  for (const url of ['doc://3', 'doc://4', 'doc://5']) await finish(url);
  const summary = JSON.parse(await second);
  assert.deepEqual(reads, ['doc://3', 'doc://4', 'doc://5']);
  assert.deepEqual([summary.held, summary.built, summary.hits], [2, 4, 6]);
});

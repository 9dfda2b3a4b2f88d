import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, makePdf, openedEngine, tick } from '../testkit/support.mjs';
import { photoDrawing } from '../testkit/photos.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { LET_GO_AFTER_MS, LOADED_LET_GO_MS, DIGEST_PART, FILE_CHANGED_MESSAGE, COLLECT_TRY_MS, COLLECT_TRIES, WATCHED_BYTES_MIN, heldBytesOf } from '../src/core/heldBytes.mjs';
import { openRangeSource, FileChangedError, FIRST_CHUNK } from '../src/core/rangeSource.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B7';
const NOW = () => new Date(Date.UTC(2026, 4, 1, 12, 0, 0));
const rect = (id, at = 50) => ({ op: 'put', markup: { id, type: 'rect', page: 0, geometry: { rect: [at, 50, at + 100, 120] } } });

// Timers whose let-go of the file's bytes runs when the test says, the others as usual; `delays()`: the
// delays of the let-go on its way.
function heldTimers() {
  const due = new Map();
  const delays = new Map();
  let next = 1;
  return {
    setTimeout: (fn, ms) => {
      if (ms !== LET_GO_AFTER_MS && ms !== LOADED_LET_GO_MS) return setTimeout(fn, ms);
      const id = `let-go ${next++}`;
      due.set(id, fn);
      delays.set(id, ms);
      return id;
    },
    delays: () => [...due.keys()].map((id) => delays.get(id)),
    clearTimeout: (t) => (due.has(t) ? due.delete(t) : clearTimeout(t)),
    setInterval: (fn, ms) => setInterval(fn, ms),
    clearInterval: (t) => clearInterval(t),
    // Runs the let-go now, as its time had come; answers whether the bytes went.
    async letGo() {
      const fns = [...due.values()];
      due.clear();
      let went = false;
      for (const fn of fns) went = (await fn()) || went;
      return went;
    },
  };
}

// A drawing with a markup in it already, as a file read from disk.
async function drawing() {
  const { quova, server } = await openedEngine(DOC, await makePdf({ count: 2 }), { now: NOW });
  quova.applyEdits([rect('old', 300)]);
  await quova.save();
  return server.store.get(DOC);
}

// An engine that opened `bytes` and let them go.
async function letGone(bytes) {
  const timers = heldTimers();
  const opened = await openedEngine(DOC, bytes, { now: NOW, timers });
  assert.equal(await timers.letGo(), true, 'the bytes went');
  const gets = opened.server.gets.length;
  return { ...opened, timers, readAgain: () => opened.server.gets.slice(gets).filter((g) => g.asRead) };
}

const markupIds = (quova) => JSON.parse(quova.getModel()).markups.map((m) => m.id).sort();

test('the bytes let go are read again, as read, for a save that writes what it wrote before', async () => {
  const file = await drawing();
  for (const rewrite of [false, true]) {
    const kept = await openedEngine(DOC, file, { now: NOW });
    kept.quova.applyEdits([rect('new')]);
    await kept.quova.save({ rewrite });
    const expected = kept.server.store.get(DOC);

    const { quova, server, readAgain } = await letGone(file);
    assert.equal(quova.savePlan().mode, 'append', 'the plan is known while the bytes are let go');
    quova.applyEdits([rect('new')]);
    await quova.save({ rewrite });
    assert.deepEqual(server.store.get(DOC), expected, rewrite ? 'rewrite' : 'append');
    assert.deepEqual(readAgain().map((g) => g.range), [null], 'read again once, whole, as read');
  }
});

test('a save after another file was put in the file\'s place follows the file as read', async () => {
  const file = await drawing();
  const kept = await openedEngine(DOC, file, { now: NOW });
  kept.quova.applyEdits([rect('new')]);
  await kept.quova.save();

  const { quova, server } = await letGone(file);
  server.store.set(DOC, await makePdf({ count: 1 }));  // another program saved by renaming a new file
  quova.applyEdits([rect('new')]);
  await quova.save();
  assert.deepEqual(server.store.get(DOC), kept.server.store.get(DOC));
  assert.equal(server.puts.at(-1).params.has('base'), false, 'the file on disk is not added to: it is written whole');
});

test('a file written since it was read is never saved into: the user is told once and the markups stay', async () => {
  const file = await drawing();
  const other = file.slice();
  other[other.length - 8] ^= 1;
  const cases = [
    ['rewritten in place', (server) => server.rewriteInPlace(DOC, other)],
    ['truncated', (server) => server.rewriteInPlace(DOC, file.subarray(0, file.length - 100))],
    ['other bytes of the same length answered as read', (server) => server.asRead.set(DOC, other)],
    ['a shorter file answered as read', (server) => server.asRead.set(DOC, file.subarray(0, file.length - 1))],
  ];
  for (const [name, change] of cases) {
    const { quova, server, of } = await letGone(file);
    change(server);
    const onDisk = server.store.get(DOC);
    const puts = server.puts.length;
    quova.applyEdits([rect('new')]);
    for (let i = 0; i < 5 && !of('fileChanged').length; i++) await tick(5);
    assert.deepEqual(of('fileChanged').map((m) => m.message), [FILE_CHANGED_MESSAGE], `${name}: told at the first change`);
    await assert.rejects(quova.save(), (e) => e.message === FILE_CHANGED_MESSAGE, name);
    await assert.rejects(quova.save({ rewrite: true }), (e) => e.message === FILE_CHANGED_MESSAGE, name);
    assert.equal(of('fileChanged').length, 1, `${name}: told once`);
    assert.equal(server.puts.length, puts, `${name}: nothing sent to be written`);
    assert.equal(server.store.get(DOC), onDisk, name);
    assert.deepEqual(markupIds(quova), ['new', 'old'], `${name}: the markups are kept`);
    assert.deepEqual(of('saveFailed').at(-1), { type: 'saveFailed', status: 0, message: FILE_CHANGED_MESSAGE, fileChanged: true }, name);
  }
});

test('what features read of the document after its bytes were let go is what they read before', async () => {
  const file = await drawing();
  const reads = [
    ['the document as a save would write it', (quova) => quova.viewsync.snapshot()],
    ['the signatures of the file as read', (quova) => quova.digitalSignatures.list()],
    ['the save plan', (quova) => quova.savePlan()],
  ];
  for (const [name, read] of reads) {
    const kept = await openedEngine(DOC, file, { now: NOW });
    const { quova, server } = await letGone(file);
    server.store.set(DOC, await makePdf({ count: 1 }));
    assert.deepEqual(await read(quova), await read(kept.quova), name);
  }
});

test('the commands that write over the document\'s own file write it after its bytes were let go', async () => {
  const photos = await photoDrawing({ scans: 0 });
  const reduce = { pictures: 'sharing', pictureDpi: 150, pictureQuality: 0.8, dedupe: true };
  const cases = [
    // [what, the file, the command (the bytes are let go at `letGo()`), the mode of its write, what it read again]
    ['a reduced copy checked after the let-go', photos, async (quova, letGo) => {
      await letGo();
      await quova.optimize.run(reduce);
      await quova.optimize.write(null);
    }, 'rewrite', [null]],
    ['a reduced copy checked before the let-go', photos, async (quova, letGo) => {
      await quova.optimize.run(reduce);
      await letGo();
      await quova.optimize.write(null);
    }, 'rewrite', []],
    ['a compact', await drawing(), async (quova, letGo) => {
      await letGo();
      await quova.compact();
    }, 'rewrite', [null]],
    ['headers and footers drawn into the sheets, then saved', await drawing(), async (quova, letGo) => {
      await letGo();
      await quova.headers.apply({ mode: 'content', footerLeft: 'Drawn {label}' });
      await quova.save();
    }, 'append', [null]],
  ];
  for (const [what, file, command, mode, readAgain] of cases) {
    const timers = heldTimers();
    const { quova, server } = await openedEngine(DOC, file, { now: NOW, timers });
    const gets = server.gets.length;
    const letGo = async () => assert.equal(await timers.letGo(), true, `${what}: the bytes went`);
    await command(quova, letGo);
    assert.equal(server.puts.at(-1)?.params.get('mode'), mode, what);
    assert.notDeepEqual(server.store.get(DOC), file, `${what}: written`);
    assert.equal(qpdfCheck(server.store.get(DOC)).status, 0, what);
    assert.deepEqual(server.gets.slice(gets).filter((g) => g.asRead).map((g) => g.range), readAgain, `${what}: read again whole when needed`);
  }
});

test('the bytes stay while there are unsaved changes, and after a save', async () => {
  const file = await drawing();
  const timers = heldTimers();
  const { quova, server } = await openedEngine(DOC, file, { now: NOW, timers });
  quova.applyEdits([rect('new')]);
  assert.equal(await timers.letGo(), false, 'kept while changed');
  await quova.save();
  assert.equal(await timers.letGo(), false, 'kept once saved');
  server.rewriteInPlace(DOC, await makePdf({ count: 1 }));
  // Saved since: the bytes are what was written, kept, and the next save appends to them.
  quova.applyEdits([rect('newer', 500)]);
  await quova.save();
  assert.equal(server.gets.filter((g) => g.asRead).length, 0, 'never let go, never read again');
});

test('the bytes go soon after the load, and a command that reads them keeps them a while', async () => {
  const file = await drawing();
  // [what is done after the load (the features' own looks at a file just opened are part of it), the
  // delay of the let-go then]
  const cases = [
    ['nothing', null, LOADED_LET_GO_MS],
    ['the sheets\' text is searched', async (quova) => assert.equal((await quova.search('plan', { markups: false })).length, 2), LOADED_LET_GO_MS],
    ['a command reads the document whole', (quova) => quova.viewsync.snapshot(), LET_GO_AFTER_MS],
  ];
  for (const [name, then, delay] of cases) {
    const timers = heldTimers();
    const { quova } = await openedEngine(DOC, file, { now: NOW, timers });
    if (then) await then(quova);
    assert.deepEqual(timers.delays(), [delay], name);
    assert.equal(await timers.letGo(), true, name);
  }
});

test('ranges read after the whole file was let go come from the file as read, or fail once it was written', async () => {
  const file = Uint8Array.from({ length: FIRST_CHUNK * 2 + 500 }, (x, i) => (i * 13) % 251);
  const server = (await import('../testkit/support.mjs')).documentServer({ [DOC]: file });
  const source = await openRangeSource(DOC, server.fetch);
  const whole = new Uint8Array(await (await server.fetch(DOC)).arrayBuffer());
  source.useBytes(whole);
  source.letGo();
  assert.equal(source.whole, null);
  server.store.set(DOC, new Uint8Array(10));  // a new file in its place
  assert.deepEqual(await source.read(FIRST_CHUNK, FIRST_CHUNK + 100), file.subarray(FIRST_CHUNK, FIRST_CHUNK + 100));
  assert.deepEqual(server.gets.at(-1), { path: DOC, range: `bytes=${FIRST_CHUNK}-${FIRST_CHUNK + 99}`, asRead: true });
  server.rewriteInPlace(DOC, new Uint8Array(10));
  await assert.rejects(source.read(0, 100), FileChangedError);
});

// The let-go of a document's bytes alone, read whole from the file: its timers run when the test says
// (`run` runs the one due and answers its delay), and the references the page keeps to what it let go
// answer as the test says (`refs`, each freed once the test sets `freed`).
async function letGoAlone(length = WATCHED_BYTES_MIN) {
  const server = documentServer({ [DOC]: new Uint8Array(length).map((x, i) => (i * 7) % 251) });
  const whole = new Uint8Array(await (await server.fetch(DOC)).arrayBuffer());
  const doc = {
    url: DOC, generation: 1, baseBytes: whole, dirty: false, unwritten: false, file: {}, asRead: null,
    source: { whole, letGo() { this.whole = null; }, useBytes(b) { this.whole = b; } },
  };
  const due = new Map();
  let next = 1;
  const timers = {
    setTimeout: (fn, ms) => { const id = next++; due.set(id, { fn, ms }); return id; },
    clearTimeout: (id) => { due.delete(id); },
  };
  const refs = [];
  class Ref {
    constructor(target) { this.target = target; this.freed = false; refs.push(this); }
    deref() { return this.freed ? undefined : this.target; }
  }
  const posted = [];
  const held = heldBytesOf({ doc, timers, post: (m) => posted.push(m), fetch: server.fetch }, () => ({}), { WeakRef: Ref });
  return {
    doc, held, refs, whole, due, server,
    freedLines: () => posted.filter((m) => m.type === 'log' && / were freed/.test(m.text)).map((m) => m.text),
    async run() {
      assert.equal(due.size, 1, 'one try at a time');
      const [[id, { fn, ms }]] = due;
      due.delete(id);
      await fn();
      return ms;
    },
  };
}

test('the page is prompted to collect the bytes let go until they are freed, the document changes or they come back', async () => {
  // [name, tries that find the bytes still there, what happens then, whether the page says they were freed]
  const cases = [
    ['freed at once', 0, (h) => { h.refs[0].freed = true; }, true],
    ['freed after a few tries', 3, (h) => { h.refs[0].freed = true; }, true],
    ['never freed', COLLECT_TRIES, null, false],
    ['the bytes are read again', 2, (h) => h.held.bytes(), false],
    ['another document is opened', 2, (h) => { h.doc.generation++; }, false],
  ];
  for (const [name, tries, then, said] of cases) {
    const h = await letGoAlone();
    assert.equal(await h.held.letGo(), true, name);
    assert.equal(h.refs[0].target, h.whole.buffer, `${name}: what is followed is the buffer of the bytes let go`);
    let delays = 0;
    for (let i = 0; i < tries; i++, delays++) assert.equal(await h.run(), COLLECT_TRY_MS, name);
    if (then) await then(h);
    const tried = () => [...h.due.values()].some((t) => t.ms !== LET_GO_AFTER_MS);
    for (; tried() && delays <= COLLECT_TRIES; delays++) await h.run();
    assert.ok(delays <= COLLECT_TRIES, `${name}: bounded (${delays} tries)`);
    assert.deepEqual(h.freedLines(), said ? [`the file's ${h.whole.length} bytes let go were freed`] : [], name);
  }
});

test('the bytes of a small file are let go without prompting collections', async () => {
  const h = await letGoAlone(WATCHED_BYTES_MIN - 1);
  assert.equal(await h.held.letGo(), true);
  assert.deepEqual([h.refs.length, h.due.size], [0, 0]);
});

test('a single look at the bytes keeps them no longer than a let-go on its way', async () => {
  // [name, the let-go on its way (its delay, or none), how the bytes are read, the let-go's delay then]
  const cases = [
    ['a look while the load\'s let-go is on its way', LOADED_LET_GO_MS, { keep: false }, LOADED_LET_GO_MS],
    ['a use while the load\'s let-go is on its way', LOADED_LET_GO_MS, undefined, LET_GO_AFTER_MS],
    ['a look with no let-go on its way', null, { keep: false }, LET_GO_AFTER_MS],
  ];
  for (const [name, before, how, after] of cases) {
    const h = await letGoAlone();
    if (before !== null) h.held.schedule(before);
    assert.equal(await h.held.bytes(how), h.whole, name);
    assert.deepEqual([...h.due.values()].map((t) => t.ms), [after], name);
  }
});

test('a large file is read again only while every part of it is as it was read', async () => {
  const length = DIGEST_PART * 2 + 100;
  // [name, where a byte differs in the file answered as read (or none)]
  const cases = [
    ['unchanged', null],
    ['changed in the first part', 7],
    ['changed in a middle part', DIGEST_PART + 3],
    ['changed in its last byte', length - 1],
  ];
  for (const [name, at] of cases) {
    const h = await letGoAlone(length);
    const server = h.server;
    assert.equal(await h.held.letGo(), true, name);
    const answered = h.whole.slice();
    if (at !== null) answered[at] ^= 1;
    server.asRead.set(DOC, answered);
    if (at === null) assert.deepEqual(await h.held.bytes(), h.whole, name);
    else await assert.rejects(h.held.bytes(), (e) => e.fileChanged === true, name);
  }
});

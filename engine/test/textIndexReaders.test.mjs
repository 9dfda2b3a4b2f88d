// The readers of set files' indexes: files read side by side on as many workers as asked, each file's
// bytes handed to its worker, workers kept for the next file and stopped once idle, and every way a
// worker can fail read on this thread instead.
import test from 'node:test';
import assert from 'node:assert/strict';
import { textIndexReaders, readerCount } from '../src/features/textIndexReaders.mjs';

const later = (ms = 1) => new Promise((resolve) => setTimeout(resolve, ms));

// Workers that answer after a tick: `how(name)` tells how the file named so in its bytes goes: 'ok'
// (its index text), 'error', 'unavailable' or 'crash' (an error event with no answer).
function fakeWorkers(how = () => 'ok') {
  const made = [];
  let busy = 0;
  let most = 0;
  const spawn = () => {
    const worker = {
      terminated: false,
      onmessage: null,
      onerror: null,
      postMessage({ id, data }, transfer) {
        assert.deepEqual(transfer, [data.buffer], 'the bytes are handed over, not copied');
        const name = new TextDecoder().decode(structuredClone(data, { transfer }));
        busy += 1;
        most = Math.max(most, busy);
        setTimeout(() => {
          busy -= 1;
          const way = how(name);
          if (way === 'crash') worker.onerror?.({ preventDefault() {} });
          else if (way === 'unavailable') worker.onmessage?.({ data: { id, unavailable: 'no module' } });
          else if (way === 'error') worker.onmessage?.({ data: { id, error: 'Invalid PDF structure.' } });
          else worker.onmessage?.({ data: { id, text: `worker:${name}` } });
        }, 2);
      },
      terminate() { this.terminated = true; },
    };
    made.push(worker);
    return worker;
  };
  return { spawn, made, most: () => most };
}

function readersWith(workers, extra = {}) {
  const here = [];
  const readers = textIndexReaders({
    count: 2,
    spawn: workers?.spawn ?? null,
    bytes: async (url) => new TextEncoder().encode(url),
    here: async (url, data) => {
      here.push([url, data ? new TextDecoder().decode(data) : null]);
      return `here:${url}`;
    },
    idleMs: 20,
    ...extra,
  });
  return { readers, here };
}

test('files are read side by side on at most the workers asked for, which serve the next files', async () => {
  const workers = fakeWorkers();
  const { readers, here } = readersWith(workers);
  const urls = ['a', 'b', 'c', 'd', 'e'];
  assert.deepEqual(await Promise.all(urls.map((u) => readers.read(u))), urls.map((u) => `worker:${u}`));
  assert.equal(workers.made.length, 2);
  assert.equal(workers.most(), 2);
  assert.deepEqual(here, []);
  // Idle workers are stopped after a while; the next file starts a worker again.
  await later(40);
  assert.ok(workers.made.every((w) => w.terminated));
  assert.equal(await readers.read('f'), 'worker:f');
  assert.equal(workers.made.length, 3);
  readers.close();
});

test('where a worker cannot read, the file is read on this thread', async () => {
  const cases = [
    // [what, how the worker answers, files read here, workers made]
    ['no worker can be made', null, [['a', 'a'], ['b', 'b'], ['c', 'c']], 0],
    // The third file's bytes never went to a worker: they are read here as fetched.
    ['pdf.js does not load in the worker', () => 'unavailable', [['a', null], ['b', null], ['c', 'c']], 2],
    ['the worker cannot read one file', (n) => (n === 'b' ? 'error' : 'ok'), [['b', null]], 2],
    ['the worker ends before its first answer', () => 'crash', [['a', null], ['b', null], ['c', 'c']], 2],
  ];
  for (const [what, how, wantHere, wantMade] of cases) {
    const workers = how ? fakeWorkers(how) : null;
    const { readers, here } = readersWith(workers);
    const texts = await Promise.all(['a', 'b', 'c'].map((u) => readers.read(u)));
    const hereUrls = new Set(wantHere.map(([u]) => u));
    assert.deepEqual(texts, ['a', 'b', 'c'].map((u) => (hereUrls.has(u) ? `here:${u}` : `worker:${u}`)), what);
    assert.deepEqual(here.sort(), wantHere, what);
    assert.equal(workers?.made.length ?? 0, wantMade, what);
    readers.close();
  }
});

test('a file whose bytes cannot be fetched fails with its sentence and the worker serves the next', async () => {
  const workers = fakeWorkers();
  const { readers } = readersWith(workers, {
    count: 1,
    bytes: async (url) => {
      if (url === 'gone') throw new Error('The other file could not be read (status 404).');
      return new TextEncoder().encode(url);
    },
  });
  await assert.rejects(readers.read('gone'), /status 404/);
  assert.equal(await readers.read('a'), 'worker:a');
  readers.close();
});

test('the readers leave one core to the page and read on eight at most; on two cores the page reads alone', () => {
  for (const [cores, want] of [[1, 0], [2, 0], [3, 2], [4, 3], [9, 8], [64, 8], [undefined, 0], [0, 0]]) {
    assert.equal(readerCount(cores), want, String(cores));
  }
});

test('without workers the page reads one file at a time, with the bytes fetched for it', async () => {
  const workers = fakeWorkers();
  let busy = 0;
  let most = 0;
  const readers = textIndexReaders({
    count: 0,
    spawn: workers.spawn,
    bytes: async (url) => new TextEncoder().encode(url),
    here: async (url, data) => {
      busy += 1;
      most = Math.max(most, busy);
      await later(2);
      busy -= 1;
      return `here:${url}:${new TextDecoder().decode(data)}`;
    },
  });
  assert.deepEqual(await Promise.all(['a', 'b', 'c'].map((u) => readers.read(u))), ['here:a:a', 'here:b:b', 'here:c:c']);
  assert.equal(most, 1);
  assert.equal(workers.made.length, 0);
});

test('warming starts the workers not yet running, each reading a file, and the search then reads on them', async () => {
  const seen = [];
  const workers = fakeWorkers((name) => {
    seen.push(name);
    return name === 'bad' ? 'error' : 'ok';
  });
  const { readers, here } = readersWith(workers, { count: 3, idleMs: 1000 });
  assert.equal(readers.warm(['w1', 'bad']), 3);
  assert.equal(workers.made.length, 3);
  // Running already: nothing more starts.
  assert.equal(readers.warm(['w1']), 0);
  await later(10);
  // The files read to warm come round in turn; one a worker cannot read is not read again here.
  assert.deepEqual(seen.sort(), ['bad', 'w1', 'w1']);
  assert.deepEqual(here, []);
  assert.deepEqual(await Promise.all(['a', 'b', 'c'].map((u) => readers.read(u))), ['worker:a', 'worker:b', 'worker:c']);
  assert.equal(workers.made.length, 3, 'the warm workers read the search\'s files');
  assert.ok(workers.made.every((w) => !w.terminated));
  readers.close();
});

test('with no workers to make, or none asked for, warming reads nothing', async () => {
  for (const [what, made] of [['no spawn', readersWith(null)], ['none asked for', readersWith(fakeWorkers(), { count: 0 })]]) {
    assert.equal(made.readers.warm(['a', 'b']), 0, what);
    await later(5);
    assert.deepEqual(made.here, [], what);
  }
});

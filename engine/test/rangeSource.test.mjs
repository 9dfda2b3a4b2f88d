import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer } from '../testkit/support.mjs';
import { openRangeSource, FIRST_CHUNK } from '../src/core/rangeSource.mjs';

const URL_ = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C4';
const bytesOf = (n) => Uint8Array.from({ length: n }, (x, i) => (i * 7) % 251);

test('a range read by several readers crosses the document scheme once, until the whole file is known', async () => {
  const file = bytesOf(FIRST_CHUNK * 3 + 1000);
  const server = documentServer({ [URL_]: file });
  const source = await openRangeSource(URL_, server.fetch);
  const ranges = () => server.gets.slice(1).map((g) => g.range);
  const [a, b] = [FIRST_CHUNK, 2 * FIRST_CHUNK];

  // Three readers at once (pdf.js on three workers), then one later.
  const answers = await Promise.all([source.read(a, b), source.read(a, b), source.read(a, b)]);
  answers.push(await source.read(a, b));
  assert.deepEqual(ranges(), [`bytes=${a}-${b - 1}`]);
  for (const answer of answers) assert.deepEqual(answer, file.subarray(a, b));
  answers[0][0] ^= 0xFF;
  assert.deepEqual(await source.read(a, b), file.subarray(a, b), 'each reader has bytes of its own');

  // Another range is read of its own; once the whole file is known nothing more is read.
  await source.read(b, file.length);
  source.useBytes(file);
  assert.deepEqual(await source.read(a, b), file.subarray(a, b));
  assert.deepEqual(ranges(), [`bytes=${a}-${b - 1}`, `bytes=${b}-${file.length - 1}`]);
});

test('a range whose read failed is read again by the next reader', async () => {
  const file = bytesOf(FIRST_CHUNK * 2);
  const server = documentServer({ [URL_]: file });
  let failing = false;
  const source = await openRangeSource(URL_, (url, init) => (failing ? Promise.reject(new TypeError('Load failed')) : server.fetch(url, init)));
  failing = true;
  await assert.rejects(source.read(FIRST_CHUNK, 2 * FIRST_CHUNK), /Load failed/);
  failing = false;
  assert.deepEqual(await source.read(FIRST_CHUNK, 2 * FIRST_CHUNK), file.subarray(FIRST_CHUNK));
});

test('a smaller range inside one read or being read for another reader is cut from it', async () => {
  const file = bytesOf(FIRST_CHUNK * 3);
  const server = documentServer({ [URL_]: file });
  const source = await openRangeSource(URL_, server.fetch);
  const piece = 32768;
  const [a, b] = [FIRST_CHUNK, 2 * FIRST_CHUNK];
  // The drawing's reader asks for a whole chunk; the reading worker's smaller chunks inside it, one while
  // it is being read and one after.
  const [large, during] = await Promise.all([source.read(a, b), source.read(a + piece, a + 2 * piece)]);
  const after = await source.read(b - piece, b);
  // One that only overlaps it is read of its own.
  const across = await source.read(b - piece, b + piece);
  assert.deepEqual(server.gets.slice(1).map((g) => g.range), [`bytes=${a}-${b - 1}`, `bytes=${b - piece}-${b + piece - 1}`]);
  assert.deepEqual(during, file.subarray(a + piece, a + 2 * piece));
  assert.deepEqual(after, file.subarray(b - piece, b));
  assert.deepEqual(across, file.subarray(b - piece, b + piece));
  during.fill(0);
  assert.deepEqual(large, file.subarray(a, b), 'each reader has bytes of its own');
});

// Streams compressed with windows of their size: each is a zlib stream that gives back its bytes, about as
// small as with pako's full window, and, by pako, from 32 kB on the very bytes pdf-lib would write.
import test from 'node:test';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';
import pako from 'pako';
import { deflater } from '../src/pdf/deflate.mjs';

// Drawing operators of `length` bytes, repeating with small changes as a plan's strokes do.
function strokes(length) {
  let text = '';
  for (let i = 0; text.length < length; i++) text += `${100 + (i * 37) % 2400} ${200 + (i * 53) % 1500} m ${300 + (i * 41) % 2200} ${250 + (i * 29) % 1400} l S\n`;
  return new TextEncoder().encode(text.slice(0, length));
}

// Each way of compressing: the platform's zlib (Node's under the tests), and pako where there is none.
for (const how of ['platform', 'pako']) {
  test(`a stream compressed in a window of its size gives back its bytes and is as small as with the full window (${how})`, async () => {
    const deflate = await deflater(how);
    // Lengths about the windows' edges (2^n less the look-ahead of 262 bytes), and past the largest.
    for (const length of [0, 1, 249, 250, 251, 3834, 3835, 20000, 32506, 32507, 100000]) {
      const bytes = strokes(length);
      const packed = await deflate(bytes);
      assert.ok(packed instanceof Uint8Array, `${length} bytes: a Uint8Array`);
      assert.deepEqual(new Uint8Array(inflateSync(packed)), bytes, `${length} bytes`);
      const full = pako.deflate(bytes);
      assert.ok(packed.length <= full.length, `${length} bytes: ${packed.length} compressed, ${full.length} with the full window`);
      if (how === 'pako' && length > 32506) assert.deepEqual(packed, full, `${length} bytes are compressed as pdf-lib would`);
    }
  });
}

// zlib streams (FlateDecode) of many small contents at once, such as the drawings of a few hundred sheets
// put onto other paper. pdf-lib compresses each stream with pako's defaults: a 32 kB window and hash
// tables of 64 kB each, made and cleared for every stream, which costs far more than compressing a sheet
// of a few kB. Here each stream gets a window just large enough to hold all of it, with tables to match:
// every match a full window finds is still in reach, so the output is about as small, made in a fraction
// of the time. The platform's zlib does the work where there is one (Node's, with that window; the web
// view's CompressionStream, which picks its own, several streams at once); pako, in script, where there
// is none. Contents of 32 kB and more are compressed by pako exactly as pdf-lib would.
import { libs, loadScript } from '../core/libs.mjs';

let pakoLoad = null;

// pako (the compressor pdf-lib itself uses): the npm package under Node; in the page its compressing half,
// a classic script that sets `pako`, loaded on first use.
function pako() {
  if (!pakoLoad) {
    pakoLoad = (async () => {
      if (libs.inNode) {
        const module = await import('pako');
        return module.default || module;
      }
      if (!globalThis.pako) await loadScript(new URL('../../vendor/pako/pako_deflate.js', import.meta.url).href, 'The compressor did not load.');
      return globalThis.pako;
    })().catch((e) => {
      pakoLoad = null;  // the next use tries again
      throw e;
    });
  }
  return pakoLoad;
}

// Deflate's farthest match reaches the window's size less its look-ahead of 262 bytes.
const LOOKAHEAD = 262;
const MAX_WINDOW_BITS = 15;

// pako's options for `length` bytes: the smallest window (2^9 … 2^15) that holds them, and the memory
// level that keeps pako's proportions (a hash table as long as the window, blocks of half as many
// symbols); at 2^15 pako's own defaults.
export function deflateOptions(length) {
  let windowBits = 9;
  while (windowBits < MAX_WINDOW_BITS && (1 << windowBits) - LOOKAHEAD < length) windowBits++;
  return { windowBits, memLevel: Math.max(1, Math.min(8, windowBits - 7)) };
}

// zlib (RFC 1950) compression of bytes with the web's (and Node's) CompressionStream.
export async function deflateZlib(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

const nodeZlib = () => import('node:zlib');

// A promise of a function that answers a promise of the zlib stream of a Uint8Array. `how`: 'platform'
// (the platform's zlib, or pako where there is none) or 'pako'.
export async function deflater(how = 'platform') {
  if (how === 'platform' && libs.inNode) {
    const zlib = await nodeZlib();
    // At once rather than on Node's threads: a stream of a few kB costs less than the hand-over.
    return async (bytes) => {
      const out = zlib.deflateSync(bytes, deflateOptions(bytes.length));
      return new Uint8Array(out.buffer, out.byteOffset, out.length);
    };
  }
  if (how === 'platform' && typeof CompressionStream === 'function' && typeof Blob === 'function' && typeof Response === 'function') return deflateZlib;
  const lib = await pako();
  return async (bytes) => lib.deflate(bytes, deflateOptions(bytes.length));
}

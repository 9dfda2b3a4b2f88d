// The two PDF libraries: the vendored copies in the page, the npm packages under Node. pdf.js draws the
// first sheet and is loaded with the engine; pdf-lib reads the markups and writes saves, so the page
// loads it the first time it is asked for (`libs.pdfLib()`), behind the first sheet.
import { startPdfWorker, takeDrawWorker, sparePage } from './pdfWorker.mjs';
import { moment } from './timing.mjs';

const inNode = typeof process !== 'undefined' && !!process.versions?.node && typeof window === 'undefined';

let pdfLibModule = null;
let pdfLibLoad = null;

function pdfLibOf(module) {
  return module.PDFDocument ? module : module.default;
}

// The files whose streams pdf-lib parses as views of the file's bytes (`libs.parseInPlace`).
const parsedInPlace = new WeakSet();

// pdf-lib copies each stream's bytes out of the file as it parses it, so a document read whole holds
// the file twice. Its parser cuts them with its byte stream's `slice`: for a file marked with
// `parseInPlace` that cut is a view of the file's own bytes instead. Others are copied as before.
function parseStreamsInPlace(PDFLib) {
  const reader = PDFLib.PDFObjectParser?.forBytes?.(new Uint8Array(0), PDFLib.PDFContext.create())?.bytes;
  const proto = reader && Object.getPrototypeOf(reader);
  if (!proto || typeof proto.slice !== 'function' || proto.slice.inPlace) return;
  const copy = proto.slice;
  const slice = function slice(start, end) {
    return parsedInPlace.has(this.bytes) ? this.bytes.subarray(start, end) : copy.call(this, start, end);
  };
  slice.inPlace = true;
  proto.slice = slice;
}

// The text of bytes `from` to `to`, one character for each byte.
function byteText(bytes, from, to) {
  let text = '';
  for (let at = from; at < to; at += 8192) text += String.fromCharCode.apply(null, bytes.subarray(at, Math.min(to, at + 8192)));
  return text;
}

// pdf-lib reads a literal string a byte at a time, adding each to the text it builds, and turns a
// string into its bytes a character at a time, pushed onto an array; a drawing's markups hold tens of
// thousands of strings (texts, names, dates, the engine's own keys). Here the string's end is found
// first and its text made at once, and a string without escapes is its characters' codes: the same
// strings, with the stream's place (line and column) where pdf-lib's reading leaves it.
function readStringsFaster(PDFLib) {
  const parser = PDFLib.PDFObjectParser?.prototype;
  const string = PDFLib.PDFString?.prototype;
  if (!parser || !string || parser.parseString.faster) return;
  const { PDFString, UnbalancedParenthesisError } = PDFLib;
  const parseString = function parseString() {
    const stream = this.bytes;
    const { bytes, length } = stream;
    const start = stream.idx;
    let depth = 0;
    let escaped = false;
    let lines = 0;
    let lastLine = -1;
    let at = start;
    for (; at < length; at++) {
      const byte = bytes[at];
      if (byte === 0x0A) { lines++; lastLine = at; }
      if (!escaped) {
        if (byte === 0x28) depth++;
        if (byte === 0x29) depth--;
      }
      if (byte === 0x5C) escaped = !escaped;
      else if (escaped) escaped = false;
      if (depth === 0) break;
    }
    const end = Math.min(at + 1, length);
    stream.idx = end;
    if (lines) { stream.line += lines; stream.column = end - 1 - lastLine; } else stream.column += end - start;
    if (at >= length) throw new UnbalancedParenthesisError(stream.position());
    // (A first byte that opens no string is the string, as pdf-lib's cut of its text has it.)
    return PDFString.of(at === start ? byteText(bytes, start, end) : byteText(bytes, start + 1, at));
  };
  parseString.faster = true;
  parser.parseString = parseString;
  // A name's decoding (of its "#xx" escapes) is looked up in pdf-lib's pool of names every time one is
  // read or asked for by its text: each text here is decoded once. Names are never changed.
  const { PDFName } = PDFLib;
  const nameOf = PDFName.of;
  const names = new Map();
  PDFName.of = function of(name) {
    let found = names.get(name);
    if (found === undefined) {
      found = nameOf.call(PDFName, name);
      names.set(name, found);
    }
    return found;
  };
  const asBytes = string.asBytes;
  string.asBytes = function stringBytes() {
    const value = this.value;
    if (value.indexOf('\\') >= 0) return asBytes.call(this);
    const out = new Uint8Array(value.length);
    for (let i = 0; i < value.length; i++) out[i] = value.charCodeAt(i);
    return out;
  };
}

// pdf-lib: a promise, loading it on first use.
function pdfLib() {
  if (!pdfLibLoad) {
    const load = inNode ? import('pdf-lib') : import('../../vendor/pdf-lib/pdf-lib.esm.js');
    pdfLibLoad = load.then((module) => {
      pdfLibModule = pdfLibOf(module);
      parseStreamsInPlace(pdfLibModule);
      readStringsFaster(pdfLibModule);
      return pdfLibModule;
    }, (e) => {
      pdfLibLoad = null;  // the next use tries again
      throw e;
    });
  }
  return pdfLibLoad;
}

// The page's worker that reads the documents, as pdf.js's PDFWorker; started on first use (a spare
// page's first read) where the page has not started it yet. One worker serves every document the page
// reads: starting one loads and compiles pdf.js's whole worker module, which takes seconds on a busy
// machine. Destroying a document leaves a worker it was handed. The worker the page started as it
// loaded serves; pdf.js starts its own where that one could not be started or its module failed to load
// (its own falls back to reading on the page's thread).
let readingWorker = null;  // { current: PDFWorker }

function pageWorker(pdfjs) {
  if (readingWorker) return readingWorker.current;
  const early = startPdfWorker();
  const held = { current: early.worker ? new pdfjs.PDFWorker({ port: early.worker }) : new pdfjs.PDFWorker() };
  readingWorker = held;
  early.loaded.then((ok) => {
    moment(ok ? 'pdf.js worker up' : 'pdf.js worker failed');
    if (ok || !early.worker) return;
    held.current.destroy();
    early.worker.terminate();
    held.current = new pdfjs.PDFWorker();
  });
  return held.current;
}

async function load() {
  if (inNode) {
    // Under V8 the legacy build's polyfills put a push of their own in place of Array's (V8's fails
    // their check of an edge case no code meets: pushing nothing onto an array whose length can't be
    // written), many times slower, and every array of the process pays for it. V8's own goes back once
    // both modules ran: the worker's too (on this thread under Node), which pdf.js would import later.
    const push = Array.prototype.push;
    const [pdfjs] = await Promise.all([import('pdfjs-dist/legacy/build/pdf.mjs'), import('pdfjs-dist/legacy/build/pdf.worker.mjs'), pdfLib()]);
    if (Array.prototype.push !== push) Object.defineProperty(Array.prototype, 'push', { value: push, writable: true, enumerable: false, configurable: true });
    return { pdfjs, inNode };
  }
  const pdfjs = await import('../../vendor/pdfjs/pdf.mjs');
  moment('pdf.js loaded');
  pdfjs.GlobalWorkerOptions.workerSrc = new URL('../../vendor/pdfjs/pdf.worker.mjs', import.meta.url).href;
  if (!sparePage) pageWorker(pdfjs);
  const out = { pdfjs, inNode };
  Object.defineProperty(out, 'worker', { enumerable: true, get: () => pageWorker(pdfjs) });
  return out;
}

// Starts the page's workers (reading and the first drawing's) now, where they wait for a first
// document; under Node there are none.
export function startWorkers() {
  if (!libs.inNode) pageWorker(libs.pdfjs);
}

// { pdfjs, inNode, worker (in the page), pdfLib(): a promise of pdf-lib, loadedPdfLib(): pdf-lib once
// loaded, else null, PDFLib: pdf-lib where it must be loaded already (under Node it always is) }.
export const libs = await load();
libs.pdfLib = pdfLib;
libs.loadedPdfLib = () => pdfLibModule;
// Lets pdf-lib's parse of `bytes` keep its streams as views of them rather than copies: for a file kept
// whole as long as its parse is (the open document's), whose bytes are never changed or handed over.
libs.parseInPlace = (bytes) => { parsedInPlace.add(bytes); return bytes; };
Object.defineProperty(libs, 'PDFLib', {
  enumerable: true,
  get() {
    if (!pdfLibModule) throw new Error('pdf-lib is used before it was loaded');
    return pdfLibModule;
  },
});

// The font for text that the standard fonts can't encode (Greek, Cyrillic …) and the font reader that
// embeds it: a promise of { fontkit, bytes, font } (font: fontkit's reading of the bytes), loaded on first
// use. In the page both come with the engine (vendor/); under Node, from the npm package and Debian's
// fonts-dejavu-core.
let unicodeFontLoad = null;

// Loads a classic browser script (not a module) with a script tag; `failure` is the error's message.
export function loadScript(src, failure) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(failure));
    document.head.appendChild(script);
  });
}

libs.unicodeFont = function unicodeFont() {
  if (!unicodeFontLoad) {
    unicodeFontLoad = (async () => {
      let fontkit;
      let bytes;
      if (libs.inNode) {
        const [module, fs] = await Promise.all([import('@pdf-lib/fontkit'), import('node:fs/promises')]);
        fontkit = module.default || module;
        bytes = new Uint8Array(await fs.readFile('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'));
      } else {
        // The font reader is a classic script that sets `fontkit`.
        const [, response] = await Promise.all([
          globalThis.fontkit ? null : loadScript(new URL('../../vendor/fontkit/fontkit.js', import.meta.url).href, 'The font reader did not load.'),
          fetch(new URL('../../vendor/fonts/DejaVuSans.ttf', import.meta.url).href),
        ]);
        if (!response.ok) throw new Error(`The font for this text could not be read (status ${response.status}).`);
        fontkit = globalThis.fontkit;
        bytes = new Uint8Array(await response.arrayBuffer());
      }
      return { fontkit, bytes, font: fontkit.create(bytes) };
    })().catch((e) => {
      unicodeFontLoad = null;  // the next use tries again
      throw e;
    });
  }
  return unicodeFontLoad;
};

// What takes redacted letters out of embedded fonts: a promise of { subset(bytes, keep) (fontSubset.mjs),
// fontkit (the font reader) }. HarfBuzz's subsetter comes with the engine in the page (vendor/harfbuzz)
// and from the npm package under Node; it is compiled once, on first use, and each call gets an instance
// of its own, so that the memory a large font took goes with the instance.
let fontToolsLoad = null;

libs.fontTools = async function fontTools() {
  if (!fontToolsLoad) {
    fontToolsLoad = (async () => {
      let wasm;
      let fontkit;
      if (libs.inNode) {
        const [module, fs] = await Promise.all([import('@pdf-lib/fontkit'), import('node:fs/promises')]);
        fontkit = module.default || module;
        wasm = await fs.readFile(new URL(import.meta.resolve('harfbuzzjs/dist/harfbuzz-subset.wasm')));
      } else {
        const [, response] = await Promise.all([
          globalThis.fontkit ? null : loadScript(new URL('../../vendor/fontkit/fontkit.js', import.meta.url).href, 'The font reader did not load.'),
          fetch(new URL('../../vendor/harfbuzz/hb-subset.wasm', import.meta.url).href),
        ]);
        if (!response.ok) throw new Error(`The font subsetter could not be read (status ${response.status}).`);
        fontkit = globalThis.fontkit;
        wasm = await response.arrayBuffer();
      }
      return { module: await WebAssembly.compile(wasm), fontkit };
    })().catch((e) => {
      fontToolsLoad = null;  // the next use tries again
      throw e;
    });
  }
  const [{ module, fontkit }, { subsetterOf }] = await Promise.all([fontToolsLoad, import('../pdf/fontSubset.mjs')]);
  const instance = await WebAssembly.instantiate(module, {});
  return { subset: subsetterOf(instance.exports), fontkit };
};

// A worker that draws sheets (drawing.mjs): a promise of { worker: pdf.js's PDFWorker, end(): stops it at
// once, whatever it is doing }. Under Node, pdf.js's stand-in on the main thread.
export async function drawWorker() {
  const { pdfjs } = libs;
  const early = libs.inNode ? { worker: null, loaded: Promise.resolve(false) } : takeDrawWorker();
  if (early.worker && await early.loaded) {
    const worker = new pdfjs.PDFWorker({ port: early.worker });
    return { worker, end() { early.worker.terminate(); worker.destroy(); } };
  }
  early.worker?.terminate();
  const worker = new pdfjs.PDFWorker();
  return { worker, end() { worker.destroy(); } };
}

// Options for getDocument: pdf.js's font and CMap data, and in the page the shared worker.
export function pdfjsDataOptions() {
  if (libs.inNode) {
    const base = new URL('../../node_modules/pdfjs-dist/', import.meta.url);
    return {
      cMapUrl: new URL('cmaps/', base).pathname,
      cMapPacked: true,
      standardFontDataUrl: new URL('standard_fonts/', base).pathname,
    };
  }
  return {
    // Read when the options are used: a worker whose module failed to load is replaced once that is known.
    get worker() { return libs.worker; },
    cMapUrl: new URL('../../vendor/pdfjs/cmaps/', import.meta.url).href,
    cMapPacked: true,
    standardFontDataUrl: new URL('../../vendor/pdfjs/standard_fonts/', import.meta.url).href,
  };
}

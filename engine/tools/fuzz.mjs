// A mutation fuzzer for the engine's readers of outside input, which are JavaScript and so out of
// libFuzzer's reach. Each target reads bytes; it may answer or throw an Error of its own making, but a
// TypeError, RangeError or other engine error, or a call that takes more than a few seconds, is a fault:
// the input is written to the artifacts folder and the run ends with status 1.
//
// Usage: node engine/tools/fuzz.mjs TARGET SECONDS [ARTIFACTS-FOLDER]
// Seeds: tests/fuzz/corpus/TARGET. With 0 seconds only the seeds are read.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { readFormData } from '../src/features/forms.mjs';
import { parsePdfObject } from '../src/features/toolsets.mjs';
import { readZipEntries } from '../src/features/revuProfile.mjs';
import { parseContent, writeOp } from '../src/pdf/contentStream.mjs';
import { rewriteContent } from '../src/pdf/redactApply.mjs';
import * as pdfLibModule from 'pdf-lib';
import { lazyDocument, pageOf, NeedBytes, PiecedFile } from '../src/core/lazyUpdate.mjs';
import { readableInfo } from '../src/core/saving.mjs';

const fuzzPdfLib = pdfLibModule.PDFDocument ? pdfLibModule : pdfLibModule.default;
const fuzzPdf = await fuzzPdfLib.PDFDocument.create();
import * as Y from 'yjs';
import { liveSyncApplyQueue } from '../src/features/liveSync.mjs';
import fontkit from '@pdf-lib/fontkit';
import { subsetRedactedFonts } from '../src/pdf/fontSubset.mjs';
import { libs } from '../src/core/libs.mjs';

// Drawings whose one font takes the input as its program: a composite TrueType font, a composite
// OpenType (CFF) font and cairo's simple TrueType font in WinAnsi codes. Each sheet shows one code of
// it, and redaction removed others (glyphs 1, 2, 4 and 5; Z, B, R and A).
const fuzzFontTools = await libs.fontTools();
const fuzzFontDrawings = await (async () => {
  const N = fuzzPdfLib.PDFName.of;
  const made = async (file) => {
    const doc = await fuzzPdfLib.PDFDocument.create();
    doc.registerFontkit(fontkit);
    const font = await doc.embedFont(readFileSync(file), { subset: true });
    doc.addPage([400, 300]).drawText('ZEBRA KEEP', { x: 40, y: 200, size: 36, font });
    return fuzzPdfLib.PDFDocument.load(await doc.save());
  };
  const cairo = await fuzzPdfLib.PDFDocument.load(readFileSync(new URL('../../tests/fixtures/cairo-truetype.pdf', import.meta.url)));
  const docs = [await made('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'), await made('/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf'), cairo];
  return docs.map((pdf) => {
    const page = pdf.getPage(0);
    const [key, ref] = page.node.Resources().lookup(N('Font')).entries()[0];
    const dict = pdf.context.lookup(ref);
    const composite = dict.lookup(N('Subtype')).asString() === '/Type0';
    page.node.set(N('Contents'), pdf.context.register(pdf.context.stream(`BT ${key.toString()} 36 Tf 40 200 Td ${composite ? '<0003>' : '(E)'} Tj ET`)));
    const fd = (composite ? dict.lookup(N('DescendantFonts')).lookup(0) : dict).lookup(N('FontDescriptor'));
    const program = fd.get(N('FontFile2')) || fd.get(N('FontFile3'));
    return { pdf, program, touched: { dict, bytes: composite ? 2 : 1, removed: new Set(composite ? [1, 2, 4, 5] : [0x5a, 0x42, 0x52, 0x41]) } };
  });
})();
const fuzzDecode = (s) => {
  try { return s instanceof fuzzPdfLib.PDFRawStream ? fuzzPdfLib.decodePDFRawStream(s).decode() : s.getContents(); } catch { return null; }
};

const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');
const utf8 = (bytes) => Buffer.from(bytes).toString('utf8');

// What each target runs on an input's bytes.
const TARGETS = {
  // Form data files: FDF, or JSON, read as the form data import reads them (as text).
  fdf: (bytes) => { readFormData(utf8(bytes)); readFormData(latin1(bytes)); },
  // One PDF object, as the tool set and FDF readers parse it.
  pdfobject: (bytes) => { parsePdfObject(latin1(bytes)); },
  // The part list of a Revu profile's zip archive.
  bpx: (bytes) => { readZipEntries(Uint8Array.from(bytes)); },
  // A sheet's content stream, read into operations, written back, and rewritten for a mark over part of it.
  contentstream: (bytes) => {
    const text = latin1(bytes);
    for (const o of parseContent(text)) writeOp(o.op, o.args);
    rewriteContent(fuzzPdfLib, fuzzPdf, text, [[0, 0, 300, 300]]);
  },
  // An embedded font program, subset as applying redactions does once text in its font is removed.
  fontprogram: (bytes) => {
    for (const { pdf, program, touched } of fuzzFontDrawings) {
      pdf.context.assign(program, pdf.context.stream(Uint8Array.from(bytes), {}));
      subsetRedactedFonts(fuzzPdfLib, pdf, [touched], fuzzFontTools, fuzzDecode);
    }
  },
  // A file as a signature's update reads it by its offsets: whole, and in pieces.
  lazyupdate: (bytes) => {
    const data = Uint8Array.from(bytes);
    const readAll = (pdf) => {
      for (let n = 0; n < 64; n++) pdf.context.lookup(fuzzPdfLib.PDFRef.of(n));
      for (let i = 0; i < 4 && pageOf(fuzzPdfLib, pdf, i); i++);
    };
    readAll(lazyDocument(fuzzPdfLib, data));
    const file = new PiecedFile(data.length);
    file.add(0, data.subarray(0, 1024));
    file.add(Math.max(0, data.length - 1024), data.subarray(Math.max(0, data.length - 1024)));
    for (let round = 0; round < 200; round++) {
      try {
        return readAll(lazyDocument(fuzzPdfLib, file));
      } catch (e) {
        if (!(e instanceof NeedBytes)) throw e;
        file.add(e.begin, data.subarray(e.begin, e.end));
      }
    }
  },
  // An Info dictionary the PDF parser gave up on, read entry by entry as a save keeps it.
  infodict: (bytes) => {
    const dict = readableInfo(fuzzPdfLib, fuzzPdf.context, fuzzPdfLib.PDFInvalidObject.of(Uint8Array.from(bytes)));
    // What is read is written again as the save writes it.
    if (typeof dict.toString() !== 'string') throw new TypeError('the dictionary read cannot be written');
  },
  // A sync link's offline queue: its lines as the queue's texts, and the bytes themselves as one update.
  livequeue: (bytes) => {
    const queue = [...utf8(bytes).split('\n'), Buffer.from(bytes).toString('base64')];
    const doc = new Y.Doc();
    try {
      liveSyncApplyQueue(Y, doc, queue);
      doc.getMap('markups').toJSON();
    } finally {
      doc.destroy();
    }
  },
};

const SLOW_MS = 3000;
const MAX_LEN = 65536;

// Errors the readers make on purpose are plain Errors; the engine's own (a bad property access, a
// call stack overflow) are faults.
function isFault(e) {
  return !(e instanceof Error) || e instanceof TypeError || e instanceof RangeError || e instanceof ReferenceError ||
    e instanceof SyntaxError && !/JSON/.test(e.stack || '');
}

function mutate(input, seeds, random) {
  const out = Array.from(input);
  const steps = 1 + Math.floor(random() * 4);
  for (let s = 0; s < steps; s++) {
    const at = Math.floor(random() * (out.length + 1));
    switch (Math.floor(random() * 7)) {
      case 0: if (out.length) out[Math.min(at, out.length - 1)] ^= 1 << Math.floor(random() * 8); break;
      case 1: out.splice(at, 0, Math.floor(random() * 256)); break;
      case 2: out.splice(at, 1 + Math.floor(random() * 8)); break;
      case 3: out.splice(at, 0, ...Array.from('<<[]()/%>>{}\\', (c) => c.charCodeAt(0)).slice(Math.floor(random() * 12))); break;
      case 4: { // a piece of another seed
        const other = seeds[Math.floor(random() * seeds.length)] || [];
        const from = Math.floor(random() * (other.length + 1));
        out.splice(at, 0, ...other.slice(from, from + 1 + Math.floor(random() * 64)));
        break;
      }
      case 5: { // a piece repeated: deep nesting, long runs
        const len = 1 + Math.floor(random() * 4);
        const piece = out.slice(at, at + len);
        const times = 1 + Math.floor(random() * 2000);
        for (let k = 0; k < times && out.length < MAX_LEN; k++) out.splice(at, 0, ...piece);
        break;
      }
      default: out.length = Math.min(out.length, at); break;
    }
  }
  return out.slice(0, MAX_LEN);
}

function seeded(seed) {
  let x = seed >>> 0 || 1;
  return () => {
    x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
    return x / 0x100000000;
  };
}

function main() {
  const [name, secondsText, artifactsArg] = process.argv.slice(2);
  const run = TARGETS[name];
  if (!run) {
    console.error(`fuzz: no target "${name}" (${Object.keys(TARGETS).join(', ')})`);
    process.exit(2);
  }
  const seconds = Number(secondsText || 0);
  const root = new URL('../../', import.meta.url).pathname;
  const seedDir = join(root, 'tests/fuzz/corpus', name);
  const artifacts = artifactsArg || join(root, 'build/fuzz/artifacts');
  const seeds = readdirSync(seedDir).sort().map((f) => Array.from(readFileSync(join(seedDir, f))));
  const fault = (input, why) => {
    mkdirSync(artifacts, { recursive: true });
    const file = join(artifacts, `${name}-crash-${Date.now()}`);
    writeFileSync(file, Buffer.from(input));
    console.error(`fuzz ${name}: ${why}; input in ${file}`);
    process.exit(1);
  };
  const once = (input) => {
    const t0 = Date.now();
    try {
      run(input);
    } catch (e) {
      if (isFault(e)) fault(input, `${e && e.name}: ${e && e.message}`);
    }
    const ms = Date.now() - t0;
    if (ms > SLOW_MS) fault(input, `one input took ${ms} ms`);
  };
  for (const s of seeds) once(s);
  const random = seeded(Number(process.env.QUOVA_FUZZ_SEED || Date.now()));
  const end = Date.now() + seconds * 1000;
  let runs = seeds.length;
  while (Date.now() < end) {
    const base = seeds[Math.floor(random() * seeds.length)] || [];
    once(mutate(base, seeds, random));
    runs++;
  }
  console.error(`fuzz ${name}: ${runs} inputs, no fault`);
}

main();

// Reduce File Size: a check that makes the smaller file from the document as a save would write it now
// (its unsaved markups included), keeps it, and answers what changed; then a write of what was kept,
// to a file the shell registered or over the document through its own save (the safe replace, which
// keeps the old file as the backup). Progress goes out as "docToolsProgress" steps; optimize.cancel()
// stops a check between two pictures. Markups may be drawn into the sheets (flatten.mjs); otherwise
// they stay as they are.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { flattenAnnotations } from '../pdf/flatten.mjs';
import { optimizeDocument, OptimizeStopped } from '../pdf/optimizePdf.mjs';

// Why a document's own save writes the reduced file whole, for the save's line.
const OPTIMIZE_REASON = 'The file was reduced in size.';

export function install(ctx) {
  // The last check's result: { bytes, rev, generation } while it matches the document.
  let kept = null;
  let stop = false;
  let running = false;

  async function put(url, bytes) {
    const response = await ctx.fetch(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
    if (response.status >= 200 && response.status < 300) return;
    let text = '';
    try { text = (await response.text()).trim(); } catch { text = ''; }
    throw new Error(text || `The reduced file could not be written (status ${response.status}).`);
  }

  async function run(options) {
    ctx.document.requireOpen();
    const o = isObject(options) ? options : {};
    if (running) throw new Error('A size check is running already.');
    running = true;
    stop = false;
    kept = null;
    const generation = ctx.document.generation;
    try {
      const progress = (step, steps, label) => ctx.api.docTools.progress({ step, steps, label });
      progress(0, 1, 'Reading the file');
      // The revision the check is of is taken once the file's sheets and markups are in the model: a
      // check asked for while the document is still being read would otherwise be of a revision its
      // own reading passes, and its write refused.
      await ctx.document.loaded;
      if (ctx.document.generation !== generation) throw new Error('Another document was opened meanwhile.');
      const rev = ctx.model.rev;
      const before = await ctx.document.bytes();
      const lib = await libs.pdfLib();
      const doc = await lib.PDFDocument.load(before, { updateMetadata: false });
      if (o.flatten === true) flattenAnnotations(lib, doc, { markups: 'draw', forms: 'keep', others: 'keep', printing: false });
      const report = await optimizeDocument(lib, doc, {
        pictureDpi: o.pictureDpi, pictureQuality: o.pictureQuality, dedupe: o.dedupe === true, unused: o.unused === true,
        thumbnails: o.thumbnails === true, embedded: o.embedded === true, privateData: o.privateData === true,
      }, { progress, stopped: () => stop });
      const bytes = await doc.save({ useObjectStreams: true });
      if (stop) throw new OptimizeStopped();
      kept = { bytes, rev, generation };
      return JSON.stringify({ before: before.length, after: bytes.length, ...report, markups: ctx.model.markups.length });
    } finally {
      running = false;
    }
  }

  async function write(url) {
    if (!kept) throw new Error('Check the size first: there is no smaller file to write.');
    if (kept.generation !== ctx.document.generation || kept.rev !== ctx.model.rev) {
      kept = null;
      throw new Error('The drawing changed after the check; check the size again.');
    }
    if (url === null || url === undefined) {
      // The document's own file: a save that writes it whole, through the safe replace.
      await put(`${ctx.document.url}?mode=rewrite&reason=${encodeURIComponent(OPTIMIZE_REASON)}`, kept.bytes);
    } else {
      if (typeof url !== 'string' || !url) throw new Error('optimize.write needs the address of the file to write, or null.');
      await put(url, kept.bytes);
    }
    return kept.bytes.length;
  }

  ctx.on('reset', () => { kept = null; stop = true; });

  return {
    calls: {
      // JSON text of the report: { before, after, pictures, images, fonts, dropped, markups }.
      'optimize.run': run,
      // Writes the checked file to `url`, or over the document with null; answers its size.
      'optimize.write': write,
      'optimize.cancel'() { stop = true; },
    },
    // Its progress goes out through the page tools, which own the document tools' "docToolsProgress".
    messages: [],
  };
}

// Print copies of the open document: exportForPrint composes the chosen sheets with the markups as
// they stand (printCompose.mjs), sends the copy to the document scheme marked "print", and only then
// answers; printProgress tells how far the composition has come.

import { libs } from '../core/libs.mjs';
import { messageOf } from '../core/bridge.mjs';
import { composePrint, readPrintOptions } from '../print/printCompose.mjs';
import { pictureCopy } from '../print/printPictures.mjs';

// The summary's rows: the markups of the printed sheets, sheet by sheet in the order printed.
export function summaryRows(model, pages) {
  const labelOf = (i) => {
    const label = model.pages?.[i]?.label;
    return typeof label === 'string' && label ? label : String(i + 1);
  };
  const rows = [];
  for (const page of [...new Set(pages)]) {
    for (const m of model.markups) {
      if (m.page !== page) continue;
      rows.push({
        sheet: labelOf(page),
        subject: m.subject || m.type || '',
        author: m.author || '',
        date: typeof m.modified === 'string' ? m.modified.slice(0, 10) : '',
        comments: m.contents || '',
      });
    }
  }
  return rows;
}

export function install(ctx) {
  let progress = { phase: 'idle', done: 0, total: 0, raster: [], warnings: [] };
  const report = (phase, done, total) => { progress = { ...progress, phase, done, total }; };
  let queue = Promise.resolve();

  async function compose(options) {
    ctx.document.requireOpen();
    await ctx.document.loaded;
    // The options are checked before the document is written out.
    const read = readPrintOptions(options, ctx.document.pageCount);
    progress = { phase: 'reading', done: 0, total: options.pages.length, raster: [], warnings: [] };
    const bytes = await ctx.document.bytes();
    const lib = await libs.pdfLib();
    const labels = {};
    (ctx.model.pages || []).forEach((p, i) => { if (typeof p?.label === 'string' && p.label) labels[i] = p.label; });
    const extra = {
      rows: options.summary === true ? summaryRows(ctx.model, options.pages) : [],
      labels,
      progress: report,
    };
    let composed = await composePrint(lib, bytes, options, extra);
    if (read.pictureDpi !== null) {
      // The drawing grey under markups in colour: the same copy without its markups tells them apart.
      const plain = read.colour === 'grayDrawing' && read.markups
        ? await composePrint(lib, bytes, { ...options, markups: false }, { ...extra, progress: () => {} })
        : null;
      const pictures = await pictureCopy(lib, composed.bytes, plain ? plain.bytes : null, {
        colour: read.colour,
        dpi: read.pictureDpi,
        raster: read.raster,
        progress: (done, total) => report('raster', done, total),
      });
      composed = pictures;
      progress = { ...progress, raster: read.raster ? pictures.raster : [], warnings: pictures.warnings };
    }
    report('sending', 0, 1);
    let response;
    try {
      response = await ctx.fetch(`${ctx.document.url}?print=1`, {
        method: 'PUT', body: composed.bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store',
      });
    } catch (e) {
      throw new Error(`The print copy could not be sent: ${messageOf(e)}`);
    }
    if (!(response.status >= 200 && response.status < 300)) {
      let text = '';
      try { text = (await response.text()).trim(); } catch { text = ''; }
      throw new Error(text || `The print copy could not be written (status ${response.status}).`);
    }
    report('done', 1, 1);
    return { pages: composed.pages, bytes: composed.bytes.length };
  }

  // One composition at a time; a request made meanwhile waits for the one before.
  function exportForPrint(options) {
    const job = queue.then(() => compose(options));
    queue = job.catch(() => {});
    return job.catch((e) => {
      progress = { ...progress, phase: 'failed', done: 0, total: 0 };
      throw e instanceof Error ? e : new Error(messageOf(e));
    });
  }

  function printProgress() {
    return JSON.stringify(progress);
  }

  return { calls: { exportForPrint, printProgress }, messages: [] };
}

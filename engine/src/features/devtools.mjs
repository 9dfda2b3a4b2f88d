// Developer checks the application's launch flags run: the self-test draws markups (with measurements
// and custom columns when asked) and saves; the bench times the first sheet's drawing; the folder run
// opens, saves and reopens each file of a folder.

import * as M from '../markup/measure.mjs';
import * as G from '../geometry/geometry.mjs';
import { messageOf } from '../core/bridge.mjs';
import { libs, pdfjsDataOptions } from '../core/libs.mjs';

const QUARTER_INCH = '1/4" = 1\'-0"';
// The folder run gives each file 180 s; its answer comes before that.
export const CORPUS_FILE_LIMIT_MS = 170 * 1000;

// "812 bytes", "3.4 KB", "1.2 MB"
export function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// Has pdf.js read every page of `pdf` (its content too): the numbers of the pages that failed.
async function unreadablePages(pdf) {
  const failed = [];
  for (let i = 1; i <= pdf.numPages; i++) {
    try {
      const page = await pdf.getPage(i);
      await page.getOperatorList();
      page.cleanup();
    } catch {
      failed.push(i);
    }
  }
  return failed;
}

// Bytes read whole through a document URL.
async function readWhole(fetchImpl, url) {
  const response = await fetchImpl(url, { cache: 'no-store' });
  if (!response.ok) throw new Error(`status ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function openBytes(data) {
  return libs.pdfjs.getDocument({ data, isEvalSupported: false, verbosity: 0, ...pdfjsDataOptions() }).promise;
}

export function install(ctx) {
  const { model } = ctx;

  async function selftest(flatten, columns, measure) {
    ctx.document.requireEditable();
    await ctx.document.loaded;
    const page = model.pages[0];
    const w = page.width;
    const h = page.height;
    const at = (points) => points.map((p) => p.map(G.round2));
    const made = [];
    made.push(ctx.newRecord('rect', 0, { rect: [G.round2(w * 0.1), G.round2(h * 0.6), G.round2(w * 0.3), G.round2(h * 0.8)] }));
    made.push(ctx.newRecord('cloud', 0, { points: at([[w * 0.4, h * 0.6], [w * 0.6, h * 0.6], [w * 0.6, h * 0.8], [w * 0.4, h * 0.8]]) }));
    if (measure) {
      ctx.api.setScale(0, M.PRESETS.find((p) => p.name === QUARTER_INCH));
      made.push(ctx.newRecord('measureLength', 0, { points: at([[w * 0.1, h * 0.4], [w * 0.5, h * 0.4]]) }));
      made.push(ctx.newRecord('measureArea', 0, { points: at([[w * 0.1, h * 0.1], [w * 0.3, h * 0.1], [w * 0.3, h * 0.3], [w * 0.1, h * 0.3]]) }));
      made.push(ctx.newRecord('measureCount', 0, { points: at([[w * 0.6, h * 0.2], [w * 0.65, h * 0.2], [w * 0.7, h * 0.2]]) }));
    }
    if (columns) {
      model.setColumns([...model.columns.filter((c) => c.key !== 'cost'), { key: 'cost', name: 'Cost', type: 'number', unit: '$', decimals: 2 }]);
      for (const r of made) r.columns = { cost: 100 };
    }
    ctx.commit(made, [], 'Self-test');
    ctx.post({ type: 'log', text: `selftest drew ${made.length} markups` });
    if (flatten) {
      const { flattened } = JSON.parse(await ctx.api.flatten(made.map((r) => r.id)));
      ctx.post({ type: 'log', text: `selftest flattened ${flattened} markups` });
    }
    // Saved once the change has been painted, as a user saves a change they have seen.
    await ctx.view.painted?.();
    await ctx.api.save();
  }

  // One file of the folder run: opened as this window's document, every page read, saved (the shell
  // routes the save of `src` to the run's output file), and the saved bytes opened again from `saved`.
  async function checkFile(src, saved) {
    const fail = (line) => ({ ok: false, line });
    await ctx.document.open(src);
    const pdf = ctx.document.pdf;
    if (!pdf) {
      // The opening told the shell its failure; the line says it again, read apart.
      try {
        const other = await openBytes(await readWhole(ctx.fetch, src));
        await other.destroy();
        return fail('open FAIL the file could not be opened');
      } catch (e) {
        return fail(`open FAIL ${messageOf(e)}`);
      }
    }
    const pages = pdf.numPages;
    const count = `${pages} page${pages === 1 ? '' : 's'}`;
    const unreadable = await unreadablePages(pdf);
    if (unreadable.length) return fail(`${count}, pages ${unreadable.join(', ')} unreadable`);
    let bytes;
    try {
      bytes = await ctx.api.save();
    } catch (e) {
      return fail(`${count}, save FAIL ${messageOf(e)}`);
    }
    let again;
    try {
      again = await openBytes(await readWhole(ctx.fetch, saved));
    } catch (e) {
      return fail(`${count}, saved ${sizeText(bytes)}, reopen FAIL ${messageOf(e)}`);
    }
    try {
      const lost = await unreadablePages(again);
      if (again.numPages !== pages) return fail(`${count}, saved ${sizeText(bytes)}, reopened with ${again.numPages} pages`);
      if (lost.length) return fail(`${count}, saved ${sizeText(bytes)}, reopened with pages ${lost.join(', ')} unreadable`);
    } finally {
      await again.destroy();
    }
    return { ok: true, line: `${count}, saved ${sizeText(bytes)}, reopened` };
  }

  async function corpusFile(src, saved) {
    if (typeof src !== 'string' || !src || typeof saved !== 'string' || !saved) throw new Error('corpusFile needs the file\'s URL and the saved copy\'s URL.');
    let timer = null;
    const late = new Promise((resolve) => {
      timer = ctx.timers.setTimeout(() => resolve({ ok: false, line: `FAIL no answer within ${CORPUS_FILE_LIMIT_MS / 1000} s` }), CORPUS_FILE_LIMIT_MS);
    });
    const checked = checkFile(src, saved).catch((e) => ({ ok: false, line: `FAIL ${messageOf(e)}` }));
    try {
      return JSON.stringify(await Promise.race([checked, late]));
    } finally {
      ctx.timers.clearTimeout(timer);
    }
  }

  return {
    calls: {
      corpusFile,
      selftest(flatten, columns, measure) {
        return selftest(!!flatten, !!columns, !!measure).catch((e) => {
          ctx.post({ type: 'log', text: `selftest failed: ${messageOf(e)}` });
          throw e;
        });
      },
      // The light bench times the first sheet; the full one every sheet, and the save when asked.
      async bench(options) {
        ctx.document.requireOpen();
        const { full = false, save = false, doc = false } = options && typeof options === 'object' ? options : {};
        const t0 = Date.now();
        await ctx.view.goTo(0);
        const ms = await ctx.view.benchRender(0);
        const body = { type: 'bench', pages: ctx.document.pageCount, markups: model.count, renderMs: ms };
        if (full) {
          body.full = true;
          body.sheetsMs = [ms];
          for (let i = 1; i < ctx.document.pageCount; i++) body.sheetsMs.push(await ctx.view.benchRender(i));
          await ctx.view.goTo(0);
          if (doc) body.doc = { rev: model.rev, columns: model.columns.length };
          if (save) {
            const s0 = Date.now();
            await ctx.api.save();
            body.saveMs = Date.now() - s0;
          }
        }
        body.totalMs = Date.now() - t0;
        ctx.post(body);
      },
      // The model's revision, the one its pushed deltas carry.
      modelRev() { return model.rev; },
      // What the shell announced, as JSON text.
      shellCapabilities() { return JSON.stringify(ctx.shellCapabilities ?? {}); },
    },
    messages: ['bench'],
  };
}

// Developer checks the application's launch flags run: the self-test draws markups (with measurements
// and custom columns when asked) and saves; the bench times the first sheet's drawing.

import * as M from '../measure.mjs';
import * as G from '../geometry.mjs';
import { messageOf } from '../core/bridge.mjs';
import { notYetPart } from '../core/notYet.mjs';

const QUARTER_INCH = '1/4" = 1\'-0"';

export function install(ctx) {
  const { model } = ctx;

  async function selftest(flatten, columns, measure) {
    ctx.document.requireEditable();
    if (flatten) throw notYetPart.flatten();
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
    // Saved once the change has been painted, as a user saves a change they have seen.
    await ctx.view.painted?.();
    await ctx.api.save();
  }

  return {
    calls: {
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

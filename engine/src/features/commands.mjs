// Markup commands on the selection: duplicate it, move it up or down the stack of its sheet;
// and the markups of a sheet, for selecting them all.

import * as G from '../geometry/geometry.mjs';
import { isoNow } from '../markup/annotations.mjs';

export function install(ctx) {
  const { model } = ctx;
  return {
    calls: {
      // Copies of the markups the stage draws on sheet `p`, in their order on the sheet.
      'model.onPage'(p) {
        if (!Number.isInteger(p)) throw new Error(`There is no sheet ${p}.`);
        return model.markups.filter((m) => m.page === p && ctx.drawn(m)).map((m) => structuredClone(m));
      },
      duplicateSelection() {
        ctx.document.requireEditable();
        const stamp = isoNow(ctx.now());
        const { author } = ctx;
        const copies = ctx.selection.map((id) => model.get(id)).filter((m) => m && ctx.drawn(m))
          .map((m) => ctx.derive({ ...JSON.parse(JSON.stringify(m)), id: ctx.newId(), created: stamp, modified: stamp, author: author || m.author, modifiedBy: author, locked: false, group: undefined, geometry: G.translate(m.geometry, 10, -10) }));
        for (const c of copies) delete c.group;
        if (!copies.length) return;
        ctx.commit(copies, [], 'Duplicate');
        ctx.select(copies.map((c) => c.id));
      },
      // The markups given by id, else the selection.
      arrange(where, given) {
        ctx.document.requireEditable();
        const label = { front: 'Bring to Front', forward: 'Bring Forward', backward: 'Send Backward', back: 'Send to Back' }[where];
        if (!label) throw new Error('Markups go to the "front", "forward", "backward" or the "back".');
        const ids = (Array.isArray(given) ? given : ctx.selection).filter((id) => model.has(id));
        if (!ids.length) return;
        model.arrange(ids, where, label);
        ctx.changed(ids);
      },
    },
    messages: [],
  };
}

// Markups on the system clipboard: the selected markups as a payload of their own ({ markups: [...] }),
// and a payload pasted as new markups on the sheet shown. A payload may come from anywhere (another
// window, another program): what it holds is checked record by record and only the markup's drawing
// and its own texts are taken; ids, authors, dates, groups and locks are the pasting document's own.

import * as G from '../geometry/geometry.mjs';
import { isObject } from '../core/bridge.mjs';
import { isDrawnType } from '../markup/annotations.mjs';
import { withoutDisplayKeys } from '../core/model.mjs';

// The most markups one paste takes, and the longest text a pasted markup keeps.
export const MAX_PASTED = 5000;
const MAX_TEXT = 100000;

const TEXT_KEYS = ['contents', 'subject', 'label', 'layer', 'status'];

// The style of a pasted markup: plain values only (texts, numbers, true or false, null).
function plainStyle(style) {
  const out = {};
  if (!isObject(style)) return out;
  for (const [k, v] of Object.entries(style)) {
    if (typeof v === 'string' ? v.length <= 200 : typeof v === 'boolean' || v === null || Number.isFinite(v)) out[k] = v;
  }
  return out;
}

// A pasted record as the document takes it, or why it is refused.
export function pastedRecord(raw) {
  if (!isObject(raw)) return { problem: 'A pasted markup is not a record.' };
  const type = raw.type;
  if (typeof type !== 'string' || !isDrawnType(type)) return { problem: `Markups of type "${String(type)}" can't be pasted.` };
  const geometry = isObject(raw.geometry) ? JSON.parse(JSON.stringify(raw.geometry)) : null;
  const problem = G.geometryProblem(type, geometry);
  if (problem) return { problem };
  const extra = { style: plainStyle(raw.style) };
  for (const key of TEXT_KEYS) if (typeof raw[key] === 'string' && raw[key].length <= MAX_TEXT) extra[key] = raw[key];
  return { type, geometry, extra };
}

export function install(ctx) {
  const { model } = ctx;
  return {
    calls: {
      // JSON text of { markups: [...] } for the selected markups that are drawn, in model order; "" when
      // none is selected.
      copyMarkups() {
        ctx.document.requireOpen();
        const selected = new Set(ctx.selection);
        const records = model.markups.filter((m) => selected.has(m.id) && ctx.drawn(m)).map((m) => withoutDisplayKeys(structuredClone(m)));
        return records.length ? JSON.stringify({ markups: records }) : '';
      },
      // Pastes a payload of copyMarkups on the sheet shown as one undoable step, and selects what was
      // pasted. Copies over their originals on that sheet are moved a little, as Duplicate does.
      // Answers the number pasted; a payload with a record that can't be taken pastes nothing.
      pasteMarkups(payload) {
        ctx.document.requireEditable();
        const list = isObject(payload) && Array.isArray(payload.markups) ? payload.markups : null;
        if (!list || !list.length) throw new Error('There are no markups to paste.');
        if (list.length > MAX_PASTED) throw new Error(`At most ${MAX_PASTED} markups are pasted at once.`);
        const page = ctx.view.current();
        const taken = list.map(pastedRecord);
        const refused = taken.find((t) => t.problem);
        if (refused) throw new Error(refused.problem);
        const copies = taken.map(({ type, geometry, extra }, i) => {
          const original = typeof list[i].id === 'string' ? model.get(list[i].id) : null;
          const over = original && original.page === page;
          return ctx.newRecord(type, page, over ? G.translate(geometry, 10, -10) : geometry, extra);
        });
        ctx.commit(copies, [], 'Paste');
        ctx.select(copies.map((c) => c.id));
        return copies.length;
      },
    },
    messages: [],
  };
}

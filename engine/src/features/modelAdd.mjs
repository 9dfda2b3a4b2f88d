// A markup added from a record the shell builds: its type, sheet, geometry and style, with its contents
// and custom column values, stamped with the author and time like a drawn one, as one undo step. The
// new markup's formula columns are worked out at once ("columnText"), so a caller can read them back.

import * as G from '../geometry/geometry.mjs';
import { isDrawnType } from '../markup/annotations.mjs';

const modelAddIsObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

export function install(ctx) {
  return {
    calls: {
      // Answers the new markup's id.
      'model.add'(record) {
        ctx.document.requireEditable();
        if (!modelAddIsObject(record)) throw new Error('A markup to add is an object with a "type".');
        const { type, page, geometry } = record;
        if (typeof type !== 'string' || !isDrawnType(type)) {
          throw new Error(`Markups of type "${String(type)}" can't be added in this version of the drawing engine.`);
        }
        if (!Number.isInteger(page) || page < 0 || page >= ctx.model.pages.length) throw new Error(`There is no sheet ${page}.`);
        const problem = G.geometryProblem(type, geometry);
        if (problem) throw new Error(problem);
        const extra = {};
        if (modelAddIsObject(record.style)) extra.style = structuredClone(record.style);
        if (typeof record.contents === 'string') extra.contents = record.contents;
        if (modelAddIsObject(record.columns)) {
          extra.columns = Object.fromEntries(Object.entries(record.columns)
            .filter(([, v]) => typeof v === 'string' || (typeof v === 'number' && Number.isFinite(v))));
        }
        const made = ctx.newRecord(type, page, structuredClone(geometry), extra);
        ctx.commit([made], [], 'Add Markup');
        return made.id;
      },
    },
    messages: [],
  };
}

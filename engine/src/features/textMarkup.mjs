// Marking up the text the user selected on a sheet: a highlight, underline or strikeout over each line
// of it, one markup per sheet, in one undo step. The selected text is reported to the shell as it changes.

import { isObject } from '../core/bridge.mjs';
import { textMarkupGeometry } from '../core/textLayer.mjs';
import { toolTitle } from '../markup/toolCatalog.mjs';

const KINDS = new Set(['highlight', 'underline', 'strikeout']);

export function install(ctx) {
  ctx.view.onTextSelection?.((text) => ctx.post({ type: 'textSelection', text }));

  return {
    calls: {
      // Selects the text of the sheet shown between two points of it ([x, y] in PDF units), as a drag
      // from one to the other does; answers the text selected.
      async selectText(a, b) {
        if (!ctx.view.selectTextBetween) return '';
        return ctx.view.selectTextBetween(ctx.view.current(), a, b);
      },
      // The text selected on the sheets, lines apart.
      selectedText() {
        const parts = ctx.view.textSelection ? ctx.view.textSelection() : [];
        return parts.map((p) => p.text).join('\n');
      },
      markupTextSelection(kind, style) {
        ctx.document.requireEditable();
        if (!KINDS.has(kind)) throw new Error('Selected text is marked up with "highlight", "underline" or "strikeout".');
        const parts = ctx.view.textSelection ? ctx.view.textSelection() : [];
        if (!parts.length) throw new Error('No text of the drawing is selected.');
        const own = isObject(style) ? style : {};
        const records = parts.map(({ page, lines, text }) => ctx.newRecord(kind, page, textMarkupGeometry(lines), { contents: text, style: own }));
        ctx.commit(records, [], toolTitle(kind));
        ctx.view.clearTextSelection?.();
        ctx.select(records.map((r) => r.id));
      },
    },
    messages: ['textSelection'],
  };
}

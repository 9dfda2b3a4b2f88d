// Sheet references: the places in the drawings' text that name a detail and the sheet it is drawn on
// ("12/A-512", "DETAIL 5 / A-501", "SECTION B/S-301") become links, to that sheet of this document or
// to the file of the set that holds it. They are ordinary links of the links module, marked as made
// here, so that a second run replaces them; a link the user made or edited is left alone.

import { isObject } from '../core/bridge.mjs';
import { looksLikeSheetNumber, sheetNumberOf } from '../sheetText/sheetNumbers.mjs';
import * as G from '../geometry/geometry.mjs';
import { textLines, boxOf } from '../sheetText/textLines.mjs';
import { standardGlyphWidth } from '../core/letterPlaces.mjs';

export { textLines };

// A reference: an optional word for the kind of drawing, the detail's mark, a slash, the sheet number.
const REFERENCE = /(?<![A-Za-z0-9/])(?:(?:DETAIL|DET|DTL|SECTION|SECT|SEC|ELEVATION|ELEV|VIEW)\.?\s+)?([A-Z0-9]{1,3})\s*\/\s*([A-Z]{1,3}[-.]?\d{1,4}(?:[.-]\d{1,3})?[A-Z]?)(?![A-Za-z0-9])/gi;

const keyOf = (number) => String(number).replace(/\s+/g, '').toUpperCase();

// The references of one page's text items: { text, sheet (upper case), rect }, in reading order;
// `glyphWidth` places the letters of the boxes as runAdvances (core/letterPlaces.mjs) has it.
export function referencesIn(items, glyphWidth = null) {
  const out = [];
  for (const line of textLines(items)) {
    REFERENCE.lastIndex = 0;
    for (let m = REFERENCE.exec(line.text); m; m = REFERENCE.exec(line.text)) {
      const rect = boxOf(line, m.index, m.index + m[0].length, glyphWidth);
      if (rect && rect[2] > rect[0] && rect[3] > rect[1]) out.push({ text: m[0], sheet: keyOf(m[2]), rect });
    }
  }
  return out;
}

// The other files of the set by sheet number, as the shell describes them: upper-cased keys, plain file
// names (a name that could lead out of the set's folder is not used).
export function externalFiles(external) {
  const out = new Map();
  if (!isObject(external)) return out;
  for (const [key, file] of Object.entries(external)) {
    if (typeof file !== 'string' || !key.trim()) continue;
    const name = file.trim();
    if (!name || name === '.' || name === '..' || /[/\\]/.test(name) || /[\u0000-\u001F]/.test(name)) continue;
    out.set(keyOf(key), name);
  }
  return out;
}

// What each reference becomes: a link to a sheet of this document (`own`: sheet number → sheet index),
// else to another file of the set (`files`), else nothing. Answers { specs, internal, external, unmatched }.
export function linkSpecs(found, own, files) {
  const specs = [];
  let internal = 0;
  let external = 0;
  let unmatched = 0;
  for (const { page, sheet, rect } of found) {
    if (own.has(sheet)) {
      specs.push({ page, rect, border: 'none', auto: true, action: { kind: 'sheet', page: own.get(sheet), view: { fit: 'page' } } });
      internal += 1;
    } else if (files.has(sheet)) {
      specs.push({ page, rect, border: 'none', auto: true, action: { kind: 'file', file: files.get(sheet), page: 0 } });
      external += 1;
    } else {
      unmatched += 1;
    }
  }
  return { specs, internal, external, unmatched };
}

export function install(ctx) {
  const { model } = ctx;

  // Every sheet's text items with the sheet number it carries: its label when that is a sheet number,
  // else the one in its title block.
  async function readSheets() {
    const sheets = [];
    for (let i = 0; i < ctx.document.pageCount; i++) {
      const page = await ctx.document.textPage(ctx.document.pdfPage(i));
      const { items } = await page.getTextContent();
      const label = model.pages[i]?.label;
      const number = looksLikeSheetNumber(label) ? label : sheetNumberOf(items, page.view, page.rotate);
      sheets.push({ items, number });
    }
    return sheets;
  }

  return {
    calls: {
      // Links every sheet reference of the document's text, replacing the links of an earlier run.
      // external: { sheet number: file name } of the set's other files. Answers JSON text
      // { links, internal, external, unmatched }.
      async autoLink({ external } = {}) {
        await ctx.document.loaded;
        ctx.document.requireEditable();
        const sheets = await readSheets();
        const own = new Map();
        sheets.forEach(({ number }, i) => {
          if (number && !own.has(keyOf(number))) own.set(keyOf(number), i);
        });
        const found = sheets.flatMap(({ items }, page) => referencesIn(items, standardGlyphWidth).map((r) => ({ page, ...r })));
        // A link the user keeps where a reference is is not made again.
        const kept = JSON.parse(await ctx.api.links.list()).filter((l) => !l.auto);
        const taken = (f) => kept.some((l) => l.page === f.page && G.rectsOverlap(l.rect, f.rect));
        const { specs, internal, external: toFiles, unmatched } = linkSpecs(found.filter((f) => !taken(f)), own, externalFiles(external));
        ctx.api.links.replaceAuto(specs);
        const result = { links: specs.length, internal, external: toFiles, unmatched };
        ctx.post({ type: 'autoLinked', ...result });
        return JSON.stringify(result);
      },
    },
    messages: ['autoLinked'],
  };
}

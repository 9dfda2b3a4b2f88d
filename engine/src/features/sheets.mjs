// Sheets: their labels, set by hand or read from the sheet numbers in the title blocks, and their
// rotation. Both are kept in the file's page tree.

import { readSheetNumbers } from '../sheetNumbers.mjs';
import { isObject } from '../core/bridge.mjs';

export function install(ctx) {
  const { model } = ctx;
  const { requireOpen, requireEditable, requirePage } = ctx.document;

  // A sheet named by its index, its sheet number, its label or its index as text.
  function findSheet(sheetOrIndex) {
    if (Number.isInteger(sheetOrIndex)) return requirePage(sheetOrIndex);
    if (typeof sheetOrIndex === 'string') {
      let i = model.pages.findIndex((p) => p.sheet === sheetOrIndex);
      if (i < 0) i = model.pages.findIndex((p) => p.label === sheetOrIndex);
      if (i < 0 && /^\d+$/.test(sheetOrIndex)) i = Number(sheetOrIndex);
      return requirePage(i);
    }
    throw new Error('A sheet is named by its index or its sheet number.');
  }

  // Gives sheets new labels: [[index, label]]; answers how many changed.
  function relabel(map) {
    const labels = {};
    const pages = model.pages.map((p) => ({ ...p }));
    for (const [i, label] of map) {
      if (pages[i].label === label) continue;
      pages[i].label = label;
      pages[i].labelFromFile = false;
      labels[String(i)] = label;
    }
    const n = Object.keys(labels).length;
    if (n) {
      ctx.setPages(pages, { labels: true });
      ctx.post({ type: 'sheetLabels', labels });
      ctx.changed([]);
    }
    return n;
  }

  // Notes each sheet's number in its record; answers the numbers (null where none was found).
  async function readNumbers() {
    await ctx.document.loaded;
    requireOpen();
    const numbers = await readSheetNumbers(ctx.document.pdf);
    const pages = model.pages.map((p) => ({ ...p }));
    numbers.forEach((number, i) => { if (number) pages[i].sheet = number; });
    ctx.setPages(pages);
    return numbers;
  }

  return {
    calls: {
      setPageLabel(sheetOrIndex, label) {
        requireEditable();
        const i = findSheet(sheetOrIndex);
        if (typeof label !== 'string') throw new Error('A sheet label is text.');
        relabel([[i, label]]);
      },
      setPageLabels(map) {
        requireEditable();
        if (!isObject(map)) throw new Error('setPageLabels needs a map from sheet index to label.');
        const entries = [];
        for (const [k, v] of Object.entries(map)) {
          const i = Number(k);
          if (Number.isInteger(i) && i >= 0 && i < model.pages.length && typeof v === 'string') entries.push([i, v]);
        }
        return relabel(entries);
      },
      // Reads the sheet numbers and labels the sheets with them: JSON text of { found, changed, pages }.
      async detectSheetNumbers() {
        requireEditable();
        const numbers = await readNumbers();
        const rename = [];
        numbers.forEach((number, i) => { if (number) rename.push([i, number]); });
        const changedCount = relabel(rename);
        if (!changedCount) ctx.changed([]);
        return JSON.stringify({ found: rename.length, changed: changedCount, pages: numbers.length });
      },
      // Reads the sheet numbers into the sheets' records; answers how many sheets have one. Called while
      // a document opens, it waits for that document (readNumbers), not failing on the one before.
      async detectSheetLabels() {
        const numbers = await readNumbers();
        ctx.changed([], { dirty: false });
        return numbers.filter(Boolean).length;
      },
      rotatePages(indices, degrees) {
        requireEditable();
        const d = Number(degrees);
        if (!Array.isArray(indices) || !Number.isInteger(d) || d % 90) throw new Error('Sheets turn by multiples of 90 degrees.');
        const list = [...new Set(indices.map(requirePage))];
        const pages = model.pages.map((p) => ({ ...p }));
        for (const i of list) pages[i].rotate = (((pages[i].rotate || 0) + d) % 360 + 360) % 360;
        ctx.setPages(pages, { rotations: true });
        ctx.view.setRotations(pages.map((p) => p.rotate));
        ctx.post({ type: 'pages', reason: 'rotated', count: ctx.document.pageCount, current: ctx.view.current(), rotated: list });
        ctx.changed([]);
      },
    },
    messages: ['sheetLabels', 'pages'],
  };
}

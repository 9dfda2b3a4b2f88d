// Sheets: their labels, set by hand or read from the sheet numbers in the title blocks, their rotation
// and their order. All are kept in the file's page tree.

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

  // Gives sheets new labels: [[index, label]] ("" for none); answers how many changed.
  function relabel(map) {
    const labels = {};
    const pages = model.pages.map((p) => ({ ...p }));
    for (const [i, label] of map) {
      if ((pages[i].label ?? '') === label) continue;
      // An empty label clears the sheet's own label: the sheet is known by its position again.
      if (label === '') delete pages[i].label;
      else pages[i].label = label;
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
    const pdf = ctx.document.pdf;
    // pdf.js reads the file as it was opened: its pages are taken in the order of the sheets.
    const numbers = await readSheetNumbers({ numPages: pdf.numPages, getPage: (n) => ctx.document.textPage(ctx.document.pdfPage(n - 1)) });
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
        // The numbers read are noted in the sheets' records; with no sheet renamed there is nothing to save.
        if (!changedCount) ctx.changed([], { dirty: false });
        return JSON.stringify({ found: rename.length, changed: changedCount, pages: numbers.length });
      },
      // Reads the sheet numbers into the sheets' records; answers how many sheets have one. Called while
      // a document opens, it waits for that document (readNumbers), not failing on the one before.
      async detectSheetLabels() {
        const numbers = await readNumbers();
        ctx.changed([], { dirty: false });
        return numbers.filter(Boolean).length;
      },
      // Moves the sheets `indices` together, in their order, to just after the first `dest` of the sheets
      // that stay; the saved file has its pages in the new order. Posts "pages" with, for each new
      // position, the sheet's former index. Answers whether anything moved.
      async movePages(indices, dest) {
        requireEditable();
        if (!Array.isArray(indices) || !indices.length || !Number.isInteger(dest)) throw new Error('movePages needs sheet indexes and a destination.');
        const gen = ctx.document.generation;
        // Every sheet's page is read before the sheets are put in another order.
        await ctx.document.loaded;
        if (gen !== ctx.document.generation) throw new Error('Another document was opened.');
        requireEditable();
        const moving = [...new Set(indices.map(requirePage))].sort((a, b) => a - b);
        const staying = model.pages.map((p, i) => i).filter((i) => !moving.includes(i));
        const at = Math.max(0, Math.min(staying.length, dest));
        const order = [...staying.slice(0, at), ...moving, ...staying.slice(at)];
        if (!ctx.reorderPages(order)) return false;
        ctx.post({ type: 'pages', reason: 'moved', count: ctx.document.pageCount, current: ctx.view.current(), order, rotated: [], resized: [] });
        return true;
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

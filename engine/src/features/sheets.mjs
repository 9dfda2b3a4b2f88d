// Sheets: their labels, set by hand or read from the sheet numbers in the title blocks, their rotation
// and their order. All are kept in the file's page tree.

import { readSheetNumbers } from '../sheetText/sheetNumbers.mjs';
import { isObject, messageOf } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { readWhole } from '../core/rangeSource.mjs';
import { rebuildSheets } from '../pdf/sheetRebuild.mjs';
import { liveChannelOf } from './liveChannel.mjs';
import { INSERT_KEY, liveSheetsRequire } from './liveSheets.mjs';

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

  // Waits for the document to be read whole (every sheet's page, the markups); fails when another
  // document was opened meanwhile.
  async function settledDocument() {
    const gen = ctx.document.generation;
    await ctx.document.loaded;
    if (gen !== ctx.document.generation) throw new Error('Another document was opened.');
    requireEditable();
  }

  // `to` of movePages: { at } for an index, { before } or { end }; null when it is none of them.
  function placeOf(to) {
    if (Number.isInteger(to)) return { at: to };
    if (isObject(to) && to.end === true) return { end: true };
    if (isObject(to) && (Number.isInteger(to.before) || typeof to.before === 'string')) return { before: to.before };
    return null;
  }

  const inverse = (order) => {
    const back = new Array(order.length);
    order.forEach((k, i) => { back[k] = i; });
    return back;
  };

  // The sheets in a new order, told to the shell.
  function reorder(order) {
    if (!ctx.reorderPages(order)) return false;
    ctx.post({ type: 'pages', reason: 'move', count: ctx.document.pageCount, current: ctx.view.current(), order, rotated: [], resized: [] });
    return true;
  }

  // Sheets turned by `d` degrees, told to the shell.
  function turn(list, d) {
    const pages = model.pages.map((p) => ({ ...p }));
    for (const i of list) pages[i].rotate = (((pages[i].rotate || 0) + d) % 360 + 360) % 360;
    ctx.setPages(pages, { rotations: true });
    ctx.view.setRotations(pages.map((p) => p.rotate));
    const order = pages.map((p, i) => i);
    ctx.post({ type: 'pages', reason: 'rotate', count: ctx.document.pageCount, current: ctx.view.current(), order, rotated: list, resized: [] });
    ctx.changed([]);
  }

  // Sheets deleted or inserted, as one undo step (see sheetRebuild.mjs).
  const rebuild = (label, edit, how) => rebuildSheets(ctx, label, edit, how);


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
  // Fails when another document was opened while they were read: its sheets were not the ones read.
  async function readNumbers() {
    await ctx.document.loaded;
    requireOpen();
    const gen = ctx.document.generation;
    const pdf = ctx.document.pdf;
    // pdf.js reads the file as it was opened: its pages are taken in the order of the sheets.
    const numbers = await readSheetNumbers({ numPages: pdf.numPages, getPage: (n) => ctx.document.textPage(ctx.document.pdfPage(n - 1)) });
    if (gen !== ctx.document.generation) throw new Error('Another document was opened.');
    const pages = model.pages.map((p) => ({ ...p }));
    numbers.forEach((number, i) => { if (number) pages[i].sheet = number; });
    ctx.setPages(pages);
    return numbers;
  }

  // Inserts every page of the PDF `bytes` after sheet `after` (-1: before the first) as one undo step.
  // While the drawing is connected to a sync project the insert travels to it (`fromProject`: an insert
  // another member made, taken here); the connection decides whether undoing it may run. `label` names
  // the undo step; `also(pdf, lib, position)` edits the file further in the same step (answering the
  // existing objects it changed), here only: the project gets the sheets of `bytes`.
  async function insertBytes(bytes, after, fromProject, { label = 'Insert Pages', also = null } = {}) {
    const lib = await libs.pdfLib();
    let other;
    try {
      other = await lib.PDFDocument.load(bytes, { updateMetadata: false });
    } catch (e) {
      throw new Error(`The chosen file could not be read as a PDF: ${messageOf(e)}`);
    }
    const added = other.getPageCount();
    if (!added) throw new Error('The chosen PDF has no pages.');
    const n = model.pages.length;
    const position = Math.max(0, Math.min(n, after + 1));
    const order = [...Array.from({ length: position }, (x, i) => i), ...Array(added).fill(null),
      ...Array.from({ length: n - position }, (x, i) => position + i)];
    const sync = liveChannelOf(ctx).current?.sheets || null;
    const ticket = sync ? sync.inserting({ bytes, after: position - 1, pages: added, fromProject }) : null;
    try {
      await rebuild(label, async (pdf, pdfLib) => {
        const copies = await pdf.copyPages(other, other.getPageIndices());
        copies.forEach((page, k) => pdf.insertPage(position + k, page));
        // A sheet that came with a project's insert says which, so that the copy knows it has it.
        if (ticket) for (const page of copies) page.node.set(pdfLib.PDFName.of(INSERT_KEY), pdfLib.PDFString.of(ticket.id));
        return also ? also(pdf, pdfLib, position) : [];
      }, {
        order, current: position, reason: 'insert',
        undoOrder: order.map((k, i) => i).filter((i) => order[i] !== null), undoReason: 'delete',
      });
    } catch (e) {
      ticket?.failed();
      throw e;
    }
    if (!ticket) return;
    ticket.done();
    // Undo and redo ask the connection of the time first: it may keep the sheets (they reached the
    // project), or cancel or repeat the insert that waits to be sent.
    const step = model.undoStack[model.undoStack.length - 1];
    const undo = step.undoStep;
    const redo = step.redoStep;
    step.undoStep = () => {
      const now = liveChannelOf(ctx).current?.sheets;
      if (now && !now.undoing(ticket.id)) {
        model.redoStack.pop();
        model.undoStack.push(step);
        return;
      }
      undo();
    };
    step.redoStep = () => {
      liveChannelOf(ctx).current?.sheets?.redoing(ticket.id);
      redo();
    };
  }

  liveChannelOf(ctx).insertSheets = (bytes, after, id, how) => insertBytes(bytes, after, id, how);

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
      // Moves the sheets `indexes` (indexes or sheet references) together, in their order, as one block:
      // `to` is the index the first of them takes (the number of unmoved sheets before it), or
      // { before: reference of an unmoved sheet }, or { end: true }. The saved file has its pages in the
      // new order. Posts "pages" with, for each new position, the sheet's former index. One undo step.
      // Answers whether anything moved.
      async movePages(indexes, to) {
        requireEditable();
        liveSheetsRequire(ctx, 'move');
        const dest = placeOf(to);
        if (!Array.isArray(indexes) || !indexes.length || !dest) throw new Error('movePages needs sheet indexes and a destination.');
        // Every sheet's page is read before the sheets are put in another order.
        await settledDocument();
        const moving = [...new Set(indexes.map(findSheet))].sort((a, b) => a - b);
        const staying = model.pages.map((p, i) => i).filter((i) => !moving.includes(i));
        let at;
        if (dest.end) at = staying.length;
        else if (dest.before !== undefined) {
          const before = findSheet(dest.before);
          at = staying.indexOf(before);
          if (at < 0) throw new Error('Sheets are moved before a sheet that stays.');
        } else at = Math.max(0, Math.min(staying.length, dest.at));
        const order = [...staying.slice(0, at), ...moving, ...staying.slice(at)];
        if (!reorder(order)) return false;
        const back = inverse(order);
        model.pushStep({ label: 'Move Sheets', undo: () => reorder(back), redo: () => reorder(order) });
        return true;
      },
      // Turns sheets by a multiple of 90 degrees; one undo step.
      rotatePages(indexes, degrees) {
        requireEditable();
        const d = Number(degrees);
        if (!Array.isArray(indexes) || !Number.isInteger(d) || d % 90) throw new Error('Sheets turn by multiples of 90 degrees.');
        const list = [...new Set(indexes.map(findSheet))];
        turn(list, d);
        model.pushStep({ label: 'Rotate Sheets', undo: () => turn(list, -d), redo: () => turn(list, d) });
      },
      // Deletes sheets (indexes or references) with their markups; one undo step. At least one sheet stays.
      async deletePages(indexes) {
        requireEditable();
        liveSheetsRequire(ctx, 'delete');
        if (!Array.isArray(indexes) || !indexes.length) throw new Error('deletePages needs the sheets to delete.');
        await settledDocument();
        const gone = [...new Set(indexes.map(findSheet))].sort((a, b) => a - b);
        if (gone.length >= model.pages.length) throw new Error('A document needs at least one sheet.');
        const kept = model.pages.map((p, i) => i).filter((i) => !gone.includes(i));
        const current = ctx.view.current();
        const after = kept.filter((i) => i < current).length;
        const now = Math.min(kept.length - 1, kept.includes(current) ? kept.indexOf(current) : after);
        await rebuild('Delete Sheets', (pdf) => { for (const i of [...gone].reverse()) pdf.removePage(i); }, {
          order: kept, current: now, reason: 'delete',
          // Back: the deleted sheets are new again, the others where they were.
          undoOrder: model.pages.map((p, i) => (gone.includes(i) ? null : kept.indexOf(i))), undoReason: 'insert',
        });
      },
      // Inserts every page of the PDF at the document URL `source`, with its annotations, after the sheet
      // `at.after` (an index or a reference; null or no `at` puts them after the current sheet, and
      // { after: -1 } before the first); one undo step.
      async insertPages(source, at) {
        requireEditable();
        if (typeof source !== 'string' || !source) throw new Error('insertPages needs the URL of a PDF.');
        liveSheetsRequire(ctx, 'insert');
        await settledDocument();
        let after;
        const where = isObject(at) ? at.after : at;
        if (where === undefined || where === null) after = ctx.view.current();
        else if (where === -1) after = -1;
        else after = findSheet(where);
        let bytes;
        try {
          bytes = await readWhole(source, ctx.fetch);
        } catch (e) {
          throw new Error(`The chosen file could not be read as a PDF: ${messageOf(e)}`);
        }
        await insertBytes(bytes, after, null);
      },
      // Writes a new PDF of the sheets `indexes` (indexes or references) with their markups, sent with the
      // export flag (to the file the shell chose), then posts "exported". The document stays as it is.
      async extractPages(indexes) {
        requireOpen();
        if (!Array.isArray(indexes) || !indexes.length) throw new Error('extractPages needs the sheets to extract.');
        await settledDocument();
        const chosen = [...new Set(indexes.map(findSheet))].sort((a, b) => a - b);
        const lib = await libs.pdfLib();
        const whole = await lib.PDFDocument.load(await ctx.document.bytes(), { updateMetadata: false });
        const out = await lib.PDFDocument.create();
        for (const page of await out.copyPages(whole, chosen)) out.addPage(page);
        const bytes = await out.save({ useObjectStreams: false });
        const response = await ctx.fetch(`${ctx.document.url}?export=1`, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
        if (!(response.status >= 200 && response.status < 300)) {
          let text = '';
          try { text = (await response.text()).trim(); } catch { text = ''; }
          throw new Error(text || `The new PDF could not be written (status ${response.status}).`);
        }
        ctx.post({ type: 'exported', bytes: bytes.length, pages: chosen.length });
        return chosen.length;
      },
    },
    messages: ['sheetLabels', 'pages', 'exported'],
  };
}

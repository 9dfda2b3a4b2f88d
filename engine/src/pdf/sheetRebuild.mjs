// Edits of the file's pages (sheets deleted, inserted, put onto another paper): the document as a save
// would write it now is edited on pdf-lib's document and opened again from those bytes, held until the
// next save. Undo opens the bytes from before with the undo history from before, redo those after.

import { messageOf } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { FileBytes, beginUpdate, appendedFile, NotAppendable } from '../core/incremental.mjs';
import { balancePageTree } from './pageTree.mjs';

// The nodes of the page tree (and their lists of kids, where those are objects of their own).
export function pageTreeRefs(lib, pdf) {
  const { PDFDict, PDFRef, PDFArray, PDFName } = lib;
  const ctx2 = pdf.context;
  const out = [];
  const seen = new Set();
  const visit = (ref) => {
    if (!(ref instanceof PDFRef) || seen.has(ref.toString())) return;
    seen.add(ref.toString());
    const node = ctx2.lookup(ref);
    if (!(node instanceof PDFDict) || !node.has(PDFName.of('Kids'))) return;
    out.push(ref);
    const kids = node.get(PDFName.of('Kids'));
    if (kids instanceof PDFRef) out.push(kids);
    const list = ctx2.lookup(kids);
    if (list instanceof PDFArray) for (let k = 0; k < list.size(); k++) visit(list.get(k));
  };
  visit(pdf.catalog.get(PDFName.of('Pages')));
  return out;
}

// The file after `edit` (on pdf-lib's document `pdf` of the bytes `before`): the file as it was with
// an update appended, which holds the page tree, the objects `edit` answers it changed and what it
// added, as the document's saves append theirs; the file written whole when it can't take an update.
// Either way its page tree is balanced (pageTree.mjs).
// Answers { bytes, appended }.
export async function editedFile(before, pdf, edit) {
  const lib = await libs.pdfLib();
  const file = FileBytes.of(before);
  let tail = null;
  try {
    tail = beginUpdate(lib, file, pdf);
  } catch (e) {
    if (!(e instanceof NotAppendable)) throw e;
  }
  const changed = [...((await edit(pdf, lib)) || []), ...balancePageTree(lib, pdf)];
  if (!tail) return { bytes: await pdf.save({ useObjectStreams: false }), appended: false };
  return { bytes: appendedFile(lib, file, pdf, [...pageTreeRefs(lib, pdf), ...changed], tail), appended: true };
}

// One undo step `label` whose edit is `edit(pdf, lib)` (answering the existing objects it changed).
// `how`: { order, current, reason, resized } of the "pages" message, undoOrder, undoReason and
// undoResized for the way back, and inPlace when the edit leaves the page tree as it was.
export async function rebuildSheets(ctx, label, edit, how) {
  const { model } = ctx;
  const { bytes: before, pdf } = await ctx.document.nextFile();
  const edited = await editedFile(before, pdf, edit);
  const after = edited.bytes;
  const beforeCurrent = ctx.view.current();
  const step = { label };
  const failed = (e) => ctx.post({ type: 'log', text: `sheets could not be changed back: ${messageOf(e)}` });
  const reopen = async (bytes, order, current, reason, resized, stacks, parsed = null) => {
    const url = ctx.document.url;
    await ctx.document.open(url, { bytes, recovered: true, parsed });
    await ctx.document.loaded;
    model.undoStack = stacks.undo;
    model.redoStack = stacks.redo;
    // The edit is done once the new file is read: the sheet gone to is drawn behind it. A page that is not
    // shown (its window's tab behind another) draws nothing until it shows, and an insert waiting for that
    // drawing would neither be sent to the project nor let this copy take the project's next one.
    Promise.resolve(ctx.view.goTo(Math.max(0, Math.min(ctx.document.pageCount - 1, current))))
      .catch((e) => ctx.post({ type: 'log', text: `the sheet gone to after a sheet edit was not drawn: ${messageOf(e)}` }));
    // A save can be made while the new file is shown and before this message: it wrote the edit, so
    // the message says whether the document is still changed.
    ctx.post({ type: 'pages', reason, count: ctx.document.pageCount, current: ctx.view.current(), order, rotated: [], resized: resized || [], dirty: ctx.document.dirty });
  };
  // What could be undone before the edit: undone, the edit leaves the document as it was, and so that
  // history again. Below the edit itself nothing is reached without undoing the edit first.
  const earlier = model.undoStack.slice();
  step.undo = () => reopen(before, how.undoOrder, beforeCurrent, how.undoReason, how.undoResized, { undo: earlier.slice(), redo: [stepEntry] }).catch(failed);
  step.redo = () => reopen(after, how.order, how.current, how.reason, how.resized, { undo: [stepEntry], redo: [] }).catch(failed);
  model.pushStep(step);
  const stepEntry = model.undoStack[model.undoStack.length - 1];
  // An edit that changes sheets in place (how.inPlace: their own objects changed and new ones added,
  // the page tree as it was) leaves, once appended as an update, the document that reading the new file
  // gives, as an appended save does: it is taken as the new file's parse rather than reading the whole
  // file again (a resize of many sheets spent most of its time there). Edits of the page tree are read
  // again: pdf-lib keeps a list of the pages that its removals leave stale. Undo and redo read their
  // files.
  const parsed = edited.appended && how.inPlace === true ? pdf : null;
  await reopen(after, how.order, how.current, how.reason, how.resized, { undo: [stepEntry], redo: [] }, parsed);
}

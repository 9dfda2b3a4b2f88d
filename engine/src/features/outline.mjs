// The document's bookmarks (the PDF outline). They are read from the file as a flat list of entries with
// their depth; once the shell hands a new tree (setOutline), that tree is the outline, and the next save
// writes it into the file as a fresh /Outlines tree. New bookmark entries are made for the view, for a
// markup, and one per sheet.

import { isObject } from '../core/bridge.mjs';
import { moment } from '../core/timing.mjs';

// The bookmarks as pdf.js reads them: [{ title, depth, page, url, dest, open? }] in document order.
// `sheetOf` turns pdf.js's page index into the sheet that shows it (they differ once sheets were moved).
export async function readOutline(pdf, sheetOf = (k) => k) {
  const items = (await pdf.getOutline()) || [];
  const out = [];
  const walk = async (list, depth) => {
    for (const item of list) {
      const entry = { title: item.title || '', depth, page: null, url: item.url || null };
      try {
        let dest = item.dest;
        if (typeof dest === 'string') dest = await pdf.getDestination(dest);
        if (Array.isArray(dest) && dest[0]) {
          const k = typeof dest[0] === 'number' ? dest[0] : await pdf.getPageIndex(dest[0]);
          entry.page = sheetOf(k) < 0 ? null : sheetOf(k);
          entry.dest = dest.slice(1).map((d) => (d && typeof d === 'object' && 'name' in d ? d.name : d));
        }
      } catch {
        entry.page = null;
      }
      const children = item.items && item.items.length ? item.items : [];
      // A negative count marks a bookmark shown collapsed.
      if (children.length && Number.isInteger(item.count) && item.count < 0) entry.open = false;
      out.push(entry);
      if (children.length) await walk(children, depth + 1);
    }
  };
  await walk(items, 0);
  return out;
}

// A tree handed by the shell, made safe to keep: records only, "children" only as lists of records,
// "depth" dropped (the tree says it). Anything else of a record is kept as it is.
export function cleanTree(value) {
  const list = Array.isArray(value) ? value : isObject(value) ? [value] : null;
  if (!list) throw new Error('An outline is a list of bookmarks.');
  const clean = (nodes) => nodes.filter(isObject).map((node) => {
    const { children, depth, ...rest } = node;
    const kids = Array.isArray(children) ? clean(children) : [];
    return kids.length ? { ...rest, children: kids } : rest;
  });
  return clean(list);
}

// The tree as the flat list outline() answers: each record with its depth, its descendants after it.
export function flatten(tree) {
  const out = [];
  const walk = (nodes, depth) => {
    for (const { children, ...rest } of nodes) {
      out.push({ ...rest, depth });
      if (children) walk(children, depth + 1);
    }
  };
  walk(tree, 0);
  return out;
}

export function countOf(tree) {
  return tree.reduce((n, node) => n + 1 + (node.children ? countOf(node.children) : 0), 0);
}

const FITS = new Set(['XYZ', 'Fit', 'FitH', 'FitV', 'FitR', 'FitB', 'FitBH', 'FitBV']);

// Writes `tree` as the document's outline, replacing the one it has. w: the writer of annotations.mjs
// (lib, ctx, N, register, remove, touch, str).
export function writeOutline(w, doc, tree) {
  const { lib, ctx } = w;
  const { PDFDict, PDFRef, PDFArray } = lib;
  const N = w.N;
  const rootRef = ctx.trailerInfo.Root;

  // The old items go, so that neither an appended update nor a rewrite keeps them.
  const old = doc.catalog.get(N('Outlines'));
  const seen = new Set();
  const drop = (ref) => {
    while (ref instanceof PDFRef && !seen.has(ref.toString())) {
      seen.add(ref.toString());
      const item = ctx.lookup(ref);
      if (!(item instanceof PDFDict)) break;
      drop(item.get(N('First')));
      const next = item.get(N('Next'));
      w.remove(ref);
      ref = next;
    }
  };
  const oldRoot = old instanceof PDFRef ? ctx.lookup(old) : old;
  if (oldRoot instanceof PDFDict) drop(oldRoot.get(N('First')));

  if (!tree.length) {
    if (old) {
      doc.catalog.delete(N('Outlines'));
      if (old instanceof PDFRef) w.remove(old);
      w.touch(rootRef);
    }
    return;
  }

  const pages = doc.getPages();
  const destOf = (node) => {
    const page = Number.isInteger(node.page) && node.page >= 0 && node.page < pages.length ? pages[node.page] : null;
    if (!page) return null;
    const rest = Array.isArray(node.dest) && FITS.has(node.dest[0]) ? node.dest : ['Fit'];
    const array = PDFArray.withContext(ctx);
    array.push(page.ref);
    array.push(N(rest[0]));
    for (const v of rest.slice(1)) array.push(typeof v === 'number' && Number.isFinite(v) ? ctx.obj(v) : lib.PDFNull);
    return array;
  };
  // The number of items shown under a node when it is open (its children and their open descendants).
  const shown = (node) => (node.children || []).reduce((n, c) => n + 1 + (c.open === false ? 0 : shown(c)), 0);

  const root = ctx.obj({ Type: 'Outlines' });
  const rootItem = old instanceof PDFRef && oldRoot instanceof PDFDict ? old : null;
  const rootOut = rootItem || w.register(root);
  if (rootItem) w.assign(rootItem, root);

  const build = (nodes, parentRef) => {
    const refs = nodes.map(() => w.register(ctx.obj({})));
    nodes.forEach((node, i) => {
      const item = ctx.lookup(refs[i]);
      item.set(N('Title'), w.str(typeof node.title === 'string' ? node.title : 'Untitled'));
      item.set(N('Parent'), parentRef);
      if (i > 0) item.set(N('Prev'), refs[i - 1]);
      if (i < nodes.length - 1) item.set(N('Next'), refs[i + 1]);
      const dest = destOf(node);
      if (dest) item.set(N('Dest'), dest);
      else if (typeof node.url === 'string' && node.url) {
        item.set(N('A'), ctx.obj({ S: 'URI', URI: lib.PDFString.of(node.url) }));
      }
      if (node.children && node.children.length) {
        const [first, last] = build(node.children, refs[i]);
        item.set(N('First'), first);
        item.set(N('Last'), last);
        const n = shown(node);
        item.set(N('Count'), ctx.obj(node.open === false ? -n : n));
      }
    });
    return [refs[0], refs[refs.length - 1]];
  };
  const [first, last] = build(tree, rootOut);
  root.set(N('First'), first);
  root.set(N('Last'), last);
  root.set(N('Count'), ctx.obj(tree.reduce((n, node) => n + 1 + (node.open === false ? 0 : shown(node)), 0)));
  if (!rootItem) {
    doc.catalog.set(N('Outlines'), rootOut);
    w.touch(rootRef);
  }
}

export function install(ctx) {
  const { model } = ctx;
  // The outline set by the shell since the file was opened; null while it is the file's own.
  let tree = null;

  ctx.on('reset', () => { tree = null; });
  // Bookmarks go to their sheets where these moved.
  ctx.on('reorder', (order) => {
    if (tree) {
      const move = (nodes) => nodes.forEach((node) => {
        if (Number.isInteger(node.page) && order.indexOf(node.page) >= 0) node.page = order.indexOf(node.page);
        if (node.children) move(node.children);
      });
      move(tree);
    }
    ctx.post({ type: 'outline' });
  });
  ctx.on('write', () => (tree ? { writeOutline: (w, doc) => writeOutline(w, doc, tree) } : {}));

  // The title a sheet's bookmark gets: its label (or number) and its title, else "Sheet n".
  const sheetTitle = (i) => {
    const p = model.pages[i] || {};
    const name = (typeof p.label === 'string' && p.label) || (typeof p.sheet === 'string' && p.sheet) || `Sheet ${i + 1}`;
    return typeof p.title === 'string' && p.title ? `${name} ${p.title}` : name;
  };

  return {
    calls: {
      // The bookmarks: JSON text of [{ title, depth, page, url, dest, open? }].
      async outline() {
        ctx.document.requireOpen();
        const text = JSON.stringify(tree ? flatten(tree) : await readOutline(ctx.document.pdf, ctx.document.sheetOfPdfPage));
        moment('outline read');
        return text;
      },
      // Replaces the outline with `value`: a list of bookmark records, each with its "children"; the next
      // save writes it into the file. Answers the number of bookmarks.
      setOutline(value) {
        ctx.document.requireEditable();
        const next = cleanTree(value);
        const changed = JSON.stringify(next) !== JSON.stringify(tree);
        tree = next;
        if (changed) ctx.changed([]);
        return countOf(tree);
      },
      goToOutline(item) {
        ctx.document.requireOpen();
        if (item && typeof item === 'object' && Number.isInteger(item.page)) return ctx.api.goTo(item.page);
        return Promise.resolve();
      },
      // A new bookmark for the sheet shown: JSON text of { title, page }.
      bookmarkHere() {
        ctx.document.requireOpen();
        const page = ctx.view.current();
        return JSON.stringify({ title: sheetTitle(page), page });
      },
      // A new bookmark for a markup: its text, else its subject, on its sheet.
      bookmarkForMarkup(id) {
        ctx.document.requireOpen();
        const m = typeof id === 'string' ? model.get(id) : null;
        if (!m) throw new Error('There is no such markup.');
        const text = typeof m.contents === 'string' ? m.contents.split('\n')[0].trim() : '';
        const title = text || (typeof m.subject === 'string' && m.subject) || sheetTitle(m.page);
        return JSON.stringify({ title, page: m.page });
      },
      // Every sheet has its label (or sheet number, read from its title block) when this resolves.
      async ensureLabels() {
        await ctx.document.loaded;
        ctx.document.requireOpen();
        const missing = model.pages.some((p) => !(typeof p.label === 'string' && p.label) && !(typeof p.sheet === 'string' && p.sheet));
        if (missing) await ctx.api.detectSheetLabels();
      },
      // One bookmark per sheet: JSON text of [{ title, page }].
      sheetBookmarks() {
        ctx.document.requireOpen();
        return JSON.stringify(model.pages.map((p, i) => ({ title: sheetTitle(i), page: i })));
      },
    },
    messages: ['outline'],
  };
}

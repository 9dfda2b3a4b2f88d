// Links on the sheets: clickable areas that go to a sheet of this document (fitted, at the current zoom
// or showing a region), to a saved view, to a page of another PDF file, or to a web or mail address.
// They are the file's own link annotations (GoTo, GoToR and URI actions, which every reader follows),
// read when the file is read and written by the next save; a link on a markup or made by the sheet
// reference command also keeps that in the engine's own record inside the annotation.
//
// Following a link never navigates the page: a sheet or view of this document is shown in the stage,
// and anything outside it (another file, a web or mail address) is handed to the shell as "openLink".

import { isObject, messageOf } from '../core/bridge.mjs';
import { hexToRgb, rgbToHex } from '../markup/annotations.mjs';
import * as G from '../geometry/geometry.mjs';

const PRIVATE = 'QuovaLink';
const DEFAULT_COLOUR = '#2563C9';
const BORDERS = new Set(['none', 'underline', 'box']);
const FITS = new Set(['page', 'current', 'region']);
const HEX = /^#[0-9A-Fa-f]{6}$/;

// The address a "url" link may keep: trimmed, and never a script or a local file. Throws a sentence.
export function normalizedURL(text) {
  const url = String(text ?? '').trim();
  if (!url) throw new Error('A web link needs an address.');
  const scheme = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(url);
  // Control characters could hide a scheme from the check above.
  if (/[\u0000-\u001F\u007F]/.test(url)) throw new Error('A web address cannot hold control characters.');
  if (scheme && ['javascript', 'file'].includes(scheme[1].toLowerCase())) {
    throw new Error(`A link cannot open "${scheme[1].toLowerCase()}:" addresses.`);
  }
  return url;
}

const finite = (v) => typeof v === 'number' && Number.isFinite(v);
const isRect = (r) => Array.isArray(r) && r.length === 4 && r.every(finite);
const rounded = (r) => G.normRect(r).map(G.round2);

// The action of a spec, checked; `pageCount` bounds the sheets a link of this document may go to.
function cleanAction(a, pageCount) {
  if (!isObject(a)) throw new Error('A link\'s action is an object with a "kind".');
  const sheet = (page) => {
    if (!Number.isInteger(page) || page < 0 || page >= pageCount) throw new Error(`There is no sheet ${page} to link to.`);
    return page;
  };
  switch (a.kind) {
    case 'sheet': {
      const v = isObject(a.view) ? a.view : {};
      const fit = FITS.has(v.fit) ? v.fit : 'page';
      if (fit === 'region' && isRect(v.rect)) return { kind: 'sheet', page: sheet(a.page), view: { fit, rect: rounded(v.rect) } };
      return { kind: 'sheet', page: sheet(a.page), view: { fit: fit === 'region' ? 'page' : fit } };
    }
    case 'view': {
      if (!isObject(a.view)) throw new Error('A link to a view needs the view.');
      const view = {};
      for (const k of ['zoom', 'left', 'top']) if (finite(a.view[k])) view[k] = a.view[k];
      return { kind: 'view', page: sheet(a.page), view };
    }
    case 'url':
      return { kind: 'url', url: normalizedURL(a.url) };
    case 'file': {
      const file = typeof a.file === 'string' ? a.file.trim() : '';
      if (!file) throw new Error('A link to a file needs the file.');
      return { kind: 'file', file, page: Number.isInteger(a.page) && a.page > 0 ? a.page : 0 };
    }
    default:
      throw new Error(`A link cannot "${String(a.kind)}".`);
  }
}

// The words for where a link goes, as the shell shows them.
function targetText(link, pages) {
  const a = link.action || {};
  const name = (i) => {
    const p = pages[i] || {};
    return (typeof p.label === 'string' && p.label) || `Sheet ${i + 1}`;
  };
  switch (a.kind) {
    case 'sheet': {
      const fit = a.view?.fit;
      return `Go to ${name(a.page)}${fit === 'region' ? ' (a region)' : fit === 'current' ? ' (same zoom)' : ''}`;
    }
    case 'view': return `Go to a view of ${name(a.page)}${finite(a.view?.zoom) ? ` at ${Math.round(a.view.zoom * 100)}%` : ''}`;
    case 'url': return a.url.startsWith('mailto:') ? `Write to ${a.url.slice(7)}` : `Open ${a.url}`;
    case 'file': return `Open ${a.file}${a.page > 0 ? `, page ${a.page + 1}` : ''}`;
    default: return 'A link this version does not edit';
  }
}

// ---- The file's link annotations, with pdf-lib.

const refKey = (ref) => (ref ? `${ref.objectNumber} ${ref.generationNumber}` : null);
// The id of a link the file held before the engine wrote it.
const fileId = (ref) => `link-${ref.objectNumber}-${ref.generationNumber}`;

function textOf(lib, v) {
  if (v instanceof lib.PDFString || v instanceof lib.PDFHexString) return v.decodeText();
  return undefined;
}

// A link annotation as a record (without id); null for what is not a link.
export function readLink(lib, ctx, dict, pageRefs) {
  const { PDFDict, PDFArray, PDFName, PDFNumber, PDFRef, PDFBool } = lib;
  const N = (s) => PDFName.of(s);
  const look = (obj, key) => { const v = obj?.get(N(key)); return v === undefined ? undefined : ctx.lookup(v); };
  const nameOf = (v) => (v instanceof PDFName ? v.decodeText() : undefined);
  const nums = (arr) => (arr instanceof PDFArray ? arr.asArray().map((x) => ctx.lookup(x)).map((x) => (x instanceof PDFNumber ? x.asNumber() : null)) : null);
  if (!(dict instanceof PDFDict) || nameOf(look(dict, 'Subtype')) !== 'Link') return null;
  const rect = nums(look(dict, 'Rect'));
  if (!rect || rect.length !== 4 || rect.some((v) => v === null)) return null;

  const bs = look(dict, 'BS');
  const border = look(dict, 'Border');
  const width = bs instanceof PDFDict && look(bs, 'W') instanceof PDFNumber ? look(bs, 'W').asNumber()
    : (nums(border)?.[2] ?? 1);
  const style = bs instanceof PDFDict ? nameOf(look(bs, 'S')) : undefined;
  const record = { rect: rounded(rect), border: !(width > 0) ? 'none' : style === 'U' ? 'underline' : 'box' };
  const colour = rgbToHex(nums(look(dict, 'C')));
  if (colour) record.colour = colour;

  // A destination array: the sheet and how it is shown.
  const destination = (d, remote) => {
    if (!(d instanceof PDFArray) || d.size() < 2) return null;
    const first = d.get(0);
    let page = null;
    if (remote) page = ctx.lookup(first) instanceof PDFNumber ? ctx.lookup(first).asNumber() : null;
    else if (first instanceof PDFRef) page = pageRefs.findIndex((r) => r === first || refKey(r) === refKey(first));
    if (page === null || page < 0) return null;
    const fit = nameOf(ctx.lookup(d.get(1)));
    const args = d.asArray().slice(2).map((x) => ctx.lookup(x)).map((x) => (x instanceof PDFNumber ? x.asNumber() : null));
    if (fit === 'FitR' && args.length === 4 && args.every(finite)) return { page, view: { fit: 'region', rect: rounded(args) } };
    if (fit === 'XYZ') {
      const [left, top, zoom] = args;
      if (finite(zoom) && zoom > 0) {
        const view = { zoom };
        if (finite(left)) view.left = left;
        if (finite(top)) view.top = top;
        return { page, kind: 'view', view };
      }
      return { page, view: { fit: 'current' } };
    }
    return { page, view: { fit: 'page' } };
  };
  const sheetAction = (d) => {
    const found = destination(d, false);
    if (!found) return { kind: 'other' };
    if (found.kind === 'view') return { kind: 'view', page: found.page, view: found.view };
    return { kind: 'sheet', page: found.page, view: found.view };
  };

  const action = look(dict, 'A');
  const dest = look(dict, 'Dest');
  if (dest) {
    record.action = sheetAction(dest);
  } else if (action instanceof PDFDict) {
    const s = nameOf(look(action, 'S'));
    if (s === 'GoTo') {
      record.action = sheetAction(look(action, 'D'));
    } else if (s === 'URI') {
      const uri = textOf(lib, look(action, 'URI'));
      record.action = uri ? { kind: 'url', url: uri } : { kind: 'other' };
    } else if (s === 'GoToR') {
      let f = look(action, 'F');
      if (f instanceof PDFDict) f = look(f, 'UF') || look(f, 'F');
      const file = textOf(lib, f);
      const found = destination(look(action, 'D'), true);
      record.action = file ? { kind: 'file', file, page: found ? found.page : 0 } : { kind: 'other' };
    } else {
      record.action = { kind: 'other' };
    }
  } else {
    record.action = { kind: 'other' };
  }
  const own = look(dict, PRIVATE);
  if (own instanceof PDFDict) {
    const markup = textOf(lib, look(own, 'Markup'));
    if (markup) record.markup = markup;
    if (look(own, 'Auto') instanceof PDFBool && look(own, 'Auto').asBoolean()) record.auto = true;
    const id = textOf(lib, look(own, 'Id'));
    if (id) record.ownId = id;
  }
  return record;
}

// The annotation dictionary of a link. `old`: the annotation it replaces, whose action an "other" link keeps.
function linkDict(lib, ctx, link, pageRef, pageRefs, old) {
  const { PDFName, PDFString, PDFHexString, PDFNull, PDFArray } = lib;
  const N = (s) => PDFName.of(s);
  const text = (t) => (/^[\x20-\x7E]*$/.test(t) ? PDFString.of(t) : PDFHexString.fromText(t));
  const colour = hexToRgb(link.colour || DEFAULT_COLOUR);
  const width = link.border === 'none' ? 0 : 1;
  const dict = ctx.obj({
    Type: 'Annot',
    Subtype: 'Link',
    Rect: link.rect,
    P: pageRef,
    F: 4,
    Border: [0, 0, width],
    BS: { Type: 'Border', W: width, S: link.border === 'underline' ? 'U' : 'S' },
    C: colour,
    H: 'I',
  });
  const own = { Id: text(link.id) };
  if (link.markup) own.Markup = text(link.markup);
  if (link.auto) own.Auto = true;
  dict.set(N(PRIVATE), ctx.obj(own));
  const a = link.action || {};
  const dest = (page, fit, args) => {
    const arr = PDFArray.withContext(ctx);
    arr.push(page);
    arr.push(N(fit));
    for (const v of args) arr.push(finite(v) ? ctx.obj(v) : PDFNull);
    return arr;
  };
  if (a.kind === 'sheet') {
    const fit = a.view?.fit;
    const args = fit === 'region' ? ['FitR', a.view.rect] : fit === 'current' ? ['XYZ', [null, null, null]] : ['Fit', []];
    dict.set(N('Dest'), dest(pageRefs[a.page], ...args));
  } else if (a.kind === 'view') {
    dict.set(N('Dest'), dest(pageRefs[a.page], 'XYZ', [a.view?.left, a.view?.top, a.view?.zoom]));
  } else if (a.kind === 'url') {
    dict.set(N('A'), ctx.obj({ S: 'URI', URI: PDFString.of(/^[\x20-\x7E]*$/.test(a.url) ? a.url : encodeURI(a.url)) }));
  } else if (a.kind === 'file') {
    const goto = ctx.obj({ S: 'GoToR', F: text(a.file), NewWindow: false });
    goto.set(N('D'), dest(ctx.obj(a.page || 0), 'Fit', []));
    dict.set(N('A'), goto);
  } else if (old) {
    for (const k of ['A', 'Dest', 'PA']) if (old.get(N(k)) !== undefined) dict.set(N(k), old.get(N(k)));
  }
  return dict;
}

// What a link shows and does, for telling whether the file already holds it as it is.
const signature = (l) => JSON.stringify([l.rect, l.border, (l.colour || DEFAULT_COLOUR).toUpperCase(), l.markup || null, !!l.auto, l.action]);

// Writes `links` into the pages of `doc` (pdf-lib, pages in sheet order). Every link annotation
// reachable by reference is one of the engine's links (all were read with the file): one that is gone is
// removed, a changed one replaced where it is, a new one added; a page whose links are as the file holds
// them is left as it is. w: the annotation writer.
export function writeLinks(w, doc, links) {
  const { lib, ctx } = w;
  const { PDFArray, PDFRef, PDFDict } = lib;
  const N = w.N;
  const pages = doc.getPages();
  const pageRefs = pages.map((p) => p.ref);
  const byId = new Map(links.map((l) => [l.id, l]));
  pages.forEach((page, i) => {
    const value = page.node.get(N('Annots'));
    const old = ctx.lookup(value);
    const before = old instanceof PDFArray ? old.asArray() : [];
    const out = [];
    const placed = new Set();
    let changed = false;
    for (const entry of before) {
      const dict = ctx.lookup(entry);
      const ref = entry instanceof PDFRef ? entry : null;
      const read = ref && dict instanceof PDFDict ? readLink(lib, ctx, dict, pageRefs) : null;
      if (!read) { out.push(entry); continue; }
      const link = byId.get(read.ownId || fileId(ref));
      if (!link || link.page !== i || placed.has(link.id)) {
        // Removed, or moved to another sheet.
        w.remove(ref);
        changed = true;
        continue;
      }
      placed.add(link.id);
      out.push(ref);
      if (signature(read) !== signature(link)) w.assign(ref, linkDict(lib, ctx, link, page.ref, pageRefs, dict));
    }
    for (const link of links) {
      if (link.page !== i || placed.has(link.id)) continue;
      out.push(w.register(linkDict(lib, ctx, link, page.ref, pageRefs, null)));
      changed = true;
    }
    if (!changed) return;
    if (value instanceof PDFRef && old instanceof PDFArray) { w.assign(value, ctx.obj(out)); return; }
    if (out.length) page.node.set(N('Annots'), ctx.obj(out));
    else page.node.delete(N('Annots'));
    w.touch(page.ref);
  });
}

// Every link of the document's pages (pdf-lib): records with their ids, in page order.
export function readLinks(lib, doc) {
  const { PDFArray, PDFRef } = lib;
  const ctx = doc.context;
  const pages = doc.getPages();
  const pageRefs = pages.map((p) => p.ref);
  const out = [];
  const used = new Set();
  pages.forEach((page, i) => {
    const annots = ctx.lookup(page.node.get(lib.PDFName.of('Annots')));
    if (!(annots instanceof PDFArray)) return;
    for (const entry of annots.asArray()) {
      const record = readLink(lib, ctx, ctx.lookup(entry), pageRefs);
      if (!record) continue;
      const id = record.ownId || (entry instanceof PDFRef ? fileId(entry) : null);
      delete record.ownId;
      if (!id || used.has(id)) continue;  // a link not reachable by reference is left as it is
      used.add(id);
      out.push({ id, page: i, ...record });
    }
  });
  return out;
}

// ---- The module.

export function install(ctx) {
  const { model } = ctx;
  let links = [];          // the document's links, in page order as read, then as made
  let fromFile = new Set();  // those of `links` that the file's last read gave
  let unreadable = false;  // the file's links could not be read: a save leaves them as they are
  let visible = false;     // every link is drawn, also those without a border
  let selectedId = null;
  let hoverId = null;
  let pick = null;         // { mode, sheet, markup? }: the user is drawing a link area or picking a target
  let counter = 0;

  const pageCount = () => ctx.document.pageCount;
  const requireEditable = () => {
    ctx.document.requireEditable();
    if (unreadable) throw new Error('The links of this file could not be read, so they are not changed.');
  };
  const get = (id) => links.find((l) => l.id === id) || null;

  // The record the shell receives.
  const recordOf = (l) => {
    const r = { id: l.id, page: l.page, rect: [...l.rect], border: l.border, colour: l.colour || DEFAULT_COLOUR, target: targetText(l, model.pages), auto: !!l.auto, action: structuredClone(l.action) };
    if (l.markup) r.markup = l.markup;
    return r;
  };

  // The stage's view of the links.
  const layer = {
    records(page) {
      return links.filter((l) => l.page === page).map((l) => ({
        rect: l.rect, border: l.border, colour: l.colour || DEFAULT_COLOUR, selected: l.id === selectedId, shown: visible, hover: l.id === hoverId,
      }));
    },
    picking: () => !!pick && pick.mode !== 'view',
    // A press of the select tool at `p` on sheet `page`: answers whether a link took it. With links shown a
    // click selects the link and a double click follows it; with links hidden, as in any reader, a click
    // follows it. Ctrl-click always follows. A link on a markup follows only with Ctrl, so that a plain
    // click still takes the markup.
    press(page, p, { ctrl = false, double = false } = {}) {
      const hit = hitAt(page, p);
      if (!hit) {
        if (selectedId) select(null);
        return false;
      }
      if (hit.markup && !ctrl) return false;
      if (ctrl || !visible || double) follow(hit).catch((e) => ctx.post({ type: 'log', text: `link not followed: ${messageOf(e)}` }));
      else select(hit.id);
      return true;
    },
    // A right-click at `p` on sheet `page`: the link there (not one on a markup, whose menu is the
    // markup's) becomes the selected link, so that the menu offers it; elsewhere no link stays selected.
    context(page, p) {
      const hit = hitAt(page, p);
      if (hit && !hit.markup) {
        if (hit.id !== selectedId) select(hit.id);
        return true;
      }
      if (selectedId) select(null);
      return false;
    },
    hover(page, p) {
      const hit = page === null ? null : hitAt(page, p);
      const id = hit ? hit.id : null;
      if (id !== hoverId) {
        hoverId = id;
        ctx.post({ type: 'linkHover', text: hit ? targetText(hit, model.pages) : '' });
        redraw();
      }
      return !!hit;
    },
    picked(page, rect) { finishPick(page, { rect: rounded(rect) }); },
    cancelPick() {
      if (!pick) return;
      const was = pick;
      pick = null;
      if (was.mode === 'draw') return;
      ctx.post({ type: 'linkTarget', cancelled: true, mode: was.mode, page: was.sheet });
    },
  };

  function hitAt(page, p) {
    const tol = 2 / Math.max(0.05, ctx.view.zoom?.() || 1);
    const found = links.filter((l) => l.page === page && p[0] >= l.rect[0] - tol && p[0] <= l.rect[2] + tol && p[1] >= l.rect[1] - tol && p[1] <= l.rect[3] + tol);
    return found.at(-1) || null;
  }

  function redraw() { ctx.view.linksChanged?.(); }

  // Links on markups move and resize with them: each such link remembers its markup's box as it last
  // saw it, and a change of the box maps the link's area from the old box onto the new one.
  const anchors = new Map();  // link id -> its markup's box
  const boxOf = (markupId) => {
    const m = markupId ? model.get(markupId) : null;
    return m ? G.bbox(m.geometry) : null;
  };
  const anchor = (l) => {
    const box = boxOf(l.markup);
    if (box) anchors.set(l.id, box);
    else anchors.delete(l.id);
  };
  // Along each axis the area scales with the box, or only moves where the box has no extent there.
  const follow1 = (v, a0, a1, b0, b1) => (a1 - a0 > 0 && b1 - b0 > 0 ? b0 + ((v - a0) / (a1 - a0)) * (b1 - b0) : v + (b0 - a0));
  const mapped = (r, from, to) => rounded([
    follow1(r[0], from[0], from[2], to[0], to[2]), follow1(r[1], from[1], from[3], to[1], to[3]),
    follow1(r[2], from[0], from[2], to[0], to[2]), follow1(r[3], from[1], from[3], to[1], to[3]),
  ]);
  function markupsMoved(ids) {
    const changed = new Set(ids);
    let moved = false;
    for (const l of links) {
      if (!l.markup || !changed.has(l.markup)) continue;
      const from = anchors.get(l.id);
      const to = boxOf(l.markup);
      if (!to) continue;  // the markup is gone: its link stays where it was, for an undo to bring it back
      anchors.set(l.id, to);
      if (!from || from.every((v, i) => v === to[i])) continue;
      const r = mapped(l.rect, from, to);
      if (r[2] - r[0] > 0 && r[3] - r[1] > 0) {
        l.rect = r;
        moved = true;
      }
    }
    if (moved) {
      ctx.post({ type: 'links', dirty: true, count: links.length });
      redraw();
    }
  }
  // Before an edit the model still holds the boxes as they were: a link not yet anchored takes them.
  ctx.on('commit', (puts) => {
    const ids = new Set((puts || []).map((m) => m?.id));
    for (const l of links) if (l.markup && ids.has(l.markup) && !anchors.has(l.id)) anchor(l);
  });
  ctx.on('changed', (ids) => { if (ids?.length) markupsMoved(ids); });
  ctx.view.setLinkLayer?.(layer);

  function select(id) {
    selectedId = id && get(id) ? id : null;
    if (selectedId && ctx.selection.length) ctx.select([]);
    const l = selectedId ? get(selectedId) : null;
    ctx.post(l ? { type: 'linkSelection', link: recordOf(l) } : { type: 'linkSelection' });
    redraw();
  }

  // The links changed: the stage redraws, the document counts as edited, the shell is told, and a second
  // stage on the document is handed the links of the sheets `pages` that changed.
  function edited(pages = []) {
    for (const page of new Set(pages)) {
      if (Number.isInteger(page)) ctx.shareSheet('links', page, links.filter((l) => l.page === page).map((l) => structuredClone(l)));
    }
    ctx.changed([]);
    ctx.post({ type: 'links', dirty: true, count: links.length });
    if (selectedId && !get(selectedId)) select(null);
    else redraw();
  }

  function finishPick(page, { rect }) {
    const was = pick;
    pick = null;
    if (!was) return;
    if (was.mode === 'draw') {
      const body = { type: 'linkDrawn', page, rect };
      if (was.markup) body.markup = was.markup;
      ctx.post(body);
    } else {
      ctx.post({ type: 'linkTarget', mode: 'region', page, view: { fit: 'region', rect } });
    }
  }

  // Performs a link's action: a sheet or view of this document in the stage; the rest is the shell's.
  async function follow(l) {
    const a = l.action || {};
    if (a.kind === 'sheet') {
      await ctx.api.goTo(a.page);
      if (a.view?.fit === 'region') ctx.view.showRegion?.(a.page, a.view.rect);
      else if (a.view?.fit !== 'current') ctx.api.fit('page');
    } else if (a.kind === 'view') {
      await ctx.api.goTo(a.page);
      ctx.view.showView?.(a.page, a.view);
    } else if (a.kind === 'url') {
      ctx.post({ type: 'openLink', href: a.url });
    } else if (a.kind === 'file') {
      ctx.post({ type: 'openLink', file: a.file, filePage: a.page || 0 });
    }
  }

  // A spec as the shell sends it, checked, as a link record (without id).
  function fromSpec(spec, base = null) {
    if (!isObject(spec)) throw new Error('A link is described by an object.');
    const page = spec.page ?? base?.page;
    if (!Number.isInteger(page) || page < 0 || page >= pageCount()) throw new Error(`There is no sheet ${page}.`);
    const rect = spec.rect ?? base?.rect;
    if (!isRect(rect)) throw new Error('A link\'s "rect" is four numbers.');
    const r = rounded(rect);
    if (r[2] - r[0] <= 0 || r[3] - r[1] <= 0) throw new Error('A link\'s area cannot be empty.');
    const out = { page, rect: r };
    const border = spec.border ?? base?.border ?? 'none';
    out.border = BORDERS.has(border) ? border : 'none';
    const colour = spec.colour ?? base?.colour;
    if (typeof colour === 'string' && HEX.test(colour)) out.colour = colour.toUpperCase();
    const markup = spec.markup ?? base?.markup;
    if (typeof markup === 'string' && markup) out.markup = markup;
    if (spec.auto === true || (spec.auto === undefined && base?.auto)) out.auto = true;
    if (spec.action !== undefined) out.action = cleanAction(spec.action, pageCount());
    else if (base) out.action = base.action;
    else throw new Error('A new link needs an action.');
    return out;
  }

  ctx.on('reset', () => {
    links = [];
    fromFile = new Set();
    unreadable = false;
    selectedId = null;
    hoverId = null;
    pick = null;
    anchors.clear();
    redraw();
  });
  ctx.on('read', (read, pdfDoc, lib) => {
    if (!pdfDoc || !lib) return;
    try {
      // The file is read in the background: links made before it was read stay, after the file's own.
      // A file read again (from its whole parse, as it opens) gives its links in place of those it gave.
      const found = readLinks(lib, pdfDoc);
      links = [...found, ...links.filter((l) => !fromFile.has(l))];
      fromFile = new Set(found);
      unreadable = false;
    } catch (e) {
      links = [];
      fromFile = new Set();
      unreadable = true;
      ctx.post({ type: 'log', text: `links could not be read: ${messageOf(e)}` });
    }
    redraw();
  });
  ctx.on('reorder', (order) => {
    const moved = (page) => order.indexOf(page);
    for (const l of links) {
      l.page = moved(l.page);
      if ((l.action?.kind === 'sheet' || l.action?.kind === 'view') && Number.isInteger(l.action.page)) l.action.page = moved(l.action.page);
    }
    redraw();
  });
  ctx.on('write', () => (unreadable ? {} : { writeLinks: (w, doc) => writeLinks(w, doc, links) }));

  // The links of sheet `page` become those of `list`, as another copy of the document has them: a peer
  // of a synced drawing, a newer issue of the sheet, or the split view's other pane (`reason` "sync",
  // "slip" or "mirror"). A link keeps its id unless a link of another sheet has it. A link to a sheet is
  // re-pointed by `pageOf` (the copy's sheet index → this document's); an answer naming no sheet here
  // (-1, say) leaves the index as the copy has it. A link that does not fit this document is left out.
  // Answers how many links the sheet holds now.
  function replaceSheet(page, list, pageOf, reason) {
    if (reason === 'mirror') ctx.document.requireOpen();
    else requireEditable();
    ctx.document.requirePage(page);
    if (!Array.isArray(list)) throw new Error('The links of a sheet are a list.');
    const taken = new Set(links.filter((l) => l.page !== page).map((l) => l.id));
    const made = [];
    for (const entry of list) {
      if (!isObject(entry)) continue;
      let action = entry.action;
      if (isObject(action) && (action.kind === 'sheet' || action.kind === 'view') && typeof pageOf === 'function') {
        const to = pageOf(action.page);
        if (Number.isInteger(to) && to >= 0 && to < pageCount()) action = { ...action, page: to };
      }
      let record;
      try {
        record = fromSpec({ ...entry, page, action });
      } catch {
        continue;
      }
      const id = typeof entry.id === 'string' && entry.id && !taken.has(entry.id) ? entry.id
        : `lnk-${Date.now().toString(36)}-${(++counter).toString(36)}`;
      taken.add(id);
      made.push({ id, ...record });
    }
    const before = links.filter((l) => l.page === page);
    if (!made.length && !before.length) return 0;
    links = [...links.filter((l) => l.page !== page), ...made];
    for (const l of before) anchors.delete(l.id);
    for (const l of made) anchor(l);
    edited([page]);
    return made.length;
  }
  ctx.provideSheetTaker('links', (page, list) => replaceSheet(page, list, null, 'mirror'));

  return {
    calls: {
      'model.linkStore.replaceSheet': replaceSheet,
      // Adds a link: { page, rect, border, colour, markup?, action }. Answers its id.
      'links.add'(spec) {
        requireEditable();
        const record = fromSpec(spec);
        const id = `lnk-${Date.now().toString(36)}-${(++counter).toString(36)}`;
        links.push({ id, ...record });
        anchor(links.at(-1));
        edited([record.page]);
        return id;
      },
      // Changes a link; keys not given stay as they are.
      'links.update'(id, spec) {
        requireEditable();
        const l = get(id);
        if (!l) throw new Error('There is no such link.');
        // A link the user changes is the user's: a new run of the sheet references leaves it alone.
        const changed = fromSpec(spec, l);
        const was = l.page;
        if (spec.auto !== true) delete changed.auto;
        Object.assign(l, { markup: undefined, colour: undefined, auto: undefined }, changed);
        for (const k of ['markup', 'colour', 'auto']) if (l[k] === undefined) delete l[k];
        anchor(l);
        edited([was, l.page]);
        if (selectedId === id) ctx.post({ type: 'linkSelection', link: recordOf(l) });
      },
      // Removes the selected link.
      'links.remove'() {
        requireEditable();
        if (!selectedId) return false;
        const gone = get(selectedId);
        links = links.filter((l) => l.id !== selectedId);
        selectedId = null;
        ctx.post({ type: 'linkSelection' });
        edited(gone ? [gone.page] : []);
        return true;
      },
      // Replaces every link the sheet references made with the links of `specs` (made as theirs); answers
      // how many were made. Nothing changes when a spec is refused.
      'links.replaceAuto'(specs) {
        requireEditable();
        if (!Array.isArray(specs)) throw new Error('links.replaceAuto needs a list of links.');
        const made = specs.map((spec) => fromSpec({ ...spec, auto: true }));
        const before = links.length;
        const pages = [...links.filter((l) => l.auto), ...made].map((l) => l.page);
        links = links.filter((l) => !l.auto);
        if (!made.length && links.length === before) return 0;
        for (const record of made) links.push({ id: `lnk-${Date.now().toString(36)}-${(++counter).toString(36)}`, ...record });
        edited(pages);
        return made.length;
      },
      'links.follow'(id) {
        ctx.document.requireOpen();
        const l = get(id);
        if (!l) throw new Error('There is no such link.');
        return follow(l);
      },
      'links.select'(id) {
        ctx.document.requireOpen();
        select(typeof id === 'string' ? id : null);
      },
      // The links as JSON text, once the file's own are read: every one, or those of sheet `page`.
      async 'links.list'(page) {
        await ctx.document.loaded;
        ctx.document.requireOpen();
        const list = Number.isInteger(page) ? links.filter((l) => l.page === page) : links;
        return JSON.stringify(list.map(recordOf));
      },
      'links.setVisible'(on) {
        if (typeof on !== 'boolean') throw new Error('links.setVisible needs true or false.');
        visible = on;
        redraw();
      },
      'links.visible'() { return visible; },
      // A link area the link tool drew on sheet `page`: "linkDrawn" hands it to the shell, which asks
      // where the link goes and adds it.
      'links.drawn'(page, rect) {
        ctx.document.requireEditable();
        ctx.document.requirePage(page);
        if (!isRect(rect)) throw new Error('A link\'s area is four numbers.');
        const r = rounded(rect);
        if (r[2] - r[0] <= 0 || r[3] - r[1] <= 0) throw new Error('A link\'s area cannot be empty.');
        ctx.post({ type: 'linkDrawn', page, rect: r });
      },
      // The user draws a link area for the markup; "linkDrawn" tells where.
      'links.drawFor'(markupId) {
        ctx.document.requireEditable();
        if (typeof markupId !== 'string' || !model.has(markupId)) throw new Error('There is no such markup.');
        pick = { mode: 'draw', markup: markupId };
        ctx.view.setPicking?.(true);
      },
      // The user picks a region ("region") or a view ("view") on sheet `sheet`; "linkTarget" tells which.
      async 'links.pickTarget'(mode, sheet) {
        ctx.document.requireOpen();
        if (mode !== 'region' && mode !== 'view') throw new Error('A link target is picked as a "region" or a "view".');
        if (!Number.isInteger(sheet) || sheet < 0 || sheet >= pageCount()) throw new Error(`There is no sheet ${sheet}.`);
        pick = { mode, sheet };
        await ctx.api.goTo(sheet);
        if (mode === 'view') {
          const use = await ctx.view.ask?.('Pan and zoom to the view the link shows.', ['Use This View', 'Cancel']);
          if (!pick || pick.mode !== 'view') return;
          pick = null;
          if (use !== 0) {
            ctx.post({ type: 'linkTarget', cancelled: true, mode, page: sheet });
            return;
          }
          const view = ctx.view.currentView?.() || { zoom: ctx.view.zoom() };
          ctx.post({ type: 'linkTarget', mode, page: ctx.view.current(), view });
        }
      },
    },
    messages: ['links', 'linkSelection', 'linkHover', 'linkDrawn', 'linkTarget', 'openLink'],
  };
}

// The edit operations of the Markups and Edit menus on the selection: grouping, aligning, spreading,
// matching sizes, rotating and flipping, selecting alike markups, copying a style from one markup onto
// others or into a tool's defaults, and markup layers. Each change is one undo step.

import * as G from '../geometry/geometry.mjs';
import { isObject } from '../core/bridge.mjs';
import { toolAvailable } from '../markup/toolCatalog.mjs';

const round2 = (v) => Math.round(v * 100) / 100;

export function install(ctx) {
  const { model } = ctx;

  // The selected records the stage draws, in model order.
  const selected = () => {
    const ids = new Set(ctx.selection);
    return model.markups.filter((m) => ids.has(m.id) && ctx.drawn(m));
  };
  // Those that may be changed: unlocked ones.
  const editable = () => selected().filter((m) => !m.locked);

  const put = (records, label) => {
    if (!records.length) return;
    ctx.commit(records.map((r) => ctx.derive(ctx.touched(r))), [], label);
  };

  const boxOf = (m) => G.bbox(m.geometry);
  const moved = (m, dx, dy) => ({ ...m, geometry: G.translate(m.geometry, dx, dy) });

  function align(where) {
    if (!['left', 'centre', 'right', 'top', 'middle', 'bottom'].includes(where)) throw new Error('Markups align "left", "centre", "right", "top", "middle" or "bottom".');
    const list = editable().filter(boxOf);
    if (list.length < 2) return;
    const boxes = list.map(boxOf);
    const all = boxes.reduce((a, b) => G.unionRect(a, b));
    const cx = (all[0] + all[2]) / 2;
    const cy = (all[1] + all[3]) / 2;
    // The sheet's y grows upwards: "top" is the largest y.
    const shift = {
      left: (b) => [all[0] - b[0], 0],
      right: (b) => [all[2] - b[2], 0],
      centre: (b) => [cx - (b[0] + b[2]) / 2, 0],
      top: (b) => [0, all[3] - b[3]],
      bottom: (b) => [0, all[1] - b[1]],
      middle: (b) => [0, cy - (b[1] + b[3]) / 2],
    }[where];
    put(list.map((m, i) => moved(m, ...shift(boxes[i]))), 'Align');
  }

  // Equal gaps between the markups, the outermost two staying where they are.
  function distribute(direction) {
    if (direction !== 'horizontal' && direction !== 'vertical') throw new Error('Markups spread "horizontal" or "vertical".');
    const lo = direction === 'horizontal' ? 0 : 1;
    const list = editable().filter(boxOf).map((m) => ({ m, b: boxOf(m) }));
    if (list.length < 3) return;
    list.sort((a, b) => a.b[lo] - b.b[lo]);
    const span = list.at(-1).b[lo + 2] - list[0].b[lo];
    const sizes = list.reduce((s, x) => s + (x.b[lo + 2] - x.b[lo]), 0);
    const gap = (span - sizes) / (list.length - 1);
    let at = list[0].b[lo];
    const out = [];
    for (const { m, b } of list) {
      const d = at - b[lo];
      if (Math.abs(d) > 1e-9) out.push(direction === 'horizontal' ? moved(m, d, 0) : moved(m, 0, d));
      at += b[lo + 2] - b[lo] + gap;
    }
    put(out, 'Distribute');
  }

  // The others take the size of the first selected markup (in model order), keeping their top left corner.
  function matchSize(what) {
    if (!['width', 'height', 'size'].includes(what)) throw new Error('Markups match their "width", "height" or "size".');
    const list = selected().filter(boxOf);
    if (list.length < 2) return;
    const ref = boxOf(list[0]);
    const out = [];
    for (const m of list.slice(1)) {
      if (m.locked) continue;
      const b = boxOf(m);
      const w = what === 'height' ? b[2] - b[0] : ref[2] - ref[0];
      const h = what === 'width' ? b[3] - b[1] : ref[3] - ref[1];
      out.push({ ...m, geometry: G.fitTo(m.geometry, b, [b[0], b[3] - h, b[0] + w, b[3]]) });
    }
    put(out, 'Match Size');
  }

  // Each markup turns about its own centre; angles are clockwise as the sheet is seen.
  function rotate(angle) {
    const a = Number(angle);
    if (![90, -90, 180, 270, -180, -270].includes(a)) throw new Error('Markups turn by 90, -90 or 180 degrees.');
    const turn = ((a % 360) + 360) % 360;
    const out = editable().filter(boxOf).map((m) => {
      const b = boxOf(m);
      const cx = (b[0] + b[2]) / 2;
      const cy = (b[1] + b[3]) / 2;
      const f = ([x, y]) => {
        const dx = x - cx;
        const dy = y - cy;
        if (turn === 90) return [round2(cx + dy), round2(cy - dx)];
        if (turn === 270) return [round2(cx - dy), round2(cy + dx)];
        return [round2(cx - dx), round2(cy - dy)];
      };
      return { ...m, geometry: G.mapPoints(m.geometry, f) };
    });
    put(out, 'Rotate');
  }

  function flip(direction) {
    if (direction !== 'horizontal' && direction !== 'vertical') throw new Error('Markups flip "horizontal" or "vertical".');
    const out = editable().filter(boxOf).map((m) => {
      const b = boxOf(m);
      const f = direction === 'horizontal' ? ([x, y]) => [round2(b[0] + b[2] - x), y] : ([x, y]) => [x, round2(b[1] + b[3] - y)];
      return { ...m, geometry: G.mapPoints(m.geometry, f) };
    });
    put(out, 'Flip');
  }

  function group() {
    const list = editable();
    if (list.length < 2) return;
    const id = `g-${ctx.newId()}`;
    put(list.map((m) => ({ ...m, group: id })), 'Group');
  }

  function ungroup() {
    const list = editable().filter((m) => typeof m.group === 'string');
    put(list.map((m) => { const r = { ...m }; delete r.group; return r; }), 'Ungroup');
  }

  // "type": every markup of the selected types on the selected markups' sheets; "similar": those that
  // also look the same (type, colour, line width and layer).
  function selectSimilar(how) {
    if (how !== 'type' && how !== 'similar') throw new Error('Markups are alike by "type" or "similar".');
    const chosen = selected();
    if (!chosen.length) return;
    const look = (m) => JSON.stringify([m.type, m.style?.color ?? null, m.style?.width ?? null, m.layer ?? null]);
    const pages = new Set(chosen.map((m) => m.page));
    const keys = new Set(chosen.map((m) => (how === 'type' ? m.type : look(m))));
    ctx.select(model.markups.filter((m) => ctx.drawn(m) && pages.has(m.page) && keys.has(how === 'type' ? m.type : look(m))).map((m) => m.id));
  }

  function copyStyle() {
    const first = selected()[0];
    if (!first) throw new Error('Select a markup to copy its style.');
    return JSON.stringify(structuredClone(first.style || {}));
  }

  function pasteStyle(style) {
    if (!isObject(style)) throw new Error('Paste Style needs a style object.');
    put(editable().map((m) => {
      const merged = { ...(m.style || {}) };
      for (const [k, v] of Object.entries(style)) {
        if (v === null) delete merged[k];
        else merged[k] = v;
      }
      return { ...m, style: merged };
    }), 'Paste Style');
  }

  // The tool that draws the first selected markup, and that markup's style.
  function toolStyleFrom() {
    const first = selected()[0];
    if (!first || !toolAvailable(first.type)) throw new Error('The selection has no markup drawn by a tool.');
    return JSON.stringify({ tool: first.type, style: structuredClone(first.style || {}) });
  }

  // The markup layers in use, in the order their first markups come.
  function markupLayers() {
    const names = [];
    for (const m of model.markups) if (typeof m.layer === 'string' && m.layer && !names.includes(m.layer)) names.push(m.layer);
    return JSON.stringify(names);
  }

  function moveToLayer(name) {
    if (typeof name !== 'string') throw new Error('A layer is named by a text.');
    const layer = name.trim();
    put(editable().filter((m) => (m.layer ?? '') !== layer).map((m) => {
      const r = { ...m };
      if (layer) r.layer = layer;
      else delete r.layer;
      return r;
    }), 'Move to Layer');
  }

  const editing = (fn) => (...args) => { ctx.document.requireEditable(); return fn(...args); };

  return {
    calls: {
      groupSelection: editing(group),
      ungroupSelection: editing(ungroup),
      alignSelection: editing(align),
      distributeSelection: editing(distribute),
      matchSize: editing(matchSize),
      rotateSelection: editing(rotate),
      flipSelection: editing(flip),
      selectSimilar(how) { ctx.document.requireOpen(); selectSimilar(how); },
      copyStyle() { ctx.document.requireOpen(); return copyStyle(); },
      pasteStyle: editing(pasteStyle),
      toolStyleFrom() { ctx.document.requireOpen(); return toolStyleFrom(); },
      markupLayers() { ctx.document.requireOpen(); return markupLayers(); },
      moveToLayer: editing(moveToLayer),
    },
    messages: [],
  };
}

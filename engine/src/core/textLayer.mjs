// The text of a sheet: its runs from pdf.js's text content, in PDF units for the tools that mark text up,
// and as transparent, selectable spans laid over the rendered sheet for the user's text selection.

import { normRect, round2 } from '../geometry/geometry.mjs';
import { runAdvances } from './letterPlaces.mjs';

// The standard font nearest to a run's font, from the family pdf.js gives it.
export function standardFont(family) {
  if (/mono|courier/i.test(family || '')) return 'Courier';
  if (/serif/i.test(family || '') && !/sans/i.test(family || '')) return 'Times-Roman';
  return 'Helvetica';
}

// The runs of a page's text content: { text, rect ([x1, y1, x2, y2] in PDF units), angle (radians),
// transform (the item's own), size, width, font (the nearest standard font) }. Empty runs are left out.
export function runsOf(textContent) {
  const out = [];
  const styles = textContent.styles || {};
  for (const item of textContent.items || []) {
    if (typeof item.str !== 'string' || !item.str.trim() || !Array.isArray(item.transform)) continue;
    const [a, b, c, d, e, f] = item.transform;
    const size = Math.hypot(c, d) || Math.hypot(a, b);
    const angle = Math.atan2(b, a);
    const w = Number(item.width) || 0;
    // The run's box from a little under its baseline to its ascent, along its own direction.
    const corners = [[0, -0.22 * size], [w, -0.22 * size], [w, 0.9 * size], [0, 0.9 * size]].map(([x, y]) => [
      e + x * Math.cos(angle) - y * Math.sin(angle),
      f + x * Math.sin(angle) + y * Math.cos(angle),
    ]);
    const xs = corners.map((p) => p[0]);
    const ys = corners.map((p) => p[1]);
    out.push({ text: item.str, rect: [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)], angle, transform: item.transform, size, width: w, font: standardFont(styles[item.fontName]?.fontFamily) });
  }
  return out;
}

// Rectangles of one selection put together by line: rectangles that share most of their height are one
// line, spanning from the leftmost to the rightmost. Lines come from the top of the sheet down.
export function linesOf(rects) {
  const lines = [];
  for (const raw of rects) {
    const r = normRect(raw);
    if (r[2] - r[0] <= 0.01 || r[3] - r[1] <= 0.01) continue;
    const line = lines.find((l) => {
      const overlap = Math.min(l[3], r[3]) - Math.max(l[1], r[1]);
      return overlap > 0.5 * Math.min(l[3] - l[1], r[3] - r[1]);
    });
    if (line) {
      line[0] = Math.min(line[0], r[0]);
      line[1] = Math.min(line[1], r[1]);
      line[2] = Math.max(line[2], r[2]);
      line[3] = Math.max(line[3], r[3]);
    } else {
      lines.push([...r]);
    }
  }
  return lines.sort((p, q) => q[3] - p[3] || p[0] - q[0]).map((l) => l.map(round2));
}

// The text inside a band drawn over a sheet (PDF units): each upright run that the band crosses, cut to
// the band by its characters (those whose middle is inside it, placed where the sheet draws them; see
// runAdvances for `glyphWidth`), and then put together by line. Returns { lines, text }.
export function textIn(runs, band, glyphWidth = null) {
  const [bx1, by1, bx2, by2] = normRect(band);
  const parts = [];
  for (const run of runs) {
    const [x1, y1, x2, y2] = run.rect;
    if (Math.abs(Math.sin(run.angle)) > 0.01) continue;  // turned text is marked as its box only by hand
    const mid = (y1 + y2) / 2;
    if (mid < by1 || mid > by2 || x2 < bx1 || x1 > bx2) continue;
    const along = runAdvances({ str: run.text, width: run.width, transform: run.transform }, glyphWidth);
    const origin = run.transform[4];
    const dir = Math.cos(run.angle) < 0 ? -1 : 1;
    let from = -1;
    let to = -1;
    let left = Infinity;
    let right = -Infinity;
    for (let k = 0; k < run.text.length; k++) {
      const a = origin + dir * along[k];
      const b = origin + dir * along[k + 1];
      const middle = (a + b) / 2;
      if (middle < bx1 || middle > bx2) continue;
      if (from < 0) from = k;
      to = k + 1;
      left = Math.min(left, a, b);
      right = Math.max(right, a, b);
    }
    if (from < 0) continue;
    parts.push({ rect: [left, y1, right, y2], text: run.text.slice(from, to), mid });
  }
  const lines = linesOf(parts.map((p) => p.rect));
  const text = lines.map((l) => parts.filter((p) => p.mid >= l[1] && p.mid <= l[3]).sort((p, q) => p.rect[0] - q.rect[0]).map((p) => p.text).join(' ').trim()).join('\n');
  return { lines, text };
}

// The geometry of a text markup over these lines.
export function textMarkupGeometry(lines) {
  const xs = lines.flatMap((l) => [l[0], l[2]]);
  const ys = lines.flatMap((l) => [l[1], l[3]]);
  return { rect: [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)], lines };
}

// The text layer of one sheet in the page: spans over the canvas, each scaled to its run's width.
// `el` is the sheet's element; the layer is redrawn for every zoom at which the sheet is rendered.
export function makeTextLayer(doc, el, before) {
  const layer = doc.createElement('div');
  layer.className = 'text-layer';
  el.insertBefore(layer, before);
  let runs = null;
  let loading = null;
  let drawnFor = null;

  async function load(page) {
    if (runs) return runs;
    if (!loading) loading = page.getTextContent().then((content) => { runs = runsOf(content); return runs; });
    return loading;
  }

  return {
    el: layer,
    load,
    get runs() { return runs || []; },
    // Lays the spans out for `viewport`, the sheet as it is shown.
    async render(page, viewport) {
      const list = await load(page);
      const key = `${viewport.scale}/${viewport.rotation}`;
      if (drawnFor === key) return;
      drawnFor = key;
      layer.textContent = '';
      const measure = doc.createElement('canvas').getContext('2d');
      for (const run of list) {
        const [e, f] = run.transform.slice(4);
        const [vx, vy] = viewport.convertToViewportPoint(e, f);
        const size = run.size * viewport.scale;
        // The run's direction on screen, where y runs down and a turned sheet turns it further.
        const angle = run.angle - (viewport.rotation * Math.PI) / 180;
        const span = doc.createElement('span');
        span.textContent = run.text;
        const family = 'sans-serif';
        measure.font = `${size}px ${family}`;
        const natural = measure.measureText(run.text).width || 1;
        const along = run.width * viewport.scale;
        Object.assign(span.style, {
          left: `${vx}px`,
          top: `${vy - size * 0.9}px`,
          fontSize: `${size}px`,
          fontFamily: family,
          transformOrigin: `0 ${size * 0.9}px`,
          transform: `rotate(${-angle}rad) scaleX(${along / natural})`,
        });
        layer.appendChild(span);
      }
    },
    // The selected text of this sheet as PDF rectangles, from a DOM range's client rectangles.
    selectedRects(range, viewport) {
      const box = el.getBoundingClientRect();
      const out = [];
      for (const r of range.getClientRects()) {
        if (r.right < box.left || r.left > box.right || r.bottom < box.top || r.top > box.bottom) continue;
        const p = viewport.convertToPdfPoint(r.left - box.left, r.top - box.top);
        const q = viewport.convertToPdfPoint(r.right - box.left, r.bottom - box.top);
        out.push(normRect([p[0], p[1], q[0], q[1]]));
      }
      return out;
    },
    // Forgets the runs read, so that the next load reads them again.
    reload() {
      runs = null;
      loading = null;
      drawnFor = null;
    },
    clear() { layer.remove(); },
  };
}

// The in-page editor of a run of the sheet's text: the box #mk-edittext over the run's box on screen
// ([left, top, right, bottom] in the sheet's pixels), holding one labelled text field. Return keeps the
// text, Escape gives up; leaving the field keeps it. Answers the text kept, or null.
export function openRunEditor(doc, el, box, text, { size, family, spellcheck = true, lang = '' }) {
  doc.getElementById('mk-edittext')?.remove();
  const holder = doc.createElement('div');
  holder.id = 'mk-edittext';
  Object.assign(holder.style, { position: 'absolute', left: `${box[0] - 4}px`, top: `${box[1] - 2}px`, zIndex: '2' });
  const input = doc.createElement('input');
  input.type = 'text';
  input.className = 'text-editor';
  input.value = text;
  input.spellcheck = spellcheck;
  if (lang) input.lang = lang;
  input.setAttribute('aria-label', 'Text of the drawing');
  input.setAttribute('aria-description', 'Return keeps the text, Escape leaves it as it was.');
  Object.assign(input.style, {
    position: 'static', width: `${Math.max(60, box[2] - box[0] + 40)}px`,
    height: `${Math.max(18, box[3] - box[1] + 6)}px`, fontSize: `${size}px`, fontFamily: family, color: '#000000',
    padding: '1px 3px', lineHeight: '1.15',
  });
  holder.appendChild(input);
  el.appendChild(holder);
  return new Promise((resolve) => {
    let done = false;
    const finish = (keep) => {
      if (done) return;
      done = true;
      const value = input.value;
      holder.remove();
      resolve(keep ? value : null);
    };
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') { e.preventDefault(); finish(false); } else if (e.key === 'Enter') { e.preventDefault(); finish(true); }
      e.stopPropagation();
    });
    input.addEventListener('blur', () => finish(true));
    input.focus();
    input.select();
  });
}

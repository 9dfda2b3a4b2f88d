// The stage: every sheet rendered with pdf.js from its ranged reads, the markups drawn over it in SVG
// from the same shapes that the written annotations use, and the pointer work of the drawing tools.

import { libs } from './libs.mjs';
import * as G from '../geometry/geometry.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { DRAW_TOOLS, PICK_TOOLS } from '../markup/toolCatalog.mjs';
import { drawShapeOnCanvas, HAIRLINE, svgForShape, SVG } from './paint.mjs';
import { drawFailureText } from './damage.mjs';
import { makeTextLayer, textIn, textMarkupGeometry, linesOf, openRunEditor } from './textLayer.mjs';
import { standardGlyphWidth } from './letterPlaces.mjs';
import { moment } from './timing.mjs';
import { DRAW_BUDGET_MS } from './drawing.mjs';
import { makeFormLayer } from './formLayer.mjs';

const TEXT_TOOLS = new Set(['highlight', 'underline', 'strikeout']);

const GAP = 16;
const MAX_CANVAS_PIXELS = 16777216;  // a larger sheet is drawn at a lower resolution and scaled up
// How long what waits for the stage (thumbnails) waits for its first drawing to be painted.
const SHOWN_WAIT_MS = 500;

export function makeDomView(host, { stage, pagesEl }) {
  const { pdfjs } = libs;
  // Text is measured with pdf-lib's Helvetica widths once pdf-lib is loaded (with the markups).
  let helvetica = null;
  const measure = (text, size, font) => {
    if (!helvetica && libs.loadedPdfLib()) helvetica = helveticaMeasure(libs.loadedPdfLib());
    return helvetica ? helvetica.measure(text, size, font) : String(text).length * size * 0.5;
  };
  const doc = stage.ownerDocument;
  const win = doc.defaultView;
  let pdf = null;
  let drawer = null;  // draws the sheets on a worker of its own (drawing.mjs)
  let pageText = null;  // reads a page's text on another (document.mjs)
  let texts = null;     // what reads the text, to let its worker go
  let sheets = [];
  let zoom = 1;
  let fitMode = 'page';   // a document opens with its whole first sheet in view
  let current = 0;
  // The scroll position a goTo left the stage at: while the stage stays there, the sheet gone to stays
  // current, also when it is so small that the sheet after it reaches the middle of the view.
  let heldAt = null;
  let renderChain = Promise.resolve();
  let optionalContent = null;
  let insets = { left: 0, top: 0, right: 0, bottom: 0 };  // covered by floating panels
  let readOnly = false;
  let editingOptions = { spellcheck: true, lang: '' };
  let drawing = null;     // the markup being drawn
  let gesture = null;     // a move, resize, band or pan under way
  let editor = null;      // the text box being typed into
  let relayoutTimer = null;
  let markupsShown = true;  // the markups are drawn and picked on the stage
  let marked = new Set();   // the markups Show Changes marks
  let found = { hits: [], current: null };  // the search's hits marked on the sheets, and the one shown
  let Viewport = null;      // pdf.js's viewport class, for sheets whose page is still being read
  let linkLayer = null;     // the links drawn over the sheets and the presses they take (features/links.mjs)
  let formLayer = null;     // the form's fields over the sheets (formLayer.mjs, for features/forms.mjs)
  let wordLayer = null;     // the words recognised on sheets without text (features/ocr.mjs)
  // The markups pdf.js drew in the sheets until the model had them (id -> the record handed over), and
  // how many times some were handed over to the stage: a sheet whose canvas was drawn before their
  // hand-over still shows them itself, so the stage draws them there, unless changed since, only once
  // the sheet's next drawing (without them) is in place.
  const handedOver = new Map();
  let handOverRev = 0;

  // A markup the stage draws and lets the pointer pick: one of those the engine draws, while markups show.
  const shown = (record) => markupsShown && host.drawn(record);

  const observer = new win.IntersectionObserver((entries) => {
    for (const e of entries) {
      const s = sheets[Number(e.target.dataset.index)];
      if (!s) continue;
      s.visible = e.isIntersecting;
      if (s.visible) {
        s.build();
        queueRender(s);
      } else if (s.index !== current) {
        // Out of view and past the margin: its drawing goes, and it is drawn again when it comes back.
        dropCanvas(s);
      }
    }
  }, { root: stage, rootMargin: '600px' });

  // Lets a sheet's drawing go. A canvas given no pixels lets its memory go at once, not when it is
  // collected.
  function dropCanvas(s) {
    if (!s.canvas) return;
    s.canvas.width = 0;
    s.canvas.height = 0;
    s.canvas.remove();
    s.canvas = null;
    s.renderedAt = 0;
  }

  // ---- Sheets and their geometry on screen.

  // A sheet still being read is laid out at the size of the first sheet until its own is known.
  function viewportOf(s, scale = zoom) {
    if (s.page) return s.page.getViewport({ scale, rotation: s.rotate });
    return new Viewport({ viewBox: [0, 0, s.size.width, s.size.height], userUnit: 1, scale, rotation: s.rotate });
  }

  // A sheet that cannot be shown says so, and why, where its drawing would be.
  function showProblem(s, title, reason) {
    s.problem?.remove();
    const box = doc.createElement('div');
    box.className = 'sheet-problem';
    const head = doc.createElement('strong');
    head.textContent = title;
    const why = doc.createElement('span');
    why.textContent = reason.charAt(0).toUpperCase() + reason.slice(1) + '.';
    box.append(head, why);
    s.el.insertBefore(box, s.svg);
    s.problem = box;
  }

  // The overlay of a sheet (markups, tools, handles) laid out for its viewport.
  function placeOverlay(s) {
    s.svg.setAttribute('width', String(Math.floor(s.viewport.width)));
    s.svg.setAttribute('height', String(Math.floor(s.viewport.height)));
    s.marks.setAttribute('transform', `matrix(${s.viewport.transform.join(' ')})`);
    s.tools.setAttribute('transform', `matrix(${s.viewport.transform.join(' ')})`);
    s.links.setAttribute('transform', `matrix(${s.viewport.transform.join(' ')})`);
  }

  // A sheet of the stage: its box at once, so that every sheet takes its place; its overlay and text
  // layer (`build`) once it is shown or comes into view, or something else uses them (it has markups
  // to draw), so that a document of thousands of sheets is laid out as quickly as one of a few.
  function makeSheet(index, size, visible) {
    const el = doc.createElement('div');
    el.className = 'sheet';
    el.dataset.index = String(index);
    pagesEl.appendChild(el);
    observer.observe(el);
    let settle;
    const read = new Promise((resolve) => { settle = resolve; });
    let parts = null;
    const s = {
      index, page: null, size, el, rotate: size.rotate, renderedAt: 0, visible, canvas: null, read, settle,
      get built() { return parts !== null; },
      build: () => build(),
      get svg() { return build().svg; },
      get marks() { return build().marks; },
      get tools() { return build().tools; },
      get handles() { return build().handles; },
      get links() { return build().links; },
      get text() { return build().text; },
    };
    function build() {
      if (parts) return parts;
      const svg = doc.createElementNS(SVG, 'svg');
      svg.setAttribute('class', 'overlay');
      const marks = doc.createElementNS(SVG, 'g');
      const tools = doc.createElementNS(SVG, 'g');
      const handles = doc.createElementNS(SVG, 'g');
      const links = doc.createElementNS(SVG, 'g');
      links.setAttribute('class', 'links');
      svg.append(marks, links, tools, handles);
      el.appendChild(svg);
      parts = { svg, marks, tools, handles, links, text: null };
      parts.text = makeTextLayer(doc, el, svg);
      if (s.viewport) placeOverlay(s);
      drawLinks(s);
      return parts;
    }
    return s;
  }

  function layout() {
    stage.style.setProperty(HAIRLINE, `${1 / (zoom * (win.devicePixelRatio || 1))}px`);
    for (const s of sheets) {
      s.viewport = viewportOf(s);
      s.el.style.width = `${Math.floor(s.viewport.width)}px`;
      s.el.style.height = `${Math.floor(s.viewport.height)}px`;
      if (s.built) placeOverlay(s);
      formLayer?.placed(s);
    }
  }

  function relayout(notify) {
    const anchor = sheets[current];
    const offset = anchor ? (stage.scrollTop - anchor.el.offsetTop) / Math.max(1, anchor.el.offsetHeight) : 0;
    const held = heldAt !== null && stage.scrollTop === heldAt;
    layout();
    if (anchor) stage.scrollTop = anchor.el.offsetTop + offset * anchor.el.offsetHeight;
    if (held) heldAt = stage.scrollTop;
    for (const s of sheets) {
      drawMarkups(s);
      if (s.visible) queueRender(s);
    }
    drawSelection();
    if (notify) host.zoom(zoom);
  }

  function fit(mode = 'page', notify = true) {
    if (!sheets.length) return;
    fitMode = mode;
    const s = sheets[current] || sheets[0];
    const base = viewportOf(s, 1);
    const w = Math.max(100, stage.clientWidth - 2 * GAP - insets.left - insets.right);
    const h = Math.max(100, stage.clientHeight - 2 * GAP - insets.top - insets.bottom);
    zoom = mode === 'width' ? w / base.width : Math.min(w / base.width, h / base.height);
    relayout(notify);
  }

  function setZoom(z) {
    fitMode = null;
    zoom = Math.max(0.05, Math.min(32, z));
    relayout(true);
  }

  function sheetAt(clientX, clientY) {
    for (const s of sheets) {
      const r = s.el.getBoundingClientRect();
      if (clientX >= r.left && clientX <= r.right && clientY >= r.top && clientY <= r.bottom) return s;
    }
    return null;
  }

  // Where a drawing tool's point goes: pulled onto what snapping allows, unless Ctrl is held. Answers
  // the point and the dashed lines that show why (a guide, or the equal gaps).
  function snapped(s, e, p) {
    const hit = host.snap?.(s.index, p, { scale: s.viewport.scale, free: e.ctrlKey || e.metaKey });
    if (!hit) return { point: p, lines: [] };
    return { point: [G.round2(hit.x), G.round2(hit.y)], lines: [...(hit.guides || []), ...(hit.gaps || [])] };
  }

  function showSnapLines(s, lines) {
    const items = lines.map(([x1, y1, x2, y2]) => ({ stroke: '#FF2D95', fill: null, opacity: 1, width: 1 / zoom, dash: [4 / zoom, 3 / zoom], path: [['M', x1, y1], ['L', x2, y2]] }));
    s.tools.appendChild(svgForShape(doc, { items, texts: [] }, 'snap-guide'));
  }

  function pdfPoint(s, clientX, clientY) {
    const r = s.el.getBoundingClientRect();
    const [x, y] = s.viewport.convertToPdfPoint(clientX - r.left, clientY - r.top);
    return [G.round2(x), G.round2(y)];
  }

  function trackCurrent() {
    if (heldAt !== null) {
      if (stage.scrollTop === heldAt) return;
      heldAt = null;
    }
    const mid = stage.scrollTop + stage.clientHeight / 2;
    let best = 0;
    for (let i = 0; i < sheets.length; i++) if (sheets[i].el.offsetTop <= mid) best = i;
    if (best !== current) {
      const was = sheets[current];
      current = best;
      // The sheet that was current keeps its drawing only while it is in view.
      if (was && !was.visible) dropCanvas(was);
      host.page(best);
    }
  }

  // ---- Rendering.

  // A hidden page (its tab in the back, its window minimised) paints no frames, and pdf.js draws from
  // one frame to the next: a drawing started there would only wait, until its limit stopped it and the
  // sheet counted as one that cannot be drawn. So nothing is drawn while the page is hidden; what is
  // asked meanwhile is drawn once it shows. Hidden, the sheets other than the one shown let their
  // drawings go, and the workers that draw them and read their text go too when they have nothing to
  // do; shown again, what is in view is drawn again.
  const hidden = () => doc.visibilityState === 'hidden';
  let shownAgain = null;
  function whenShown() {
    if (!hidden()) return Promise.resolve();
    shownAgain ??= new Promise((resolve) => {
      const on = () => {
        if (hidden()) return;
        doc.removeEventListener('visibilitychange', on);
        shownAgain = null;
        resolve();
      };
      doc.addEventListener('visibilitychange', on);
    });
    return shownAgain;
  }

  doc.addEventListener('visibilitychange', () => {
    if (!hidden()) {
      for (const s of sheets) if (s.visible || s.index === current) queueRender(s);
      return;
    }
    for (const s of sheets) if (s.index !== current) dropCanvas(s);
    // A drawing under way stops; it is drawn again once the page shows (above).
    drawer?.setAside?.();
    drawer?.letGo?.();
    texts?.letGo?.();
  });

  function queueRender(s) {
    if (s.renderedAt === zoom || s.queued) return renderChain;
    s.queued = true;
    renderChain = renderChain.then(() => renderSheet(s)).catch((e) => {
      // A sheet of a document since closed has nothing to report.
      if ((e && e.name === 'RenderingCancelledException') || !sheets.includes(s)) return;
      host.log?.(`render failed on sheet ${s.index + 1}: ${e && e.message}`);
    });
    return renderChain;
  }

  async function renderSheet(s) {
    await whenShown();
    s.queued = false;
    if (!pdf || !s.page || s.failed || !sheets.includes(s) || s.renderedAt === zoom || !s.visible && s.index !== current) return;
    const dpr = win.devicePixelRatio || 1;
    let scale = zoom * dpr;
    const base = viewportOf(s, 1);
    if (base.width * base.height * scale * scale > MAX_CANVAS_PIXELS) scale = Math.sqrt(MAX_CANVAS_PIXELS / (base.width * base.height));
    const viewport = viewportOf(s, scale);
    const canvas = doc.createElement('canvas');
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    canvas.className = 'paper';
    const target = zoom;
    const rev = handOverRev;
    try {
      await drawer.draw(s.page.pageNumber, {
        canvasContext: canvas.getContext('2d'),
        viewport,
        annotationMode: formLayer?.active() ? pdfjs.AnnotationMode.ENABLE_FORMS : pdfjs.AnnotationMode.ENABLE_STORAGE,
        optionalContentConfigPromise: optionalContent ? Promise.resolve(optionalContent) : undefined,
      }, { asideable: true });
    } catch (e) {
      if (!sheets.includes(s) || (e && e.name === 'RenderingCancelledException')) throw e;
      s.failed = drawFailureText(e && e.name === 'DrawOverBudget' ? 'budget' : e, DRAW_BUDGET_MS);
      showProblem(s, 'This sheet could not be drawn', s.failed);
      host.log?.(`sheet ${s.index + 1} could not be drawn: ${s.failed}`);
      moment(`sheet ${s.index + 1} could not be drawn`);
      painted(() => {
        host.sheetDrawn?.(s.index, s.failed);
      });
      return;
    }
    if (!sheets.includes(s)) return;
    if (!s.visible && s.index !== current) {
      // Scrolled out of view while it was drawn: it is drawn again when it comes back.
      canvas.width = 0;
      canvas.height = 0;
      return;
    }
    // The drawing at the earlier zoom goes at once, not when the page next collects its garbage.
    dropCanvas(s);
    s.canvas = canvas;
    s.el.insertBefore(canvas, s.svg);
    s.renderedAt = target;
    if (s.canvasRev !== rev) {
      s.canvasRev = rev;
      drawMarkups(s);
    }
    formLayer?.sheetDrawn(s).catch((e) => host.log?.(`form fields of sheet ${s.index + 1} not shown: ${e && e.message}`));
    s.text.render(textOf(s.page, s.index), viewportOf(s)).catch((e) => host.log?.(`text of sheet ${s.index + 1} not read: ${e && e.message}`));
    if (!s.reported) {
      s.reported = true;
      moment(`sheet ${s.index + 1} drawn`);
      s.shown = new Promise((resolve) => painted(() => {
        host.sheetDrawn?.(s.index, null);
        resolve();
      }));
    }
  }

  // A sheet's page as the text layer reads it: its text read apart from the drawing.
  // A sheet without text of its own has the words recognised on it instead.
  function textOf(page, index = null) {
    return {
      getTextContent: async () => {
        const content = await pageText(page.pageNumber);
        const own = (content?.items || []).some((it) => typeof it?.str === 'string' && it.str.trim());
        const words = own || index === null ? [] : wordLayer?.textItems(index) || [];
        return words.length ? { ...content, items: [...(content?.items || []), ...words] } : content;
      },
    };
  }

  // Runs `fn` once what the page shows now has been painted: after the frame that follows.
  function painted(fn) {
    win.requestAnimationFrame(() => win.requestAnimationFrame(fn));
  }

  function rerenderAll() {
    for (const s of sheets) {
      s.renderedAt = 0;
      if (s.visible || s.index === current) queueRender(s);
    }
  }

  // ---- Markups.

  function drawMarkups(s) {
    const records = host.records(s.index);
    if (!s.built && !records.length) return;
    s.marks.textContent = '';
    const inCanvas = s.canvas && s.canvasRev < handOverRev;
    for (const record of records) {
      if (!shown(record) || (inCanvas && handedOver.get(record.id) === record)) continue;
      const g = svgForShape(doc, G.shapeOf(record, measure));
      g.dataset.id = record.id;
      s.marks.appendChild(g);
    }
  }

  // The links of a sheet: a box or an underline in the link's colour where it has a border; with links
  // shown, every link's area, dashed where it has none; the selected one ringed.
  function drawLinks(s) {
    if (!s.built) return;
    const g = s.links;
    g.textContent = '';
    if (!linkLayer) return;
    for (const l of linkLayer.records(s.index)) {
      const [x1, y1, x2, y2] = l.rect;
      const add = (name, attrs) => {
        const el = doc.createElementNS(SVG, name);
        for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
        el.setAttribute('vector-effect', 'non-scaling-stroke');
        g.appendChild(el);
        return el;
      };
      if (l.shown || l.hover) add('rect', { x: x1, y: y1, width: x2 - x1, height: y2 - y1, fill: l.colour, 'fill-opacity': l.hover ? 0.14 : 0.06, stroke: 'none' });
      if (l.border === 'box') add('rect', { x: x1, y: y1, width: x2 - x1, height: y2 - y1, fill: 'none', stroke: l.colour, 'stroke-width': 1.5 });
      else if (l.border === 'underline') add('line', { x1, y1, x2, y2: y1, stroke: l.colour, 'stroke-width': 1.5 });
      else if (l.shown) add('rect', { x: x1, y: y1, width: x2 - x1, height: y2 - y1, fill: 'none', stroke: l.colour, 'stroke-width': 1, 'stroke-dasharray': '4 3' });
      if (l.selected) add('rect', { x: x1, y: y1, width: x2 - x1, height: y2 - y1, fill: 'none', stroke: '#3478F6', 'stroke-width': 3, 'stroke-opacity': 0.6 });
    }
  }

  function drawSelection() {
    for (const s of sheets) if (s.built) s.handles.textContent = '';
    // A rectangle of this class `pad` pixels outside the screen box `b`.
    const boxAround = (b, cls, pad) => {
      const box = doc.createElementNS(SVG, 'rect');
      box.setAttribute('class', cls);
      box.setAttribute('x', String(b[0] - pad));
      box.setAttribute('y', String(b[1] - pad));
      box.setAttribute('width', String(b[2] - b[0] + 2 * pad));
      box.setAttribute('height', String(b[3] - b[1] + 2 * pad));
      return box;
    };
    // The markups Show Changes marks: a box around each, under the selection's.
    for (const id of marked) {
      const record = host.model.get(id);
      const s = record && sheets[record.page];
      const b = s && s.viewport && shown(record) ? screenBox(s, record) : null;
      if (b) s.handles.appendChild(boxAround(b, 'changed', 6));
    }
    // The search's hits: a box on each, a stronger one on the hit shown; a markup's box stands clear of
    // the markup's own lines.
    const foundBox = (hit, cls) => {
      const s = sheets[hit.page ?? 0];
      if (!s || !s.viewport || !Array.isArray(hit.rect)) return;
      const b = screenBox(s, { geometry: { rect: hit.rect } });
      if (b) s.handles.appendChild(boxAround(b, cls, hit.kind === 'markup' ? 6 : 2));
    };
    for (const hit of found.hits) foundBox(hit, 'found');
    // The recognised words under review: a thin box on each.
    for (const s of sheets) {
      if (!s.built || !s.viewport || !wordLayer) continue;
      for (const w of wordLayer.boxes(s.index)) {
        const b = screenBox(s, { geometry: { rect: w.rect } });
        if (b) s.handles.appendChild(boxAround(b, 'ocr-word', 1));
      }
    }
    if (found.current) foundBox(found.current, 'found current');
    const selected = host.selection.map((id) => host.model.get(id)).filter(Boolean);
    for (const record of selected) {
      const s = sheets[record.page];
      if (!s || !s.viewport) continue;
      const b = screenBox(s, record);
      if (!b) continue;
      s.handles.appendChild(boxAround(b, 'selection', 3));
      if (selected.length === 1 && !record.locked && shown(record) && !readOnly) {
        for (const [hx, hy, name] of handlePoints(b)) {
          const h = doc.createElementNS(SVG, 'rect');
          h.setAttribute('class', 'handle');
          h.dataset.handle = name;
          h.setAttribute('x', String(hx - 4));
          h.setAttribute('y', String(hy - 4));
          h.setAttribute('width', '8');
          h.setAttribute('height', '8');
          s.handles.appendChild(h);
        }
      }
    }
  }

  // A markup's bounds on screen: [left, top, right, bottom] in the sheet's pixels.
  function screenBox(s, record) {
    const b = G.bbox(record.geometry);
    if (!b) return null;
    const corners = [[b[0], b[1]], [b[2], b[1]], [b[0], b[3]], [b[2], b[3]]].map(([x, y]) => s.viewport.convertToViewportPoint(x, y));
    const xs = corners.map((c) => c[0]);
    const ys = corners.map((c) => c[1]);
    return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
  }

  function handlePoints(b) {
    const mx = (b[0] + b[2]) / 2;
    const my = (b[1] + b[3]) / 2;
    return [[b[0], b[1], 'nw'], [mx, b[1], 'n'], [b[2], b[1], 'ne'], [b[2], my, 'e'], [b[2], b[3], 'se'], [mx, b[3], 's'], [b[0], b[3], 'sw'], [b[0], my, 'w']];
  }

  function hitMarkup(s, p) {
    const tol = 5 / zoom;
    const records = host.records(s.index);
    for (let i = records.length - 1; i >= 0; i--) {
      const r = records[i];
      if (shown(r) && G.hits(r, p, tol)) return r;
    }
    return null;
  }

  // ---- Drawing with a tool.

  function previewShape(type, geometry) {
    const style = host.toolStyle(type);
    return G.shapeOf({ type, style, geometry: G.toolGeometry(type, geometry), contents: '', measureText: '' }, measure);
  }

  function showPreview(s, tool, geometry) {
    // A cut-out is drawn as the polygon it cuts.
    const type = PICK_TOOLS[tool] === 'clicks' ? 'polygon' : tool;
    s.tools.textContent = '';
    if (!geometry) return;
    const kind = G.geometryKind(type);
    if (G.geometryProblem(type, geometry) && kind !== 'closed' && kind !== 'open') return;
    const shownType = PICK_TOOLS[type] ? (PICK_TOOLS[type] === 'box' ? 'rect' : 'line') : type;
    let g = geometry;
    if (kind === 'closed' && g.points.length < 3) g = { points: g.points };
    try {
      s.tools.appendChild(svgForShape(doc, previewShape(shownType, g.points && g.points.length < 2 ? { points: [...g.points, ...g.points] } : g), 'preview'));
    } catch { /* a shape still taking form */ }
  }

  function finishDrawing() {
    if (!drawing) return;
    const { s, type, points, paths } = drawing;
    drawing = null;
    s.tools.textContent = '';
    const how = DRAW_TOOLS[type] || PICK_TOOLS[type];
    let geometry = null;
    if (PICK_TOOLS[type] === 'clicks') {
      host.picked(type, s.index, points.length >= 3 ? points : null);
      return;
    }
    if (how === 'clicks') {
      const closed = G.geometryKind(type) === 'closed';
      if (points.length >= (closed ? 3 : 2)) geometry = { points };
    } else if (how === 'marks') {
      if (points.length) geometry = { points };
    } else if (how === 'freehand') {
      if (paths && paths[0].length) geometry = { paths };
    }
    if (geometry) host.create(type, s.index, geometry);
  }

  function cancelDrawing() {
    if (drawing) drawing.s.tools.textContent = '';
    drawing = null;
  }

  function boxGeometry(type, a, b) {
    const rect = G.normRect([a[0], a[1], b[0], b[1]]);
    if (type === 'cloud' || type === 'revcloud') return { points: [[rect[0], rect[1]], [rect[2], rect[1]], [rect[2], rect[3]], [rect[0], rect[3]]] };
    return { rect };
  }

  function constrain(a, b, shift) {
    if (!shift) return b;
    const dx = b[0] - a[0];
    const dy = b[1] - a[1];
    const ang = Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) * (Math.PI / 4);
    const len = Math.hypot(dx, dy);
    return [G.round2(a[0] + Math.cos(ang) * len), G.round2(a[1] + Math.sin(ang) * len)];
  }

  // ---- Text boxes typed in place.

  function editText(record) {
    closeEditor(true);
    const s = sheets[record.page];
    if (!s || record.locked || readOnly) return;
    // A callout is typed into its box; a note into a pop-up beside its icon.
    let b = screenBox(s, record.type === 'callout' ? { ...record, geometry: { rect: record.geometry.rect } } : record);
    if (record.type === 'note') b = [b[2] + 4, b[1], b[2] + 224, b[1] + 120];
    const area = doc.createElement('textarea');
    area.className = 'text-editor';
    area.value = record.contents || '';
    area.spellcheck = editingOptions.spellcheck;
    if (editingOptions.lang) area.lang = editingOptions.lang;
    Object.assign(area.style, {
      left: `${b[0]}px`, top: `${b[1]}px`, width: `${Math.max(40, b[2] - b[0])}px`, height: `${Math.max(20, b[3] - b[1])}px`,
      fontSize: `${(record.style?.fontSize || 12) * zoom}px`, color: record.style?.color || record.style?.stroke || '#000',
    });
    s.el.appendChild(area);
    editor = { area, id: record.id };
    host.editing(true);
    area.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') { e.preventDefault(); closeEditor(false); stage.focus(); }
      e.stopPropagation();
    });
    area.addEventListener('blur', () => closeEditor(true));
    area.focus();
  }

  function closeEditor(keep) {
    if (!editor) return;
    const { area, id } = editor;
    editor = null;
    const text = area.value;
    area.remove();
    host.editing(false);
    if (keep) host.editText(id, text);
  }

  // ---- Pointer work.

  function onPointerDown(e) {
    if (e.button !== 0 && e.button !== 1) return;
    const s = sheetAt(e.clientX, e.clientY);
    const tool = host.tool;
    stage.focus({ preventScroll: true });
    if (tool === 'pan' || e.button === 1) {
      gesture = { kind: 'pan', x: e.clientX, y: e.clientY, left: stage.scrollLeft, top: stage.scrollTop };
      return;
    }
    if (!s) { if (tool === 'select') host.select([]); return; }
    let p = pdfPoint(s, e.clientX, e.clientY);
    if (linkLayer?.picking()) {
      // A link's area, or the region a link shows, is drawn whatever the tool.
      e.preventDefault();
      gesture = { kind: 'linkPick', s, start: p, end: p };
      try { stage.setPointerCapture(e.pointerId); } catch { /* a pointer the page cannot capture */ }
      return;
    }
    const how = DRAW_TOOLS[tool] || PICK_TOOLS[tool];
    if (how && !readOnly) {
      e.preventDefault();
      p = snapped(s, e, p).point;
      if (how === 'clicks' || how === 'marks') {
        if (!drawing || drawing.s !== s || drawing.type !== tool) {
          cancelDrawing();
          drawing = { s, type: tool, points: [] };
        }
        drawing.points.push(p);
        if (e.detail >= 2) { drawing.points.pop(); finishDrawing(); return; }
        if (drawing.points.length === G.clickLimit(tool)) { finishDrawing(); return; }
        showPreview(s, tool, { points: drawing.points });
        return;
      }
      if (how === 'point' && PICK_TOOLS[tool]) {
        host.picked(tool, s.index, p);
        return;
      }
      if (how === 'point') {
        const contents = host.presetContents();
        const record = host.create(tool, s.index, G.toolGeometry(tool, { points: [p] }), { contents });
        if (record && !record.contents) editText(record);
        return;
      }
      if (how === 'freehand') {
        drawing = { s, type: tool, paths: [[p]] };
      } else {
        drawing = { s, type: tool, start: p, end: p };
      }
      gesture = { kind: 'draw' };
      try { stage.setPointerCapture(e.pointerId); } catch { /* a pointer the page cannot capture */ }
      return;
    }
    if (tool !== 'select') return;
    const handle = e.target?.dataset?.handle;
    if (handle && host.selection.length === 1) {
      const record = host.model.get(host.selection[0]);
      const r = s.el.getBoundingClientRect();
      gesture = { kind: 'resize', s, record, handle, from: G.bbox(record.geometry), screen: screenBox(s, record), start: [e.clientX - r.left, e.clientY - r.top] };
      return;
    }
    if (linkLayer?.press(s.index, p, { ctrl: e.ctrlKey || e.metaKey, double: e.detail >= 2 })) {
      e.preventDefault();
      return;
    }
    if (wordLayer?.press(s.index, p, { double: e.detail >= 2 })) {
      e.preventDefault();
      return;
    }
    const hit = hitMarkup(s, p);
    // Pressed on the sheet's text: the text is selected, not markups.
    if (!hit && e.target?.closest?.('.text-layer span')) { host.select([]); return; }
    if (hit) {
      let ids = host.selection;
      if (e.shiftKey) ids = ids.includes(hit.id) ? ids.filter((id) => id !== hit.id) : [...ids, hit.id];
      else if (!ids.includes(hit.id)) ids = [hit.id];
      host.select(ids);
      if (e.detail >= 2 && (hit.type === 'text' || hit.type === 'callout' || hit.type === 'note')) { editText(hit); return; }
      gesture = { kind: 'move', s, start: p, ids: host.selection, dx: 0, dy: 0 };
    } else {
      gesture = { kind: 'band', s, start: p, end: p, shift: e.shiftKey };
    }
  }

  function onPointerMove(e) {
    if (!gesture && !drawing && linkLayer && host.tool === 'select') {
      const s = sheetAt(e.clientX, e.clientY);
      const over = linkLayer.hover(s ? s.index : null, s ? pdfPoint(s, e.clientX, e.clientY) : null);
      stage.classList.toggle('over-link', over);
    }
    if (!gesture && !drawing && DRAW_TOOLS[host.tool] && !readOnly) {
      // Hovering with a drawing tool: the sheet under the pointer is read for snapping ahead of the press.
      const s = sheetAt(e.clientX, e.clientY);
      if (s) snapped(s, e, pdfPoint(s, e.clientX, e.clientY));
    }
    if (!gesture && !(drawing && (DRAW_TOOLS[drawing.type] === 'clicks'))) return;
    if (gesture && gesture.kind === 'pan') {
      stage.scrollLeft = gesture.left - (e.clientX - gesture.x);
      stage.scrollTop = gesture.top - (e.clientY - gesture.y);
      return;
    }
    const s = gesture?.s || drawing?.s;
    if (!s) return;
    let p = pdfPoint(s, e.clientX, e.clientY);
    if (drawing && (!gesture || gesture.kind === 'draw')) {
      const how = DRAW_TOOLS[drawing.type] || PICK_TOOLS[drawing.type];
      const pull = how === 'freehand' ? null : snapped(s, e, p);
      if (pull) p = pull.point;
      if (how === 'clicks') {
        showPreview(s, drawing.type, { points: [...drawing.points, p] });
      } else if (how === 'freehand') {
        const path = drawing.paths[0];
        const last = path[path.length - 1];
        if (Math.hypot(p[0] - last[0], p[1] - last[1]) * zoom >= 1.5) path.push(p);
        showPreview(s, drawing.type, { paths: drawing.paths });
      } else if (how === 'box') {
        drawing.end = p;
        showPreview(s, drawing.type, boxGeometry(PICK_TOOLS[drawing.type] === 'box' ? 'rect' : drawing.type, drawing.start, p));
      } else if (how === 'segment') {
        drawing.end = constrain(drawing.start, p, e.shiftKey);
        showPreview(s, drawing.type, { points: [drawing.start, drawing.end] });
      }
      if (pull?.lines.length) showSnapLines(s, pull.lines);
      return;
    }
    if (gesture.kind === 'move') {
      gesture.dx = p[0] - gesture.start[0];
      gesture.dy = p[1] - gesture.start[1];
      const [a, b, c, d] = s.viewport.transform;
      const sx = a * gesture.dx + c * gesture.dy;
      const sy = b * gesture.dx + d * gesture.dy;
      s.handles.style.transform = `translate(${sx}px, ${sy}px)`;
      s.marks.querySelectorAll('[data-id]').forEach((el) => {
        if (gesture.ids.includes(el.dataset.id)) el.setAttribute('transform', `translate(${G.round2(gesture.dx)} ${G.round2(gesture.dy)})`);
      });
    } else if (gesture.kind === 'resize') {
      const r = s.el.getBoundingClientRect();
      gesture.to = resizedBox(s, gesture.screen, gesture.handle, gesture.start, [e.clientX - r.left, e.clientY - r.top]);
      const preview = { ...gesture.record, geometry: G.fitTo(gesture.record.geometry, gesture.from, gesture.to) };
      s.tools.textContent = '';
      s.tools.appendChild(svgForShape(doc, G.shapeOf(preview, measure), 'preview'));
    } else if (gesture.kind === 'band' || gesture.kind === 'linkPick') {
      gesture.end = p;
      s.tools.textContent = '';
      const band = svgForShape(doc, { items: [{ stroke: '#3478F6', fill: '#3478F6', fillOpacity: 0.08, opacity: 1, width: 1 / zoom, dash: [3 / zoom, 3 / zoom], path: G.rectPath([gesture.start[0], gesture.start[1], p[0], p[1]]) }], texts: [] }, 'band');
      s.tools.appendChild(band);
    }
  }

  function onPointerUp(e) {
    const g = gesture;
    gesture = null;
    if (!g) return;
    if (g.kind === 'draw' && drawing) {
      const { s, type } = drawing;
      const how = DRAW_TOOLS[type] || PICK_TOOLS[type];
      const a = drawing.start;
      const b = drawing.end;
      if (how === 'freehand') { finishDrawing(); return; }
      drawing = null;
      s.tools.textContent = '';
      const tiny = !a || !b || Math.hypot(b[0] - a[0], b[1] - a[1]) * zoom < 3;
      if (PICK_TOOLS[type]) {
        if (tiny) return;
        if (PICK_TOOLS[type] === 'box') host.picked(type, s.index, G.normRect([a[0], a[1], b[0], b[1]]));
        else host.picked('calibrate', s.index, [a, b]);
        return;
      }
      if (how === 'box' && TEXT_TOOLS.has(type)) {
        // Marks the text the band crosses; a highlight over no text is the band itself.
        const found = textIn(s.text.runs, G.normRect([a[0], a[1], b[0], b[1]]), standardGlyphWidth);
        if (found.lines.length) {
          host.create(type, s.index, textMarkupGeometry(found.lines), { contents: found.text });
          return;
        }
        if (type !== 'highlight') {
          host.log?.(`${type}: no text under the band on sheet ${s.index + 1}`);
          return;
        }
      }
      if (how === 'box') {
        let geometry;
        if (tiny) {
          if (type !== 'text') return;
          geometry = { rect: [a[0], G.round2(a[1] - 36), G.round2(a[0] + 144), a[1]] };
        } else {
          geometry = boxGeometry(type, a, b);
        }
        const extra = type === 'text' ? { contents: host.presetContents() } : {};
        const record = host.create(type, s.index, geometry, extra);
        // A box that came with its text (a preset's, a sequence's label) is placed as it is.
        if (record && type === 'text' && !record.contents) editText(record);
      } else if (how === 'segment' && !tiny) {
        const extra = type === 'callout' ? { contents: host.presetContents() } : {};
        const record = host.create(type, s.index, G.toolGeometry(type, { points: [a, b] }), extra);
        if (record && type === 'callout' && !record.contents) editText(record);
      }
      return;
    }
    if (g.kind === 'linkPick') {
      g.s.tools.textContent = '';
      const r = G.normRect([g.start[0], g.start[1], g.end[0], g.end[1]]);
      if ((r[2] - r[0]) * zoom >= 3 && (r[3] - r[1]) * zoom >= 3) linkLayer?.picked(g.s.index, r);
      return;
    }
    if (g.kind === 'move') {
      g.s.handles.style.transform = '';
      if (g.dx || g.dy) host.move(g.ids, G.round2(g.dx), G.round2(g.dy));
      else drawMarkups(g.s);
    } else if (g.kind === 'resize') {
      g.s.tools.textContent = '';
      if (g.to) host.resize(g.record.id, g.from, g.to);
    } else if (g.kind === 'band') {
      g.s.tools.textContent = '';
      const band = G.normRect([g.start[0], g.start[1], g.end[0], g.end[1]]);
      if ((band[2] - band[0]) * zoom < 3 && (band[3] - band[1]) * zoom < 3) {
        if (!g.shift) host.select([]);
        return;
      }
      const ids = host.records(g.s.index).filter((r) => shown(r) && G.rectsOverlap(G.bbox(r.geometry) || [0, 0, 0, 0], band)).map((r) => r.id);
      host.select(g.shift ? [...new Set([...host.selection, ...ids])] : ids);
    }
  }

  // The box a handle drag gives: the handle's sides follow the pointer on screen, and the box is
  // taken back to the sheet's own axes (which a turned sheet shows the other way round).
  function resizedBox(s, screen, handle, start, p) {
    const dx = p[0] - start[0];
    const dy = p[1] - start[1];
    let [l, t, r, b] = screen;
    if (handle.includes('w')) l += dx;
    if (handle.includes('e')) r += dx;
    if (handle.includes('n')) t += dy;
    if (handle.includes('s')) b += dy;
    const a = s.viewport.convertToPdfPoint(l, t);
    const c = s.viewport.convertToPdfPoint(r, b);
    return G.normRect([a[0], a[1], c[0], c[1]]).map(G.round2);
  }

  function onDoubleClick(e) {
    if (drawing && (DRAW_TOOLS[drawing.type] === 'clicks' || DRAW_TOOLS[drawing.type] === 'marks')) {
      e.preventDefault();
      finishDrawing();
    }
  }

  function onKeyDown(e) {
    if (editor) return;
    const mod = e.ctrlKey || e.metaKey;
    if (e.key === 'Escape') {
      if (linkLayer?.picking()) linkLayer.cancelPick();
      else if (drawing) cancelDrawing();
      // The visual search's box is given up: no box.
      else if (host.tool === 'symbol') host.picked('symbol', null, null);
      // The crop tool's drawing is given up: the shell is told.
      else if (host.tool === 'crop') host.picked('crop', null, null);
      else host.select([]);
    } else if (e.key === 'Enter' && drawing) {
      finishDrawing();
    } else if ((e.key === 'Delete' || e.key === 'Backspace') && host.selection.length && !readOnly) {
      e.preventDefault();
      host.remove(host.selection);
    } else if (mod && (e.key === 'z' || e.key === 'Z')) {
      e.preventDefault();
      if (e.shiftKey) host.redo(); else host.undo();
    } else if (mod && (e.key === 'y' || e.key === 'Y')) {
      e.preventDefault();
      host.redo();
    } else {
      return;
    }
    e.stopPropagation();
  }

  function onContextMenu(e) {
    e.preventDefault();
    const s = sheetAt(e.clientX, e.clientY);
    if (s && host.tool === 'select') {
      const hit = hitMarkup(s, pdfPoint(s, e.clientX, e.clientY));
      if (hit && !host.selection.includes(hit.id)) host.select([hit.id]);
      if (!hit && host.selection.length) host.select([]);
      // Off the markups, a link there is what the menu is about.
      if (!hit) linkLayer?.context(s.index, pdfPoint(s, e.clientX, e.clientY));
    }
    host.context(e.clientX, e.clientY, [...host.selection]);
  }

  function onWheel(e) {
    if (!e.ctrlKey) return;
    e.preventDefault();
    setZoom(zoom * Math.exp(-e.deltaY / 300));
  }

  stage.addEventListener('pointerdown', onPointerDown);
  stage.addEventListener('pointermove', onPointerMove);
  stage.addEventListener('pointerup', onPointerUp);
  stage.addEventListener('pointercancel', onPointerUp);
  stage.addEventListener('dblclick', onDoubleClick);
  stage.addEventListener('keydown', onKeyDown);
  stage.addEventListener('contextmenu', onContextMenu);
  stage.addEventListener('wheel', onWheel, { passive: false });
  stage.addEventListener('scroll', trackCurrent, { passive: true });
  win.addEventListener('resize', () => {
    if (!fitMode) return;
    if (relayoutTimer) win.clearTimeout(relayoutTimer);
    relayoutTimer = win.setTimeout(() => fit(fitMode), 80);
  });

  // ---- Thumbnails.

  async function thumbnail(index, width, opts = {}) {
    const s = sheets[index];
    if (!s) throw new Error(`There is no sheet ${index}.`);
    await s.read;
    if (!s.page) throw new Error(`Sheet ${index + 1} could not be read.`);
    const dpr = Number(opts.dpr) > 0 ? Number(opts.dpr) : 1;
    const over = Number(opts.oversample) > 0 ? Number(opts.oversample) : 1;
    const base = viewportOf(s, 1);
    let scale = width / base.width;
    if (Number(opts.height) > 0) scale = Math.min(scale, Number(opts.height) / base.height);
    scale *= dpr * over;
    const viewport = viewportOf(s, scale);
    const canvas = doc.createElement('canvas');
    canvas.width = Math.max(1, Math.floor(viewport.width));
    canvas.height = Math.max(1, Math.floor(viewport.height));
    const ctx = canvas.getContext('2d');
    await whenShown();
    await drawer.draw(s.page.pageNumber, {
      canvasContext: ctx,
      viewport,
      annotationMode: pdfjs.AnnotationMode.ENABLE_STORAGE,
      optionalContentConfigPromise: optionalContent ? Promise.resolve(optionalContent) : undefined,
    }, { release: !s.visible && s.index !== current });
    ctx.save();
    ctx.transform(...viewport.transform);
    for (const record of host.records(index)) {
      if (host.drawn(record)) drawShapeOnCanvas(ctx, G.shapeOf(record, measure));
    }
    ctx.restore();
    const picture = canvas.toDataURL('image/png');
    // A canvas given no pixels lets its memory go at once, not when it is collected.
    canvas.width = 0;
    canvas.height = 0;
    return picture;
  }

  // ---- The view's interface to the engine.

  return {
    clear() {
      cancelDrawing();
      closeEditor(false);
      observer.disconnect();
      pagesEl.textContent = '';
      for (const s of sheets) {
        dropCanvas(s);
        s.settle();
      }
      sheets = [];
      handedOver.clear();
      current = 0;
      heldAt = null;
      pdf = null;
      optionalContent = null;
    },
    // What draws the sheets of the document being opened; it opens the document meanwhile.
    useDrawing(d, text, reading = null) {
      drawer = d;
      pageText = text;
      texts = reading;
      d.prepare();
    },
    // The document's sheets: `count` of them, `first` (with its page) the one shown; the others are
    // laid out at `size` until their pages are read (pagesRead).
    show(doc_, { count, size, first, page }) {
      pdf = doc_;
      Viewport = page.getViewport({ scale: 1 }).constructor;
      sheets = Array.from({ length: count }, (x, index) => makeSheet(index, size, index === first));
      sheets[first].build();
      sheets[first].page = page;
      sheets[first].settle();
      current = first;
      fit(fitMode || 'page', true);
      if (first) this.goTo(first);
      else queueRender(sheets[first]);
    },
    // Pages read behind the first: [{ index, page, rotate }]. A sheet whose size differs from the one
    // it was laid out at takes its own; what is in view is drawn.
    pagesRead(entries) {
      let resized = false;
      for (const { index, page, rotate } of entries) {
        const s = sheets[index];
        if (!s) continue;
        const [x1, y1, x2, y2] = page.view;
        if (x2 - x1 !== s.size.width || y2 - y1 !== s.size.height || rotate !== s.rotate) resized = true;
        s.page = page;
        s.rotate = rotate;
        s.settle();
      }
      if (resized) relayout(false);
      else for (const { index } of entries) if (sheets[index]?.visible) queueRender(sheets[index]);
    },
    // Sheets whose pages cannot be read: [{ index, reason }].
    sheetsUnreadable(list) {
      for (const { index, reason } of list) {
        const s = sheets[index];
        if (!s || s.failed) continue;
        s.failed = reason;
        s.settle();
        showProblem(s, 'This sheet could not be read', reason);
      }
    },
    current: () => current,
    // Settles once what the page shows now has been painted.
    painted: () => new Promise((resolve) => painted(resolve)),
    zoom: () => zoom,
    markupsVisible: () => markupsShown,
    setMarkupsVisible(on) {
      markupsShown = on;
      for (const s of sheets) drawMarkups(s);
      drawSelection();
    },
    markupsChanged() {
      for (const s of sheets) drawMarkups(s);
      drawSelection();
    },
    selectionChanged() { drawSelection(); },
    // The markups to mark as changed (Show Changes); an empty list clears the marks.
    // The search's hits to mark, and the one shown ({ page, rect } or null).
    setFound(hits, current) {
      found = { hits: Array.isArray(hits) ? hits : [], current: current || null };
      drawSelection();
    },
    setMarked(ids) {
      marked = new Set(ids);
      drawSelection();
    },
    setTool() {
      cancelDrawing();
      stage.dataset.tool = host.tool;
    },
    setOptionalContent(config) {
      optionalContent = config;
      rerenderAll();
    },
    // pdf.js's annotations `ids` are left out of the sheets from now on: the stage draws the markups
    // `markupIds` made from them.
    hideAnnotations(ids, markupIds = []) {
      if (!pdf || !ids.length) return;
      for (const id of markupIds) handedOver.set(id, host.model.get(id));
      handOverRev++;
      drawer?.hide(ids);
      rerenderAll();
    },
    async goTo(i) {
      const s = sheets[i];
      if (!s) return;
      stage.scrollTop = s.el.offsetTop - GAP - insets.top;
      // The sheet's left edge comes out from under a floating panel.
      if (s.el.offsetLeft - stage.scrollLeft < insets.left) stage.scrollLeft = Math.max(0, s.el.offsetLeft - insets.left);
      current = i;
      heldAt = stage.scrollTop;
      await queueRender(s);
      host.page(i);
    },
    fit(mode) { fit(mode); },
    setZoom,
    // The form's fields over the sheets: made once, for the forms module.
    setFormLayer() {
      if (!formLayer) formLayer = makeFormLayer(doc, { rerender: () => rerenderAll() });
      return formLayer;
    },
    setLinkLayer(layer) {
      linkLayer = layer;
      for (const s of sheets) drawLinks(s);
    },
    linksChanged() { for (const s of sheets) drawLinks(s); },
    setWordLayer(layer) {
      wordLayer = layer;
      drawSelection();
    },
    // The recognised words of sheet `i` (every sheet when null) changed: their text is read again and
    // their boxes drawn again.
    wordsChanged(i) {
      for (const s of sheets) {
        if ((i !== null && i !== undefined && s.index !== i) || !s.built) continue;
        s.text.reload();
        if (s.page && s.viewport) s.text.render(textOf(s.page, s.index), viewportOf(s)).catch((e) => host.log?.(`text of sheet ${s.index + 1} not read: ${e && e.message}`));
      }
      drawSelection();
    },
    // Sheet `i` zoomed so that `rect` (PDF units) fills the part of the stage no panel covers, centred.
    showRegion(i, rect) {
      const s = sheets[i];
      if (!s || !rect) return;
      const w = Math.max(100, stage.clientWidth - 2 * GAP - insets.left - insets.right);
      const h = Math.max(100, stage.clientHeight - 2 * GAP - insets.top - insets.bottom);
      const r = G.normRect(rect);
      setZoom(Math.min(w / Math.max(1, r[2] - r[0]), h / Math.max(1, r[3] - r[1])));
      const c = s.viewport.convertToViewportPoint((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
      stage.scrollLeft = s.el.offsetLeft + c[0] - (insets.left + w / 2 + GAP);
      stage.scrollTop = s.el.offsetTop + c[1] - (insets.top + h / 2 + GAP);
    },
    // The view shown now: the zoom, and the sheet's point (PDF units) at the top left of the stage.
    currentView() {
      const s = sheets[current];
      if (!s || !s.viewport) return { zoom };
      const [left, top] = s.viewport.convertToPdfPoint(stage.scrollLeft - s.el.offsetLeft + insets.left, stage.scrollTop - s.el.offsetTop + insets.top);
      return { zoom: G.round2(zoom), left: G.round2(left), top: G.round2(top) };
    },
    // The part of the current sheet's stage that no panel covers, in PDF units: its centre and size.
    viewArea() {
      const s = sheets[current];
      if (!s || !s.viewport) return null;
      const x0 = stage.scrollLeft - s.el.offsetLeft + insets.left;
      const y0 = stage.scrollTop - s.el.offsetTop + insets.top;
      const x1 = x0 + Math.max(0, stage.clientWidth - insets.left - insets.right);
      const y1 = y0 + Math.max(0, stage.clientHeight - insets.top - insets.bottom);
      const [ax, ay] = s.viewport.convertToPdfPoint(x0, y0);
      const [bx, by] = s.viewport.convertToPdfPoint(x1, y1);
      return { cx: G.round2((ax + bx) / 2), cy: G.round2((ay + by) / 2), w: G.round2(Math.abs(bx - ax)), h: G.round2(Math.abs(by - ay)) };
    },
    showView(i, view) {
      const s = sheets[i];
      if (!s || !view) return;
      if (Number.isFinite(view.zoom) && view.zoom > 0) setZoom(view.zoom);
      if (!Number.isFinite(view.left) || !Number.isFinite(view.top)) return;
      const [x, y] = s.viewport.convertToViewportPoint(view.left, view.top);
      stage.scrollLeft = s.el.offsetLeft + x - insets.left;
      stage.scrollTop = s.el.offsetTop + y - insets.top;
    },
    // A question in a bar over the stage; answers the index of the button pressed.
    ask(text, buttons) {
      return new Promise((resolve) => {
        const bar = doc.createElement('div');
        bar.className = 'stage-question';
        const label = doc.createElement('span');
        label.textContent = text;
        bar.appendChild(label);
        buttons.forEach((title, k) => {
          const b = doc.createElement('button');
          b.textContent = title;
          b.addEventListener('click', () => { bar.remove(); resolve(k); });
          bar.appendChild(b);
        });
        stage.parentElement.appendChild(bar);
      });
    },
    // The sheets in a new order (`order`: for each new position the former index): each sheet keeps its
    // drawing and moves with it; the sheet shown stays in view under its new index.
    reorder(order) {
      const shownSheet = sheets[current];
      sheets = order.map((k) => sheets[k]);
      sheets.forEach((s, i) => {
        s.index = i;
        s.el.dataset.index = String(i);
        pagesEl.appendChild(s.el);
      });
      const now = Math.max(0, sheets.indexOf(shownSheet));
      const changed = now !== current;
      current = now;
      relayout(false);
      if (changed) host.page(current);
    },
    setRotations(rotations) {
      rotations.forEach((r, i) => { if (sheets[i]) { sheets[i].rotate = r; sheets[i].renderedAt = 0; } });
      relayout(false);
    },
    async reveal(records) {
      const first = records[0];
      const s = sheets[first.page];
      if (!s) return;
      if (current !== first.page) await this.goTo(first.page);
      const b = screenBox(s, first);
      if (b) {
        // Centred in the part of the stage that no floating panel covers.
        const midY = insets.top + (stage.clientHeight - insets.top - insets.bottom) / 2;
        const midX = insets.left + (stage.clientWidth - insets.left - insets.right) / 2;
        stage.scrollTop = s.el.offsetTop + (b[1] + b[3]) / 2 - midY;
        stage.scrollLeft = s.el.offsetLeft + (b[0] + b[2]) / 2 - midX;
      }
      drawSelection();
    },
    thumbnail,
    // Settles once the stage has drawn the sheet it shows and has no render queued (waits 10 s at most
    // for a sheet that does not come).
    async idle() {
      for (let i = 0; i < 400; i++) {
        const chain = renderChain;
        await chain;
        const s = sheets[current];
        const waiting = s && !s.failed && !s.renderedAt;
        if (chain === renderChain && !waiting) {
          // The first drawing of the sheet shown is told of once it is painted; what waits for the stage
          // comes after that, unless the page paints nothing (hidden) for a while.
          // The wait is counted in time the page could paint: after a main thread held past it, the
          // timer would otherwise come before the frame that was due, and what waits would overtake
          // the sheet's "sheetDrawn". So once it runs out, one more painted frame is waited for
          // (while the page shows), within the same bound again.
          if (s?.shown) {
            await Promise.race([s.shown, new Promise((r) => win.setTimeout(() => {
              if (hidden()) return r();
              painted(r);
              win.setTimeout(r, SHOWN_WAIT_MS);
            }, SHOWN_WAIT_MS))]);
          }
          return;
        }
        if (chain === renderChain) await new Promise((r) => win.setTimeout(r, 25));
      }
    },
    // Sheet `index` drawn without any markup, at `scale` pixels a point or less for a large sheet:
    // { width, height, data (RGBA), scale, toPdf([x, y]), fromPdf([x, y]) }.
    async sheetRaster(index, want = 2) {
      const s = sheets[index];
      if (!s) throw new Error(`There is no sheet ${index}.`);
      const base = s.page.getViewport({ scale: 1 });
      const scale = Math.min(want, Math.sqrt(MAX_CANVAS_PIXELS / (base.width * base.height)));
      const viewport = s.page.getViewport({ scale });
      const canvas = doc.createElement('canvas');
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      const ctx = canvas.getContext('2d', { willReadFrequently: true });
      // pdf.js paints the paper white before the drawing.
      await drawer.draw(s.page.pageNumber, {
        canvasContext: ctx,
        viewport,
        annotationMode: pdfjs.AnnotationMode.DISABLE,
        optionalContentConfigPromise: optionalContent ? Promise.resolve(optionalContent) : undefined,
      });
      const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
      return {
        width: canvas.width,
        height: canvas.height,
        data,
        scale,
        toPdf: ([x, y]) => viewport.convertToPdfPoint(x, y),
        fromPdf: ([x, y]) => viewport.convertToViewportPoint(x, y),
      };
    },
    setReadOnly(flag) { readOnly = flag; drawSelection(); },
    setInsets(next) {
      insets = next;
      pagesEl.style.padding = `${GAP + insets.top}px ${insets.right}px ${GAP + insets.bottom}px ${insets.left}px`;
      if (fitMode) fit(fitMode, true);
    },
    setInverted(on) { doc.body.classList.toggle('inverted', on); },
    setEditingOptions(options) { editingOptions = options; },
    // The text the user selected, per sheet: [{ page, lines (PDF units), text }].
    textSelection() {
      const sel = win.getSelection();
      if (!sel || sel.isCollapsed || !sel.rangeCount) return [];
      const out = [];
      for (const s of sheets) {
        if (!s.viewport) continue;
        const rects = [];
        let text = '';
        for (let i = 0; i < sel.rangeCount; i++) {
          const range = sel.getRangeAt(i);
          if (!s.built || !range.intersectsNode(s.text.el)) continue;
          rects.push(...s.text.selectedRects(range, s.viewport));
          const part = range.cloneRange();
          if (!s.text.el.contains(range.startContainer)) part.setStart(s.text.el, 0);
          if (!s.text.el.contains(range.endContainer)) part.setEnd(s.text.el, s.text.el.childNodes.length);
          text += part.toString();
        }
        const lines = linesOf(rects);
        if (lines.length) out.push({ page: s.index, lines, text: text.trim() });
      }
      return out;
    },
    // The runs of text of sheet `index` (see textLayer.mjs).
    async sheetText(index) {
      const s = sheets[index];
      if (!s) throw new Error(`There is no sheet ${index}.`);
      await s.read;
      if (!s.page) throw new Error(s.failed || `Sheet ${index + 1} could not be read.`);
      return s.text.load(textOf(s.page, s.index));
    },
    // Opens the editor of a run of text over `rect` (PDF units) of sheet `index`; answers the text kept
    // or null.
    async editRun(index, rect, text, { size, font }) {
      const s = sheets[index];
      if (!s || !s.viewport) return null;
      const b = screenBox(s, { geometry: { rect } });
      host.editing(true);
      try {
        const family = { Courier: 'Courier, monospace', 'Times-Roman': 'Times, serif' }[font] || 'Helvetica, Arial, sans-serif';
        return await openRunEditor(doc, s.el, b, text, { size: size * zoom, family, ...editingOptions });
      } finally {
        host.editing(false);
        stage.focus({ preventScroll: true });
      }
    },
    // The open editor of a run of text: { text } as typed so far, or null.
    runEditor() {
      const input = doc.getElementById('mk-edittext')?.querySelector('input');
      return input ? { text: input.value } : null;
    },
    clearTextSelection() { win.getSelection()?.removeAllRanges(); },
    // Selects the text of sheet `index` from PDF point `a` to `b`, as a drag between them would: from
    // the character at or after `a` in the run under it to the character before `b` in the run under
    // that. Answers the text selected ('' when either point is on no upright run).
    async selectTextBetween(index, a, b) {
      const s = sheets[index];
      if (!s) throw new Error(`There is no sheet ${index}.`);
      await s.read;
      if (!s.page) return '';
      await s.text.render(textOf(s.page, s.index), viewportOf(s));
      const runs = s.text.runs;
      const spans = [...s.text.el.children];
      if (spans.length !== runs.length) return '';
      const place = ([x, y], end) => {
        for (let i = 0; i < runs.length; i++) {
          const run = runs[i];
          const [x1, y1, x2, y2] = run.rect;
          if (Math.abs(Math.sin(run.angle)) > 0.01 || x < x1 || x > x2 || y < y1 || y > y2) continue;
          const n = run.text.length;
          const at = ((x - x1) / Math.max(1e-6, x2 - x1)) * n;
          return { span: spans[i], offset: Math.max(0, Math.min(n, end ? Math.round(at) : Math.floor(at))) };
        }
        return null;
      };
      const from = Array.isArray(a) ? place(a, false) : null;
      const to = Array.isArray(b) ? place(b, true) : null;
      if (!from || !to || !from.span.firstChild || !to.span.firstChild) return '';
      const range = doc.createRange();
      range.setStart(from.span.firstChild, from.offset);
      range.setEnd(to.span.firstChild, to.offset);
      if (range.collapsed) return '';
      const sel = win.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
      return sel.toString();
    },
    // Calls `fn` with the selected text of the sheets whenever it changes.
    onTextSelection(fn) {
      let timer = null;
      let last = '';
      doc.addEventListener('selectionchange', () => {
        if (timer) win.clearTimeout(timer);
        timer = win.setTimeout(() => {
          const sel = win.getSelection();
          const inText = sel && sel.rangeCount && sheets.some((s) => s.built && sel.getRangeAt(0).intersectsNode(s.text.el));
          const text = inText ? sel.toString() : '';
          if (text !== last) fn(last = text);
        }, 120);
      });
    },
    async benchRender(i) {
      const s = sheets[i];
      await s.read;
      const t0 = win.performance.now();
      const viewport = viewportOf(s, zoom);
      const canvas = doc.createElement('canvas');
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      await drawer.draw(s.page.pageNumber, { canvasContext: canvas.getContext('2d'), viewport });
      return Math.round(win.performance.now() - t0);
    },
  };
}

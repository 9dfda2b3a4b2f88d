// Snapping: while the user draws, the pointer is pulled onto what the shell's choice allows (see
// preferences' setSnap): the sheet's line work (endpoints, midpoints, crossings, a point on a line), its
// text (the corners and baseline of each run), its pictures (corners and edges), the other markups
// (vertices, corners, midpoints, centres), guides (lining up with another markup's edge or centre) and
// equal spacing. Everything is found in page space within a fixed distance on screen. The sheet's line
// work is read once from pdf.js's operator list into a grid per sheet; the stage asks for the sheet
// when the pointer first needs it, and snaps to it from then on.
import { SnapGrid, lineworkOf } from '../geometry/snapGrid.mjs';
import { runsOf } from '../core/textLayer.mjs';
import { bbox } from '../geometry/geometry.mjs';
import { libs } from '../core/libs.mjs';

// How near, in screen pixels, the pointer must come for a point to pull it.
export const SNAP_REACH_PX = 8;

// The points of markups: vertices, corners, edge midpoints and centres; with their boxes for guides.
export function markupSnapPoints(records) {
  const points = [];
  const boxes = [];
  for (const m of records) {
    const g = m.geometry || {};
    let b = null;
    try { b = bbox(g); } catch { b = null; }
    if (Array.isArray(g.rect) && g.rect.length === 4) {
      const [x1, y1, x2, y2] = g.rect;
      const ring = [[x1, y1], [x2, y1], [x2, y2], [x1, y2]];
      ring.forEach(([x, y], i) => {
        const [nx, ny] = ring[(i + 1) % 4];
        points.push({ x, y, kind: 'corner' }, { x: (x + nx) / 2, y: (y + ny) / 2, kind: 'midpoint' });
      });
    }
    const lines = Array.isArray(g.points) ? [g.points] : Array.isArray(g.paths) ? g.paths : [];
    for (const line of lines) {
      line.forEach((p, i) => {
        if (!Array.isArray(p)) return;
        points.push({ x: p[0], y: p[1], kind: 'vertex' });
        const q = line[i + 1];
        if (Array.isArray(q)) points.push({ x: (p[0] + q[0]) / 2, y: (p[1] + q[1]) / 2, kind: 'midpoint' });
      });
    }
    if (b && [b[0], b[1], b[2], b[3]].every(Number.isFinite)) {
      points.push({ x: (b[0] + b[2]) / 2, y: (b[1] + b[3]) / 2, kind: 'centre' });
      boxes.push(b);
    }
  }
  return { points, boxes };
}

// Lining up with another markup: x and y each move onto the nearest edge or centre of a box within
// reach. Answers { x, y, guides: [[x1, y1, x2, y2] ...] } (the dashed lines to show) or null.
export function guideSnap(boxes, x, y, reach) {
  let bestX = null;
  let bestY = null;
  for (const b of boxes) {
    const [x1, y1, x2, y2] = [Math.min(b[0], b[2]), Math.min(b[1], b[3]), Math.max(b[0], b[2]), Math.max(b[1], b[3])];
    for (const gx of [x1, (x1 + x2) / 2, x2]) {
      const d = Math.abs(gx - x);
      if (d <= reach && (!bestX || d < bestX.d)) bestX = { v: gx, d, box: [x1, y1, x2, y2] };
    }
    for (const gy of [y1, (y1 + y2) / 2, y2]) {
      const d = Math.abs(gy - y);
      if (d <= reach && (!bestY || d < bestY.d)) bestY = { v: gy, d, box: [x1, y1, x2, y2] };
    }
  }
  if (!bestX && !bestY) return null;
  const sx = bestX ? bestX.v : x;
  const sy = bestY ? bestY.v : y;
  const guides = [];
  if (bestX) guides.push([sx, Math.min(bestX.box[1], sy), sx, Math.max(bestX.box[3], sy)]);
  if (bestY) guides.push([Math.min(bestY.box[0], sx), sy, Math.max(bestY.box[2], sx), sy]);
  return { x: sx, y: sy, guides };
}

// Spacing evenly along x or y: beside two neighbouring markups the pointer's centre line takes the gap
// between them again past either one, or the middle between them. Answers { x, y, gaps } or null, the
// gaps being the segments whose equal lengths show.
export function spacingSnap(boxes, x, y, reach) {
  const centres = boxes.map((b) => [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2]);
  let best = null;
  for (const axis of [0, 1]) {
    const at = axis === 0 ? x : y;
    const sorted = centres.map((c) => c[axis]).sort((a, b) => a - b);
    for (let i = 0; i + 1 < sorted.length; i += 1) {
      const a = sorted[i];
      const b = sorted[i + 1];
      const gap = b - a;
      if (gap <= 0) continue;
      for (const [v, gaps] of [[b + gap, [[a, b], [b, b + gap]]], [a - gap, [[a - gap, a], [a, b]]], [(a + b) / 2, [[a, (a + b) / 2], [(a + b) / 2, b]]]]) {
        const d = Math.abs(v - at);
        if (d <= reach && (!best || d < best.d)) best = { d, axis, v, gaps };
      }
    }
  }
  if (!best) return null;
  const sx = best.axis === 0 ? best.v : x;
  const sy = best.axis === 1 ? best.v : y;
  const gaps = best.gaps.map(([p, q]) => (best.axis === 0 ? [p, sy, q, sy] : [sx, p, sx, q]));
  return { x: sx, y: sy, gaps };
}

// Where the pointer goes under the choice `snap` ({ on, linework, text, images, markups, guides,
// spacing }; a source not named is on), with the sheet's grids (any may be missing while they are
// being read) and the sheet's markups. Answers { x, y, kind, guides?, gaps? } or null for no pull.
export function snapPoint(choice, sheet, records, x, y, reach) {
  if (!choice || choice.on !== true) return null;
  const allows = (key) => choice[key] !== false;
  let best = null;
  const take = (hit) => { if (hit && (!best || hit.distance < best.distance)) best = hit; };
  if (allows('linework') && sheet?.linework) take(sheet.linework.snap(x, y, reach));
  if (allows('text') && sheet?.text) take(sheet.text.snap(x, y, reach));
  if (allows('images') && sheet?.images) take(sheet.images.snap(x, y, reach));
  const marks = allows('markups') || allows('guides') || allows('spacing') ? markupSnapPoints(records) : null;
  if (allows('markups') && marks.points.length) take(new SnapGrid([], marks.points).snap(x, y, reach));
  // A point of the drawing outranks lining up; a point on a line does not.
  if (best && best.kind !== 'on line') return { x: best.x, y: best.y, kind: best.kind };
  if (allows('guides')) {
    const g = guideSnap(marks.boxes, x, y, reach);
    if (g) return { x: g.x, y: g.y, kind: 'guide', guides: g.guides };
  }
  if (allows('spacing')) {
    const s = spacingSnap(marks.boxes, x, y, reach);
    if (s) return { x: s.x, y: s.y, kind: 'spacing', gaps: s.gaps };
  }
  return best ? { x: best.x, y: best.y, kind: best.kind } : null;
}

// The grids of one sheet from its pdf.js page: its line work and pictures from the operator list, its
// text from the runs.
export async function readSheet(page, textContent, OPS) {
  const { segments, images } = lineworkOf(await page.getOperatorList(), OPS);
  const imageEdges = [];
  const imageCorners = [];
  for (const quad of images) {
    quad.forEach((p, i) => {
      const q = quad[(i + 1) % 4];
      imageEdges.push([p[0], p[1], q[0], q[1]]);
      imageCorners.push({ x: p[0], y: p[1], kind: 'corner' });
    });
  }
  const textPoints = [];
  const baselines = [];
  for (const run of runsOf(textContent)) {
    const [x1, y1, x2, y2] = run.rect;
    textPoints.push({ x: x1, y: y1, kind: 'corner' }, { x: x2, y: y1, kind: 'corner' }, { x: x2, y: y2, kind: 'corner' }, { x: x1, y: y2, kind: 'corner' });
    baselines.push([x1, y1, x2, y1]);
  }
  return {
    linework: new SnapGrid(segments),
    images: new SnapGrid(imageEdges, imageCorners),
    text: new SnapGrid(baselines, textPoints),
    counts: { segments: segments.length, images: images.length, runs: baselines.length },
  };
}

export function install(ctx) {
  let sheets = new Map();  // page index → { grids } once read, or the promise while reading
  ctx.on('reset', () => { sheets = new Map(); });

  const choice = () => ctx.api.snapChoice?.() || { on: false };

  function prepare(page) {
    const have = sheets.get(page);
    if (have) return have.ready;
    const generation = ctx.document.generation;
    const entry = { grids: null };
    entry.ready = (async () => {
      const pdfPage = await ctx.document.pdf.getPage(ctx.document.pdfPage(page) + 1);
      const text = await ctx.document.pageText(ctx.document.pdfPage(page)).catch(() => null);
      const grids = await readSheet(pdfPage, text || { items: [] }, libs.pdfjs.OPS);
      if (ctx.document.generation === generation && sheets.get(page) === entry) entry.grids = grids;
      return grids.counts;
    })();
    entry.ready.catch(() => { if (sheets.get(page) === entry) sheets.delete(page); });
    sheets.set(page, entry);
    return entry.ready;
  }

  // The stage's question at each press and move of a drawing tool: where the point goes. `free` (Ctrl
  // held) and snapping off leave it where it is; a sheet not read yet is read for the next time.
  function at(page, point, { scale = 1, free = false, exclude = [] } = {}) {
    const c = choice();
    if (free || c.on !== true || !ctx.document.pdf) return null;
    const entry = sheets.get(page);
    if (!entry) prepare(page).catch(() => {});
    const records = ctx.model.markups.filter((m) => m.page === page && !exclude.includes(m.id) && ctx.drawn(m));
    return snapPoint(c, entry?.grids, records, point[0], point[1], SNAP_REACH_PX / (scale > 0 ? scale : 1));
  }

  ctx.provideSnap?.(at);

  return {
    calls: {
      // Reads sheet `page`'s line work, text and pictures for snapping; answers their counts as JSON.
      async 'snapping.prepare'(page) {
        ctx.document.requirePage(page);
        return JSON.stringify(await prepare(page));
      },
      // Where a point of sheet `page` (page space) snaps at `scale` screen pixels per point: JSON of
      // { x, y, kind, guides?, gaps? }, or null when it stays.
      'snapping.at'(page, x, y, scale = 1, free = false) {
        ctx.document.requirePage(page);
        if (![x, y, scale].every(Number.isFinite)) throw new Error('snapping.at needs a point and a scale.');
        return JSON.stringify(at(page, [x, y], { scale, free: free === true }));
      },
    },
    messages: [],
  };
}

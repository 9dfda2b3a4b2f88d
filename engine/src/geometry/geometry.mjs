// Markup geometry in PDF user space (points, y up): bounds, moves, resizes, hit tests and the shapes
// that both the stage and the written annotation appearances draw.

import { legendShape } from './legendTable.mjs';
import { revisionTagShape } from './revisionTag.mjs';
import { stampShape, pictureShape } from './stampShape.mjs';
import { ellipsePath, normRect, polyPath, rectPath } from './shapePaths.mjs';

export { ellipsePath, normRect, polyPath, rectPath };

// Which geometry form a markup type uses.
// Text markups (highlight, underline, strikeout) keep their bounds in "rect" and, when they mark text, one
// rectangle per line of it in "lines".
const RECT_TYPES = new Set(['rect', 'ellipse', 'text', 'highlight', 'viewport', 'note', 'underline', 'strikeout', 'edittext',
  'legend',
  'revtag',
  'stamp',
  'snapshot',
  'redact',
]);
const TEXT_MARKUPS = new Set(['highlight', 'underline', 'strikeout', 'redact']);
const TWO_POINT_TYPES = new Set(['line', 'arrow', 'measureLength', 'calibrate', 'measureRadius']);
const CLOSED_TYPES = new Set(['polygon', 'cloud', 'revcloud', 'measureArea', 'measurePerimeter', 'measureVolume', 'dynamicfill', 'space']);
const OPEN_TYPES = new Set(['polyline', 'measurePolylength', 'measureAngle']);

// Types drawn with a fixed number of clicks: the drawing ends at the last.
const CLICKS = { measureAngle: 3 };

export function clickLimit(type) {
  return CLICKS[type] || 0;
}

// The size of a note's icon and of a callout's box when it is placed, in points.
export const NOTE_SIZE = 20;
export const CALLOUT_BOX = [144, 36];

export function geometryKind(type) {
  if (RECT_TYPES.has(type)) return 'rect';
  if (TWO_POINT_TYPES.has(type)) return 'line';
  if (CLOSED_TYPES.has(type)) return 'closed';
  if (OPEN_TYPES.has(type)) return 'open';
  if (type === 'pen') return 'paths';
  if (type === 'measureCount') return 'marks';
  if (type === 'callout') return 'callout';
  return null;
}

export const round2 = (v) => Math.round(v * 100) / 100;

function isPoint(p) {
  return Array.isArray(p) && p.length >= 2 && Number.isFinite(p[0]) && Number.isFinite(p[1]);
}

// Checks that a geometry object fits its type; returns an error sentence or null.
export function geometryProblem(type, g) {
  const kind = geometryKind(type);
  if (!kind) return null;  // geometry of kinds we do not draw is kept as it is
  if (!g || typeof g !== 'object') return 'The markup has no geometry.';
  if (kind === 'rect') {
    const r = g.rect;
    if (!Array.isArray(r) || r.length !== 4 || !r.every(Number.isFinite)) return 'The markup needs a "rect" of four numbers.';
    if (g.lines !== undefined && !(TEXT_MARKUPS.has(type) && Array.isArray(g.lines) && g.lines.length
      && g.lines.every((l) => Array.isArray(l) && l.length === 4 && l.every(Number.isFinite)))) {
      return 'The markup\'s "lines" must be rectangles of four numbers.';
    }
    return null;
  }
  if (kind === 'callout') {
    const r = g.rect;
    if (!Array.isArray(r) || r.length !== 4 || !r.every(Number.isFinite)) return 'The callout needs a "rect" of four numbers.';
    if (!Array.isArray(g.points) || g.points.length !== 2 || !g.points.every(isPoint)) return 'The callout needs 2 "points": the leader\'s tip and its knee.';
    return null;
  }
  if (kind === 'paths') {
    if (!Array.isArray(g.paths) || !g.paths.length || !g.paths.every((p) => Array.isArray(p) && p.length && p.every(isPoint))) {
      return 'The markup needs "paths", lists of points.';
    }
    return null;
  }
  const min = kind === 'line' ? 2 : kind === 'closed' ? 3 : kind === 'open' ? 2 : 1;
  if (!Array.isArray(g.points) || g.points.length < min || !g.points.every(isPoint)) {
    return `The markup needs at least ${min} "points".`;
  }
  if (kind === 'line' && g.points.length !== 2) return 'The markup needs exactly 2 "points".';
  if (CLICKS[type] && g.points.length !== CLICKS[type]) return `The markup needs exactly ${CLICKS[type]} "points".`;
  return null;
}

export function pointsOf(g) {
  if (!g) return [];
  if (Array.isArray(g.rect)) {
    const [x1, y1, x2, y2] = g.rect;
    return Array.isArray(g.points) ? [[x1, y1], [x2, y2], ...g.points] : [[x1, y1], [x2, y2]];
  }
  if (Array.isArray(g.paths)) return g.paths.flat();
  if (Array.isArray(g.points)) return g.points;
  return [];
}

export function bbox(g) {
  const pts = pointsOf(g);
  if (!pts.length) return null;
  let x1 = Infinity; let y1 = Infinity; let x2 = -Infinity; let y2 = -Infinity;
  for (const [x, y] of pts) {
    if (x < x1) x1 = x;
    if (y < y1) y1 = y;
    if (x > x2) x2 = x;
    if (y > y2) y2 = y;
  }
  return [x1, y1, x2, y2];
}

// A geometry with every point mapped by `f` (rectangles stay upright boxes around their mapped corners).
export function mapPoints(g, f) {
  const out = { ...g };
  if (Array.isArray(g.rect)) {
    const a = f([g.rect[0], g.rect[1]]);
    const b = f([g.rect[2], g.rect[3]]);
    out.rect = normRect([a[0], a[1], b[0], b[1]]);
  }
  if (Array.isArray(g.points)) out.points = g.points.map(f);
  if (Array.isArray(g.lines)) {
    out.lines = g.lines.map((l) => {
      const a = f([l[0], l[1]]);
      const b = f([l[2], l[3]]);
      return normRect([a[0], a[1], b[0], b[1]]);
    });
  }
  if (Array.isArray(g.paths)) out.paths = g.paths.map((p) => p.map(f));
  // An area's cut-outs go with it.
  if (Array.isArray(g.holes)) out.holes = g.holes.map((h) => (Array.isArray(h) ? h.map((p) => (isPoint(p) ? f(p) : p)) : h));
  return out;
}

export function translate(g, dx, dy) {
  return mapPoints(g, ([x, y]) => [round2(x + dx), round2(y + dy)]);
}

// Maps a geometry from one bounding box onto another (a resize by a handle).
export function fitTo(g, from, to) {
  const sw = from[2] - from[0];
  const sh = from[3] - from[1];
  const tw = to[2] - to[0];
  const th = to[3] - to[1];
  return mapPoints(g, ([x, y]) => [
    round2(to[0] + (sw ? ((x - from[0]) / sw) * tw : 0)),
    round2(to[1] + (sh ? ((y - from[1]) / sh) * th : 0)),
  ]);
}

export function distToSegment(p, a, b) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const len2 = dx * dx + dy * dy;
  let t = len2 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
  t = Math.max(0, Math.min(1, t));
  return Math.hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

function nearPolyline(p, pts, closed, tol) {
  for (let i = 0; i + 1 < pts.length; i++) if (distToSegment(p, pts[i], pts[i + 1]) <= tol) return true;
  if (closed && pts.length > 2 && distToSegment(p, pts[pts.length - 1], pts[0]) <= tol) return true;
  return false;
}

export function insidePolygon(p, pts) {
  let inside = false;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
    const [xi, yi] = pts[i];
    const [xj, yj] = pts[j];
    if ((yi > p[1]) !== (yj > p[1]) && p[0] < ((xj - xi) * (p[1] - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Whether a point (PDF units) touches a markup, with a tolerance in the same units.
export function hits(record, p, tol) {
  const g = record.geometry;
  const kind = geometryKind(record.type);
  if (!g || !kind) {
    const b = bbox(g);
    return !!b && p[0] >= b[0] - tol && p[0] <= b[2] + tol && p[1] >= b[1] - tol && p[1] <= b[3] + tol;
  }
  if (kind === 'callout') {
    const [x1, y1, x2, y2] = normRect(g.rect);
    if (p[0] >= x1 - tol && p[0] <= x2 + tol && p[1] >= y1 - tol && p[1] <= y2 + tol) return true;
    return nearPolyline(p, calloutLeader(g), false, tol);
  }
  if (record.type === 'measureRadius') {
    const [c, e] = g.points;
    const r = Math.hypot(e[0] - c[0], e[1] - c[1]);
    return Math.abs(Math.hypot(p[0] - c[0], p[1] - c[1]) - r) <= tol || nearPolyline(p, g.points, false, tol);
  }
  if (kind === 'rect') {
    const [x1, y1, x2, y2] = normRect(g.rect);
    return p[0] >= x1 - tol && p[0] <= x2 + tol && p[1] >= y1 - tol && p[1] <= y2 + tol;
  }
  if (kind === 'paths') return g.paths.some((path) => (path.length === 1 ? Math.hypot(p[0] - path[0][0], p[1] - path[0][1]) <= tol : nearPolyline(p, path, false, tol)));
  if (kind === 'marks') return g.points.some((q) => Math.hypot(p[0] - q[0], p[1] - q[1]) <= tol + 6);
  if (kind === 'closed') {
    // A cut-out is open: a point inside it touches the markup only on the hole's edge.
    const holes = holeRings(g);
    if (nearPolyline(p, g.points, true, tol) || holes.some((h) => nearPolyline(p, h, true, tol))) return true;
    return insidePolygon(p, g.points) && !holes.some((h) => insidePolygon(p, h));
  }
  return nearPolyline(p, g.points, false, tol);
}

export function rectsOverlap(a, b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// ---- Shapes: path segments in PDF units, drawn the same way on the stage and in written appearances.
// A path is a list of segments: ['M', x, y], ['L', x, y], ['C', x1, y1, x2, y2, x, y], ['Z'].
// The primitives (rectangles, ellipses, polygons) are shapePaths.mjs's.

function signedArea(pts) {
  let a = 0;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) a += (pts[j][0] * pts[i][1]) - (pts[i][0] * pts[j][1]);
  return a / 2;
}

// A revision cloud around a polygon: half-circle bumps bulging outward along every edge.
export function cloudPath(pts, bump) {
  const ccw = signedArea(pts) >= 0;
  const segs = [['M', pts[0][0], pts[0][1]]];
  for (let i = 0; i < pts.length; i++) {
    const a = pts[i];
    const b = pts[(i + 1) % pts.length];
    const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
    if (!len) continue;
    const n = Math.max(1, Math.round(len / bump));
    const ux = (b[0] - a[0]) / len;
    const uy = (b[1] - a[1]) / len;
    // Outward normal: right of the edge for a counter-clockwise polygon.
    const nx = ccw ? uy : -uy;
    const ny = ccw ? -ux : ux;
    const step = len / n;
    const h = (4 / 3) * (step / 2);
    for (let k = 0; k < n; k++) {
      const sx = a[0] + ux * step * k;
      const sy = a[1] + uy * step * k;
      const ex = sx + ux * step;
      const ey = sy + uy * step;
      segs.push(['C', sx + nx * h, sy + ny * h, ex + nx * h, ey + ny * h, ex, ey]);
    }
  }
  segs.push(['Z']);
  return segs;
}

export function cloudBump(width) {
  return Math.max(9, (width || 1) * 6);
}

// The line ending at point `tip` coming from `from`; returns { path, fill } or null.
export function lineEnding(kind, tip, from, width) {
  if (!kind || kind === 'none') return null;
  const len = Math.hypot(tip[0] - from[0], tip[1] - from[1]) || 1;
  const ux = (tip[0] - from[0]) / len;
  const uy = (tip[1] - from[1]) / len;
  const s = Math.max(6, (width || 1) * 4);
  const back = (d, side) => [tip[0] - ux * d - uy * side, tip[1] - uy * d + ux * side];
  switch (kind) {
    case 'openArrow': {
      const l = back(s, s * 0.5);
      const r = back(s, -s * 0.5);
      return { path: [['M', l[0], l[1]], ['L', tip[0], tip[1]], ['L', r[0], r[1]]], fill: false };
    }
    case 'closedArrow': {
      const l = back(s, s * 0.5);
      const r = back(s, -s * 0.5);
      return { path: [['M', l[0], l[1]], ['L', tip[0], tip[1]], ['L', r[0], r[1]], ['Z']], fill: true };
    }
    case 'circle':
      return { path: ellipsePath([tip[0] - s / 2, tip[1] - s / 2, tip[0] + s / 2, tip[1] + s / 2]), fill: true };
    case 'square':
      return { path: rectPath([tip[0] - s / 2, tip[1] - s / 2, tip[0] + s / 2, tip[1] + s / 2]), fill: true };
    case 'diamond':
      return {
        path: [['M', tip[0] + s / 2, tip[1]], ['L', tip[0], tip[1] + s / 2], ['L', tip[0] - s / 2, tip[1]], ['L', tip[0], tip[1] - s / 2], ['Z']],
        fill: true,
      };
    case 'butt': {
      const l = back(0, s / 2);
      const r = back(0, -s / 2);
      return { path: [['M', l[0], l[1]], ['L', r[0], r[1]]], fill: false };
    }
    case 'slash': {
      const l = back(-s / 4, s / 2);
      const r = back(s / 4, -s / 2);
      return { path: [['M', l[0], l[1]], ['L', r[0], r[1]]], fill: false };
    }
    default:
      return null;
  }
}

export function pathBounds(segs) {
  let x1 = Infinity; let y1 = Infinity; let x2 = -Infinity; let y2 = -Infinity;
  for (const s of segs) {
    for (let i = 1; i + 1 < s.length; i += 2) {
      x1 = Math.min(x1, s[i]); y1 = Math.min(y1, s[i + 1]);
      x2 = Math.max(x2, s[i]); y2 = Math.max(y2, s[i + 1]);
    }
  }
  return Number.isFinite(x1) ? [x1, y1, x2, y2] : null;
}

export function unionRect(a, b) {
  if (!a) return b;
  if (!b) return a;
  return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
}

export function centroid(pts) {
  const a = signedArea(pts);
  if (Math.abs(a) < 1e-9) {
    const b = bbox({ points: pts });
    return [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2];
  }
  let cx = 0;
  let cy = 0;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
    const f = pts[j][0] * pts[i][1] - pts[i][0] * pts[j][1];
    cx += (pts[j][0] + pts[i][0]) * f;
    cy += (pts[j][1] + pts[i][1]) * f;
  }
  return [cx / (6 * a), cy / (6 * a)];
}

// A callout's leader: from its tip through its knee to the middle of the box's nearer side.
export function calloutLeader(g) {
  const [tip, knee] = g.points;
  const [x1, y1, x2, y2] = normRect(g.rect);
  const side = Math.abs(knee[0] - x1) <= Math.abs(knee[0] - x2) ? x1 : x2;
  return [tip, knee, [side, (y1 + y2) / 2]];
}

// The geometry of a markup from what the pointer drew: the two points of a drag or the clicks. A callout
// puts its box beside where the drag ended, away from the tip; a note's icon hangs from the point.
export function toolGeometry(type, g) {
  if (!g || !Array.isArray(g.points) || !g.points.length) return g;
  const a = g.points[0];
  const b = g.points[g.points.length - 1];
  if (type === 'note') return { rect: [b[0], round2(b[1] - NOTE_SIZE), round2(b[0] + NOTE_SIZE), b[1]] };
  if (type === 'callout') {
    const [w, h] = CALLOUT_BOX;
    const left = b[0] >= a[0];
    const x = left ? b[0] : round2(b[0] - w);
    return { rect: [x, round2(b[1] - h / 2), round2(x + w), round2(b[1] + h / 2)], points: [a, b] };
  }
  return g;
}

// Splits text into lines that fit a width, given a function measuring a string's width.
export function wrapText(text, width, measure) {
  const out = [];
  for (const para of String(text ?? '').split(/\r\n|\r|\n/)) {
    const words = para.split(/\s+/).filter(Boolean);
    if (!words.length) { out.push(''); continue; }
    let line = '';
    for (const w of words) {
      const next = line ? `${line} ${w}` : w;
      if (!line || measure(next) <= width) line = next;
      else { out.push(line); line = w; }
    }
    out.push(line);
  }
  return out;
}

// The standard PDF font a text style is written in: Times and Courier by their own family, Symbol and
// ZapfDingbats as they are, every other font (a system font the PDF cannot name) as Helvetica; bold and
// italic choose the family's variant.
export function standardFont(font, bold, italic) {
  const name = typeof font === 'string' ? font : '';
  if (name === 'Symbol' || name === 'ZapfDingbats') return name;
  const family = /^Times/.test(name) ? 'Times' : /^Courier/.test(name) ? 'Courier' : 'Helvetica';
  const b = bold === true;
  const i = italic === true;
  if (family === 'Times') return b && i ? 'Times-BoldItalic' : b ? 'Times-Bold' : i ? 'Times-Italic' : 'Times-Roman';
  const slant = 'Oblique';
  if (!b && !i) return family;
  return `${family}-${b ? 'Bold' : ''}${i ? slant : ''}`;
}

// Where a line of text starts in a box from `left` `room` wide, by the style's alignment.
function alignedX(left, room, lineWidth, align) {
  if (align === 'center') return left + Math.max(0, (room - lineWidth) / 2);
  if (align === 'right') return left + Math.max(0, room - lineWidth);
  return left;
}

// The lines of a text box's contents, wrapped inside its border in the box's style and aligned
// (`measureText` as shapeOf has it).
function boxedText(contents, r, st, width, stroke, opacity, measureText) {
  const size = st.fontSize || 12;
  const pad = 3 + width;
  const font = standardFont(st.font, st.bold, st.italic);
  const room = Math.max(1, r[2] - r[0] - 2 * pad);
  return wrapText(contents || '', room, (t) => measureText(t, size, font)).map((line, i) => ({
    x: alignedX(r[0] + pad, room, measureText(line, size, font), st.align),
    y: r[3] - pad - size * (i + 1) + size * 0.2,
    size, text: line, color: st.color || stroke || '#000000', opacity, font,
  }));
}

// Everything a markup draws: stroked or filled paths and text runs, all in PDF units.
// `measureText(s, size, font)` gives the width of a run in a standard font (Helvetica when none is
// named), needed for text boxes and labels.
// The cut-outs of a closed geometry that can be drawn: polygons of three points or more.
export function holeRings(g) {
  const holes = g && Array.isArray(g.holes) ? g.holes : [];
  return holes.filter((h) => Array.isArray(h) && h.length >= 3
    && h.every((p) => Array.isArray(p) && Number.isFinite(p[0]) && Number.isFinite(p[1])));
}

export function shapeOf(record, measureText) {
  const g = record.geometry || {};
  const st = record.style || {};
  const width = Number.isFinite(st.width) ? st.width : 1.5;
  const stroke = st.stroke ?? '#E00000';
  const fill = st.fill ?? null;
  const items = [];
  const texts = [];
  const kind = geometryKind(record.type);
  const opacity = Number.isFinite(st.opacity) ? st.opacity : 1;
  const fillOpacity = Number.isFinite(st.fillOpacity) ? st.fillOpacity : opacity;
  const body = { stroke, fill, width, dash: st.dash || null, opacity, fillOpacity };
  switch (record.type) {
    case 'legend':
      return legendShape(record, normRect(g.rect), measureText);
    case 'rect':
    case 'viewport':
      if (record.type === 'rect' && st.cloud === true) {
        const [x1, y1, x2, y2] = normRect(g.rect);
        items.push({ ...body, path: cloudPath([[x1, y1], [x2, y1], [x2, y2], [x1, y2]], cloudBump(width)) });
      } else {
        items.push({ ...body, path: rectPath(g.rect) });
      }
      break;
    case 'ellipse':
      items.push({ ...body, path: ellipsePath(g.rect) });
      break;
    case 'cloud':
    case 'revcloud':
      items.push({ ...body, path: cloudPath(g.points, cloudBump(width)) });
      break;
    case 'stamp':
      return stampShape(record, normRect(g.rect), measureText);
    case 'snapshot':
      return pictureShape(record, g.rect);
    case 'revtag':
      return revisionTagShape(record, normRect(g.rect), measureText);
    case 'highlight':
      items.push({ stroke: null, fill: st.fill ?? stroke ?? '#FFE600', width: 0, path: (g.lines || [g.rect]).flatMap(rectPath), multiply: true, opacity, fillOpacity: Number.isFinite(st.opacity) ? st.opacity : 0.4 });
      break;
    case 'redact':
      // A redaction mark before it is applied: the outline of each marked line, or of the area, with a
      // light wash of the fill it will be painted.
      items.push({ ...body, fill: fill ?? '#000000', fillOpacity: 0.15, width: Math.max(0.5, width), path: (g.lines || [g.rect]).flatMap(rectPath) });
      break;
    case 'underline':
    case 'strikeout': {
      // A line under each line of text, at its baseline, or through its middle.
      const path = [];
      let w = width;
      for (const l of g.lines || [g.rect]) {
        const [x1, y1, x2, y2] = normRect(l);
        const h = y2 - y1;
        const y = record.type === 'underline' ? y1 + h * 0.12 : y1 + h * 0.5;
        path.push(['M', x1, y], ['L', x2, y]);
        if (!(width > 0)) w = Math.max(0.5, h * 0.07);
      }
      items.push({ ...body, fill: null, width: w, path });
      break;
    }
    case 'note': {
      // A sheet of paper with its corner folded and three lines of writing.
      const [x1, y1, x2, y2] = normRect(g.rect);
      const w = x2 - x1;
      const h = y2 - y1;
      const f = Math.min(w, h) * 0.3;
      items.push({ ...body, fill: fill ?? '#FFD84D', width: Math.max(0.5, width), path: [['M', x1, y1], ['L', x2, y1], ['L', x2, y2 - f], ['L', x2 - f, y2], ['L', x1, y2], ['Z']] });
      items.push({ ...body, fill: null, width: Math.max(0.5, width), path: [['M', x2 - f, y2], ['L', x2 - f, y2 - f], ['L', x2, y2 - f]] });
      const lines = [];
      for (let k = 1; k <= 3; k++) {
        const y = y2 - h * (0.25 + 0.18 * k);
        lines.push(['M', x1 + w * 0.18, y], ['L', x2 - w * 0.18, y]);
      }
      items.push({ ...body, fill: null, width: Math.max(0.5, width * 0.75), path: lines });
      break;
    }
    case 'measureRadius': {
      const [c, e] = g.points;
      const r = Math.hypot(e[0] - c[0], e[1] - c[1]);
      items.push({ ...body, fill: null, path: ellipsePath([c[0] - r, c[1] - r, c[0] + r, c[1] + r]) });
      items.push({ ...body, fill: null, path: polyPath([c, e], false) });
      const end = lineEnding(st.lineEnd && st.lineEnd !== 'none' ? st.lineEnd : 'closedArrow', e, c, width);
      if (end) items.push({ ...body, fill: end.fill ? stroke : null, fillOpacity: opacity, path: end.path });
      const s = Math.max(2, width * 1.5);
      items.push({ ...body, fill: null, path: [['M', c[0] - s, c[1]], ['L', c[0] + s, c[1]], ['M', c[0], c[1] - s], ['L', c[0], c[1] + s]] });
      break;
    }
    case 'measureAngle': {
      const pts = g.points;
      items.push({ ...body, fill: null, path: polyPath(pts, false) });
      if (pts.length >= 3) {
        const [a, v, b] = pts;
        const arm = Math.min(Math.hypot(a[0] - v[0], a[1] - v[1]), Math.hypot(b[0] - v[0], b[1] - v[1]));
        const r = Math.max(4, Math.min(24, arm * 0.4));
        const u = Math.atan2(a[1] - v[1], a[0] - v[0]);
        let d = Math.atan2(b[1] - v[1], b[0] - v[0]) - u;
        while (d > Math.PI) d -= 2 * Math.PI;
        while (d < -Math.PI) d += 2 * Math.PI;
        const arc = [];
        const n = Math.max(2, Math.ceil(Math.abs(d) / (Math.PI / 16)));
        for (let k = 0; k <= n; k++) {
          const t = u + (d * k) / n;
          arc.push([k ? 'L' : 'M', v[0] + r * Math.cos(t), v[1] + r * Math.sin(t)]);
        }
        items.push({ ...body, fill: null, path: arc });
      }
      break;
    }
    case 'callout': {
      const r = normRect(g.rect);
      const leader = calloutLeader(g);
      items.push({ ...body, fill: null, path: polyPath(leader, false) });
      const end = lineEnding(st.lineEnd && st.lineEnd !== 'none' ? st.lineEnd : 'none', leader[0], leader[1], width);
      if (end) items.push({ ...body, fill: end.fill ? stroke : null, fillOpacity: opacity, path: end.path });
      items.push({ ...body, stroke: width > 0 ? stroke : null, path: rectPath(r) });
      texts.push(...boxedText(record.contents, r, st, width, stroke, opacity, measureText));
      break;
    }
    case 'edittext': {
      // The run as it was, covered with paper; the new text on its baseline, a line under another.
      const r = normRect(g.rect);
      items.push({ stroke: null, fill: st.fill ?? '#FFFFFF', width: 0, opacity: 1, fillOpacity: 1, path: rectPath(r) });
      const size = st.fontSize || 12;
      String(record.contents ?? '').split(/\r\n|\r|\n/).forEach((line, i) => {
        texts.push({ x: r[0], y: r[3] - 0.9 * size - i * size * 1.15, size, text: line, color: st.color || '#000000', opacity, font: st.font });
      });
      break;
    }
    case 'text': {
      const r = normRect(g.rect);
      items.push({ ...body, stroke: width > 0 ? stroke : null, path: rectPath(r) });
      texts.push(...boxedText(record.contents, r, st, width, stroke, opacity, measureText));
      break;
    }
    case 'pen':
      for (const path of g.paths) items.push({ ...body, fill: null, path: polyPath(path.length === 1 ? [path[0], path[0]] : path, false), round: true });
      break;
    case 'measureCount': {
      const s = Math.max(4, width * 3);
      for (const p of g.points) items.push({ ...body, fill: fill ?? stroke, width: Math.min(width, 1), path: ellipsePath([p[0] - s, p[1] - s, p[0] + s, p[1] + s]) });
      break;
    }
    default:
      if (kind === 'line' || kind === 'open' || kind === 'closed') {
        const pts = g.points;
        const cloudy = record.type === 'polygon' && st.cloud === true && pts.length >= 3;
        const outline = cloudy ? cloudPath(pts, cloudBump(width)) : polyPath(pts, kind === 'closed');
        const holes = kind === 'closed' ? holeRings(g) : [];
        if (holes.length) {
          // Cut-outs are drawn as rings of their own inside the outline, filled by the even-odd rule so
          // that they show as holes, and stroked like the outline.
          items.push({ ...body, fill, evenOdd: true, path: [...outline, ...holes.flatMap((h) => polyPath(h, true))] });
        } else {
          items.push({ ...body, fill: kind === 'closed' ? fill : null, path: outline });
        }
        if (kind !== 'closed') {
          const defaults = record.type === 'arrow' ? 'openArrow' : 'none';
          const end = lineEnding(st.lineEnd && st.lineEnd !== 'none' ? st.lineEnd : defaults, pts[pts.length - 1], pts[pts.length - 2], width);
          const start = lineEnding(st.lineStart, pts[0], pts[1], width);
          for (const e of [start, end]) if (e) items.push({ ...body, fill: e.fill ? stroke : null, fillOpacity: opacity, path: e.path });
        }
      }
  }
  if (record.measureText && kind && kind !== 'marks') {
    const size = Math.max(8, st.fontSize || 10);
    const label = record.measureText;
    const w = measureText(label, size);
    let at;
    if (record.type === 'measureAngle') {
      // Inside the angle, beyond its arc.
      const [a, v, b] = g.points;
      const u = Math.atan2(a[1] - v[1], a[0] - v[0]);
      const t = Math.atan2(b[1] - v[1], b[0] - v[0]);
      let mid = (u + t) / 2;
      if (Math.abs(t - u) > Math.PI) mid += Math.PI;
      const arm = Math.min(Math.hypot(a[0] - v[0], a[1] - v[1]), Math.hypot(b[0] - v[0], b[1] - v[1]));
      const r = Math.max(4, Math.min(24, arm * 0.4)) + size;
      at = [v[0] + r * Math.cos(mid) + (w / 2) * Math.cos(mid), v[1] + r * Math.sin(mid) - size / 3];
    } else if (record.type === 'measureRadius') {
      // Above the circle, clear of its radius.
      const [c, e] = g.points;
      at = [c[0], c[1] + Math.hypot(e[0] - c[0], e[1] - c[1]) + width + 3];
    } else if (kind === 'line' || kind === 'open') {
      const pts = g.points;
      const i = Math.max(0, Math.floor((pts.length - 1) / 2));
      const a = pts[i];
      const b = pts[i + 1] || pts[i];
      at = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + width + 3];
    } else if (kind === 'closed') {
      at = centroid(g.points);
    } else {
      const b = bbox(g);
      at = [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2];
    }
    texts.push({ x: at[0] - w / 2, y: at[1], size, text: label, color: stroke || '#000000', label: true, opacity });
  }
  return { items, texts };
}

export function shapeBounds(shape, measureText) {
  let b = null;
  for (const it of shape.items) {
    const pb = pathBounds(it.path);
    if (pb) b = unionRect(b, [pb[0] - it.width, pb[1] - it.width, pb[2] + it.width, pb[3] + it.width]);
  }
  for (const t of shape.texts) {
    const w = measureText(t.text, t.size);
    b = unionRect(b, [t.x, t.y - t.size * 0.3, t.x + w, t.y + t.size]);
  }
  return b;
}

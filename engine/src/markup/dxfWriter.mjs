// Markups as DXF drawings for CAD programs: ASCII DXF R12 (AC1009), which every CAD reader opens. One
// drawing per sheet, in the sheet's model units from its scale (points when it has none), origin at the
// sheet's lower-left corner, y up as on paper.
//
// The header carries $ACADVER, $INSUNITS and the extents; the tables a line type per dash style, a
// layer per markup layer or per subject (names made DXF-safe) and the text style. Markups become
// LINE, POLYLINE (closed where the markup is; the bumps of clouds as bulges), CIRCLE, ARC and one TEXT
// per line of text, in the ACI colour nearest to their own.

import * as G from '../geometry/geometry.mjs';

// $INSUNITS codes of the scales' world units; points have none (0: unitless).
const INSUNITS = { in: 1, ft: 2, mm: 4, cm: 5, m: 6, yd: 10, pt: 0 };
// Types whose markups are not drawing: sheet-text edits, tables and comment notes.
const NOT_DRAWN = new Set(['legend', 'edittext', 'note']);
// A capital's height in the standard fonts, as a part of the font size: DXF text heights are cap heights.
const CAP_HEIGHT = 0.7;

// ---- Colours: the AutoCAD Colour Index. 1–9 are named; 10–249 are 24 hues of 10 shades each
// (full and half saturation at five brightnesses); 250–255 are greys.
const ACI = (() => {
  const table = [];
  const named = [[255, 0, 0], [255, 255, 0], [0, 255, 0], [0, 255, 255], [0, 0, 255], [255, 0, 255], [255, 255, 255], [65, 65, 65], [128, 128, 128]];
  named.forEach((rgb, i) => table.push([i + 1, rgb]));
  const levels = [1, 0.8, 0.6, 0.5, 0.3];
  for (let i = 10; i <= 249; i++) {
    const hue = Math.floor((i - 10) / 10) * 15;
    const k = (i - 10) % 10;
    const v = levels[k >> 1];
    const s = k % 2 ? 0.5 : 1;
    table.push([i, hsv(hue, s, v)]);
  }
  [51, 91, 132, 173, 214].forEach((g, i) => table.push([250 + i, [g, g, g]]));
  return table;
})();

function hsv(h, s, v) {
  const f = (n) => {
    const k = (n + h / 60) % 6;
    return Math.round(255 * (v - v * s * Math.max(0, Math.min(k, 4 - k, 1))));
  };
  return [f(5), f(3), f(1)];
}

function rgbOf(color) {
  const m = typeof color === 'string' ? /^#?([0-9a-f]{6})$/i.exec(color.trim()) : null;
  if (!m) return null;
  const n = parseInt(m[1], 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

// The ACI index nearest to a "#RRGGBB" colour; 7 (black on paper, white on a dark screen) for black,
// white and anything unreadable.
const aciKnown = new Map();
export function aciOf(color) {
  const key = String(color);
  if (!aciKnown.has(key)) aciKnown.set(key, nearestAci(color));
  return aciKnown.get(key);
}

function nearestAci(color) {
  const rgb = rgbOf(color);
  if (!rgb || Math.max(...rgb) < 40 || Math.min(...rgb) > 240) return 7;
  let best = 7;
  let bestD = Infinity;
  for (const [i, [r, g, b]] of ACI) {
    const d = (r - rgb[0]) ** 2 + (g - rgb[1]) ** 2 + (b - rgb[2]) ** 2;
    if (d < bestD) { bestD = d; best = i; }
  }
  return best;
}

// ---- Names and texts.

// A layer name R12 accepts: letters, digits, "$", "-" and "_" (others become "_"), at most 31
// characters; an empty name is the default layer "0".
export function layerName(text) {
  const name = String(text ?? '').trim().replace(/[^A-Za-z0-9$_-]/g, '_').slice(0, 31);
  return name || '0';
}

// A text value on one line of the file: control characters dropped, "^" (a control prefix in DXF
// text) kept literal, the degree sign as "%%d", other characters beyond ASCII as \U+XXXX.
export function dxfText(text) {
  let out = '';
  for (const ch of String(text ?? '')) {
    const c = ch.codePointAt(0);
    if (c < 32 || c === 127) continue;
    if (ch === '^') out += '^ ';
    else if (ch === '°') out += '%%d';
    else if (c < 127) out += ch;
    else if (c <= 0xFFFF) out += `\\U+${c.toString(16).toUpperCase().padStart(4, '0')}`;
    else out += '?';
  }
  return out;
}

// A coordinate to a millionth of the drawing's unit, always with a decimal point, never in exponent form.
function num(v) {
  const r = Math.round(v * 1e6) / 1e6;
  if (!Number.isFinite(r) || r === 0) return '0.0';
  const s = String(r);
  return s.includes('.') ? s : `${s}.0`;
}

// ---- Paths to entities.

// The polylines of a path of M/L/C/Z segments, curves flattened.
function flatten(segs) {
  const out = [];
  let cur = null;
  for (const s of segs) {
    if (s[0] === 'M') {
      cur = { points: [[s[1], s[2]]], closed: false };
      out.push(cur);
    } else if (s[0] === 'L' && cur) {
      cur.points.push([s[1], s[2]]);
    } else if (s[0] === 'C' && cur) {
      const [x0, y0] = cur.points[cur.points.length - 1];
      for (let k = 1; k <= 8; k++) {
        const t = k / 8;
        const u = 1 - t;
        cur.points.push([
          u * u * u * x0 + 3 * u * u * t * s[1] + 3 * u * t * t * s[3] + t * t * t * s[5],
          u * u * u * y0 + 3 * u * u * t * s[2] + 3 * u * t * t * s[4] + t * t * t * s[6],
        ]);
      }
    } else if (s[0] === 'Z' && cur) {
      cur.closed = true;
    }
  }
  return out.filter((p) => p.points.length >= 2);
}

function signedArea(pts) {
  let a = 0;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) a += (pts[j][0] * pts[i][1]) - (pts[i][0] * pts[j][1]);
  return a / 2;
}

// A revision cloud around a polygon as polyline vertices with bulges: the same half-circle bumps,
// bulging outward, that the sheet shows (geometry.mjs cloudPath).
function cloudVertices(pts, bump) {
  const bulge = signedArea(pts) >= 0 ? 1 : -1;
  const out = [];
  for (let i = 0; i < pts.length; i++) {
    const a = pts[i];
    const b = pts[(i + 1) % pts.length];
    const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
    if (!len) continue;
    const n = Math.max(1, Math.round(len / bump));
    for (let k = 0; k < n; k++) out.push([a[0] + ((b[0] - a[0]) * k) / n, a[1] + ((b[1] - a[1]) * k) / n, bulge]);
  }
  return out;
}

const rectCorners = (r) => {
  const [x1, y1, x2, y2] = G.normRect(r);
  return [[x1, y1], [x2, y1], [x2, y2], [x1, y2]];
};

// The entities of one markup, in points: { kind: 'line'|'polyline'|'circle'|'arc'|'text', ... }, or
// null for a markup that is not drawing.
export function entitiesOf(record, measure) {
  const type = record.type;
  const kind = G.geometryKind(type);
  if (!kind || NOT_DRAWN.has(type)) return null;
  const g = record.geometry || {};
  if (G.geometryProblem(type, g)) return null;
  const st = record.style || {};
  const width = Number.isFinite(st.width) ? st.width : 1.5;
  const stroke = st.stroke ?? '#E00000';
  const dashed = Array.isArray(st.dash) && st.dash.length > 0;
  const out = [];
  const draw = (e) => out.push({ color: stroke, dashed, ...e });
  const poly = (points, closed) => draw({ kind: 'polyline', vertices: points.map(([x, y]) => [x, y, 0]), closed });
  const cloud = (pts) => draw({ kind: 'polyline', vertices: cloudVertices(pts, G.cloudBump(width)), closed: true });
  // The sheet's own drawing of the markup, where its outlines or texts are taken from it.
  const shaped = kind === 'rect' || kind === 'callout' || kind === 'paths' || !!record.measureText;
  const shape = shaped ? G.shapeOf(record, measure) : { items: [], texts: [] };
  // The line endings (arrowheads and the like) as the sheet draws them.
  const endings = (pts) => {
    const defaults = type === 'arrow' ? 'openArrow' : 'none';
    const end = G.lineEnding(st.lineEnd && st.lineEnd !== 'none' ? st.lineEnd : defaults, pts[pts.length - 1], pts[pts.length - 2], width);
    const start = G.lineEnding(st.lineStart, pts[0], pts[1], width);
    for (const e of [start, end]) if (e) for (const p of flatten(e.path)) poly(p.points, p.closed);
  };
  switch (type) {
    case 'rect':
    case 'viewport':
      if (type === 'rect' && st.cloud === true) cloud(rectCorners(g.rect));
      else poly(rectCorners(g.rect), true);
      break;
    case 'ellipse': {
      const [x1, y1, x2, y2] = G.normRect(g.rect);
      if (Math.abs((x2 - x1) - (y2 - y1)) < 1e-6) draw({ kind: 'circle', center: [(x1 + x2) / 2, (y1 + y2) / 2], radius: (x2 - x1) / 2 });
      else for (const p of flatten(G.ellipsePath(g.rect))) poly(p.points, true);
      break;
    }
    case 'measureRadius': {
      const [c, e] = g.points;
      draw({ kind: 'circle', center: c, radius: Math.hypot(e[0] - c[0], e[1] - c[1]) });
      draw({ kind: 'line', from: c, to: e });
      break;
    }
    case 'measureAngle': {
      const [a, v, b] = g.points;
      poly(g.points, false);
      const arm = Math.min(Math.hypot(a[0] - v[0], a[1] - v[1]), Math.hypot(b[0] - v[0], b[1] - v[1]));
      const r = Math.max(4, Math.min(24, arm * 0.4));
      const u = Math.atan2(a[1] - v[1], a[0] - v[0]);
      let d = Math.atan2(b[1] - v[1], b[0] - v[0]) - u;
      while (d > Math.PI) d -= 2 * Math.PI;
      while (d < -Math.PI) d += 2 * Math.PI;
      const deg = (t) => (t * 180) / Math.PI;
      draw({ kind: 'arc', center: v, radius: r, start: deg(Math.min(u, u + d)), end: deg(Math.max(u, u + d)) });
      break;
    }
    case 'measureCount': {
      const s = Math.max(4, width * 3);
      for (const p of g.points) draw({ kind: 'circle', center: p, radius: s });
      break;
    }
    default:
      if (kind === 'line') {
        draw({ kind: 'line', from: g.points[0], to: g.points[1] });
        endings(g.points);
      } else if (kind === 'open') {
        poly(g.points, false);
        endings(g.points);
      } else if (kind === 'closed') {
        if (type === 'cloud' || (type === 'polygon' && st.cloud === true)) cloud(g.points);
        else poly(g.points, true);
      } else {
        // Text boxes, callouts, pens and the text markups: the outlines the sheet draws.
        for (const item of shape.items) {
          if (!item.stroke && !item.fill) continue;
          for (const p of flatten(item.path)) poly(p.points, p.closed);
        }
      }
  }
  for (const t of shape.texts) {
    if (!String(t.text).trim()) continue;
    out.push({ kind: 'text', at: [t.x, t.y], size: t.size, text: t.text, color: t.color || stroke, dashed: false });
  }
  return out;
}

// ---- The file.

// One sheet's drawing. `records`: the sheet's markups; `scale`: { worldUnit, perPoint } or null;
// `layerBy`: "subject" or "layer"; `measure(text, size, font)`: a run's width in points.
// Answers { text, units, entities: { LINE: n, ... }, layers: [names], markups, skipped: { type: n } }.
export function dxfDrawing({ records, width, height, scale, layerBy, measure }) {
  const units = scale && scale.perPoint > 0 && scale.worldUnit in INSUNITS ? scale.worldUnit : 'pt';
  const k = units === 'pt' ? 1 : scale.perPoint;
  const X = (p) => p[0] * k;
  const Y = (p) => p[1] * k;
  const layers = new Map();       // name as drawn, upper-cased → the name written
  const skipped = {};
  const counts = {};
  const body = [];
  let ext = null;
  let dashedUsed = false;
  const grow = (x, y) => {
    ext = ext ? [Math.min(ext[0], x), Math.min(ext[1], y), Math.max(ext[2], x), Math.max(ext[3], y)] : [x, y, x, y];
  };
  const layerOf = (record) => {
    const raw = layerBy === 'subject' ? record.subject : record.layer;
    const wanted = layerName(typeof raw === 'string' ? raw : '');
    if (!layers.has(wanted.toUpperCase())) layers.set(wanted.toUpperCase(), wanted);
    return layers.get(wanted.toUpperCase());
  };
  const put = (...pairs) => {
    for (let i = 0; i < pairs.length; i += 2) body.push(String(pairs[i]), String(pairs[i + 1]));
  };
  let markups = 0;
  for (const record of records) {
    const entities = entitiesOf(record, measure);
    if (!entities || !entities.length) {
      skipped[record.type] = (skipped[record.type] || 0) + 1;
      continue;
    }
    markups++;
    const layer = layerOf(record);
    for (const e of entities) {
      const common = [8, layer, ...(e.dashed ? [6, 'DASHED'] : []), 62, aciOf(e.color)];
      if (e.dashed) dashedUsed = true;
      const name = e.kind.toUpperCase();
      counts[name] = (counts[name] || 0) + 1;
      if (e.kind === 'line') {
        put(0, 'LINE', ...common, 10, num(X(e.from)), 20, num(Y(e.from)), 30, '0.0', 11, num(X(e.to)), 21, num(Y(e.to)), 31, '0.0');
        grow(X(e.from), Y(e.from));
        grow(X(e.to), Y(e.to));
      } else if (e.kind === 'polyline') {
        put(0, 'POLYLINE', ...common, 66, 1, 10, '0.0', 20, '0.0', 30, '0.0', 70, e.closed ? 1 : 0);
        for (const [x, y, bulge] of e.vertices) {
          put(0, 'VERTEX', 8, layer, 10, num(X([x, y])), 20, num(Y([x, y])), 30, '0.0');
          if (bulge) put(42, num(bulge));
          grow(X([x, y]), Y([x, y]));
        }
        put(0, 'SEQEND', 8, layer);
      } else if (e.kind === 'circle' || e.kind === 'arc') {
        const r = e.radius * k;
        put(0, name, ...common, 10, num(X(e.center)), 20, num(Y(e.center)), 30, '0.0', 40, num(r));
        if (e.kind === 'arc') put(50, num(e.start), 51, num(e.end));
        grow(X(e.center) - r, Y(e.center) - r);
        grow(X(e.center) + r, Y(e.center) + r);
      } else if (e.kind === 'text') {
        const h = e.size * CAP_HEIGHT * k;
        put(0, 'TEXT', ...common, 10, num(X(e.at)), 20, num(Y(e.at)), 30, '0.0', 40, num(h), 1, dxfText(e.text), 7, 'STANDARD');
        grow(X(e.at), Y(e.at));
        grow(X(e.at) + measure(e.text, e.size) * k, Y(e.at) + h);
      }
    }
  }
  if (!ext) ext = [0, 0, width * k, height * k];
  const used = [...layers.values()].sort((a, b) => a.localeCompare(b));
  if (!layers.has('0')) layers.set('0', '0');

  const head = [];
  const h = (...pairs) => {
    for (let i = 0; i < pairs.length; i += 2) head.push(String(pairs[i]), String(pairs[i + 1]));
  };
  h(0, 'SECTION', 2, 'HEADER',
    9, '$ACADVER', 1, 'AC1009',
    9, '$DWGCODEPAGE', 3, 'ANSI_1252',
    9, '$INSBASE', 10, '0.0', 20, '0.0', 30, '0.0',
    9, '$EXTMIN', 10, num(ext[0]), 20, num(ext[1]), 30, '0.0',
    9, '$EXTMAX', 10, num(ext[2]), 20, num(ext[3]), 30, '0.0',
    9, '$LIMMIN', 10, '0.0', 20, '0.0',
    9, '$LIMMAX', 10, num(width * k), 20, num(height * k),
    9, '$INSUNITS', 70, INSUNITS[units],
    0, 'ENDSEC');
  h(0, 'SECTION', 2, 'TABLES');
  // Dashes of 6 points with gaps of 3, in the drawing's units.
  h(0, 'TABLE', 2, 'LTYPE', 70, dashedUsed ? 2 : 1,
    0, 'LTYPE', 2, 'CONTINUOUS', 70, 0, 3, 'Solid line', 72, 65, 73, 0, 40, '0.0');
  if (dashedUsed) h(0, 'LTYPE', 2, 'DASHED', 70, 0, 3, 'Dashed __ __ __', 72, 65, 73, 2, 40, num(9 * k), 49, num(6 * k), 49, num(-3 * k));
  h(0, 'ENDTAB');
  const names = [...layers.values()].sort((a, b) => (a === '0' ? -1 : b === '0' ? 1 : a.localeCompare(b)));
  h(0, 'TABLE', 2, 'LAYER', 70, names.length);
  for (const name of names) h(0, 'LAYER', 2, name, 70, 0, 62, 7, 6, 'CONTINUOUS');
  h(0, 'ENDTAB');
  h(0, 'TABLE', 2, 'STYLE', 70, 1,
    0, 'STYLE', 2, 'STANDARD', 70, 0, 40, '0.0', 41, '1.0', 50, '0.0', 71, 0, 42, num(12 * CAP_HEIGHT * k), 3, 'txt', 4, '',
    0, 'ENDTAB', 0, 'ENDSEC');
  const text = [...head, '0', 'SECTION', '2', 'ENTITIES', ...body, '0', 'ENDSEC', '0', 'EOF'].join('\n') + '\n';
  return {
    text,
    units,
    entities: counts,
    layers: used,
    markups,
    skipped,
  };
}

// Scales and measurements: presets, world units per PDF point, lengths, areas, counts and their texts.

const METRES = { in: 0.0254, ft: 0.3048, yd: 0.9144, mm: 0.001, cm: 0.01, m: 1, pt: 0.0254 / 72 };
const POINTS_PER = { in: 72, mm: 72 / 25.4, cm: 720 / 25.4, pt: 1 };

export const UNITS = Object.keys(METRES);

export function convert(value, from, to) {
  if (from === to) return value;
  if (!METRES[from] || !METRES[to]) throw new Error(`Unknown unit "${!METRES[from] ? from : to}".`);
  return (value * METRES[from]) / METRES[to];
}

function preset(name, kind, paperValue, paperUnit, worldValue, worldUnit) {
  return { name, kind, paperValue, paperUnit, worldValue, worldUnit };
}

// The scales offered in the Set Scale dialog, in their order.
export const PRESETS = [
  preset('1/16" = 1\'-0"', 'architectural', 1 / 16, 'in', 1, 'ft'),
  preset('3/32" = 1\'-0"', 'architectural', 3 / 32, 'in', 1, 'ft'),
  preset('1/8" = 1\'-0"', 'architectural', 1 / 8, 'in', 1, 'ft'),
  preset('3/16" = 1\'-0"', 'architectural', 3 / 16, 'in', 1, 'ft'),
  preset('1/4" = 1\'-0"', 'architectural', 1 / 4, 'in', 1, 'ft'),
  preset('3/8" = 1\'-0"', 'architectural', 3 / 8, 'in', 1, 'ft'),
  preset('1/2" = 1\'-0"', 'architectural', 1 / 2, 'in', 1, 'ft'),
  preset('3/4" = 1\'-0"', 'architectural', 3 / 4, 'in', 1, 'ft'),
  preset('1" = 1\'-0"', 'architectural', 1, 'in', 1, 'ft'),
  preset('1 1/2" = 1\'-0"', 'architectural', 1.5, 'in', 1, 'ft'),
  preset('3" = 1\'-0"', 'architectural', 3, 'in', 1, 'ft'),
  preset('1" = 10\'', 'engineering', 1, 'in', 10, 'ft'),
  preset('1" = 20\'', 'engineering', 1, 'in', 20, 'ft'),
  preset('1" = 30\'', 'engineering', 1, 'in', 30, 'ft'),
  preset('1" = 40\'', 'engineering', 1, 'in', 40, 'ft'),
  preset('1" = 50\'', 'engineering', 1, 'in', 50, 'ft'),
  preset('1" = 60\'', 'engineering', 1, 'in', 60, 'ft'),
  preset('1" = 100\'', 'engineering', 1, 'in', 100, 'ft'),
  ...[1, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000].map((n) => preset(`1:${n}`, 'metric', 1, 'mm', n / 1000, 'm')),
];

// A label display the engine draws: feet and inches ("ftin") or a unit; the shell's decimal feet
// ("decimalFt") are feet. Null for anything else.
export function labelDisplay(display) {
  if (display === 'decimalFt') return 'ft';
  return typeof display === 'string' && (display === 'ftin' || METRES[display]) ? display : null;
}

// A scale as the engine keeps it: the preset's keys plus how many world units one PDF point is.
// Returns null when the preset cannot be understood.
export function scaleFrom(p) {
  if (!p || typeof p !== 'object') return null;
  const worldUnit = typeof p.worldUnit === 'string' && METRES[p.worldUnit] ? p.worldUnit : 'm';
  let perPoint = Number(p.perPoint);
  if (!(perPoint > 0)) {
    // The shell's presets and profiles say "pageLength" "pageUnit" for "worldLength" "worldUnit".
    const paperValue = Number(p.paperValue ?? p.pageLength);
    const worldValue = Number(p.worldValue ?? p.worldLength);
    const paperUnit = POINTS_PER[p.paperUnit ?? p.pageUnit] ? (p.paperUnit ?? p.pageUnit) : 'in';
    if (!(paperValue > 0) || !(worldValue > 0)) return null;
    perPoint = worldValue / (paperValue * POINTS_PER[paperUnit]);
  }
  const display = labelDisplay(p.display) ?? (worldUnit === 'ft' ? 'ftin' : worldUnit);
  const precision = Number.isInteger(p.precision) && p.precision >= 0 ? p.precision : (display === 'ftin' ? 16 : 2);
  return { ...p, name: typeof p.name === 'string' ? p.name : '', worldUnit, perPoint, display, precision };
}

// The scale used where a sheet has none: one inch of paper is one inch.
export const PAPER_SCALE = Object.freeze(scaleFrom({ name: '', kind: 'paper', paperValue: 1, paperUnit: 'in', worldValue: 1, worldUnit: 'in', display: 'in', precision: 2 }));

// A scale from a calibration: `points` on the sheet measure `distance` in `unit`.
export function calibratedScale(points, distance, unit) {
  if (!Array.isArray(points) || points.length < 2) throw new Error('Calibration needs two points.');
  if (!(Number(distance) > 0)) throw new Error('The calibration distance must be greater than 0.');
  if (!METRES[unit]) throw new Error(`Unknown unit "${unit}".`);
  let len = 0;
  for (let i = 0; i + 1 < points.length; i++) len += Math.hypot(points[i + 1][0] - points[i][0], points[i + 1][1] - points[i][1]);
  if (!(len > 0)) throw new Error('The two calibration points are the same.');
  const perPoint = Number(distance) / len;
  const display = unit === 'ft' ? 'ftin' : unit;
  const scale = scaleFrom({ name: '', kind: 'calibrated', worldUnit: unit, perPoint, display, precision: unit === 'ft' ? 16 : 2 });
  scale.name = `Calibrated (1" = ${formatLength(perPoint * 72, scale)})`;
  return scale;
}

function gcd(a, b) { return b ? gcd(b, a % b) : a; }

// Feet and inches with inches rounded to 1/denominator: 12'-6 1/2".
export function formatFeetInches(feet, denominator = 16) {
  const den = Math.max(1, Math.round(denominator));
  const sign = feet < 0 ? '-' : '';
  let units = Math.round(Math.abs(feet) * 12 * den);  // in 1/den inch
  const perFoot = 12 * den;
  const ft = Math.floor(units / perFoot);
  units -= ft * perFoot;
  const inches = Math.floor(units / den);
  const frac = units - inches * den;
  let inchText = String(inches);
  if (frac) {
    const g = gcd(frac, den);
    inchText = `${inches ? `${inches} ` : ''}${frac / g}/${den / g}`;
  }
  return `${sign}${ft}'-${inchText}"`;
}

function decimals(value, precision) {
  return value.toFixed(Math.min(6, Math.max(0, precision)));
}

// A length in the scale's world unit, as shown.
export function formatLength(value, scale) {
  if (scale.display === 'ftin') return formatFeetInches(convert(value, scale.worldUnit, 'ft'), scale.precision);
  return `${decimals(convert(value, scale.worldUnit, scale.display), scale.precision)} ${scale.display}`;
}

export function areaUnit(scale) {
  return scale.display === 'ftin' ? 'ft' : scale.display;
}

// An area in the square of the scale's world unit, as shown.
export function formatArea(value, scale) {
  const unit = areaUnit(scale);
  const f = convert(1, scale.worldUnit, unit);
  return `${(value * f * f).toFixed(2)} sq ${unit}`;
}

export function polylineLength(pts, closed = false) {
  let len = 0;
  for (let i = 0; i + 1 < pts.length; i++) len += Math.hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]);
  if (closed && pts.length > 2) len += Math.hypot(pts[0][0] - pts[pts.length - 1][0], pts[0][1] - pts[pts.length - 1][1]);
  return len;
}

export function polygonArea(pts) {
  let a = 0;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) a += pts[j][0] * pts[i][1] - pts[i][0] * pts[j][1];
  return Math.abs(a) / 2;
}

// The area of a closed geometry less its cut-outs ("holes", polygons inside it), never below nothing.
export function netArea(geometry) {
  const outline = polygonArea(geometry.points || []);
  const holes = Array.isArray(geometry.holes) ? geometry.holes : [];
  const cut = holes.reduce((sum, h) => sum + (Array.isArray(h) && h.length >= 3 ? polygonArea(h) : 0), 0);
  return Math.max(0, outline - cut);
}

// The length round a closed geometry: its outline, and its cut-outs' edges as well with `withHoles`.
export function perimeterOf(geometry, withHoles = false) {
  let len = polylineLength(geometry.points || [], true);
  if (withHoles && Array.isArray(geometry.holes)) {
    for (const h of geometry.holes) if (Array.isArray(h) && h.length >= 3) len += polylineLength(h, true);
  }
  return len;
}

const MEASURE_KIND = {
  measureLength: 'length',
  measurePolylength: 'length',
  measurePerimeter: 'perimeter',
  measureArea: 'area',
  dynamicfill: 'area',
  measureCount: 'count',
  measureVolume: 'volume',
  measureAngle: 'angle',
  measureRadius: 'radius',
};

// The angle at `vertex` between the rays to `a` and `b`, in degrees from 0 to 180.
export function angleAt(a, vertex, b) {
  const u = Math.atan2(a[1] - vertex[1], a[0] - vertex[0]);
  const v = Math.atan2(b[1] - vertex[1], b[0] - vertex[0]);
  let d = Math.abs(u - v) * (180 / Math.PI);
  if (d > 180) d = 360 - d;
  return d;
}

// A volume in the cube of the area's unit, as shown.
export function formatVolume(value, unit) {
  return `${value.toFixed(2)} cu ${unit}`;
}

export function measureKind(type) {
  return MEASURE_KIND[type] || null;
}

// The measurement of a markup under a scale: { measure, measureText }, or null for other kinds.
// Lengths are given in the unit shown (feet for feet and inches), areas in its square, volumes in its
// cube. A volume is its area times `depth` ({ depth, unit }: the markup's own or the default depth); a
// radius shows the diameter with `diameter`. An area or a volume also gives its perimeter ("perimeter", in
// the unit shown, and "perimeterText"), round its cut-outs too with `holeEdges`.
export function measureOf(type, geometry, scale, { depth = null, diameter = false, holeEdges = false } = {}) {
  const kind = measureKind(type);
  if (!kind || !geometry) return null;
  const pts = geometry.points || [];
  if (kind === 'count') {
    return { measure: { kind, value: pts.length, unit: '', scale: scale.name }, measureText: String(pts.length) };
  }
  if (kind === 'angle') {
    if (pts.length < 3) return null;
    const deg = Math.round(angleAt(pts[0], pts[1], pts[2]) * 10) / 10;
    return { measure: { kind, value: deg, unit: '°', scale: '' }, measureText: `${deg.toFixed(1)}°` };
  }
  const unit = areaUnit(scale);
  if (kind === 'radius') {
    if (pts.length < 2) return null;
    const world = Math.hypot(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1]) * scale.perPoint * (diameter ? 2 : 1);
    return {
      measure: { kind, value: convert(world, scale.worldUnit, unit), unit, scale: scale.name },
      measureText: `${diameter ? 'Ø' : 'R'} ${formatLength(world, scale)}`,
    };
  }
  const round = perimeterOf(geometry, holeEdges) * scale.perPoint;
  const perimeter = { perimeter: convert(round, scale.worldUnit, unit), perimeterText: formatLength(round, scale) };
  if (kind === 'volume') {
    const world = netArea(geometry) * scale.perPoint * scale.perPoint;
    const f = convert(1, scale.worldUnit, unit);
    const d = depth && Number(depth.depth) > 0 && METRES[depth.unit] ? convert(Number(depth.depth), depth.unit, unit) : 0;
    const value = world * f * f * d;
    return {
      measure: {
        kind, value, unit: `cu ${unit}`, scale: scale.name, depth: depth && d ? Number(depth.depth) : 0, depthUnit: depth && d ? depth.unit : unit,
        ...perimeter,
      },
      measureText: formatVolume(value, unit),
    };
  }
  if (kind === 'area') {
    const world = netArea(geometry) * scale.perPoint * scale.perPoint;
    const f = convert(1, scale.worldUnit, unit);
    return { measure: { kind, value: world * f * f, unit: `sq ${unit}`, scale: scale.name, ...perimeter }, measureText: formatArea(world, scale) };
  }
  const world = polylineLength(pts, kind === 'perimeter') * scale.perPoint;
  return { measure: { kind, value: convert(world, scale.worldUnit, unit), unit, scale: scale.name }, measureText: formatLength(world, scale) };
}

// Totals of a set of markup records: one row per kind and unit of measurement, then one row of
// the markups that measure nothing.
export function totalsOf(records) {
  const rows = new Map();
  let plain = 0;
  for (const r of records) {
    const m = r && r.measure;
    if (!m || typeof m.value !== 'number' || !m.kind) { plain += 1; continue; }
    const key = `${m.kind}|${m.unit || ''}`;
    const row = rows.get(key) || { kind: m.kind, unit: m.unit || '', count: 0, value: 0 };
    row.count += 1;
    row.value += m.value;
    rows.set(key, row);
  }
  const out = [...rows.values()].map((row) => ({
    ...row,
    value: Math.round(row.value * 1e6) / 1e6,
    text: row.kind === 'count' ? String(row.value) : `${row.value.toFixed(2)} ${row.unit}`.trim(),
  }));
  if (plain) out.push({ kind: 'markups', unit: '', count: plain, value: plain, text: String(plain) });
  return out;
}

// The totals the markups list shows: one entry per kind and unit of measurement, with "n" the number
// of markups in it, then one "columns" entry with the sums of the number and formula custom columns
// (each with its text, sum, name and "n", the markups that hold a value).
export function listTotals(records, columns = []) {
  const out = totalsOf(records).filter((row) => row.kind !== 'markups').map((row) => ({ ...row, n: row.count }));
  const summed = (Array.isArray(columns) ? columns : [])
    .filter((c) => c && typeof c.key === 'string' && (c.type === 'number' || c.type === 'formula'));
  if (!summed.length) return out;
  const totals = {};
  for (const c of summed) {
    let sum = 0;
    let n = 0;
    for (const r of records) {
      const raw = r && r.columns ? r.columns[c.key] : undefined;
      const v = typeof raw === 'number' ? raw : typeof raw === 'string' && raw.trim() !== '' ? Number(raw) : NaN;
      if (!Number.isFinite(v)) continue;
      sum += v;
      n += 1;
    }
    sum = Math.round(sum * 1e6) / 1e6;
    totals[c.key] = { text: columnText(sum, c), sum, name: typeof c.name === 'string' && c.name ? c.name : c.key, n };
  }
  out.push({ kind: 'columns', columns: totals });
  return out;
}

// A column total as text: the column's decimals (two when it has none and a currency unit), with a
// currency sign before the number and any other unit after it.
export function columnText(sum, column) {
  const unit = typeof column.unit === 'string' ? column.unit : '';
  const currency = ['$', '£', '€'].includes(unit);
  const decimals = Number.isInteger(column.decimals) && column.decimals >= 0 && column.decimals <= 4
    ? column.decimals : currency ? 2 : null;
  const number = decimals === null ? String(Math.round(sum * 100) / 100) : sum.toFixed(decimals);
  if (currency) return `${unit}${number}`;
  return unit ? `${number} ${unit}` : number;
}

// ---- Slopes of length measurements.

const NUMBER = '[-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)';
const RATIO = new RegExp(`^(${NUMBER})\\s*:\\s*(${NUMBER})$`);
const PERCENT = new RegExp(`^(${NUMBER})\\s*%$`);
const DEGREES = new RegExp(`^(${NUMBER})\\s*(?:°|deg)$`, 'i');
const FEET_INCHES = new RegExp(`^(?:(${NUMBER})\\s*')?\\s*-?\\s*(?:(${NUMBER})\\s*")?$`);
const WITH_UNIT = new RegExp(`^(${NUMBER})\\s*(mm|cm|m|in|ft|yd)$`, 'i');

// A slope text as the user types it: a ratio of rise to run ("1:12"), a percentage ("8 %"), an angle in
// degrees ("4.5°"), or a rise as a length ("3'-6\"", "1.2 m", or a bare number in the scale's unit).
// Answers { gradient } or { rise } (in the scale's world unit), { gradient: 0 } for an empty text, and
// null for a text that is none of these.
export function parseSlope(text, scale) {
  const t = typeof text === 'string' ? text.trim() : '';
  if (!t) return { gradient: 0 };
  let m = RATIO.exec(t);
  if (m) {
    const run = Number(m[2]);
    return run > 0 ? { gradient: Number(m[1]) / run } : null;
  }
  if ((m = PERCENT.exec(t))) return { gradient: Number(m[1]) / 100 };
  if ((m = DEGREES.exec(t))) {
    const deg = Number(m[1]);
    return Math.abs(deg) < 90 ? { gradient: Math.tan((deg * Math.PI) / 180) } : null;
  }
  if ((m = WITH_UNIT.exec(t))) return { rise: convert(Number(m[1]), m[2].toLowerCase(), scale.worldUnit) };
  if (/^[-+]?(?:\d|\.\d)/.test(t) && !/['"]/.test(t) && Number.isFinite(Number(t))) {
    const unit = scale.display === 'ftin' ? 'ft' : scale.display;
    return { rise: convert(Number(t), unit, scale.worldUnit) };
  }
  if ((m = FEET_INCHES.exec(t)) && (m[1] !== undefined || m[2] !== undefined)) {
    const feet = Number(m[1] || 0) + Number(m[2] || 0) / 12;
    return { rise: convert(feet, 'ft', scale.worldUnit) };
  }
  return null;
}

const flat = (s) => !s || (s.gradient === 0 && s.rise === undefined) || s.rise === 0;
const trueLength = (plan, s) => (!s ? plan : s.rise !== undefined ? Math.hypot(plan, s.rise) : plan * Math.hypot(1, s.gradient));

// The display texts of a length measurement's slopes: the whole measurement's "slope" (or "rise"), or one
// slope per segment ("slopes"). Answers { slopeText, length3dText, slopeSegments } where slopeSegments is
// given for polylines only; length3dText is empty for a flat measurement and slopeText is "mixed" when
// the segments differ.
export function slopeTexts(type, geometry, scale, own = {}) {
  const pts = geometry?.points || [];
  const segments = [];
  for (let i = 0; i + 1 < pts.length; i++) segments.push(Math.hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]) * scale.perPoint);
  const plan = segments.reduce((a, b) => a + b, 0);
  const whole = typeof own.slope === 'string' ? own.slope.trim() : typeof own.rise === 'string' ? own.rise.trim() : '';
  const perSegment = Array.isArray(own.slopes) && own.slopes.length && type === 'measurePolylength'
    ? segments.map((x, i) => (typeof own.slopes[i] === 'string' ? own.slopes[i].trim() : '')) : null;
  const texts = perSegment || segments.map(() => whole);
  let total = 0;
  let sloped = false;
  const rows = segments.map((length, i) => {
    // A rise of the whole measurement is shared along it by length.
    let s = parseSlope(texts[i], scale);
    if (!perSegment && s && s.rise !== undefined) s = { gradient: plan > 0 ? s.rise / plan : 0 };
    const t = trueLength(length, s);
    total += t;
    if (!flat(s)) sloped = true;
    return { planText: formatLength(length, scale), slopeText: texts[i], length3dText: flat(s) ? '' : formatLength(t, scale) };
  });
  const distinct = new Set(texts);
  const out = {
    slopeText: perSegment ? (distinct.size === 1 ? texts[0] : 'mixed') : whole,
    length3dText: sloped ? formatLength(total, scale) : '',
  };
  if (type === 'measurePolylength') out.slopeSegments = rows;
  return out;
}

// The keys of a markup's measure that the user sets (kept in the file), as against those worked out.
export const OWN_MEASURE_KEYS = ['depth', 'depthUnit', 'slope', 'slopes', 'rise', 'includeHolePerimeter'];

export function ownMeasure(measure) {
  const out = {};
  if (!measure || typeof measure !== 'object') return out;
  for (const key of OWN_MEASURE_KEYS) if (Object.hasOwn(measure, key) && measure[key] !== null && measure[key] !== undefined) out[key] = measure[key];
  // A depth the engine took from the default depth ("depthFrom") is not the markup's own.
  const from = measure.depthFrom;
  if (from && typeof from === 'object' && from.depth === out.depth && from.unit === out.depthUnit) {
    delete out.depth;
    delete out.depthUnit;
  }
  return out;
}

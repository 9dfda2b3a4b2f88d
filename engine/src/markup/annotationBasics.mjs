// What reading and writing markups as annotations share (annotationRead.mjs, annotationWrite.mjs):
// the private keys, the annotation flags and kinds, and small conversions of colours, numbers and dates.

export const PRIVATE = 'QuovaMarkup';
export const PRIVATE_SCALE = 'QuovaScale';
export const PRIVATE_COLUMNS = 'QuovaColumns';
export const FLAG_PRINT = 4;
export const FLAG_LOCKED = 128;

// Annotation kinds that are no markups.
export const NOT_MARKUPS = new Set(['Link', 'Widget', 'Popup', 'PrinterMark', 'TrapNet', 'Watermark', '3D', 'Screen', 'Movie', 'RichMedia', 'Projection']);

// Kinds the engine does not draw itself: kept as they are, with their metadata editable.
export const PASSIVE_TYPES = {
  Stamp: 'stamp',
};

export const LE_NAMES = {
  none: 'None', openArrow: 'OpenArrow', closedArrow: 'ClosedArrow', circle: 'Circle', square: 'Square',
  diamond: 'Diamond', butt: 'Butt', slash: 'Slash',
};
export const LE_STYLES = Object.fromEntries(Object.entries(LE_NAMES).map(([k, v]) => [v, k]));

// ---- Small conversions.

export function hexToRgb(hex) {
  const m = /^#?([0-9a-f]{6})$/i.exec(String(hex || ''));
  if (!m) return null;
  const n = parseInt(m[1], 16);
  return [(n >> 16) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255];
}

export function rgbToHex(c) {
  if (!Array.isArray(c) || !c.length) return null;
  let rgb;
  if (c.length === 1) rgb = [c[0], c[0], c[0]];
  else if (c.length === 3) rgb = c;
  else if (c.length === 4) rgb = [(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])];
  else return null;
  return `#${rgb.map((v) => Math.round(Math.max(0, Math.min(1, v)) * 255).toString(16).padStart(2, '0')).join('').toUpperCase()}`;
}

export const sameColor = (a, b) => typeof a === 'string' && typeof b === 'string' && a.toUpperCase() === b.toUpperCase();

export function num(v) {
  if (!Number.isFinite(v)) return '0';
  const r = Math.round(v * 1000) / 1000;
  return Object.is(r, -0) ? '0' : String(r);
}

// A date as ISO 8601 text without fractions of seconds.
export function isoNow(date = new Date()) {
  return date.toISOString().replace(/\.\d{3}Z$/, 'Z');
}

export function sameSecond(iso, date) {
  const t = Date.parse(iso);
  return Number.isFinite(t) && date && Math.floor(t / 1000) === Math.floor(date.getTime() / 1000);
}

// A geometry without its cut-outs.
export function outlineOf(g) {
  if (!g || typeof g !== 'object' || !('holes' in g)) return g;
  const { holes, ...outline } = g;
  void holes;
  return outline;
}

export function closeNumbers(a, b, eps) {
  if (typeof a === 'number' && typeof b === 'number') return Math.abs(a - b) <= eps;
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((x, i) => closeNumbers(x, b[i], eps));
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    const ka = Object.keys(a);
    return ka.length === Object.keys(b).length && ka.every((k) => closeNumbers(a[k], b[k], eps));
  }
  return a === b;
}

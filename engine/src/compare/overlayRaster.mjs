// The pixel work of an overlay: the overlay's request read and checked, the transform that lines a sheet up by
// matching points, and the sheets' grey pictures tinted in their colours and multiplied on white.
// Pure functions; matrices are [a, b, c, d, e, f] with x' = a x + c y + e and y' = b x + d y + f.

const OVERLAY_COLOR = /^#[0-9A-Fa-f]{6}$/;

// The spec from its JSON text (or an object): { sources: [{ page, color, url?, file? }], align, insert,
// out }, align being "auto", "none" or { points: [[[x, y], …] per source] }. Throws a sentence.
export function readOverlaySpec(text) {
  let spec = text;
  if (typeof text === 'string') {
    try {
      spec = JSON.parse(text);
    } catch {
      throw new Error('The overlay could not be read.');
    }
  }
  if (!spec || typeof spec !== 'object' || !Array.isArray(spec.sources)) throw new Error('The overlay names no sheets.');
  const sources = spec.sources;
  if (sources.length < 2 || sources.length > 4) throw new Error('An overlay draws two to four sheets.');
  const read = sources.map((s) => {
    if (!s || typeof s !== 'object' || !Number.isInteger(s.page) || s.page < 0) throw new Error('An overlay sheet is named by its index.');
    const url = typeof s.url === 'string' && s.url ? s.url : null;
    return {
      page: s.page,
      color: typeof s.color === 'string' && OVERLAY_COLOR.test(s.color) ? s.color.toUpperCase() : '#000000',
      url,
      file: url && typeof s.file === 'string' ? s.file : null,
    };
  });
  let align = spec.align === 'none' ? 'none' : 'auto';
  if (spec.align && typeof spec.align === 'object' && Array.isArray(spec.align.points)) {
    const points = spec.align.points;
    const ok = points.length === read.length && points.every((list) => Array.isArray(list) && list.length >= 2 &&
      list.every((p) => Array.isArray(p) && p.length === 2 && p.every(Number.isFinite)));
    if (!ok) throw new Error('Each sheet needs the same points, two at least.');
    align = { points: points.map((list) => list.map(([x, y]) => [x, y])) };
  }
  return { sources: read, align, insert: spec.insert === true, out: typeof spec.out === 'string' ? spec.out : null };
}

// The transform that takes the points `from` onto `to`: two points move, turn and scale; three or more
// (the first three count) also skew. Null when the points coincide or stand in one line.
export function pointTransform(from, to) {
  if (from.length < 2 || to.length < 2) return null;
  if (from.length === 2 || to.length === 2) {
    const [[x1, y1], [x2, y2]] = from;
    const [[u1, v1], [u2, v2]] = to;
    const px = x2 - x1;
    const py = y2 - y1;
    const n = px * px + py * py;
    if (n < 1e-12) return null;
    const qx = u2 - u1;
    const qy = v2 - v1;
    // (qx + i qy) / (px + i py)
    const a = (qx * px + qy * py) / n;
    const b = (qy * px - qx * py) / n;
    return [a, b, -b, a, u1 - (a * x1 - b * y1), v1 - (b * x1 + a * y1)];
  }
  const [[x1, y1], [x2, y2], [x3, y3]] = from;
  const det = x1 * (y2 - y3) - y1 * (x2 - x3) + (x2 * y3 - x3 * y2);
  if (Math.abs(det) < 1e-9) return null;
  const solve = (r1, r2, r3) => [
    (r1 * (y2 - y3) - y1 * (r2 - r3) + (r2 * y3 - r3 * y2)) / det,
    (x1 * (r2 - r3) - r1 * (x2 - x3) + (x2 * r3 - x3 * r2)) / det,
    (x1 * (y2 * r3 - y3 * r2) - y1 * (x2 * r3 - x3 * r2) + r1 * (x2 * y3 - x3 * y2)) / det,
  ];
  const [a, c, e] = solve(to[0][0], to[1][0], to[2][0]);
  const [b, d, f] = solve(to[0][1], to[1][1], to[2][1]);
  return [a, b, c, d, e, f];
}

export function invertTransform([a, b, c, d, e, f]) {
  const det = a * d - b * c;
  if (Math.abs(det) < 1e-12) return null;
  return [d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det];
}

export const applyTransform = ([a, b, c, d, e, f], [x, y]) => [a * x + c * y + e, b * x + d * y + f];

// The overlay's RGBA pixels, `width` × `height`: each layer { grey, width, height, color, back } has its
// grey picture sampled through `back` (output pixel to the layer's pixel; null for the same pixel),
// tinted in its colour (ink takes the colour, paper stays white) and multiplied with the others.
export function composeOverlay(layers, width, height) {
  const out = new Uint8ClampedArray(width * height * 4).fill(255);
  const acc = new Float32Array(width * height * 3).fill(1);
  for (const layer of layers) {
    const hex = layer.color;
    const ink = [1, 3, 5].map((k) => 1 - parseInt(hex.slice(k, k + 2), 16) / 255);
    const m = layer.back;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        let sx = x;
        let sy = y;
        if (m) {
          sx = Math.floor(m[0] * (x + 0.5) + m[2] * (y + 0.5) + m[4]);
          sy = Math.floor(m[1] * (x + 0.5) + m[3] * (y + 0.5) + m[5]);
        }
        if (sx < 0 || sy < 0 || sx >= layer.width || sy >= layer.height) continue;
        const dark = 1 - layer.grey[sy * layer.width + sx] / 255;
        if (dark <= 0) continue;
        const p = (y * width + x) * 3;
        acc[p] *= 1 - dark * ink[0];
        acc[p + 1] *= 1 - dark * ink[1];
        acc[p + 2] *= 1 - dark * ink[2];
      }
    }
  }
  for (let i = 0, p = 0; i < width * height; i++, p += 3) {
    out[i * 4] = Math.round(acc[p] * 255);
    out[i * 4 + 1] = Math.round(acc[p + 1] * 255);
    out[i * 4 + 2] = Math.round(acc[p + 2] * 255);
  }
  return out;
}

// "Overlay of A and B", "Overlay of A, B and C".
export function overlayLabel(names) {
  if (names.length < 2) return `Overlay of ${names.join('')}`;
  return `Overlay of ${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
}

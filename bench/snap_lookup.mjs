// Snapping on a busy sheet: 50,000 line segments on a 36 × 24 in sheet (walls, grid lines, hatching
// and a few long diagonals), held in the snapping grid; then one look-up per pointer move along a
// wandering pointer path, each timed alone. The aim: under 2 ms median and 8 ms at the 99th percentile.
// Beside it, the same look-ups done by scanning every segment (what the grid saves), and the time the
// grid takes to build. Run with `node bench/snap_lookup.mjs` (QUOVA_BENCH_MOVES sets the moves).
import { performance } from 'node:perf_hooks';
import { SnapGrid, nearestOnSegment } from '../engine/src/geometry/snapGrid.mjs';
import { result } from './support/result.mjs';

const SEGMENTS = 50000;
const MOVES = Number(process.env.QUOVA_BENCH_MOVES) || 5000;
const W = 2592;
const H = 1728;
const REACH = 8;  // points: the reach in pixels at a zoom of 1

let seed = 12345;
const rand = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };

function sheetLines() {
  const segments = [];
  while (segments.length < SEGMENTS) {
    const x = rand() * W;
    const y = rand() * H;
    const r = rand();
    if (r < 0.45) segments.push([x, y, x + (rand() - 0.5) * 120, y]);           // horizontal walls
    else if (r < 0.9) segments.push([x, y, x, y + (rand() - 0.5) * 120]);       // vertical walls
    else if (r < 0.998) { const d = rand() * 12; segments.push([x, y, x + d, y + d]); }  // hatching
    else segments.push([x, y, rand() * W, rand() * H]);                         // long diagonals
  }
  return segments;
}

function scanAll(segments, x, y, reach) {
  let best = null;
  for (const s of segments) {
    for (const [px, py] of [[s[0], s[1]], [s[2], s[3]], nearestOnSegment(s, x, y)]) {
      const d = Math.hypot(px - x, py - y);
      if (d <= reach && (!best || d < best.d)) best = { x: px, y: py, d };
    }
  }
  return best;
}

const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const fmt = (v) => v.toFixed(3);

const segments = sheetLines();
const t0 = performance.now();
const grid = new SnapGrid(segments);
const buildMs = performance.now() - t0;

// The pointer wanders across the sheet in small steps, as a hand does.
const path = [];
let px = W / 2;
let py = H / 2;
for (let i = 0; i < MOVES; i += 1) {
  px = Math.min(Math.max(px + (rand() - 0.5) * 24, 0), W);
  py = Math.min(Math.max(py + (rand() - 0.5) * 24, 0), H);
  path.push([px, py]);
}

for (const [x, y] of path.slice(0, 200)) grid.snap(x, y, REACH);  // warm up
const times = [];
let pulled = 0;
for (const [x, y] of path) {
  const a = performance.now();
  if (grid.snap(x, y, REACH)) pulled += 1;
  times.push(performance.now() - a);
}
times.sort((a, b) => a - b);

const scanTimes = [];
for (const [x, y] of path.slice(0, 300)) {
  const a = performance.now();
  scanAll(segments, x, y, REACH);
  scanTimes.push(performance.now() - a);
}
scanTimes.sort((a, b) => a - b);

const median = pct(times, 50);
const p99 = pct(times, 99);
const scanMedian = pct(scanTimes, 50);
console.log(`snap_lookup: ${SEGMENTS} segments, ${MOVES} pointer moves, reach ${REACH} pt; grid built in ${fmt(buildMs)} ms (${grid.cols}×${grid.rows} cells)`);
console.log(`look-up: median ${fmt(median)} ms, p99 ${fmt(p99)} ms, max ${fmt(times.at(-1))} ms; ${pulled} of ${MOVES} moves pulled`);
console.log(`reference (scan of every segment): median ${fmt(scanMedian)} ms; the grid ${(scanMedian / median).toFixed(0)} times faster`);
console.log(`aim: median < 2 ms ${median < 2 ? 'met' : 'MISSED'}, p99 < 8 ms ${p99 < 8 ? 'met' : 'MISSED'}`);
result({ name: 'snap_lookup.median', figure: median, reference: 'a scan of every segment', referenceFigure: scanMedian, under: 2 });
result({ name: 'snap_lookup.p99', figure: p99, under: 8 });


// The visual search over a generated drawing of 50 sheets of 36 × 24 in: each sheet holds door tags,
// some turned by quarter turns and some 10 % smaller or larger, among other shapes and a plan's
// strokes. One tag is boxed on the first sheet and looked for on every sheet with turns and sizes on,
// by the engine's visualSearch.run under Node; set against `pdftoppm -gray` of the same file at the
// search's working resolution (the rendering any matcher needs) in the same run, one after the other
// (the median of RUNS runs, taken in turn). The aim: at most 4 times pdftoppm, every planted tag found,
// nothing else. Run with `node bench/visual_search.mjs`.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { folder, plan } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { libs } from '../engine/src/core/libs.mjs';
import { openedEngine } from '../engine/testkit/support.mjs';
import { VISUAL_DPI } from '../engine/src/features/visualSearch.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const SHEETS = 50;
const SIZE = [36 * 72, 24 * 72];
const BOX = [180, 280, 220, 320];  // round the upright tag at (200, 300) on the first sheet
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B8';

// Where the tags go on sheet `s`: [x, y, quarter turns, scale]; the first sheet's first is the boxed one.
function tagsOf(s) {
  const out = [];
  for (let k = 0; k < 6; k++) {
    const x = 200 + ((s * 389 + k * 421) % 2100);
    const y = 300 + ((s * 211 + k * 173) % 1150) + (k % 2) * 60;
    out.push([x, y, s === 0 && k === 0 ? 0 : (s + k) % 4, s === 0 && k === 0 ? 1 : [1, 0.9, 1.1][(s + 2 * k) % 3]]);
  }
  return out;
}

async function makeDrawing(file) {
  const { PDFDocument, PDFName, rgb } = libs.PDFLib;
  const doc = await PDFDocument.create();
  for (let s = 0; s < SHEETS; s++) {
    const page = doc.addPage(SIZE);
    // The plan's strokes, away from the tags' band at the foot of each one.
    const strokes = doc.context.stream(plan(s + 1, 300));
    page.node.set(PDFName.of('Contents'), doc.context.obj([doc.context.register(strokes)]));
    for (const [x, y, q, k] of tagsOf(s)) {
      const r = 14 * k;
      page.drawCircle({ x, y, size: r, borderWidth: 2 * k, borderColor: rgb(0, 0, 0) });
      const bar = q % 2 ? { start: { x, y: y - r }, end: { x, y: y + r } } : { start: { x: x - r, y }, end: { x: x + r, y } };
      page.drawLine({ ...bar, thickness: 2 * k, color: rgb(0, 0, 0) });
      // The flag's centre (6, 6) turned clockwise q times: (dx, dy) → (dy, -dx).
      let [dx, dy] = [6 * k, 6 * k];
      for (let t = 0; t < q; t++) [dx, dy] = [dy, -dx];
      page.drawRectangle({ x: x + dx - 4 * k, y: y + dy - 4 * k, width: 8 * k, height: 8 * k, color: rgb(0, 0, 0) });
    }
    page.drawRectangle({ x: 2300, y: 60, width: 260, height: 120, borderWidth: 2, borderColor: rgb(0, 0, 0) });
    page.drawCircle({ x: 1300, y: 1650, size: 30, borderWidth: 2, borderColor: rgb(0, 0, 0) });
  }
  writeFileSync(file, await doc.save({ useObjectStreams: false }));
}

const file = join(folder, 'visual-search-50x36x24.pdf');
if (!existsSync(file)) {
  mkdirSync(folder, { recursive: true });
  await makeDrawing(file);
}
const bytes = readFileSync(file);
const out = mkdtempSync(join(tmpdir(), 'quova-bench-visual-'));

async function searchRun() {
  const { quova } = await openedEngine(DOC, bytes);
  const t0 = now();
  const answer = JSON.parse(await quova.visualSearch.run({ threshold: 0.8, rotations: true, sizes: true, scope: 'document', rect: BOX, page: 0 }));
  return { ms: now() - t0, answer };
}

console.log(`visual_search: ${SHEETS} sheets of 36 x 24 in at ${VISUAL_DPI} px/in, turns and sizes on, ${RUNS} runs each; ` +
            `load average ${loadAverage()} at the start`);
const anchor = [];
const runs = [];
for (let r = 0; r < RUNS; r++) {
  anchor.push(await timed('pdftoppm', ['-gray', '-r', String(VISUAL_DPI), file, join(out, 'sheet')]));
  runs.push(await searchRun());
}
const ppm = median(anchor);
const ms = median(runs.map((r) => r.ms));
const { hits } = runs[0].answer;
const planted = [];
for (let s = 0; s < SHEETS; s++) for (const [x, y] of tagsOf(s)) planted.push({ page: s, x, y });
const centre = (h) => [(h.rect[0] + h.rect[2]) / 2, (h.rect[1] + h.rect[3]) / 2];
const near = (h, p) => h.page === p.page && Math.hypot(centre(h)[0] - p.x, centre(h)[1] - p.y) < 12;
const misses = planted.filter((p) => !hits.some((h) => near(h, p)));
const extras = hits.filter((h) => !planted.some((p) => near(h, p)));
console.log(`  pdftoppm -gray -r ${VISUAL_DPI}: ${Math.round(ppm)} ms`);
console.log(`  visualSearch.run: ${Math.round(ms)} ms; ${hits.length} finds of ${planted.length} planted tags`);
console.log(`  ratio to pdftoppm: ${(ms / ppm).toFixed(2)} (aim: at most 4)`);
result({ name: 'visual_search', figure: ms, reference: `pdftoppm -gray -r ${VISUAL_DPI}`, referenceFigure: ppm, atMost: 4,
  ok: !misses.length && !extras.length, note: `${misses.length} misses, ${extras.length} extra finds` });

console.log(`  misses: ${misses.length}${misses.length ? ` (${misses.slice(0, 8).map((p) => `sheet ${p.page + 1} at ${p.x},${p.y}`).join('; ')})` : ''}`);
console.log(`  extra finds: ${extras.length}${extras.length ? ` (${extras.slice(0, 8).map((h) => `sheet ${h.page + 1} at ${centre(h).map(Math.round).join(',')} ${h.score}`).join('; ')})` : ''}`);
rmSync(out, { recursive: true, force: true });
if (misses.length || extras.length) process.exitCode = 1;

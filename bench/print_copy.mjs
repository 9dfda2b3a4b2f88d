// Composing a print copy in the engine: a generated drawing of 200 Arch D sheets with 2,000 markups
// saved into it, every sheet printed with its markups drawn in, first fitted (the sheets as they are)
// and then tiled at full size on Letter. The figure is exportForPrint's time under Node, from the call
// to its answer (the model written into the file's bytes, the composition, the copy handed to the
// document scheme). The anchor, in the same run: `pdftocairo -pdf` of the same file, which reads and
// writes every sheet once. The median of RUNS runs. Run with `make bench` or `node bench/print_copy.mjs`.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { folder, kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { result } from './support/result.mjs';
import { documentServer, newEngine, settled } from '../engine/testkit/support.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const SHEETS = 200;
const MARKUPS = 2000;
const URL = 'quova-doc://doc/print-bench';

// The 200 sheets with the markups the engine saved into them, ten on each sheet.
async function drawingBytes() {
  const server = documentServer({ [URL]: await sheetsBytes(SHEETS) });
  const { engine, quova } = newEngine({ server });
  await quova.open(URL);
  await settled(engine);
  const edits = [];
  for (let k = 0; k < MARKUPS; k++) {
    const x = 150 + (Math.floor(k / SHEETS) % 10) * 220;
    const y = 200 + (Math.floor(k / SHEETS) % 7) * 180;
    const page = k % SHEETS;
    const markup = k % 3 === 0
      ? { type: 'cloud', geometry: { points: [[x, y], [x + 160, y], [x + 160, y + 100], [x, y + 100]] } }
      : k % 3 === 1
        ? { type: 'rect', geometry: { rect: [x, y, x + 150, y + 90] } }
        : { type: 'text', contents: `Check ${k}`, geometry: { rect: [x, y, x + 180, y + 40] } };
    edits.push({ op: 'put', markup: { id: `m${k}`, page, ...markup } });
  }
  quova.applyEdits(edits);
  await quova.save({ rewrite: true });
  return server.store.get(URL);
}

const drawing = await kept(`print-${SHEETS}-archd-${MARKUPS}.pdf`, drawingBytes);
const bytes = new Uint8Array(readFileSync(drawing));
const work = mkdtempSync(join(tmpdir(), 'quova-print-bench-'));

// One composition of `options` by a freshly opened engine: { ms, pages, size }.
async function composed(options) {
  const server = documentServer({ [URL]: bytes });
  const { engine, quova } = newEngine({ server });
  await quova.open(URL);
  await settled(engine);
  const t0 = now();
  const answer = await quova.exportForPrint(options);
  const ms = now() - t0;
  const copy = server.puts.find((p) => p.params.has('print'));
  if (!copy) throw new Error('no print copy was sent');
  return { ms, pages: answer.pages, size: copy.bytes.length };
}

console.log(`print_copy: ${SHEETS} Arch D sheets with ${MARKUPS} markups (${(bytes.length / 1e6).toFixed(1)} MB), ${RUNS} runs; load average ${loadAverage()} at the start`);
const pages = [...Array(SHEETS).keys()];
const base = { pages, markups: true, forms: true, summary: false };
const cases = [
  ['fit', base],
  ['tiled on Letter', { ...base, tile: { paper: [612, 792], scale: 1, margin: 18 } }],
];
try {
  const anchors = [];
  const results = cases.map(() => []);
  let shape = [];
  for (let r = 0; r < RUNS; r++) {
    anchors.push(await timed('pdftocairo', ['-pdf', drawing, join(work, 'anchor.pdf')]));
    for (let c = 0; c < cases.length; c++) {
      const one = await composed(cases[c][1]);
      results[c].push(one.ms);
      shape[c] = one;
    }
  }
  const anchor = median(anchors);
  console.log(`  pdftocairo -pdf ${Math.round(anchor)} ms`);
  cases.forEach(([name], c) => {
    const ms = median(results[c]);
    console.log(`  ${name}: ${Math.round(ms)} ms for ${shape[c].pages} pages (${(shape[c].size / 1e6).toFixed(1)} MB)  ratio ${(ms / anchor).toFixed(2)}× (at most 2×)`);
    result({ name: `print_copy.${name.replace(/\s+/g, '_')}`, figure: ms, reference: 'pdftocairo -pdf', referenceFigure: anchor, atMost: 2 });

  });
  console.log(`  load average ${loadAverage()} at the end; the drawing is kept in ${folder}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}

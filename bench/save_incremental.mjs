// Saving one changed markup of a 50 MB drawing: the appended save against a rewrite of the whole file.
// The drawing is the benchmarks' large one (support/drawings.mjs): 40 sheets, each with a vector plan of
// about 100 kB and a 1.1 MB raster underlay, and 400 markups saved into it by the engine. Each run opens the drawing in the engine,
// changes one markup's colour and saves once appended and once written whole; the figures are the bytes
// written and the milliseconds of the save (reading the file, writing the markups, serialising, and
// handing the bytes to a stand-in of the document scheme, which copies them), the median of five runs. Run with `make bench` or `node bench/save_incremental.mjs`.
import { libs } from '../engine/src/core/libs.mjs';
import { documentServer, newEngine, settled } from '../engine/testkit/support.mjs';
import { largeBytes } from './support/drawings.mjs';
import { result } from './support/result.mjs';

const { PDFLib } = libs;
const SHEETS = 40;
const MARKUPS = 400;
const RUNS = 5;
const URL = 'quova-doc://doc/bench-drawing';

async function oneSave(bytes, options) {
  const server = documentServer({ [URL]: bytes });
  const { engine, quova, of } = newEngine({ server });
  await quova.open(URL);
  await settled(engine);
  const m = JSON.parse(quova.getModel()).markups.find((r) => r.id === 'm7');
  quova.applyEdits([{ op: 'put', markup: { ...m, style: { ...m.style, stroke: '#0000FF' } } }]);
  const t0 = performance.now();
  await quova.save(options);
  const ms = performance.now() - t0;
  const saved = of('saved')[0];
  if (!saved) throw new Error(`the save failed: ${JSON.stringify(of('saveFailed'))}`);
  return { ms, written: server.puts[0].bytes.length, total: server.store.get(URL).length, mode: saved.mode };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const bytes = await largeBytes({ sheets: SHEETS, markups: MARKUPS });
const mb = (n) => (n / 1e6).toFixed(1);
console.log(`save_incremental: drawing of ${mb(bytes.length)} MB, ${SHEETS} sheets, ${MARKUPS} markups; one markup changed`);
const reads = [];
for (let r = 0; r < 3; r++) {
  const t0 = performance.now();
  await PDFLib.PDFDocument.load(bytes, { updateMetadata: false });
  reads.push(performance.now() - t0);
}
const copies = [];
for (let r = 0; r < 3; r++) {
  const t0 = performance.now();
  new Uint8Array(bytes.length).set(bytes);
  copies.push(performance.now() - t0);
}
console.log(`  part of either save: reading the file with pdf-lib ${Math.round(median(reads))} ms; one copy of the file in memory ${Math.round(median(copies))} ms`);
for (const [name, options] of [['appended', {}], ['rewritten', { rewrite: true }]]) {
  const runs = [];
  for (let r = 0; r < RUNS; r++) runs.push(await oneSave(bytes, options));
  const grew = runs[0].total - bytes.length;
  const written = name === 'appended' ? `${grew} bytes appended` : `${mb(runs[0].total)} MB written`;
  console.log(`  ${name.padEnd(9)} ${String(Math.round(median(runs.map((x) => x.ms)))).padStart(6)} ms  ${written} (mode ${runs[0].mode})`);
  result({ name: `save_incremental.${name}`, figure: median(runs.map((x) => x.ms)), reference: 'pdf-lib read of the file', referenceFigure: median(reads), note: written });

}

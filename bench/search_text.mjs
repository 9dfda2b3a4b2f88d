// Finding a word in a drawing of 100 sheets with 200 markups: the engine's search (each sheet's text
// read through pdf.js, put in lines and matched, with the markups' texts) from the call to its hits,
// against `pdftotext` over the same file in the same run (the reference: reading the text alone), the
// median of RUNS runs taken in turn, and the ratio of the medians. Run with `make bench` or
// `node bench/search_text.mjs`.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { openedEngine } from '../engine/testkit/support.mjs';
import { drawingPdf } from '../tests/support/make-sets.mjs';
import { kept, repo } from './support/drawings.mjs';
import { loadAverage, median, now, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const SHEETS = 100;
const MARKUPS = 200;
const URL = 'quova-doc://doc/bench-search';
const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');

const file = await kept(`search-${SHEETS}.pdf`, () => drawingPdf(PDFLib, Array.from({ length: SHEETS }, (_, i) => ({
  number: `A-${101 + i}`,
  title: `LEVEL ${1 + (i % 9)} PLAN`,
  notes: [`DOOR ${i + 1}01 SEE SCHEDULE`, 'ALL WALLS TYPE W1 UNLESS NOTED', `FRAME F${i % 7} PAINTED`, 'HARDWARE SET 4 AT EVERY DOOR'],
}))));

const { readFileSync } = await import('node:fs');
const { quova } = await openedEngine(URL, readFileSync(file));
const edits = [];
for (let k = 0; k < MARKUPS; k++) {
  const x = 100 + (k % 20) * 40;
  edits.push({ op: 'put', markup: { id: `m${k}`, type: 'rect', page: k % SHEETS, subject: 'Rectangle',
    contents: k % 5 ? 'check dimensions' : 'door swing to be checked', geometry: { rect: [x, 100, x + 30, 140] } } });
}
quova.applyEdits(edits);

const options = { matchCase: false, wholeWord: false, regex: false, markups: true, text: true };
const engineRuns = [];
const referenceRuns = [];
let hits = 0;
for (let r = 0; r < RUNS; r++) {
  referenceRuns.push(await timed('pdftotext', [file, join(tmpdir(), 'quova-bench-search.txt')]));
  const t0 = now();
  hits = (await quova.search('door', options)).length;
  engineRuns.push(now() - t0);
}
const engineMs = median(engineRuns);
const referenceMs = median(referenceRuns);
console.log(`search_text: ${SHEETS} sheets, ${MARKUPS} markups, ${hits} hits; load average ${loadAverage()}`);
console.log(`search_text: engine search median ${engineMs.toFixed(0)} ms (${engineRuns.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`search_text: pdftotext median ${referenceMs.toFixed(0)} ms (${referenceRuns.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`search_text: ratio ${(engineMs / referenceMs).toFixed(2)}`);
result({ name: 'search_text', figure: engineMs, reference: 'pdftotext', referenceFigure: referenceMs });

process.exit(0);

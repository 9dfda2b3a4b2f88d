// The set search over a generated set of 500 drawings, each a sheet with a title block and notes of
// about 300 words, the query (a word no other note uses) in every tenth: `quova SET --search` with two
// set searches of it in one window (the first reads every file and builds its text index, the second
// is answered from the user's cache of indexes), then a relaunch with one (answered from that cache
// again), each timed by the set search's own "shellMs"; against `pdfgrep -c -i` over the same 500 files
// in the same run (the median of RUNS runs, taken in turn). The aims: the first, uncached search at most
// as long as pdfgrep, showing its first hit before a tenth of the files were read, and the repeated
// search and the one after a relaunch each at least 20 times faster than pdfgrep. The first search is
// also timed with the application held to two cores (`taskset -c 0,1`), with no aim.
// Run with `make bench` or `node bench/search_set.mjs`.
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, repo } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, program, startApp, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const COUNT = 500;
const QUERY = 'FIRESTOP';
const set = join(folder, `search-set-${COUNT}`);
const names = Array.from({ length: COUNT }, (_, i) => `A-${String(1001 + i)}.pdf`);

// About 300 words of notes: 25 lines of 12 words from a fixed vocabulary; every tenth drawing names
// the query once.
const VOCABULARY = ['PROVIDE', 'CONCRETE', 'SLAB', 'REINFORCED', 'PER', 'STRUCTURAL', 'DRAWINGS', 'VERIFY', 'ALL',
  'DIMENSIONS', 'IN', 'FIELD', 'BEFORE', 'WORK', 'GYPSUM', 'BOARD', 'PARTITION', 'TYPE', 'STEEL', 'STUD', 'AT',
  'MAX', 'SPACING', 'ALIGN', 'FINISH', 'FACE', 'WITH', 'EXISTING', 'WALL', 'SEE', 'DETAIL', 'SHEET', 'DOOR',
  'FRAME', 'HOLLOW', 'METAL', 'SEALANT', 'JOINT', 'CEILING', 'GRID', 'LIGHT', 'FIXTURE', 'MECHANICAL', 'DUCT'];
function notesOf(i) {
  const lines = [];
  for (let l = 0; l < 25; l++) {
    const words = [];
    for (let w = 0; w < 12; w++) words.push(VOCABULARY[(i * 7 + l * 13 + w * 5) % VOCABULARY.length]);
    if (i % 10 === 0 && l === 12) words[6] = QUERY;
    lines.push(`${l + 1}. ${words.join(' ')}`);
  }
  return lines;
}

if (!names.every((n) => existsSync(join(set, n)))) {
  const { drawingPdf } = await import('../tests/support/make-sets.mjs');
  const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
  mkdirSync(set, { recursive: true });
  for (const [i, name] of names.entries()) {
    const number = `A-${1001 + i}`;
    writeFileSync(join(set, name), await drawingPdf(PDFLib, [{ number, title: `${number} PLAN`, issue: 'ISSUE-1', notes: notesOf(i) }]));
  }
}
const out = mkdtempSync(join(tmpdir(), 'quova-bench-search-'));
const env = { QUOVA_RECENTS_DIR: join(out, 'recents'), QUOVA_AUTOSAVE_DIR: join(out, 'autosave'), XDG_CACHE_HOME: join(out, 'cache') };

const pdfgrep = () => timed('pdfgrep', ['-c', '-i', QUERY, ...names.map((n) => join(set, n))]);

// The set search's lines of one launch: [{ shellMs, hits, summary }] in order. `cores` ("0,1") holds
// the application and its web processes to those cores.
async function launch(steps, cores = null) {
  const spec = JSON.stringify(Array.from({ length: steps }, () => ({ query: QUERY, scope: 'set' })));
  const args = [set, '--search', spec];
  const how = cores ? { program: 'taskset', args: ['-c', cores, program, ...args] } : { program, args };
  const { app } = await startApp(how.args, /\[search\] \{/, { env, limit: 300000, program: how.program });
  const ended = await app.ended;
  if (ended.code !== 0) throw new Error(`the search run ended with ${ended.code}:\n${app.output()}`);
  const lines = app.output().split('\n').filter((l) => l.startsWith('[search] {')).map((l) => JSON.parse(l.slice(9)));
  if (lines.length !== steps) throw new Error(`${lines.length} lines for ${steps} searches:\n${app.output()}`);
  return lines.map((l) => ({ shellMs: l.summary.shellMs, hits: l.hits, summary: l.summary }));
}

console.log(`search_set: ${COUNT} files, "${QUERY}" in every tenth, ${RUNS} runs each; load average ${loadAverage()} at the start`);
const grep = [];
const cold = [];
const repeated = [];
const relaunched = [];
const firstHit = [];
const twoCores = [];
let seen = null;
for (let r = 0; r < RUNS; r++) {
  grep.push(await pdfgrep());
  rmSync(join(set, '.quova'), { recursive: true, force: true });
  rmSync(join(out, 'cache'), { recursive: true, force: true });
  const [first, second] = await launch(2);
  const [again] = await launch(1);
  cold.push(first.shellMs);
  repeated.push(second.shellMs);
  relaunched.push(again.shellMs);
  firstHit.push(first.summary.firstHitAfterFiles ?? COUNT);
  seen = { first, second, again };
  rmSync(join(set, '.quova'), { recursive: true, force: true });
  rmSync(join(out, 'cache'), { recursive: true, force: true });
  const [pinned] = await launch(1, '0,1');
  if (pinned.hits !== first.hits) throw new Error(`${pinned.hits} hits on two cores, ${first.hits} on all`);
  twoCores.push(pinned.shellMs);
}
const g = median(grep);
const ratio = (ms) => (g / Math.max(1, ms)).toFixed(1);
console.log(`  pdfgrep -c -i over the ${COUNT} files: ${Math.round(g)} ms`);
const times = (ms) => (Math.max(1, ms) / g).toFixed(2);
console.log(`  cold set search (every index built): ${median(cold)} ms, ${seen.first.hits} hits (${times(median(cold))}x pdfgrep's time; aim: at most 1)`);
console.log(`  cold set search, each run: ${cold.map((ms, r) => `${ms} ms (${(ms / Math.max(1, grep[r])).toFixed(2)}x that run's pdfgrep)`).join(', ')}`);
console.log(`  cold set search held to two cores (taskset -c 0,1): ${median(twoCores)} ms (${times(median(twoCores))}x pdfgrep's time; no aim)`);
console.log(`  repeated in the same window: ${median(repeated)} ms (${ratio(median(repeated))}x faster than pdfgrep; aim: at least 20)`);
console.log(`  first hit of the cold search shown after ${median(firstHit)} of ${COUNT} files were read (aim: under ${COUNT / 10})`);
console.log(`  repeated: ${seen.second.summary.cached} files answered from the cache of indexes`);
console.log(`  after a relaunch: ${median(relaunched)} ms, ${seen.again.summary.cached} files answered from the cache of indexes and ` +
            `${seen.again.summary.stored} indexes read back (${ratio(median(relaunched))}x faster than pdfgrep; aim: at least 20)`);
result({ name: 'search_set.cold', figure: median(cold), reference: 'pdfgrep -c -i', referenceFigure: g, atMost: 1 });
result({ name: 'search_set.cold_two_cores', figure: median(twoCores), reference: 'pdfgrep -c -i', referenceFigure: g,
  note: 'the application held to cores 0 and 1 with taskset' });
result({ name: 'search_set.first_hit', figure: median(firstHit), unit: 'files', under: COUNT / 10,
  note: `files read of ${COUNT} when the cold search showed its first hit` });
result({ name: 'search_set.repeated', figure: median(repeated), reference: 'pdfgrep -c -i', referenceFigure: g, faster: 20 });
result({ name: 'search_set.relaunched', figure: median(relaunched), reference: 'pdfgrep -c -i', referenceFigure: g, faster: 20 });

rmSync(out, { recursive: true, force: true });

// Detect Revisions over a generated set of 100 sheets (25 files of 4), every title block with a
// revision table of one to four rows. The engine's set detection (each file read, its text positioned
// by pdf.js, its tables read, one proposal over all) is set against `pdftotext -bbox-layout` of the same
// files (the positioned text any reader of the tables needs) in the same run, one after the other (the
// median of RUNS runs, taken in turn). The aim: at most 3 times pdftotext, every planted row found.
// Run with `node bench/detect_revisions.mjs`.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { result } from './support/result.mjs';
import { writeSet } from '../tests/support/make-titleblocks.mjs';

const repo = fileURLToPath(new URL('..', import.meta.url));
const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const FILES = 25;
const PER_FILE = 4;

const PDFLib = createRequire(join(repo, 'engine', 'package.json'))('pdf-lib');
const { batchOf } = await import('../engine/src/features/batch.mjs');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const folder = mkdtempSync(join(tmpdir(), 'quova-bench-detect-'));
try {
  const planted = await writeSet(folder, FILES, PER_FILE);
  const names = readdirSync(folder).filter((n) => n.endsWith('.pdf')).sort();
  const files = names.map((name) => ({ url: `bench://${name}`, key: join(folder, name), name }));
  const fetch = async (url) => new Response(readFileSync(join(folder, String(url).slice('bench://'.length))));
  const batch = batchOf({ fetch, post: () => {}, pdfLib: async () => PDFLib });

  const engineMs = [];
  const readerMs = [];
  let found = 0;
  let proposal = null;
  for (let run = 0; run < RUNS; run++) {
    let t0 = performance.now();
    proposal = JSON.parse(await batch.calls['batch.detectRevisions'](files));
    engineMs.push(performance.now() - t0);
    t0 = performance.now();
    for (const name of names) execFileSync('pdftotext', ['-bbox-layout', join(folder, name), '-'], { stdio: ['ignore', 'ignore', 'ignore'] });
    readerMs.push(performance.now() - t0);
  }
  found = proposal.sheets.reduce((n, s) => n + s.numbers.length, 0);
  const engine = median(engineMs);
  const reader = median(readerMs);
  const ratio = engine / reader;
  console.log(`detect_revisions: ${proposal.read} sheets in ${names.length} files, ${found} of ${planted} planted rows found, ` +
    `${proposal.rows.length} proposed rows`);
  console.log(`detect_revisions: engine ${engine.toFixed(0)} ms, pdftotext -bbox-layout ${reader.toFixed(0)} ms ` +
    `(medians of ${RUNS}), ratio ${ratio.toFixed(2)} (aim: at most 3)`);
  const every = found === planted && proposal.read === FILES * PER_FILE;
  result({ name: 'detect_revisions', figure: engine, reference: 'pdftotext -bbox-layout', referenceFigure: reader, atMost: 3, ok: every,
    note: every ? '' : `${found} of ${planted} planted rows found` });
  if (!every) process.exitCode = 1;

} finally {
  rmSync(folder, { recursive: true, force: true });
}

// The run behind bench/combine.sh: makes the 20 drawings, times the engine's combine and qpdf's.
import { mkdtempSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { labelledSheetsBytes } from './drawings.mjs';
import { loadAverage, median, now } from './app.mjs';
import { newEngine, documentServer } from '../../engine/testkit/support.mjs';
import { qpdfCheck } from '../../engine/testkit/pdfCheck.mjs';
import { result } from './result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const FILES = 20;
const SHEETS = 25;
const work = mkdtempSync(join(tmpdir(), 'quova-combine-bench-'));

// The k-th drawing: sheets D{k}-101 on, each with two markups.
const drawing = (k) =>
  labelledSheetsBytes({ count: SHEETS, number: (i) => `D${k}-${101 + i}`, seed: (i) => k * SHEETS + i, marks: true });

try {
  const paths = [];
  for (let k = 0; k < FILES; k++) {
    const path = join(work, `Drawing ${k + 1}.pdf`);
    writeFileSync(path, await drawing(k));
    paths.push(path);
  }
  const ours = [];
  const theirs = [];
  let written = null;
  for (let run = 0; run < RUNS; run++) {
    const server = documentServer();
    const sources = paths.map((p, k) => {
      const url = `quova-doc://doc/bench-combine-${k}`;
      server.store.set(url, new Uint8Array(readFileSync(p)));
      return { url, name: `Drawing ${k + 1}.pdf` };
    });
    const { quova } = newEngine({ server });
    const t0 = now();
    const result = JSON.parse(await quova.combine.run(sources, { to: 'quova-doc://doc/bench-combine-out', bookmarks: true, markups: 'keep', labels: 'own' }));
    ours.push(now() - t0);
    if (result.pages !== FILES * SHEETS || result.bookmarks !== FILES) throw new Error(`the engine wrote ${result.pages} sheets, ${result.bookmarks} bookmarks`);
    written = server.store.get('quova-doc://doc/bench-combine-out');

    const out = join(work, 'qpdf.pdf');
    const t1 = now();
    const r = spawnSync('qpdf', ['--empty', '--pages', ...paths, '--', out]);
    theirs.push(now() - t1);
    if (r.status !== 0) throw new Error(`qpdf failed: ${r.stderr}`);
  }
  const check = qpdfCheck(written);
  if (check.status !== 0) throw new Error(`the combined file is not sound: ${check.output}`);
  const our = median(ours);
  const qp = median(theirs);
  console.log(`combine: ${FILES} files of ${SHEETS} Arch D sheets with markups: engine ${our.toFixed(0)} ms, qpdf --empty --pages ${qp.toFixed(0)} ms, ` +
    `ratio ${(our / qp).toFixed(2)} (aim: at most 4); ${written.length} bytes written; load ${loadAverage()}`);
  result({ name: 'combine', figure: our, reference: 'qpdf --empty --pages', referenceFigure: qp, atMost: 4 });
} finally {
  rmSync(work, { recursive: true, force: true });
}

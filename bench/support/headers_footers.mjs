// The run behind bench/headers.sh: makes the 500-sheet drawing and a one-sheet stamp, times the
// engine's footers with Bates numbers drawn into the content and saved, and qpdf's overlay of the stamp.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { labelledSheetsBytes } from './drawings.mjs';
import { loadAverage, median, now } from './app.mjs';
import { openedEngine } from '../../engine/testkit/support.mjs';
import { qpdfCheck } from '../../engine/testkit/pdfCheck.mjs';
import { libs } from '../../engine/src/core/libs.mjs';
import { result } from './result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const SHEETS = 500;
const ARCH_D = [2592, 1728];
const DOC = 'quova-doc://doc/bench-headers';
const work = mkdtempSync(join(tmpdir(), 'quova-headers-bench-'));

const drawing = () => labelledSheetsBytes({ count: SHEETS, number: (i) => `A-${101 + i}` });

async function stamp() {
  const { PDFDocument, StandardFonts } = await libs.pdfLib();
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  doc.addPage(ARCH_D).drawText('Sheet A-101 · 1 of 500    RS000123', { x: 1000, y: 36, size: 10, font });
  return doc.save({ useObjectStreams: false });
}

try {
  const bytes = await drawing();
  const input = join(work, 'IN.pdf');
  const stampFile = join(work, 'STAMP.pdf');
  writeFileSync(input, bytes);
  writeFileSync(stampFile, await stamp());
  const spec = { mode: 'content', footerCenter: 'Sheet {label} · {page} of {pages}', footerRight: '{bates:RS000123}', fontSize: 10, margin: 36 };
  const ours = [];
  const theirs = [];
  let written = null;
  for (let run = 0; run < RUNS; run++) {
    const e = await openedEngine(DOC, new Uint8Array(bytes));
    const t0 = now();
    const answer = JSON.parse(await e.quova.headers.apply(spec));
    await e.quova.save();
    ours.push(now() - t0);
    if (answer.pages !== SHEETS) throw new Error(`the engine drew on ${answer.pages} sheets`);
    written = e.server.store.get(DOC);

    const out = join(work, 'qpdf.pdf');
    const t1 = now();
    const r = spawnSync('qpdf', ['--overlay', stampFile, '--repeat=1', '--', input, out]);
    theirs.push(now() - t1);
    if (r.status !== 0) throw new Error(`qpdf failed: ${r.stderr}`);
  }
  const check = qpdfCheck(written);
  if (check.status !== 0) throw new Error(`the saved file is not sound: ${check.output}`);
  const our = median(ours);
  const qp = median(theirs);
  console.log(`headers: footers with Bates numbers drawn into ${SHEETS} Arch D sheets and saved: engine ${our.toFixed(0)} ms, ` +
    `qpdf --overlay ${qp.toFixed(0)} ms, ratio ${(our / qp).toFixed(2)} (aim: at most 3); ${written.length} bytes written; load ${loadAverage()}`);
  result({ name: 'headers', figure: our, reference: 'qpdf --overlay', referenceFigure: qp, atMost: 3 });
} finally {
  rmSync(work, { recursive: true, force: true });
}

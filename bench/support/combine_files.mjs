// The run behind bench/combine.sh: makes the 20 drawings, times the engine's combine and qpdf's.
import { mkdtempSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { plan } from './drawings.mjs';
import { loadAverage, median, now } from './app.mjs';
import { newEngine, documentServer } from '../../engine/testkit/support.mjs';
import { qpdfCheck } from '../../engine/testkit/pdfCheck.mjs';
import { libs } from '../../engine/src/core/libs.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const FILES = 20;
const SHEETS = 25;
const ARCH_D = [2592, 1728];
const work = mkdtempSync(join(tmpdir(), 'quova-combine-bench-'));

async function drawing(k) {
  const { PDFDocument, StandardFonts, PDFName, PDFHexString } = await libs.pdfLib();
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const ctx = doc.context;
  const nums = [];
  for (let i = 0; i < SHEETS; i++) {
    const page = doc.addPage(ARCH_D);
    page.drawText(`D${k}-${101 + i}`, { x: 2400, y: 60, size: 36, font });
    page.node.addContentStream(ctx.register(ctx.stream(plan(k * SHEETS + i, 150))));
    const marks = [0, 1].map((m) => {
      const ap = ctx.register(ctx.stream('1 0 0 RG 3 w 2 2 396 196 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 400, 200] }));
      return ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Square', Rect: [200 + 500 * m, 300, 600 + 500 * m, 500], F: 4, C: [1, 0, 0], AP: { N: ap } }));
    });
    page.node.set(PDFName.of('Annots'), ctx.obj(marks));
    nums.push(i, ctx.obj({ P: PDFHexString.fromText(`D${k}-${101 + i}`) }));
  }
  doc.catalog.set(PDFName.of('PageLabels'), ctx.obj({ Nums: ctx.obj(nums) }));
  return doc.save({ useObjectStreams: false });
}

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
} finally {
  rmSync(work, { recursive: true, force: true });
}

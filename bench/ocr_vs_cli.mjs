// Text recognition against Tesseract's own command on the same scans, in the same run: the letter sheet
// (one tile) and the 36 × 48 in sheet (twelve tiles, whose 384 px overlaps are read twice) that the tests
// read. Each scan is rendered at 300 dpi with pdftoppm, and `tesseract PAGE.png out --psm 11 --oem 1 tsv`
// reads the picture, while `bench_ocr_recognize --words` reads the PDF as the application does; both
// times are whole processes (the median of RUNS runs, taken in turn). A word of the command counts as
// found when ours has the same text with each edge of its box within 2 pt. Ours reads a sheet's tiles on a
// few threads at once (one per tile, at most one per core it may run on and at most six) and the command
// runs its OpenMP threads: both on the cores the bench is started on. Targets: the one-tile sheet at most
// 1.15× the command's time, the twelve-tile sheet at most 1.5×, and 95 % of its words found.
// Run with `make bench` or `node bench/ocr_vs_cli.mjs` after building bench_ocr_recognize.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repo } from './support/drawings.mjs';
import { loadAverage, median, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const build = process.env.QUOVA_BINARY_DIR || join(repo, 'build');
const ours = join(build, 'bench_ocr_recognize');
const scans = join(build, 'ocr-scans');
if (!existsSync(ours) || !existsSync(join(scans, 'scan.pdf'))) {
  console.error('ocr_vs_cli: build bench_ocr_recognize first (make bench)');
  process.exit(1);
}
const out = mkdtempSync(join(tmpdir(), 'quova-ocr-bench-'));
const dpi = 300;

// The command's words: its TSV rows at word level with text, as boxes in the page's PDF points (the scans
// are upright with their crop box at the origin, so the picture's rows count down from the page's top).
function commandWords(tsv, pageHeight) {
  const s = 72 / dpi;
  return tsv.split('\n').slice(1).map((line) => line.split('\t'))
    .filter((f) => f[0] === '5' && f[11] && f[11].trim())
    .map((f) => {
      const [left, top, width, height] = f.slice(6, 10).map(Number);
      return { text: f[11].trim(), box: [left * s, pageHeight - (top + height) * s, (left + width) * s, pageHeight - top * s] };
    });
}

function ourBoxes(words) {
  return words.map(({ text, quad }) => {
    const xs = [quad[0], quad[2], quad[4], quad[6]], ys = [quad[1], quad[3], quad[5], quad[7]];
    return { text, box: [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)] };
  });
}

const cases = [
  { name: 'letter, 1 tile', file: 'scan.pdf', height: 792, target: 1.15 },
  { name: 'sheet 36 × 48 in, 12 tiles', file: 'scan-sheet.pdf', height: 3456, target: 1.5 },
];
console.log(`[bench] text recognition against tesseract --psm 11 --oem 1 (median of ${RUNS}), load average ${loadAverage()}`);
for (const c of cases) {
  const pdf = join(scans, c.file);
  const base = join(out, c.file.replace('.pdf', ''));
  execFileSync('pdftoppm', ['-r', String(dpi), '-gray', '-png', '-cropbox', '-singlefile', pdf, base]);
  const cli = [], mine = [];
  for (let i = 0; i < RUNS; i++) {
    cli.push(await timed('tesseract', [`${base}.png`, base, '--psm', '11', '--oem', '1', 'tsv']));
    mine.push(await timed(ours, ['--words', pdf]));
  }
  const theirs = commandWords(readFileSync(`${base}.tsv`, 'utf8'), c.height);
  const read = JSON.parse(execFileSync(ours, ['--words', pdf], { encoding: 'utf8', maxBuffer: 64 << 20 }));
  const ourWords = ourBoxes(read.words);
  const found = theirs.filter((w) => ourWords.some((o) => o.text === w.text && o.box.every((v, i) => Math.abs(v - w.box[i]) <= 2)));
  const ratio = median(mine) / median(cli);
  const share = theirs.length ? found.length / theirs.length : 1;
  const ok = ratio <= c.target && share >= 0.95;
  console.log(`[bench] ${c.name}: ours ${median(mine).toFixed(0)} ms, tesseract ${median(cli).toFixed(0)} ms ` +
              `(${ratio.toFixed(2)}×, target ≤ ${c.target}×); ${read.tiles} tiles, ${read.words.length} words; ` +
              `${found.length} of tesseract's ${theirs.length} words found within 2 pt (${(share * 100).toFixed(1)} %)` +
              (ok ? '' : ' — OFF TARGET'));
  result({ name: `ocr_vs_cli.${c.file.replace('.pdf', '')}`, figure: median(mine), reference: 'tesseract --psm 11 --oem 1', referenceFigure: median(cli),
    atMost: c.target, ok: share >= 0.95, note: `${(share * 100).toFixed(1)} % of its words found` });

  const missed = theirs.filter((w) => !found.includes(w)).map((w) => w.text);
  if (missed.length) console.log(`[bench]   not found: ${missed.slice(0, 20).join(' ')}`);
}
rmSync(out, { recursive: true, force: true });

// Saving a 50 MB drawing in the application: the self-test draws markups on the first sheet and, once
// they are painted, saves (an appended save: only the new markups and what they change are added), and
// the figure is the save's own time from the "[saved] … in N ms" line (building the bytes in the
// engine, handing them to the document scheme and the safe replace, the first save of the session also
// keeping the backup). The anchor, in the same run: `cp` of the same file and `sync` of the copy. The
// median of RUNS runs, each on a fresh copy beside the kept drawing. Run with `make bench` or
// `node bench/save_document.mjs`.
import { copyFileSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { folder, kept, largeBytes } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp, timed } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const drawing = await kept('drawing-50mb.pdf', () => largeBytes());
// On the same file system as the drawing, so that the copy and the save meet the same disk.
const work = mkdtempSync(join(folder, 'save-'));

console.log(`save_document: drawing of ${(statSync(drawing).size / 1e6).toFixed(1)} MB, ${RUNS} runs; load average ${loadAverage()} at the start`);
const saves = [];
const whole = [];
const anchors = [];
let appended = 0;
try {
  for (let r = 0; r < RUNS; r++) {
    const target = join(work, `copy-${r}.pdf`);
    anchors.push(await timed('sh', ['-c', 'cp -- "$1" "$2" && sync -- "$2"', 'sh', drawing, join(work, `anchor-${r}.pdf`)]));
    rmSync(join(work, `anchor-${r}.pdf`));
    copyFileSync(drawing, target);
    const { ms, match, app } = await startApp(['--selftest', target], /\[saved\] (\d+) bytes in (\d+) ms/);
    const end = await app.ended;
    if (end.code !== 0) throw new Error(`the self-test ended with ${end.code}:\n${app.output()}`);
    saves.push(Number(match[2]));
    whole.push(ms);
    appended = statSync(target).size - statSync(drawing).size;
    rmSync(target);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
const save = median(saves);
const anchor = median(anchors);
console.log(`  save ${save} ms (${appended} bytes appended; ${Math.round(median(whole))} ms from the start of the application)  ` +
            `cp + sync ${Math.round(anchor)} ms  ratio ${(save / anchor).toFixed(1)}×`);
result({ name: 'save_document', figure: save, reference: 'cp + sync', referenceFigure: anchor, note: `${appended} bytes appended` });

console.log(`  load average ${loadAverage()} at the end`);

// The sheet strip on a drawing of 500 sheets: from starting the application to the first 20
// thumbnails, then the strip scrolled from its first sheet to its last while every sheet's thumbnail
// comes in; it reports the most bytes the strip's thumbnail cache held (which must stay within its
// budget) and the engine's time per thumbnail, at the default strip (paper 72) and the largest (paper
// 320, where the cache has to evict). Run with `node bench/filmstrip_thumbs.mjs`.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const file = await kept('sheets-500.pdf', () => sheetsBytes(500));
console.log(`filmstrip_thumbs: 500 sheets; load average ${loadAverage()} at the start`);
let failed = false;
for (const pane of [104, 352]) {
  const home = mkdtempSync(join(tmpdir(), 'quova-bench-strip-'));
  mkdirSync(join(home, 'config', 'quova-pdf'), { recursive: true });
  writeFileSync(join(home, 'config', 'quova-pdf', 'standard.json'),
                JSON.stringify({ sheetsPlacement: 'bottom', sidebarVisible: true, filmstripHeight: pane }));
  const env = { QUOVA_BENCH_STRIP: '1', HOME: home, XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data') };
  const first = await startApp([file], /\[bench-strip\] first 20 thumbnails (\d+) ms/, { env, limit: 300000 });
  const end = /\[bench-strip\] sheets (\d+) thumbnails (\d+) peak cache bytes (\d+) budget (\d+) held (\d+) in (\d+) entries engine ([\d.]+) ms per thumbnail paper (\d+)/;
  const match = await first.app.later(end, 300000);
  await first.app.stop();
  rmSync(home, { recursive: true, force: true });
  if (!match) {
    console.log(`  pane ${pane}: the strip did not report within 300 s`);
    result({ name: `filmstrip_thumbs.pane${pane}`, figure: null, ok: false, note: 'the strip did not report within 300 s' });
    failed = true;
    continue;
  }
  const [, sheets, thumbs, peak, budget, held, entries, engineMs, paper] = match;
  const mb = (b) => (Number(b) / 1048576).toFixed(1);
  console.log(`  paper ${paper.padStart(3)}: first 20 thumbnails ${first.match[1].padStart(5)} ms from launch; ` +
              `${thumbs}/${sheets} thumbnails; cache peak ${mb(peak)} MB of ${mb(budget)} MB ` +
              `(${Number(peak) <= Number(budget) ? 'within' : 'OVER'} the budget), ${mb(held)} MB in ${entries} at the end; ` +
              `engine ${engineMs} ms per thumbnail`);
  if (Number(peak) > Number(budget)) failed = true;
  result({ name: `filmstrip_thumbs.paper${paper}.first20`, figure: first.match[1], ok: Number(peak) <= Number(budget),
    note: `${thumbs}/${sheets} thumbnails, cache peak ${mb(peak)} of ${mb(budget)} MB` });

}
console.log(`  load average ${loadAverage()} at the end`);
process.exit(failed ? 1 : 0);

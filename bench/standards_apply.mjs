// Applying a firm standard to a document: a drawing of 500 sheets without scales gets the standard's
// default scale on every sheet, in the engine as the application runs it (the same calls, one by one,
// each answered), timed from the first call until the shell's mirror (the testkit's copy of it,
// following the engine's model messages) shows every sheet scaled. Goal: under 1 s. The median of RUNS
// runs. Run with `make bench` or `node bench/standards_apply.mjs` (QUOVA_BENCH_RUNS=… for more or fewer).
import { readFileSync } from 'node:fs';
import { kept, sheetsBytes } from './support/drawings.mjs';
import { loadAverage, median, now } from './support/app.mjs';
import { Mirror, openedEngine, tick } from '../engine/testkit/support.mjs';
import { result } from './support/result.mjs';

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 5;
const SHEETS = 500;
const DOC = 'quova-doc://doc/bench-standards-apply';
const GOAL_MS = 1000;
const drawing = await kept(`sheets-${SHEETS}.pdf`, () => sheetsBytes(SHEETS));
const bytes = new Uint8Array(readFileSync(drawing));
// A standard's default scale as the shell sends it.
const SCALE = { name: '1:50', kind: 'metric', pageUnit: 'mm', pageLength: 1, worldUnit: 'mm', worldLength: 50, precision: 0, display: 'mm' };

async function run() {
  const { quova, engine, posted } = await openedEngine(DOC, bytes);
  await engine.loaded;
  const mirror = new Mirror();
  mirror.take(JSON.parse(quova.getModel()));
  let read = posted.length;
  const follow = () => {
    for (; read < posted.length; read++) if (posted[read].type === 'markups' && posted[read].delta) mirror.push(posted[read]);
  };
  const sheets = mirror.pages.map((p, i) => (p.scaleSet === false ? i : -1)).filter((i) => i >= 0);
  if (sheets.length !== SHEETS) throw new Error(`${sheets.length} sheets without a scale, not ${SHEETS}`);
  const t0 = now();
  const failed = [];
  for (const index of sheets) {
    try { await quova.setScale(index, SCALE); } catch (e) { failed.push(e.message); }
  }
  let ms = null;
  for (let waited = 0; waited < 10000; waited++) {
    follow();
    if (mirror.pages.length === SHEETS && mirror.pages.every((p) => p.scaleSet === true)) { ms = now() - t0; break; }
    await tick(1);
  }
  if (failed.length) throw new Error(`${failed.length} calls refused: ${failed[0]}`);
  if (ms === null) throw new Error('the mirror never showed every sheet scaled');
  return ms;
}

console.log(`standards_apply: ${SHEETS} sheets without scales, ${RUNS} runs; load average ${loadAverage()} at the start`);
const times = [];
for (let r = 0; r < RUNS; r++) times.push(await run());
const ms = median(times);
console.log(`  every sheet scaled in the mirror ${ms.toFixed(0)} ms (goal under ${GOAL_MS} ms): ${ms < GOAL_MS ? 'met' : 'NOT MET'}`);
result({ name: 'standards_apply', figure: ms, under: GOAL_MS, note: 'every sheet scaled in the mirror' });
console.log(`  load average ${loadAverage()} at the end`);


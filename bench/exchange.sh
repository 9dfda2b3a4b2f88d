# Markups exchange: a generated drawing of 100 labelled sheets with 10,000 markups, exported by the
# engine in each form and imported into a blank drawing of the same sheets (the median of RUNS runs;
# each import is undone before the next). Printed per form: the export (the file's text made and sent
# to the document scheme) and the import (the text read, the sheets matched, the markups added as one
# undo step), both of which the user waits for (goals: export under 2 s, import under 5 s).
# Run with `bash bench/exchange.sh` (QUOVA_BENCH_RUNS sets RUNS, 5 by default).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${QUOVA_BENCH_RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-exchange.XXXXXX")
trap 'rm -rf "$work"' EXIT

node "$repo/tests/support/make-dxf-drawing.mjs" "$work/marked.pdf" 100 10000 --labels >/dev/null || exit 1
node "$repo/tests/support/make-dxf-drawing.mjs" "$work/blank.pdf" 100 0 --labels >/dev/null || exit 1

cd "$repo/engine" && node --input-type=module -e "
import { readFileSync } from 'node:fs';
import { openedEngine } from './testkit/support.mjs';
import { result } from '../bench/support/result.mjs';
const source = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E7', readFileSync('$work/marked.pdf'));
const target = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E8', readFileSync('$work/blank.pdf'));
const median = (t) => Math.round([...t].sort((a, b) => a - b)[Math.floor(t.length / 2)]);
console.log('exchange: 100 sheets, ' + source.engine.model.markups.length.toLocaleString('en') + ' markups (median of $RUNS runs)');
for (const format of ['bax', 'json']) {
  const exports = [];
  const imports = [];
  let bytes = 0;
  for (let i = 0; i < $RUNS; i++) {
    let t = performance.now();
    const answer = await source.quova.exportMarkups(null, { format });
    exports.push(performance.now() - t);
    bytes = answer.bytes;
    const text = new TextDecoder().decode(source.server.puts.at(-1).bytes);
    t = performance.now();
    const result = JSON.parse(await target.quova.importMarkups(text, {}));
    imports.push(performance.now() - t);
    if (result.added !== 10000) throw new Error(format + ' import added ' + result.added);
    target.quova.undo();
  }
  console.log('  ' + format.padEnd(4) + ' export ' + String(median(exports)).padStart(5) + ' ms (goal: under 2,000 ms), import ' +
    String(median(imports)).padStart(5) + ' ms (goal: under 5,000 ms), file ' + (bytes / 1e6).toFixed(1) + ' MB');
  result({ name: 'exchange.' + format + '.export', figure: median(exports), under: 2000 });
  result({ name: 'exchange.' + format + '.import', figure: median(imports), under: 5000 });
}
"

# DXF export of every sheet: a generated drawing of 100 labelled sheets at 1/4" = 1'-0" with 5,000 markups,
# exported through "--dxf OUT.dxf --dxf-all" on a private display (the median of RUNS runs). Printed:
#   export   from asking the engine (the drawing's markups and sheet labels read, as when the user
#            saves) to the last file written: what the user waits for after Save (goal: under 2 s);
#            of it, the engine's answer: from asking to the answer read in the application;
#   reading  from the first sheet shown to the drawing read, which the run waits for before it asks;
#   engine   the engine's exportDxf of the same drawing under Node, without the application.
# Run with `make bench` or `bash bench/dxf.sh` (after a build; BUILD names another build folder).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bin="$repo/${BUILD:-build}/quova"
[ -x "$bin" ] || { echo "dxf: build the application first ($bin)" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-dxf.XXXXXX")
trap 'rm -rf "$work"' EXIT

node "$repo/tests/support/make-dxf-drawing.mjs" "$work/drawing.pdf" 100 5000 --labels >/dev/null || exit 1

# The milliseconds of a "[timing] <ms> ms <moment>" line of the run.
moment() { grep -F "ms $2" "$1" | head -1 | awk '{ print $2 }'; }

exports=() answers=() readings=()
for run in $(seq "$RUNS"); do
  out="$work/run$run"
  mkdir -p "$out"
  QUOVA_TIMING=1 timeout 150 "$repo/tests/support/xrun" "$bin" "$work/drawing.pdf" --dxf "$out/o.dxf" --dxf-all \
    2>"$out/err" >/dev/null
  n=$(ls "$out" | grep -c '\.dxf$')
  [ "$n" = 100 ] || { echo "dxf: run $run wrote $n files, not 100" >&2; grep -F '[dxf]' "$out/err" >&2; exit 1; }
  exports+=("$(moment "$out/err" 'dxf files written') $(moment "$out/err" 'dxf export asked')")
  answers+=("$(moment "$out/err" 'dxf answer read') $(moment "$out/err" 'dxf export asked')")
  readings+=("$(moment "$out/err" 'dxf export asked') $(moment "$out/err" 'first \"page\" message')")
done

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
ms() { for pair in "$@"; do echo "$pair" | awk '{ printf "%.0f\n", $1 - $2 }'; done | median; }

engine=$(cd "$repo/engine" && node --input-type=module -e "
import { readFileSync } from 'node:fs';
import { openedEngine } from './testkit/support.mjs';
const { quova } = await openedEngine('quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000D6', readFileSync('$work/drawing.pdf'));
await quova.exportDxf({ sheets: 'all', layerBy: 'layer' });
const times = [];
for (let i = 0; i < $RUNS; i++) {
  const t = performance.now();
  const files = JSON.parse(await quova.exportDxf({ sheets: 'all', layerBy: 'layer' })).files;
  times.push(performance.now() - t);
  if (files.length !== 100) throw new Error('expected 100 files');
}
times.sort((a, b) => a - b);
console.log(Math.round(times[Math.floor(times.length / 2)]));
")

echo "dxf: every-sheet export of 100 sheets, 5,000 markups (median of $RUNS runs)"
echo "  export (engine asked to last file written): $(ms "${exports[@]}") ms (goal: under 2,000 ms)"
echo "    of it, the engine's answer:              $(ms "${answers[@]}") ms"
echo "  reading the drawing (first sheet to read):  $(ms "${readings[@]}") ms"
echo "  engine exportDxf under Node:                ${engine} ms"
node "$repo/bench/support/result.mjs" name=dxf.export figure="$(ms "${exports[@]}")" under=2000 note="engine asked to last file written"

# A print copy as pictures at 300 dpi: a generated drawing of 50 Arch D sheets composed through
# "--printcompose" with "raster" on a private display, against pdftocairo drawing the same pages as
# JPEG at 300 dpi in the same run (the median of RUNS runs of each). Printed: the two medians in
# milliseconds and their ratio (goal: at most 3).
#   compose  the run's own "[print] composed … in <ms> ms": from asking the engine to the copy in place;
#   cairo    the wall time of `pdftocairo -jpeg -r 300` over the same file.
# Run with `bash bench/print_raster.sh` (after a build; BUILD names another build folder, SHEETS another
# number of sheets).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bin="$repo/${BUILD:-build}/quova"
[ -x "$bin" ] || { echo "print_raster: build the application first ($bin)" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
SHEETS=${SHEETS:-50}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-print.XXXXXX")
trap 'rm -rf "$work"' EXIT

node "$repo/tests/ui/print/make-print-sheets.mjs" archD "$SHEETS" "$work/drawing.pdf" || exit 1
pages=$(node -e "console.log(JSON.stringify([...Array($SHEETS).keys()]))")

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
composes=() cairos=()
for run in $(seq "$RUNS"); do
  # "--benchfull" gives the unattended run its longer limit: 50 sheets at 300 dpi take longer than a
  # minute on a loaded machine.
  timeout 900 "$repo/tests/support/xrun" "$bin" "$work/drawing.pdf" --benchfull \
    --printcompose "{\"pages\":$pages,\"raster\":{\"dpi\":300}}" --out "$work/copy.pdf" 2>"$work/err" >/dev/null
  ms=$(grep -o 'pages in [0-9]* ms' "$work/err" | awk '{ print $3 }')
  n=$(grep -c '^\[print\] raster ' "$work/err")
  [ -n "$ms" ] && [ "$n" = "$SHEETS" ] || { echo "print_raster: run $run did not compose $SHEETS pictures" >&2; cat "$work/err" >&2; exit 1; }
  composes+=("$ms")
  mkdir -p "$work/cairo"
  t0=$(date +%s%N)
  pdftocairo -jpeg -r 300 "$work/drawing.pdf" "$work/cairo/p" || exit 1
  cairos+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
  rm -rf "$work/cairo" "$work/copy.pdf"
done
compose=$(printf '%s\n' "${composes[@]}" | median)
cairo=$(printf '%s\n' "${cairos[@]}" | median)
echo "print_raster: $SHEETS Arch D sheets at 300 dpi: compose ${compose} ms, pdftocairo ${cairo} ms, ratio $(awk "BEGIN { printf \"%.2f\", $compose / $cairo }") (goal: at most 3)"
node "$repo/bench/support/result.mjs" name=print_raster figure="$compose" reference="pdftocairo" reference_figure="$cairo" atMost=3

# The set summary through the application against pdftoppm (the median of RUNS runs of each): a
# generated set of FILES drawings, one sheet each with MARKUPS markups, summarised by `quova
# --setsummary` (the job's own time, as its report gives it, and the whole run from launch to exit)
# against `pdftoppm -r 72` rasterising the same sheets one file after the other (the summary's pictures
# are the sheets' own drawing, placed at about one point per point, so 72 dpi is their resolution): the
# milliseconds of each and the ratio of the job to pdftoppm (goal: at most 3). Run with
# `bash bench/set_summary.sh` after a build (FILES, MARKUPS other numbers; QUOVA_BUILD another build
# folder).
set -uo pipefail
. "$(dirname "$0")/support/set-run.sh" set_summary pdftoppm
FILES=${FILES:-50}
MARKUPS=${MARKUPS:-10}

node "$repo/bench/support/make-markup-set.mjs" "$work/Set" "$FILES" 1 "$MARKUPS" || exit 1

jobs=() wholes=() anchors=()
for run in $(seq "$RUNS"); do
  run_app '[set] Set summary exported: ' --setsummary "$work/Set" "$work/summary-$run.pdf"
  wholes+=("$whole")
  jobs+=("$(sed -E 's/.* bytes, ([0-9]+) ms\).*/\1/' <<<"$line")")
  [ "$run" = 1 ] && echo "set_summary: $line"
  t0=$(date +%s%N)
  mkdir -p "$work/ppm-$run"
  for f in "$work"/Set/*.pdf; do
    pdftoppm -r 72 "$f" "$work/ppm-$run/$(basename "$f" .pdf)" || { echo "set_summary: pdftoppm failed on $f" >&2; exit 1; }
  done
  anchors+=("$(ms_since "$t0")")
  rm -rf "$work/ppm-$run"
done
job=$(printf '%s\n' "${jobs[@]}" | median)
whole=$(printf '%s\n' "${wholes[@]}" | median)
anchor=$(printf '%s\n' "${anchors[@]}" | median)
echo "set_summary: $(plural "$FILES" file) of $(plural "$MARKUPS" markup): the job ${job} ms (the whole run ${whole} ms), pdftoppm -r 72 ${anchor} ms, ratio $(ratio "$job" "$anchor") (goal: at most 3; whole run $(ratio "$whole" "$anchor"))"
node "$repo/bench/support/result.mjs" name=set_summary figure="$job" reference="pdftoppm -r 72" reference_figure="$anchor" atMost=3 note="the whole run ${whole} ms"

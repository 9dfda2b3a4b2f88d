# Flattening a whole set through the application against qpdf (the median of RUNS runs of each): a
# generated set of FILES drawings of two sheets, each sheet with one markup, flattened by
# `quova --setflatten` into an empty folder (the job's own time, as its report gives it, and the whole
# run from launch to exit) against `qpdf --flatten-annotations=all` over the same files one after the
# other: the milliseconds of each and the ratio of the job to qpdf (goal: at most 6). The set's markups
# come without appearances, as other programs write them: the application draws them in, qpdf can only
# drop them, so qpdf does the lighter work. Run with `bash bench/set_flatten.sh` after a build (FILES
# another number of files; QUOVA_BUILD another build folder).
set -uo pipefail
. "$(dirname "$0")/support/set-run.sh" set_flatten qpdf
FILES=${FILES:-100}

entries=()
for i in $(seq -w 1 "$FILES"); do entries+=("F-$i.pdf=F-$i:I,F-$i-2:I"); done
node "$repo/tests/support/make-sets.mjs" --every "$work/Set" "${entries[@]}" >/dev/null || exit 1

jobs=() wholes=() qpdfs=()
for run in $(seq "$RUNS"); do
  out="$work/Flat-$run"
  mkdir -p "$out"
  run_app '[set] Set flattened: ' --setflatten "$work/Set" "$out"
  wholes+=("$whole")
  jobs+=("$(sed -E 's/.*\(([0-9]+) ms\).*/\1/' <<<"$line")")
  [ "$run" = 1 ] && echo "set_flatten: $line"
  t0=$(date +%s%N)
  mkdir -p "$work/qpdf-$run"
  for f in "$work"/Set/*.pdf; do
    qpdf --flatten-annotations=all "$f" "$work/qpdf-$run/$(basename "$f")" || { echo "set_flatten: qpdf failed on $f" >&2; exit 1; }
  done
  qpdfs+=("$(ms_since "$t0")")
done
job=$(printf '%s\n' "${jobs[@]}" | median)
whole=$(printf '%s\n' "${wholes[@]}" | median)
qp=$(printf '%s\n' "${qpdfs[@]}" | median)
echo "set_flatten: $(plural "$FILES" file): the job ${job} ms (the whole run ${whole} ms), qpdf ${qp} ms, ratio $(ratio "$job" "$qp") (goal: at most 6; whole run $(ratio "$whole" "$qp"))"
node "$repo/bench/support/result.mjs" name=set_flatten figure="$job" reference="qpdf --flatten-annotations=all" reference_figure="$qp" atMost=6 note="the whole run ${whole} ms"

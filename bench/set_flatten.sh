# Flattening a whole set through the application against qpdf (the median of RUNS runs of each): a
# generated set of FILES drawings of two sheets, each sheet with one markup, flattened by
# `quova --setflatten` into an empty folder (the job's own time, as its report gives it, and the whole
# run from launch to exit) against `qpdf --flatten-annotations=all` over the same files one after the
# other: the milliseconds of each and the ratio of the job to qpdf (goal: at most 6). The set's markups
# come without appearances, as other programs write them: the application draws them in, qpdf can only
# drop them, so qpdf does the lighter work. Run with `bash bench/set_flatten.sh` after a build (FILES
# another number of files; QUOVA_BUILD another build folder).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOVA_BUILD:-$repo/build}
command -v qpdf >/dev/null || { echo "set_flatten: qpdf is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -x "$build/quova" ] || { echo "set_flatten: no $build/quova: build first" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
FILES=${FILES:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-setflatten.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The run keeps its recents, autosaves, profiles and reports to itself.
export QUOVA_AUTOSAVE_DIR="$work/autosave" QUOVA_RECENTS_DIR="$work/recents" QUOVA_PROFILES_DIR="$work/profiles" QUOVA_REPORTS_DIR="$work/reports"

entries=()
for i in $(seq -w 1 "$FILES"); do entries+=("F-$i.pdf=F-$i:I,F-$i-2:I"); done
node "$repo/tests/support/make-sets.mjs" --every "$work/Set" "${entries[@]}" >/dev/null || exit 1

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
jobs=() wholes=() qpdfs=()
for run in $(seq "$RUNS"); do
  out="$work/Flat-$run"
  mkdir -p "$out"
  t0=$(date +%s%N)
  "$repo/tests/support/xrun" "$build/quova" --setflatten "$work/Set" "$out" 2>"$work/err" >/dev/null \
    || { echo "set_flatten: the application's run failed" >&2; cat "$work/err" >&2; exit 1; }
  wholes+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
  line=$(grep -F '[set] Set flattened: ' "$work/err") || { echo "set_flatten: no report" >&2; cat "$work/err" >&2; exit 1; }
  jobs+=("$(sed -E 's/.*\(([0-9]+) ms\).*/\1/' <<<"$line")")
  [ "$run" = 1 ] && echo "set_flatten: $line"
  t0=$(date +%s%N)
  mkdir -p "$work/qpdf-$run"
  for f in "$work"/Set/*.pdf; do
    qpdf --flatten-annotations=all "$f" "$work/qpdf-$run/$(basename "$f")" || { echo "set_flatten: qpdf failed on $f" >&2; exit 1; }
  done
  qpdfs+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
done
job=$(printf '%s\n' "${jobs[@]}" | median)
whole=$(printf '%s\n' "${wholes[@]}" | median)
qp=$(printf '%s\n' "${qpdfs[@]}" | median)
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
echo "set_flatten: $FILES files: the job ${job} ms (the whole run ${whole} ms), qpdf ${qp} ms, ratio $(ratio "$job" "$qp") (goal: at most 6; whole run $(ratio "$whole" "$qp"))"

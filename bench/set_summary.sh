# The set summary through the application against pdftoppm (the median of RUNS runs of each): a
# generated set of FILES drawings, one sheet each with MARKUPS markups, summarised by `quova
# --setsummary` (the job's own time, as its report gives it, and the whole run from launch to exit)
# against `pdftoppm -r 72` rasterising the same sheets one file after the other (the summary's pictures
# are the sheets' own drawing, placed at about one point per point, so 72 dpi is their resolution): the
# milliseconds of each and the ratio of the job to pdftoppm (goal: at most 3). Run with
# `bash bench/set_summary.sh` after a build (FILES, MARKUPS other numbers; QUOVA_BUILD another build
# folder).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOVA_BUILD:-$repo/build}
command -v pdftoppm >/dev/null || { echo "set_summary: pdftoppm is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -x "$build/quova" ] || { echo "set_summary: no $build/quova: build first" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
FILES=${FILES:-50}
MARKUPS=${MARKUPS:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-setsummary.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUOVA_AUTOSAVE_DIR="$work/autosave" QUOVA_RECENTS_DIR="$work/recents" QUOVA_PROFILES_DIR="$work/profiles" QUOVA_REPORTS_DIR="$work/reports"

node "$repo/bench/support/make-markup-set.mjs" "$work/Set" "$FILES" 1 "$MARKUPS" || exit 1

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
jobs=() wholes=() anchors=()
for run in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  "$repo/tests/support/xrun" "$build/quova" --setsummary "$work/Set" "$work/summary-$run.pdf" 2>"$work/err" >/dev/null \
    || { echo "set_summary: the application's run failed" >&2; cat "$work/err" >&2; exit 1; }
  wholes+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
  line=$(grep -F '[set] Set summary exported: ' "$work/err") || { echo "set_summary: no report" >&2; cat "$work/err" >&2; exit 1; }
  jobs+=("$(sed -E 's/.* bytes, ([0-9]+) ms\).*/\1/' <<<"$line")")
  [ "$run" = 1 ] && echo "set_summary: $line"
  t0=$(date +%s%N)
  mkdir -p "$work/ppm-$run"
  for f in "$work"/Set/*.pdf; do
    pdftoppm -r 72 "$f" "$work/ppm-$run/$(basename "$f" .pdf)" || { echo "set_summary: pdftoppm failed on $f" >&2; exit 1; }
  done
  anchors+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
  rm -rf "$work/ppm-$run"
done
job=$(printf '%s\n' "${jobs[@]}" | median)
whole=$(printf '%s\n' "${wholes[@]}" | median)
anchor=$(printf '%s\n' "${anchors[@]}" | median)
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
echo "set_summary: $FILES files of $MARKUPS markups: the job ${job} ms (the whole run ${whole} ms), pdftoppm -r 72 ${anchor} ms, ratio $(ratio "$job" "$anchor") (goal: at most 3; whole run $(ratio "$whole" "$anchor"))"

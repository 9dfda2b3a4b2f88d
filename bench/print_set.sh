# Printing a whole set into one PDF through the application (the median of RUNS runs of each): a
# generated set of drawings of two sheets with a markup each, composed by `quova --printset SET OUT`
# (the time from launch to the run's last line, which the application prints once the PDF is written)
# against, in the same run, `qpdf --empty --pages <files> -- out.pdf` over FILES files (goal: at most
# 5 times qpdf) and `pdftocairo -pdf` of each of CAIRO_FILES files one after the other (goal: at most 2
# times pdftocairo). Run with `bash bench/print_set.sh` after a build (FILES, CAIRO_FILES other numbers;
# QUOVA_BUILD another build folder).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOVA_BUILD:-$repo/build}
for tool in qpdf pdftocairo; do
  command -v "$tool" >/dev/null || { echo "print_set: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
[ -x "$build/quova" ] || { echo "print_set: no $build/quova: build first" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
FILES=${FILES:-100}
CAIRO_FILES=${CAIRO_FILES:-40}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-printset.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUOVA_AUTOSAVE_DIR="$work/autosave" QUOVA_RECENTS_DIR="$work/recents" QUOVA_PROFILES_DIR="$work/profiles" QUOVA_REPORTS_DIR="$work/reports"

node "$repo/bench/support/make-markup-set.mjs" "$work/Set" "$FILES" 2 1 || exit 1
mkdir -p "$work/Small"
for f in $(ls "$work/Set" | head -n "$CAIRO_FILES"); do cp "$work/Set/$f" "$work/Small/"; done

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
# The application's run over a set: its milliseconds from launch to its last line.
app_run() {
  local set=$1 out=$2
  local t0
  t0=$(date +%s%N)
  "$repo/tests/support/xrun" "$build/quova" --printset "$set" "$out" 2>"$work/err" >/dev/null \
    || { echo "print_set: the application's run failed" >&2; cat "$work/err" >&2; exit 1; }
  grep -E '^\[set\] printset done .* pages [1-9]' "$work/err" >"$work/line" || { echo "print_set: no pages" >&2; cat "$work/err" >&2; exit 1; }
  echo "$(( ($(date +%s%N) - t0) / 1000000 ))"
}
apps=() smalls=() qpdfs=() cairos=()
for run in $(seq "$RUNS"); do
  apps+=("$(app_run "$work/Set" "$work/set-$run.pdf")") || exit 1
  [ "$run" = 1 ] && echo "print_set: $(cat "$work/line")"
  t0=$(date +%s%N)
  qpdf --empty --pages "$work"/Set/*.pdf -- "$work/qpdf-$run.pdf" || { echo "print_set: qpdf failed" >&2; exit 1; }
  qpdfs+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
  smalls+=("$(app_run "$work/Small" "$work/small-$run.pdf")") || exit 1
  t0=$(date +%s%N)
  mkdir -p "$work/cairo-$run"
  for f in "$work"/Small/*.pdf; do
    pdftocairo -pdf "$f" "$work/cairo-$run/$(basename "$f")" || { echo "print_set: pdftocairo failed on $f" >&2; exit 1; }
  done
  cairos+=("$(( ($(date +%s%N) - t0) / 1000000 ))")
done
app=$(printf '%s\n' "${apps[@]}" | median)
small=$(printf '%s\n' "${smalls[@]}" | median)
qp=$(printf '%s\n' "${qpdfs[@]}" | median)
cairo=$(printf '%s\n' "${cairos[@]}" | median)
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
echo "print_set: $FILES files: quova --printset ${app} ms, qpdf --empty --pages ${qp} ms, ratio $(ratio "$app" "$qp") (goal: at most 5)"
echo "print_set: $CAIRO_FILES files: quova --printset ${small} ms, pdftocairo -pdf one after the other ${cairo} ms, ratio $(ratio "$small" "$cairo") (goal: at most 2)"
node "$repo/bench/support/result.mjs" name=print_set figure="$app" reference="qpdf --empty --pages" reference_figure="$qp" atMost=5 note="$FILES files, from launch to the written PDF"
node "$repo/bench/support/result.mjs" name=print_set.small figure="$small" reference="pdftocairo -pdf one after the other" reference_figure="$cairo" atMost=2 note="$CAIRO_FILES files"

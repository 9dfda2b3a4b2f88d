# Printing a whole set into one PDF through the application (the median of RUNS runs of each): a
# generated set of drawings of two sheets with a markup each, composed by `quova --printset SET OUT`.
# The figure the aims hold is the print itself, as a user asks for it in a window already up: from the
# print request to the PDF written (the application's "from the request" line). The time from launch to
# the run's last line (the start-up, the set's first file shown, then the print) is reported beside it,
# with the peak memory of the largest process (the web process, which composes the print). Against, in
# the same run, `qpdf --empty --pages <files> -- out.pdf` over FILES files (goal: at most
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
# The application's run over a set: "REQUEST LAUNCH PEAK", its milliseconds from the print request
# to the PDF written and from launch to its last line, and the peak resident kilobytes of its largest
# process.
app_run() {
  local set=$1 out=$2
  local t0 launch request
  t0=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/peak" "$repo/tests/support/xrun" "$build/quova" --printset "$set" "$out" 2>"$work/err" >/dev/null \
    || { echo "print_set: the application's run failed" >&2; cat "$work/err" >&2; exit 1; }
  launch=$(( ($(date +%s%N) - t0) / 1000000 ))
  grep -E '^\[set\] printset done .* pages [1-9]' "$work/err" >"$work/line" || { echo "print_set: no pages" >&2; cat "$work/err" >&2; exit 1; }
  request=$(sed -n 's/^\[set\] printset from the request \([0-9]*\) ms$/\1/p' "$work/err" | tail -n 1)
  [ -n "$request" ] || { echo "print_set: no time from the request" >&2; cat "$work/err" >&2; exit 1; }
  echo "$request $launch $(tail -n 1 "$work/peak")"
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
# The medians of one column of the runs' "REQUEST LAUNCH PEAK" figures.
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }' | median; }
app=$(column 1 "${apps[@]}")
app_launch=$(column 2 "${apps[@]}")
app_peak=$(column 3 "${apps[@]}")
small=$(column 1 "${smalls[@]}")
small_launch=$(column 2 "${smalls[@]}")
qp=$(printf '%s\n' "${qpdfs[@]}" | median)
cairo=$(printf '%s\n' "${cairos[@]}" | median)
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
echo "print_set: runs (request ms, launch ms, peak KB): ${apps[*]// /,}; qpdf ${qpdfs[*]} ms"
echo "print_set: $FILES files: quova --printset ${app} ms from the request (${app_launch} ms from launch; peak ${app_peak} KB), qpdf --empty --pages ${qp} ms, ratio $(ratio "$app" "$qp") (goal: at most 5)"
echo "print_set: $CAIRO_FILES files: quova --printset ${small} ms from the request (${small_launch} ms from launch), pdftocairo -pdf one after the other ${cairo} ms, ratio $(ratio "$small" "$cairo") (goal: at most 2)"
node "$repo/bench/support/result.mjs" name=print_set figure="$app" reference="qpdf --empty --pages" reference_figure="$qp" atMost=5 note="$FILES files, from the print request to the written PDF"
node "$repo/bench/support/result.mjs" name=print_set.launch figure="$app_launch" reference="qpdf --empty --pages" reference_figure="$qp" note="$FILES files, from launch to the written PDF; peak $app_peak KB"
node "$repo/bench/support/result.mjs" name=print_set.small figure="$small" reference="pdftocairo -pdf one after the other" reference_figure="$cairo" atMost=2 note="$CAIRO_FILES files, from the print request"

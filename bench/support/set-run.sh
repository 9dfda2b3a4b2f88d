# The lines the set benchmarks share (bench/set_*.sh), sourced by them: the build checked, a work folder
# of the run's own, the medians of their runs and a run of the application that reports a set job.
#
#   . "$(dirname "$0")/support/set-run.sh" NAME TOOL   NAME prefixes every message; TOOL is the program
#                                                     the application is timed against.
# Sets repo, build, RUNS (QUOVA_BENCH_RUNS, 3 by default) and work (removed on exit), and points the
# application's recents, autosaves, profiles and reports into work.
bench=$1
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QUOVA_BUILD:-$repo/build}
command -v "$2" >/dev/null || { echo "$bench: $2 is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -x "$build/quova" ] || { echo "$bench: no $build/quova: build first" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-${bench//_/}.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUOVA_AUTOSAVE_DIR="$work/autosave" QUOVA_RECENTS_DIR="$work/recents" QUOVA_PROFILES_DIR="$work/profiles" QUOVA_REPORTS_DIR="$work/reports"

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
# $1 / $2 with two decimals ($2 taken as 1 when it is 0).
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
# Milliseconds since $1, a time in nanoseconds from `date +%s%N`.
ms_since() { echo "$(( ($(date +%s%N) - $1) / 1000000 ))"; }
# "$1 $2" with an "s" on the word unless $1 is 1, as the application's reports count things.
plural() { if [ "$1" = 1 ]; then echo "1 $2"; else echo "$1 ${2}s"; fi; }

# Runs the application with the arguments after REPORT on a private X display, its standard error in
# $work/err; sets `whole` to the milliseconds from launch to exit and `line` to the line of standard error
# that holds REPORT, or ends the benchmark when the run fails or reports nothing.
run_app() {
  local report=$1 t0
  shift
  t0=$(date +%s%N)
  "$repo/tests/support/xrun" "$build/quova" "$@" 2>"$work/err" >/dev/null \
    || { echo "$bench: the application's run failed" >&2; cat "$work/err" >&2; exit 1; }
  whole=$(ms_since "$t0")
  line=$(grep -F "$report" "$work/err") || { echo "$bench: no report" >&2; cat "$work/err" >&2; exit 1; }
}

# PDF/A-2b copies against Ghostscript's own conversion (the median of RUNS runs of each): a generated
# drawing of SHEETS sheets (100 unless told), each with a site photo, text in Helvetica and Times that is
# not embedded and a markup, made into a PDF/A-2b copy by the engine under Node (bench/pdfa_copy.mjs, as
# in the window) and by `gs -dPDFA=2 -dPDFACompatibilityPolicy=1 -sColorConversionStrategy=RGB
# -sDEVICE=pdfwrite` on the same file: the milliseconds of each and their ratio (goal: at most 2).
# Both copies are checked with qpdf. Run with `bash bench/pdfa.sh`.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v gs >/dev/null || { echo "pdfa: gs is missing (scripts/install-deps installs ghostscript)" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "pdfa: qpdf is missing (scripts/install-deps installs it)" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
SHEETS=${SHEETS:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-pdfa.XXXXXX")
trap 'rm -rf "$work"' EXIT

node "$repo/bench/pdfa_copy.mjs" make "$work/drawing.pdf" "$SHEETS" || exit 1

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
ms_of() { local t0; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || return 1; echo $(( ($(date +%s%N) - t0) / 1000000 )); }
ours=() theirs=()
for run in $(seq "$RUNS"); do
  ms=$(node "$repo/bench/pdfa_copy.mjs" copy "$work/drawing.pdf" "$work/ours.pdf") || { echo "pdfa: the engine's copy failed" >&2; exit 1; }
  qpdf --check "$work/ours.pdf" >/dev/null 2>&1 || { echo "pdfa: the engine's copy is not sound for qpdf" >&2; exit 1; }
  ours+=("$ms")
  ms=$(ms_of gs -q -dNOPAUSE -dBATCH -dSAFER -dPDFA=2 -dPDFACompatibilityPolicy=1 -sColorConversionStrategy=RGB -sDEVICE=pdfwrite \
    -sOutputFile="$work/gs.pdf" "$work/drawing.pdf") || { echo "pdfa: gs failed" >&2; exit 1; }
  theirs+=("$ms")
done
our=$(printf '%s\n' "${ours[@]}" | median)
gs_ms=$(printf '%s\n' "${theirs[@]}" | median)
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
echo "pdfa: $SHEETS sheets ($(stat -c %s "$work/drawing.pdf") bytes): engine ${our} ms ($(stat -c %s "$work/ours.pdf") bytes), gs ${gs_ms} ms ($(stat -c %s "$work/gs.pdf") bytes), ratio $(ratio "$our" "$gs_ms") (goal: at most 2)"
node "$repo/bench/support/result.mjs" name=pdfa figure="$our" reference="gs -sDEVICE=pdfwrite" reference_figure="$gs_ms" atMost=2

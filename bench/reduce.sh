# Making drawings smaller, against the reference tools (the median of RUNS runs of each):
#   reduce   a generated drawing of SHEETS sheets, each with three site photos drawn at 600 dpi and a
#            black-and-white scan at 300 dpi, through the engine's size check and write (Good for
#            sharing: 150 dpi, JPEG 80) against `gs -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook` on the same
#            file: the milliseconds of each and their ratio (goal: at most 2), and the bytes written and
#            their ratio (goal: at most 1.25);
#   compact  the same kind of drawing saved 50 times by appending, written whole by the engine's
#            Compact File against `qpdf IN OUT`: the milliseconds and their ratio (goal: at most 3).
# The engine runs under Node (bench/reduce_size.mjs), as in the window, with @napi-rs/canvas for the
# canvas. Run with `bash bench/reduce.sh` (SHEETS another number of sheets).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
has_gs=1
command -v gs >/dev/null || { has_gs=0; echo "reduce: gs is missing (scripts/install-deps installs ghostscript): the engine's figures only" >&2; }
command -v qpdf >/dev/null || { echo "reduce: qpdf is missing (scripts/install-deps installs it)" >&2; exit 1; }
RUNS=${QUOVA_BENCH_RUNS:-3}
SHEETS=${SHEETS:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/quova-bench-reduce.XXXXXX")
trap 'rm -rf "$work"' EXIT

node "$repo/tests/support/make-photos.mjs" "$work/drawing.pdf" "$SHEETS" 3 1 || exit 1
node "$repo/tests/support/make-photos.mjs" "$work/small.pdf" 1 1 1 || exit 1
node "$repo/bench/reduce_size.mjs" grow "$work/small.pdf" "$work/grown.pdf" 50 || exit 1

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
ms_of() { local t0; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || return 1; echo $(( ($(date +%s%N) - t0) / 1000000 )); }
ours=() theirs=() compacts=() qpdfs=()
for run in $(seq "$RUNS"); do
  ms=$(node "$repo/bench/reduce_size.mjs" reduce "$work/drawing.pdf" "$work/ours.pdf") || { echo "reduce: the engine's run failed" >&2; exit 1; }
  qpdf --check "$work/ours.pdf" >/dev/null 2>&1 || { echo "reduce: the engine's file is not sound for qpdf" >&2; exit 1; }
  ours+=("$ms")
  if [ "$has_gs" = 1 ]; then
    ms=$(ms_of gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook -sOutputFile="$work/gs.pdf" "$work/drawing.pdf") \
      || { echo "reduce: gs failed" >&2; exit 1; }
    theirs+=("$ms")
  fi
  ms=$(node "$repo/bench/reduce_size.mjs" compact "$work/grown.pdf" "$work/compacted.pdf") || { echo "reduce: the engine's compact failed" >&2; exit 1; }
  compacts+=("$ms")
  qpdfs+=("$(ms_of qpdf "$work/grown.pdf" "$work/qpdf.pdf")") || exit 1
done
our=$(printf '%s\n' "${ours[@]}" | median)
compact=$(printf '%s\n' "${compacts[@]}" | median)
qp=$(printf '%s\n' "${qpdfs[@]}" | median)
in_bytes=$(stat -c %s "$work/drawing.pdf")
our_bytes=$(stat -c %s "$work/ours.pdf")
ratio() { awk "BEGIN { printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1) }"; }
if [ "$has_gs" = 1 ]; then
  gs_ms=$(printf '%s\n' "${theirs[@]}" | median)
  gs_bytes=$(stat -c %s "$work/gs.pdf")
  echo "reduce: $SHEETS sheets ($in_bytes bytes): engine ${our} ms, gs /ebook ${gs_ms} ms, ratio $(ratio "$our" "$gs_ms") (goal: at most 2)"
  echo "reduce: bytes written: engine $our_bytes, gs /ebook $gs_bytes, ratio $(ratio "$our_bytes" "$gs_bytes") (goal: at most 1.25)"
  node "$repo/bench/support/result.mjs" name=reduce figure="$our" reference="gs /ebook" reference_figure="$gs_ms" atMost=2
  node "$repo/bench/support/result.mjs" name=reduce.bytes figure="$our_bytes" unit=bytes reference="gs /ebook" reference_figure="$gs_bytes" atMost=1.25
else
  echo "reduce: $SHEETS sheets ($in_bytes bytes): engine ${our} ms, $our_bytes bytes written (no gs to compare with)"
  node "$repo/bench/support/result.mjs" name=reduce figure="$our" note="no gs to compare with"
fi
echo "compact: 50 appended saves ($(stat -c %s "$work/grown.pdf") bytes): engine ${compact} ms, qpdf ${qp} ms, ratio $(ratio "$compact" "$qp") (goal: at most 3)"
node "$repo/bench/support/result.mjs" name=compact figure="$compact" reference="qpdf IN OUT" reference_figure="$qp" atMost=3

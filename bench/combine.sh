# Combine Files against the reference tool, in the same run (the median of QUOVA_BENCH_RUNS runs,
# default 3): 20 generated drawings of 25 Arch D sheets each, every sheet with a vector plan and two
# markups, joined by the engine's combine (pages copied, markups kept, page labels and one bookmark per
# file with its sheets under it, as the dialog runs it) against `qpdf --empty --pages … -- OUT.pdf` of
# the same files. Both outputs pass qpdf --check and hold 500 sheets. The aim: at most 4 times qpdf.
# Run with `bash bench/combine.sh` or `make bench`.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v qpdf >/dev/null || { echo "combine: qpdf is missing (scripts/install-deps installs it)" >&2; exit 1; }
exec node "$repo/bench/support/combine_files.mjs"

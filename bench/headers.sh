# Headers and footers drawn into the content against the reference tool, in the same run (the median of
# QUOVA_BENCH_RUNS runs, default 3): a generated drawing of 500 Arch D sheets, each with a vector plan,
# gets a footer with its sheet label, page number and a Bates number drawn into every sheet and is saved,
# against `qpdf --overlay STAMP.pdf --repeat=1 -- IN.pdf OUT.pdf` of the same file. Both outputs pass
# qpdf --check. The aim: at most 3 times qpdf.
# Run with `bash bench/headers.sh` or `make bench`.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v qpdf >/dev/null || { echo "headers: qpdf is missing (scripts/install-deps installs it)" >&2; exit 1; }
exec node "$repo/bench/support/headers_footers.mjs"

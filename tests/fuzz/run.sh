#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds on its seed corpus (tests/fuzz/corpus/NAME, read only)
# and on the inputs it found before (kept in the build folder). A crash, a leak or a failed check ends
# it with a non-zero status and leaves the input as crash-* in the build folder.
# Usage: run.sh FUZZ-BUILD-FOLDER NAME SECONDS
set -euo pipefail
build=$1 name=$2 seconds=$3
seeds="$(cd "$(dirname "$0")" && pwd)/corpus/$name"
found="$build/found/$name"
mkdir -p "$found" "$build/artifacts"
exec "$build/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$found" "$seeds"

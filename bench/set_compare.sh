# Comparing a whole set with its next issue through the application against poppler's rasteriser (the
# median of RUNS runs of each): a generated set of PAIRS two-sheet drawings (sheets A-101 and A-102 of
# each, three changes planted on the first sheet of every newer drawing) compared by
# `quova --setcompare` with the older issue in another folder (the job's own time, as its report gives
# it, and the whole run from launch to exit), against `pdftoppm -gray -r 100` drawing every sheet of
# both issues, one file after the other, which is only the rasterising the comparison also does: the
# milliseconds of each and the ratio of the job to pdftoppm (goal: at most 3). Every planted change
# must be found. Run with `bash bench/set_compare.sh` after a build (PAIRS another number of files;
# QUOVA_BUILD another build folder).
set -uo pipefail
. "$(dirname "$0")/support/set-run.sh" set_compare pdftoppm
PAIRS=${PAIRS:-20}

# The two issues: Newer/D-<i>.pdf and Older/D-<i>_R1.pdf.
node --input-type=module -e "
  import { createRequire } from 'module';
  import { mkdirSync, writeFileSync } from 'fs';
  const require = createRequire('$repo/engine/package.json');
  const { compareIssue } = await import('$repo/tests/support/make-compare-pair.mjs');
  const lib = require('pdf-lib');
  const [work, count] = [process.argv[1], Number(process.argv[2])];
  const newer = await compareIssue(lib, 2);
  const older = await compareIssue(lib, 1);
  mkdirSync(work + '/Newer', { recursive: true });
  mkdirSync(work + '/Older', { recursive: true });
  for (let i = 1; i <= count; i++) {
    const name = 'D-' + String(i).padStart(3, '0');
    writeFileSync(work + '/Newer/' + name + '.pdf', newer);
    writeFileSync(work + '/Older/' + name + '_R1.pdf', older);
  }
" "$work" "$PAIRS" || exit 1

jobs=() wholes=() rasters=()
for run in $(seq "$RUNS"); do
  rm -rf "$work/Set"
  cp -r "$work/Newer" "$work/Set"
  run_app '[set] Set compared: ' --setcompare "$work/Set" "$work/Older"
  wholes+=("$whole")
  want="$(plural "$PAIRS" file) compared with “Older” ($((PAIRS * 2)) sheets): $((PAIRS * 3)) changes clouded on layer Compare in $(plural "$PAIRS" file)"
  [[ "$line" == *"$want"* ]] || { echo "set_compare: not every planted change was found: $line" >&2; exit 1; }
  jobs+=("$(sed -E 's/.*\(([0-9]+) ms\).*/\1/' <<<"$line")")
  [ "$run" = 1 ] && echo "set_compare: ${line:0:220}"
  t0=$(date +%s%N)
  for f in "$work"/Newer/*.pdf "$work"/Older/*.pdf; do
    pdftoppm -gray -r 100 "$f" "$work/raster" || { echo "set_compare: pdftoppm failed on $f" >&2; exit 1; }
  done
  rasters+=("$(ms_since "$t0")")
  rm -f "$work"/raster*
done
job=$(printf '%s\n' "${jobs[@]}" | median)
whole=$(printf '%s\n' "${wholes[@]}" | median)
raster=$(printf '%s\n' "${rasters[@]}" | median)
echo "set_compare: $(plural "$PAIRS" pair) of two sheets: the job ${job} ms (the whole run ${whole} ms), pdftoppm of both issues ${raster} ms, ratio $(ratio "$job" "$raster") (goal: at most 3; whole run $(ratio "$whole" "$raster"))"
node "$repo/bench/support/result.mjs" name=set_compare figure="$job" reference="pdftoppm -gray -r 100" reference_figure="$raster" atMost=3 note="the whole run ${whole} ms"

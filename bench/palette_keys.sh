#!/bin/bash
# The command palette through the application: a drawing of 500 sheets and 2,000 markups, the palette
# opened over it and "zoomin" then ">a12" typed one character at a time; the developer line reports the
# median and the longest time from a change of the field to the rebuilt list (aim: under 50 ms).
#   bench/palette_keys.sh [BUILD_DIR]     (each run on a private display of tests/support/xrun)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
node --input-type=module - "$tmp/big.pdf" "$here" <<'JS'
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
const [out, root] = process.argv.slice(2);
const require = createRequire(root + '/engine/package.json');
const { PDFDocument, PDFName, PDFString, StandardFonts } = require('pdf-lib');
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
const labels = [];
for (let i = 0; i < 500; i++) {
  const page = doc.addPage([792, 612]);
  page.drawText('A-' + (101 + i), { x: 680, y: 40, size: 18, font });
  const annots = [];
  for (let k = 0; k < 4; k++) {
    const x = 80 + k * 120;
    annots.push(doc.context.register(doc.context.obj({
      Type: 'Annot', Subtype: 'Square', Rect: [x, 300, x + 80, 360], C: [1, 0, 0],
      T: PDFString.of('Reviewer ' + (k % 3)), Contents: PDFString.of('Check the door swing at grid ' + (i % 40)),
      NM: PDFString.of('m' + i + '-' + k),
    })));
  }
  page.node.set(PDFName.of('Annots'), doc.context.obj(annots));
  labels.push(i, doc.context.obj({ P: PDFString.of('A-' + (101 + i)) }));
}
doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: labels }));
writeFileSync(out, await doc.save({ useObjectStreams: false }));
JS
for query in zoomin '>a12' '#door'; do
  QUOVA_BENCH_PALETTE=1 QUOVA_SCREENSHOT_PALETTE="$query" "$here/tests/support/xrun" "$build/quova" --screenshot "$tmp/p.png" "$tmp/big.pdf" 2>&1 |
    grep -E '^\[palette\] [0-9]+ keystrokes' | sed "s/^/$query: /" | tee "$tmp/line"
  longest=$(sed -n 's/.*longest \([0-9.]*\) ms.*/\1/p' "$tmp/line")
  node "$here/bench/support/result.mjs" name="palette_keys.$query" figure="${longest:-}" under=50 note="the longest keystroke to the rebuilt list"
done

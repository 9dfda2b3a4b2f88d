// The seed corpus of the scanned sheet's picture (tests/fuzz/corpus/scanpicture): small scans written as
// the scan maker of the text recognition tests writes them (tests/support/make-ocr-scans.mjs), a drawing
// rendered by pdftoppm and placed alone on a pdf-lib page, at 50 dpi so that each stays a few kilobytes.
//
//   grey-jpeg.pdf       the picture as a JPEG, upright
//   png.pdf             the same picture as a PNG (Flate-coded)
//   turned.pdf          the JPEG on a page turned 90°, turned back by its matrix
//   picture-text.pdf    the JPEG with a word drawn over it, which leaves the page to the renderer
//
//   node tests/fuzz/make-scanpicture-seeds.mjs [out-folder]
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, StandardFonts, rgb, PDFName, PDFNumber, pushGraphicsState, popGraphicsState,
        concatTransformationMatrix, drawObject } = require('pdf-lib');

const out = process.argv[2] || join(here, 'corpus', 'scanpicture');
mkdirSync(out, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'quova-scan-seeds-'));

// A drawing of a few words and walls on a 216 × 144 pt page.
const size = [216, 144];
{
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.HelveticaBold);
  const page = doc.addPage(size);
  page.drawText('A-101', { x: 12, y: 110, size: 18, font });
  page.drawText('DOOR', { x: 120, y: 40, size: 14, font });
  page.drawRectangle({ x: 10, y: 10, width: 196, height: 90, borderColor: rgb(0, 0, 0), borderWidth: 2 });
  writeFileSync(join(work, 'drawing.pdf'), await doc.save());
}
execFileSync('pdftoppm', ['-r', '50', '-gray', '-jpeg', '-singlefile', join(work, 'drawing.pdf'), join(work, 'scan')]);
execFileSync('pdftoppm', ['-r', '50', '-gray', '-png', '-singlefile', join(work, 'drawing.pdf'), join(work, 'scan')]);

async function seed(file, { png = false, rotation = 0, text = false }) {
  const doc = await PDFDocument.create();
  const turned = rotation % 180 !== 0;
  const page = doc.addPage(turned ? [size[1], size[0]] : size);
  if (rotation) page.node.set(PDFName.of('Rotate'), PDFNumber.of(rotation));
  // A copy of its own: a small file's Buffer may share a larger one, which pdf-lib would read from its start.
  const bytes = new Uint8Array(readFileSync(join(work, png ? 'scan.png' : 'scan.jpg')));
  const picture = png ? await doc.embedPng(bytes) : await doc.embedJpg(bytes);
  const name = page.node.newXObject('Scan', picture.ref);
  // The picture spans the view; on a page turned 90° the view's x runs up the page.
  const m = turned ? [0, size[0], -size[1], 0, size[1], 0] : [size[0], 0, 0, size[1], 0, 0];
  page.pushOperators(pushGraphicsState(), concatTransformationMatrix(...m), drawObject(name), popGraphicsState());
  if (text) page.drawText('NOTE', { x: 20, y: 20, size: 12, font: await doc.embedFont(StandardFonts.Helvetica) });
  writeFileSync(join(out, file), await doc.save({ useObjectStreams: false }));
}
await seed('grey-jpeg.pdf', {});
await seed('png.pdf', { png: true });
await seed('turned.pdf', { rotation: 90 });
await seed('picture-text.pdf', { text: true });
rmSync(work, { recursive: true, force: true });

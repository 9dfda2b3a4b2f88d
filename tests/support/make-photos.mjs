// A drawing of photos and scans for the size reduction's window test and benchmark (see
// engine/testkit/photos.mjs): site photos stored at 600 dpi, black-and-white scans at 300 dpi and line work.
//
//   node tests/support/make-photos.mjs <out.pdf> [sheets] [photos per sheet] [scans per sheet]
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { photoDrawing } = await import(pathToFileURL(join(here, '..', '..', 'engine', 'testkit', 'photos.mjs')).href);

const [out, sheets = '1', photos = '1', scans = '1'] = process.argv.slice(2);
const counts = [sheets, photos, scans].map(Number);
if (!out || !counts.every((n) => Number.isInteger(n) && n >= 0) || counts[0] < 1) {
  console.error('usage: make-photos.mjs <out.pdf> [sheets] [photos per sheet] [scans per sheet]');
  process.exit(2);
}
writeFileSync(out, await photoDrawing({ sheets: counts[0], photos: counts[1], scans: counts[2] }));
process.exit(0);

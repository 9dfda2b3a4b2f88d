// Comparing a set file with another issue of it, without opening either in the window: the batch
// operation 'compare' of the set's batch runner. The file's sheets are paired with the other issue's by
// sheet number (page by page when either carries none), each pair is compared as the open document's
// compare does (compareSheets.mjs), and every change found is clouded on the markup layer "Compare" of
// the file, which is written back only when a cloud was added.
import { libs, pdfjsDataOptions } from './core/libs.mjs';
import { readSheetNumbers } from './sheetNumbers.mjs';
import { readOtherPdf } from './sheetPicture.mjs';
import { SENSITIVITY } from './compareRaster.mjs';
import { COMPARE_LAYER, KIND_TEXT, cloudPoints, comparePairs, startSheetPair } from './compareSheets.mjs';
import { toolBaseStyle } from './tools.mjs';
import { isoNow } from './annotations.mjs';

const compareFilesIsObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
// The clouds' colour and line width, as the open document's compare draws them by default.
const COMPARE_FILES_STROKE = '#E5007D';
const COMPARE_FILES_WIDTH = 1.5;

function compareFilesId() {
  const rnd = globalThis.crypto?.randomUUID ? globalThis.crypto.randomUUID() : `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
  return `q-${rnd}`;
}

// The markup record of the cloud around one region, as a new markup of `author` made at `stamp`.
export function compareCloudRecord(region, author, stamp) {
  return {
    id: compareFilesId(),
    type: 'cloud',
    page: region.page,
    subject: 'Compare',
    author,
    contents: KIND_TEXT[region.kind] || KIND_TEXT.changed,
    created: stamp,
    modified: stamp,
    modifiedBy: author,
    replies: [],
    locked: false,
    columns: {},
    layer: COMPARE_LAYER,
    style: { ...toolBaseStyle('cloud'), stroke: COMPARE_FILES_STROKE, width: COMPARE_FILES_WIDTH },
    geometry: { points: cloudPoints(region.rect) },
  };
}

// The file's own bytes opened by pdf.js (a copy: pdf.js takes the buffer it is given).
async function compareFilesOpen(bytes) {
  return libs.pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0, ...pdfjsDataOptions() }).promise;
}

// The regions where the file (`bytes`) and the other issue at `url` differ, sheet by sheet, and how many
// pairs of sheets were compared. options: { sensitivity, newer, checked }.
export async function compareFileWith(bytes, fetchImpl, url, options = {}) {
  // Both files read and their sheet numbers found side by side.
  const [mineRead, otherRead] = await Promise.allSettled([compareFilesOpen(bytes), readOtherPdf(fetchImpl, url)]);
  const mine = mineRead.status === 'fulfilled' ? mineRead.value : null;
  const other = otherRead.status === 'fulfilled' ? otherRead.value : null;
  try {
    if (!mine) throw mineRead.reason;
    if (!other) throw otherRead.reason;
    const [numbers, otherNumbers] = await Promise.all([readSheetNumbers(mine), readSheetNumbers(other)]);
    const pairs = comparePairs('all', 0, numbers, otherNumbers);
    // The next pair is drawn while the pixels of the one before are worked on.
    const answers = [];
    for (const pair of pairs) {
      const pageA = await mine.getPage(pair.page + 1);
      const pageB = await other.getPage(pair.otherPage + 1);
      answers.push(await startSheetPair(pageA, pageB, pair, options));
    }
    const regions = [];
    for (const answer of answers) regions.push(...(await answer()).regions);
    return { regions, pairs: pairs.length };
  } finally {
    if (mine) mine.destroy();
    if (other) other.destroy();
  }
}

// The batch operation: entry args { url (the other issue's document URL), file }; run args { newer:
// 'open' (this file is the newer issue) or 'other', options: { sensitivity }, cloud }. Answers
// { regions, pairs }, and the file with its clouds added when there are any and `cloud` is not false.
export async function compareFileOp({ bytes, fetch, read, write, author, args: own }, args) {
  if (typeof own.url !== 'string' || own.url === '') throw new Error('The file has no other issue to compare with.');
  const options = compareFilesIsObject(args.options) ? args.options : {};
  const sensitivity = Object.hasOwn(SENSITIVITY, options.sensitivity) ? options.sensitivity : 'medium';
  const newer = args.newer === 'other' ? 'other' : 'open';
  const { regions, pairs } = await compareFileWith(bytes, fetch, own.url, { sensitivity, newer, keptWorker: true });
  const result = { regions: regions.length, pairs };
  if (!regions.length || args.cloud === false) return { result };
  const stamp = isoNow();
  const clouds = regions.map((r) => compareCloudRecord(r, typeof author === 'string' ? author : '', stamp));
  return { result, ...(await write([...read.markups, ...clouds], read.columns)) };
}

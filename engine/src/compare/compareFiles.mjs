// Comparing a set file with another issue of it, without opening either in the window: the batch
// operation 'compare' of the set's batch runner. The file's sheets are paired with the other issue's by
// sheet number (page by page when either carries none), each pair is compared as the open document's
// compare does (compareSheets.mjs), and every change found is clouded on the markup layer "Compare" of
// the file, which is written back only when a cloud was added.
import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { readSheetNumbers } from '../sheetText/sheetNumbers.mjs';
import { readOtherPdf } from './sheetPicture.mjs';
import { SENSITIVITY } from './compareRaster.mjs';
import { COMPARE_LAYER, KIND_TEXT, cloudPoints, comparePairs, startSheetPair } from './compareSheets.mjs';
import { toolBaseStyle } from '../markup/toolCatalog.mjs';
import { isoNow } from '../markup/annotations.mjs';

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

// ---- Comparing two issues of a set: `batch.compareSets`.

// The clouds of the regions an entry lists, on layer Compare, in the style of the run ({ stroke, width }).
export async function cloudsOp({ read, write, author, args: own }, args) {
  const style = compareFilesIsObject(args.style) ? args.style : {};
  const stroke = typeof style.stroke === 'string' && /^#[0-9A-Fa-f]{6}$/.test(style.stroke) ? style.stroke : COMPARE_FILES_STROKE;
  const width = Number(style.width) > 0 ? Number(style.width) : COMPARE_FILES_WIDTH;
  const regions = (Array.isArray(own.regions) ? own.regions : []).filter((r) => compareFilesIsObject(r) && Number.isInteger(r.page)
    && Array.isArray(r.rect) && r.rect.length === 4 && r.rect.every(Number.isFinite));
  if (!regions.length) return { result: { clouds: 0 } };
  const stamp = isoNow();
  const clouds = regions.map((r) => {
    const record = compareCloudRecord(r, typeof author === 'string' ? author : '', stamp);
    return { ...record, style: { ...record.style, stroke, width } };
  });
  return { result: { clouds: clouds.length }, ...(await write([...read.markups, ...clouds], read.columns)) };
}

const compareSetsKey = (number) => (typeof number === 'string' ? number.replace(/\s+/g, '').toUpperCase() : '');
const compareSetsStem = (name) => String(name ?? '').replace(/\.[^.]*$/, '');

// The Compare Report: a first page with the counts, a page per changed pair with its counts and the
// clouded regions drawn from this sheet, then the new and removed sheets. Answers its bytes.
async function compareSetsReport(lib, { title, current, previousName, rows, totals, pictures }) {
  const { PDFDocument, StandardFonts, rgb } = lib;
  const out = await PDFDocument.create();
  const font = await out.embedFont(StandardFonts.Helvetica);
  const bold = await out.embedFont(StandardFonts.HelveticaBold);
  const [W, H] = [792, 612];
  const ink = rgb(0, 0, 0);
  const cloud = rgb(0.9, 0, 0.49);
  // Lines of text from the top of new pages.
  let page = null;
  let y = 0;
  const line = (text, { size = 11, face = font } = {}) => {
    if (!page || y < 48) {
      page = out.addPage([W, H]);
      y = H - 48;
    }
    page.drawText(String(text), { x: 48, y, size, font: face, color: ink });
    y -= size + 8;
  };
  line(title || 'Compare Report', { size: 20, face: bold });
  line(`${current || 'This issue'} compared with ${previousName || 'the previous issue'}`);
  line(`${totals.compared} sheets compared, ${totals.changes} changes on ${totals.changedSheets} sheets, ${totals.new} new, ${totals.removed} removed.`);
  for (const row of rows.filter((r) => r.changes > 0)) {
    page = null;
    line(`${row.number} \u2014 ${row.changes} change${row.changes === 1 ? '' : 's'}`, { size: 16, face: bold });
    line(`Added ${row.kinds.added}, removed ${row.kinds.removed}, changed ${row.kinds.changed}. ${row.file}, sheet ${row.page + 1}.`);
    const source = pictures.get(row);
    if (!source) continue;
    // The clouded regions, each with a margin, in a grid of up to six.
    const cells = row.regions.slice(0, 6);
    const cw = (W - 96 - 24) / 3;
    const ch = (y - 48 - 24) / 2;
    for (const [k, r] of cells.entries()) {
      const m = 18;
      const box = { left: r.rect[0] - m, bottom: r.rect[1] - m, right: r.rect[2] + m, top: r.rect[3] + m };
      const embedded = await out.embedPage(source, box);
      const s = Math.min(cw / (box.right - box.left), ch / (box.top - box.bottom), 4);
      const x = 48 + (k % 3) * (cw + 12);
      const top = y - Math.floor(k / 3) * (ch + 12);
      const w = (box.right - box.left) * s;
      const h = (box.top - box.bottom) * s;
      page.drawPage(embedded, { x, y: top - h, width: w, height: h });
      page.drawRectangle({ x, y: top - h, width: w, height: h, borderColor: cloud, borderWidth: 1 });
    }
  }
  const listed = (status, heading) => {
    const numbers = rows.filter((r) => r.status === status).map((r) => r.number);
    if (!numbers.length) return;
    page = null;
    line(heading, { size: 16, face: bold });
    for (const n of numbers) line(n);
  };
  listed('new', 'New in this issue');
  listed('removed', 'Removed');
  return out.save();
}

// `batch.compareSets(files, previous, args)`: this files and the previous issue's, sheets paired
// by sheet number (the title block's, else the file name for a file of one sheet). The compare stage
// reads every file and compares each pair; the report (when args.report names its address) is written;
// the clouds stage clouds this changed files but the open one (args.openKey), each saved. The
// answer (JSON text): { rows, totals, clouds, open, report, results }, or { cancelled, stage, saved }
// when `stopped()` turned true between two files or pairs (`begin()` clears a stop of an earlier run).
export function compareSetsOf({ fetch, post, pdfLib, runAll, stopped, begin }) {
  const entries = (list) => (Array.isArray(list) ? list.filter(compareFilesIsObject) : []);
  return async function compareSets(files, previous, args = {}) {
    const mine = entries(files);
    const theirs = entries(previous);
    const a = compareFilesIsObject(args) ? args : {};
    const o = compareFilesIsObject(a.options) ? a.options : {};
    const options = {
      sensitivity: Object.hasOwn(SENSITIVITY, o.sensitivity) ? o.sensitivity : 'medium',
      newer: a.newer === 'other' ? 'other' : 'open',
      minArea: Number(o.minArea) >= 0 ? Number(o.minArea) : 9,
      dpi: Number(o.dpi) > 0 ? Number(o.dpi) : 100,
      maxShift: Number.isInteger(o.search) && o.search > 0 ? o.search : undefined,
      keptWorker: true,
    };
    const results = [];
    const docs = [];
    const cancelled = (stage, extra = {}) => JSON.stringify({ cancelled: true, stage, ...extra, results });
    begin();
    try {
      // Every file's sheets and their numbers.
      const sheets = { mine: [], theirs: [] };
      const steps = mine.length + theirs.length;
      let step = 0;
      for (const [side, list] of [['mine', mine], ['theirs', theirs]]) {
        for (const file of list) {
          if (stopped()) return cancelled('compare');
          step += 1;
          post({ type: 'batchProgress', op: 'compare', step, steps, file: String(file.name ?? '') });
          try {
            const pdf = await readOtherPdf(fetch, file.url);
            docs.push(pdf);
            const numbers = await readSheetNumbers(pdf);
            numbers.forEach((number, page) => {
              const own = number ?? (pdf.numPages === 1 ? compareSetsStem(file.name) : null);
              sheets[side].push({ file, pdf, page, number: own });
            });
          } catch (e) {
            results.push({ key: String(file.key ?? ''), name: String(file.name ?? ''), ok: false, error: e instanceof Error ? e.message : String(e) });
          }
        }
      }
      // The pairs, in this order; a number used once on each side.
      const previousByNumber = new Map();
      for (const s of sheets.theirs) {
        const key = compareSetsKey(s.number);
        if (key && !previousByNumber.has(key)) previousByNumber.set(key, s);
      }
      const rows = [];
      const paired = [];
      for (const s of sheets.mine) {
        const key = compareSetsKey(s.number);
        const other = key ? previousByNumber.get(key) : undefined;
        if (!other) {
          if (key) rows.push({ number: s.number, status: 'new', changes: 0, file: s.file.name, page: s.page });
          continue;
        }
        previousByNumber.delete(key);
        const row = { number: s.number, status: 'same', changes: 0, file: s.file.name, page: s.page, kinds: { added: 0, removed: 0, changed: 0 }, regions: [] };
        rows.push(row);
        paired.push({ row, mine: s, theirs: other });
      }
      for (const s of previousByNumber.values()) rows.push({ number: s.number, status: 'removed', changes: 0, file: s.file.name, page: s.page });
      for (const [done, pair] of paired.entries()) {
        if (stopped()) return cancelled('compare');
        post({ type: 'batchProgress', op: 'compare', done, total: paired.length });
        const pageA = await pair.mine.pdf.getPage(pair.mine.page + 1);
        const pageB = await pair.theirs.pdf.getPage(pair.theirs.page + 1);
        const answer = await startSheetPair(pageA, pageB, { page: pair.mine.page, otherPage: pair.theirs.page }, options);
        const { regions } = await answer();
        pair.row.regions = regions;
        pair.row.changes = regions.length;
        pair.row.status = regions.length ? 'changed' : 'same';
        for (const r of regions) pair.row.kinds[r.kind] += 1;
      }
      if (stopped()) return cancelled('compare');
      post({ type: 'batchProgress', op: 'compare', done: paired.length, total: paired.length });
      const changedRows = rows.filter((r) => r.changes > 0);
      const totals = {
        compared: paired.length, changes: changedRows.reduce((n, r) => n + r.changes, 0), changedSheets: changedRows.length,
        new: rows.filter((r) => r.status === 'new').length, removed: rows.filter((r) => r.status === 'removed').length,
      };
      // The report, before anything is clouded.
      let report = 0;
      if (typeof a.report === 'string' && a.report) {
        const lib = await pdfLib();
        const pictures = new Map();
        const loaded = new Map();
        for (const pair of paired.filter((p) => p.row.changes > 0)) {
          if (!loaded.has(pair.mine.file)) loaded.set(pair.mine.file, await lib.PDFDocument.load(await (await fetch(pair.mine.file.url, { cache: 'no-store' })).arrayBuffer(), { ignoreEncryption: true }));
          pictures.set(pair.row, loaded.get(pair.mine.file).getPage(pair.mine.page));
        }
        const bytes = await compareSetsReport(lib, { title: a.title, current: a.current, previousName: a.previousName, rows, totals, pictures });
        const response = await fetch(`${a.report}${a.report.includes('?') ? '&' : '?'}export=1`, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
        if (!response.ok) throw new Error((await response.text().catch(() => '')) || `The Compare Report could not be written (${response.status}).`);
        report = bytes.length;
      }
      // The open document's regions go back; the other changed files are clouded and saved.
      const openKey = typeof a.openKey === 'string' ? a.openKey : '';
      const byFile = new Map();
      for (const pair of paired) {
        if (!pair.row.changes) continue;
        if (!byFile.has(pair.mine.file)) byFile.set(pair.mine.file, []);
        byFile.get(pair.mine.file).push(...pair.row.regions);
      }
      const open = [];
      const clouding = [];
      for (const [file, regions] of byFile) {
        if (openKey && file.key === openKey) open.push(...regions);
        else clouding.push({ ...file, args: { regions } });
      }
      let clouds = 0;
      if (a.cloud !== false && clouding.length) {
        if (stopped()) return cancelled('clouds', { saved: [], report });
        const cloudResults = JSON.parse(await runAll(clouding, 'clouds', { style: a.style }, { save: 'changed' }));
        results.push(...cloudResults);
        const saved = cloudResults.filter((r) => r.saved).map((r) => r.name);
        if (cloudResults.some((r) => r.cancelled)) return cancelled('clouds', { saved, report });
        clouds = cloudResults.reduce((n, r) => n + (Number(r.result?.clouds) || 0), 0);
      }
      const shown = rows.map(({ number, status, changes, file, page, kinds }) => ({ number, status, changes, file, page, ...(kinds ? { kinds } : {}) }));
      return JSON.stringify({ rows: shown, totals, clouds, open: a.cloud !== false ? open : [], report, results });
    } finally {
      for (const pdf of docs) pdf.destroy();
    }
  };
}

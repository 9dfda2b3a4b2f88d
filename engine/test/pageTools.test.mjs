// The page tools' engine calls: papers, frames, the split plan in its four modes, and the split run's
// files (sheets, markups, names and bookmarks carried, each sound for qpdf), with progress and Cancel.
import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { openedEngine, makePdf } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { parseRanges, planSplit, namePrefix } from '../src/features/pageTools.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000B7';
const LABELS = ['A-101', 'A-102', 'S-201', 'S-202', 'M-301', ''];

test('sheet ranges read with open ends and single sheets, and bad ranges say why', () => {
  const cases = [
    ['1-3, 4-6, 7-', 8, [[0, 2], [3, 5], [6, 7]]],
    ['2', 5, [[1, 1]]],
    [' 1 - 2 ;3-', 4, [[0, 1], [2, 3]]],
  ];
  for (const [text, count, want] of cases) assert.deepEqual(parseRanges(text, count), want, text);
  const bad = [['', /Type the sheet ranges/], ['a-3', /not a sheet range/], ['3-1', /not a sheet range/], ['0-2', /not a sheet range/],
    ['2-9', /past the last sheet \(8\)/]];
  for (const [text, message] of bad) assert.throws(() => parseRanges(text, 8), message, text);
});

test('the plan groups sheets per mode and names each file from "base"', () => {
  const outline = [
    { title: 'Architectural', depth: 0, page: 0 }, { title: 'Plans', depth: 1, page: 1 },
    { title: 'Structural', depth: 0, page: 2 }, { title: 'Services', depth: 0, page: 4 },
  ];
  const cases = [
    [{ mode: 'every', every: 4, base: 'T' }, [['T 1-4.pdf', [0, 1, 2, 3]], ['T 5-6.pdf', [4, 5]]]],
    [{ mode: 'ranges', ranges: '1-2, 6', base: 'T' }, [['T 1-2.pdf', [0, 1]], ['T 6.pdf', [5]]]],
    [{ mode: 'prefix', base: 'T' }, [['T A.pdf', [0, 1]], ['T S.pdf', [2, 3]], ['T M.pdf', [4]], ['T Other.pdf', [5]]]],
    [{ mode: 'bookmarks', base: 'T' }, [['T Architectural.pdf', [0, 1]], ['T Structural.pdf', [2, 3]], ['T Services.pdf', [4, 5]]]],
  ];
  for (const [o, want] of cases) {
    const files = planSplit(o, { labels: LABELS, outline });
    assert.deepEqual(files.map((f) => [f.name, f.pages]), want, o.mode);
  }
  assert.deepEqual(planSplit({ mode: 'every', every: 5, base: 'T' }, { labels: LABELS }).map((f) => f.labels),
    [['A-101', 'A-102', 'S-201', 'S-202', 'M-301'], ['6']], 'a sheet without a name is shown by its number');
  assert.throws(() => planSplit({ mode: 'bookmarks', base: 'T' }, { labels: LABELS, outline: [] }), /no top-level bookmarks/);
  assert.deepEqual(['A-101', 'a.201', 'FP 1', '12', ''].map(namePrefix), ['A-', 'A.', 'FP', '', '']);
});

test('a bookmark title that is a path stays in the planned name, and two equal names are told apart', () => {
  const outline = [{ title: '../x', depth: 0, page: 0 }, { title: 'Same', depth: 0, page: 2 }, { title: 'Same', depth: 0, page: 4 }];
  const names = planSplit({ mode: 'bookmarks', base: 'T' }, { labels: LABELS, outline }).map((f) => f.name);
  assert.deepEqual(names, ['T ../x.pdf', 'T Same.pdf', 'T Same (2).pdf']);
});

async function sixSheets() {
  const bytes = await makePdf({ count: 6, labels: LABELS });
  const e = await openedEngine(DOC, bytes);
  return e;
}

test('paperSizes offers the ISO, ARCH and ANSI papers with archD, and pageFrames the sheets', async () => {
  const { quova } = await sixSheets();
  const papers = JSON.parse(quova.paperSizes());
  const keys = papers.map((p) => p.key);
  for (const key of ['a0', 'a4', 'archA', 'archD', 'archE1', 'ansiA', 'ansiE']) assert.ok(keys.includes(key), key);
  assert.deepEqual(papers.find((p) => p.key === 'archD').size, [1728, 2592]);
  assert.deepEqual(JSON.parse(quova.pageFrames())[0], { w: 792, h: 612, rotate: 0 });
  assert.equal(JSON.parse(quova.pageFrames()).length, 6);
});

test('a split by prefix writes one sound file per prefix with its sheets, names, markups and progress', async () => {
  const { quova, server, of } = await sixSheets();
  quova.applyEdits([{ op: 'put', markup: { id: 'n1', type: 'text', page: 2, contents: 'Beam check', geometry: { rect: [100, 100, 300, 160] } } }]);
  const plan = JSON.parse(await quova.split.plan({ mode: 'prefix', ranges: '', every: 1, base: 'Tower' }));
  assert.equal(plan.sheets, 6);
  assert.deepEqual(plan.files.map((f) => f.name), ['Tower A.pdf', 'Tower S.pdf', 'Tower M.pdf', 'Tower Other.pdf']);
  const files = plan.files.map((f, i) => ({ ...f, to: `quova-doc://doc/00000000-0000-4000-8000-00000000000${i}` }));
  const answer = JSON.parse(await quova.split.run(files));
  assert.deepEqual({ ...answer, bytes: answer.bytes > 0 }, { cancelled: false, files: 4, pages: 6, bytes: true });
  const puts = server.puts.filter((p) => p.url.startsWith('quova-doc://doc/00000000'));
  assert.equal(puts.length, 4);
  assert.equal(server.puts.filter((p) => p.url === DOC).length, 0, 'the document itself is not written');
  let total = 0;
  for (const put of puts) {
    assert.equal([...put.params.keys()].length, 0, 'a plain PUT: the safe replace');
    assert.equal(qpdfCheck(put.bytes).status, 0, qpdfCheck(put.bytes).output);
    total += (await PDFLib.PDFDocument.load(put.bytes)).getPageCount();
  }
  assert.equal(total, 6);
  const structural = await PDFLib.PDFDocument.load(puts[1].bytes);
  assert.equal(structural.getPages()[0].node.Annots()?.size(), 1, 'the markup goes with its sheet');
  const labelled = await openedEngine('quova-doc://doc/00000000-0000-4000-8000-000000000001', puts[1].bytes);
  assert.deepEqual(JSON.parse(await labelled.quova.split.plan({ mode: 'prefix', base: 'x' })).files[0].labels, ['S-201', 'S-202']);
  const progress = of('docToolsProgress');
  assert.deepEqual(progress.map((m) => m.done), [0, 1, 2, 3, 4]);
  assert.equal(progress[1].label, 'Writing “Tower S.pdf”');
});

test('a split file keeps the bookmarks that point into its sheets', async () => {
  const { quova, server } = await sixSheets();
  quova.setOutline([{ title: 'Architectural', page: 0, children: [{ title: 'Second floor', page: 1 }] }, { title: 'Structural', page: 2 }]);
  const plan = JSON.parse(await quova.split.plan({ mode: 'bookmarks', base: 'B' }));
  assert.deepEqual(plan.files.map((f) => f.name), ['B Architectural.pdf', 'B Structural.pdf']);
  await quova.split.run(plan.files.map((f, i) => ({ ...f, to: `quova-doc://doc/10000000-0000-4000-8000-00000000000${i}` })));
  const first = server.puts.find((p) => p.url.endsWith('00000000000' + '0') && p.url.includes('10000000'));
  const opened = await openedEngine('quova-doc://doc/10000000-0000-4000-8000-000000000000', first.bytes);
  assert.deepEqual(JSON.parse(await opened.quova.outline()).map((e) => [e.title, e.depth, e.page]),
    [['Architectural', 0, 0], ['Second floor', 1, 1]]);
});

test('split.cancel stops the run after the file in hand and the answer says so', async () => {
  const { quova, server } = await sixSheets();
  const plan = JSON.parse(await quova.split.plan({ mode: 'every', every: 1, base: 'C' }));
  server.reply = () => { quova.split.cancel(); return null; };
  const answer = JSON.parse(await quova.split.run(plan.files.map((f, i) => ({ ...f, to: `quova-doc://doc/20000000-0000-4000-8000-00000000000${i}` }))));
  assert.equal(answer.cancelled, true);
  assert.equal(answer.files, 1);
});

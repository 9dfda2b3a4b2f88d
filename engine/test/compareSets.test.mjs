// Comparing this issue of a set with the previous one through the batch runner: sheets paired by sheet
// number across files, new and removed sheets listed, the changed files other than the open one clouded
// and saved, the open one's regions handed back, the Compare Report written, and a cancel in either
// stage answered with where it stopped.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { compareIssue } from '../../tests/support/make-compare-pair.mjs';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { batchOf } from '../src/features/batch.mjs';
import { readDocument } from '../src/markup/annotations.mjs';
import { documentServer } from '../testkit/support.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const url = (name) => `quova-doc://doc/${name}`;
const entry = (name) => ({ url: url(name), key: `/issue/${name}`, name });
// The issues' plots stand 36 pt apart: 67 pixels at 100 dpi reach them.
const ARGS = { options: { sensitivity: 'medium', minArea: 9, dpi: 100, search: 67 }, newer: 'open', cloud: true,
  style: { stroke: '#0050E0', width: 1.5 }, title: 'Compare Report', current: 'Issue 2', previousName: 'Issue 1' };

async function issues() {
  const older = await compareIssue(PDFLib, 1);
  const newer = await compareIssue(PDFLib, 2);
  const server = documentServer({
    [url('A.pdf')]: newer,
    [url('S2.pdf')]: await drawingPdf(PDFLib, [{ number: 'S-201', title: 'STRUCTURE', notes: ['NEW NOTE 4: ALL STEEL TO BE GALVANISED', 'NEW NOTE 5: SEE ENGINEER'] }]),
    [url('S.pdf')]: await drawingPdf(PDFLib, [{ number: 'S-201', title: 'STRUCTURE' }, { number: 'S-202', title: 'NEW' }]),
    [url('old-A.pdf')]: older,
    [url('old-S.pdf')]: await drawingPdf(PDFLib, [{ number: 'S-201', title: 'STRUCTURE' }, { number: 'S-203', title: 'GONE' }]),
    [url('report')]: new Uint8Array(0),
  });
  const posts = [];
  const batch = batchOf({ fetch: server.fetch, post: (m) => posts.push(m), pdfLib: async () => PDFLib });
  return { server, batch, posts };
}

test('sheets pair by number across files; the changed file is clouded and saved, the report written', async () => {
  const { server, batch, posts } = await issues();
  const answer = JSON.parse(await batch.calls['batch.compareSets']([entry('A.pdf'), entry('S.pdf')], [entry('old-S.pdf'), entry('old-A.pdf')],
    { ...ARGS, openKey: '/issue/S.pdf', report: url('report') }));
  assert.deepEqual(answer.rows.map((r) => [r.number, r.status, r.changes]),
    [['A-101', 'changed', 3], ['A-102', 'same', 0], ['S-201', 'same', 0], ['S-202', 'new', 0], ['S-203', 'removed', 0]]);
  assert.deepEqual(answer.totals, { compared: 3, changes: 3, changedSheets: 1, new: 1, removed: 1 });
  assert.equal(answer.clouds, 3);
  assert.deepEqual(answer.open, [], 'the open file had no change');
  assert.deepEqual(server.puts.map((p) => p.url), [`${url('report')}?export=1`, `${url('A.pdf')}?batch=1`], 'the report first, then the clouds');
  assert.deepEqual(answer.results.map((r) => [r.name, r.saved]), [['A.pdf', true]]);
  const read = readDocument(PDFLib, await PDFLib.PDFDocument.load(server.store.get(url('A.pdf'))));
  assert.deepEqual(read.markups.map((m) => [m.type, m.layer, m.style.stroke, m.page]).sort(), Array(3).fill(['cloud', 'Compare', '#0050E0', 0]));
  const report = await PDFLib.PDFDocument.load(server.puts[0].bytes);
  assert.equal(report.getPageCount(), 4, 'the counts, the changed sheet, the new and the removed sheets');
  assert.ok(answer.report > 0);
  const stages = [...new Set(posts.filter((m) => m.type === 'batchProgress').map((m) => m.op))];
  assert.deepEqual(stages, ['compare', 'clouds']);
  assert.deepEqual(posts.filter((m) => m.step).map((m) => [m.step, m.steps, m.file]),
    [[1, 4, 'A.pdf'], [2, 4, 'S.pdf'], [3, 4, 'old-S.pdf'], [4, 4, 'old-A.pdf']]);
});

test("the open file's regions come back unsaved; nothing is written without a change to cloud", async () => {
  const { server, batch } = await issues();
  const answer = JSON.parse(await batch.calls['batch.compareSets']([entry('A.pdf')], [entry('old-A.pdf')], { ...ARGS, openKey: '/issue/A.pdf' }));
  assert.equal(answer.open.length, 3);
  assert.ok(answer.open.every((r) => r.page === 0 && r.rect.length === 4));
  assert.equal(answer.clouds, 0);
  assert.equal(answer.report, 0);
  assert.deepEqual(server.puts, []);
});

test('a cancel stops between files: in the compare stage nothing is written, in the clouds stage the saved files are named', async () => {
  const { server, batch, posts } = await issues();
  const stopAt = (test) => { posts.length = 0; posts.push = (m) => { if (test(m)) batch.calls['batch.cancel'](); return Array.prototype.push.call(posts, m); }; };
  stopAt((m) => m.op === 'compare' && m.step === 2);
  const both = [[entry('A.pdf'), entry('S2.pdf')], [entry('old-A.pdf'), entry('old-S.pdf')]];
  const early = JSON.parse(await batch.calls['batch.compareSets'](...both, { ...ARGS, report: url('report') }));
  assert.deepEqual([early.cancelled, early.stage], [true, 'compare']);
  assert.deepEqual(server.puts, [], 'no report and no clouds');

  stopAt((m) => m.op === 'clouds' && m.done === 0);
  const late = JSON.parse(await batch.calls['batch.compareSets'](...both, ARGS));
  assert.deepEqual([late.cancelled, late.stage, late.saved], [true, 'clouds', ['A.pdf']], JSON.stringify(late).slice(0, 600));
  assert.deepEqual(server.puts.map((p) => p.url), [`${url('A.pdf')}?batch=1`]);
});

// Comparing each file of a set with its other issue through the batch runner: sheets paired by sheet
// number, the changes clouded on layer "Compare" of the set file, which alone is written back, and
// only when it changed; a counterpart that can't be read fails its file only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as pdflib from 'pdf-lib';
import { compareIssue } from '../../tests/support/make-compare-pair.mjs';
import { batchOf } from '../src/features/batch.mjs';
import { readDocument } from '../src/markup/annotations.mjs';
import { documentServer } from '../testkit/support.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;

// The same PDF with its pages in reverse order, so that only sheet numbers pair them right.
async function reversed(bytes) {
  const from = await PDFLib.PDFDocument.load(bytes);
  const out = await PDFLib.PDFDocument.create();
  const pages = await out.copyPages(from, from.getPageIndices().reverse());
  for (const page of pages) out.addPage(page);
  return out.save({ useObjectStreams: false });
}

async function comparedSet() {
  const newer = await compareIssue(PDFLib, 2);
  const older = await compareIssue(PDFLib, 1);
  const server = documentServer({
    'quova-doc://doc/set-a': newer,
    'quova-doc://doc/set-b': older,
    'quova-doc://doc/other-a': await reversed(older),
    'quova-doc://doc/other-b': older,
  });
  const posts = [];
  const batch = batchOf({ fetch: server.fetch, post: (m) => posts.push(m), pdfLib: async () => PDFLib, author: () => 'Reviewer' });
  return { server, batch, posts, newer };
}

const entry = (name, own, other) => ({ url: `quova-doc://doc/${own}`, key: `/set/${name}`, name, args: { url: `quova-doc://doc/${other}`, file: name } });
const ARGS = { newer: 'open', options: { sensitivity: 'medium' }, cloud: true };

test('a changed file gets a cloud per change on layer Compare and is saved; an unchanged one is not written', async () => {
  const { server, batch, posts, newer } = await comparedSet();
  const files = [entry('A-101.pdf', 'set-a', 'other-a'), entry('A-102.pdf', 'set-b', 'other-b')];
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'compare', ARGS, { save: 'changed' }));
  assert.deepEqual(results.map((r) => [r.name, r.ok, r.result.regions, r.result.pairs, !!r.saved]),
    [['A-101.pdf', true, 3, 2, true], ['A-102.pdf', true, 0, 2, false]],
    'both sheets of each file paired by number although the other issue lists them the other way round');
  assert.deepEqual(server.puts.map((p) => p.url), ['quova-doc://doc/set-a?batch=1'], 'only the changed set file is written, never the other issue');
  assert.deepEqual(posts.filter((m) => m.type === 'batchProgress').map((m) => [m.op, m.done, m.total]), [['compare', 0, 2], ['compare', 1, 2], ['compare', 2, 2]]);

  const read = readDocument(PDFLib, await PDFLib.PDFDocument.load(server.store.get('quova-doc://doc/set-a')));
  const clouds = read.markups.filter((m) => m.type === 'cloud');
  assert.equal(clouds.length, 3);
  assert.ok(clouds.every((m) => m.layer === 'Compare' && m.page === 0 && m.author === 'Reviewer'), JSON.stringify(clouds));
  assert.deepEqual(clouds.map((m) => m.contents).sort(), ['Added', 'Changed', 'Removed']);
  // The door added on the newer sheet (a quarter across, 30% up, plotted 36 pt right) lies inside its cloud.
  const added = clouds.find((m) => m.contents === 'Added');
  const xs = added.geometry.points.map((p) => p[0]);
  const ys = added.geometry.points.map((p) => p[1]);
  assert.ok(Math.min(...xs) < 1224 * 0.25 + 36 && Math.max(...xs) > 1224 * 0.25 + 36, `cloud x ${xs}`);
  assert.ok(Math.min(...ys) < 792 * 0.3 && Math.max(...ys) > 792 * 0.3, `cloud y ${ys}`);
  assert.ok(server.store.get('quova-doc://doc/set-a').length > newer.length, 'the file grew by its clouds');
});

test('the older issue open makes the added door a removal; a second run on the clouded file finds the same changes', async () => {
  const { server, batch } = await comparedSet();
  const files = [entry('A-101.pdf', 'set-a', 'other-a')];
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'compare', { ...ARGS, newer: 'other' }, { save: 'changed' }));
  assert.equal(results[0].result.regions, 3);
  const read = readDocument(PDFLib, await PDFLib.PDFDocument.load(server.store.get('quova-doc://doc/set-a')));
  const door = read.markups.find((m) => m.type === 'cloud' && m.geometry.points[0][0] < 1224 * 0.4);
  assert.equal(door.contents, 'Removed');
  // Clouds are markups, not drawing: they are left out of the comparison.
  const again = JSON.parse(await batch.calls['batch.runAll'](files, 'compare', ARGS, { save: 'changed' }));
  assert.equal(again[0].result.regions, 3);
});

test('a file whose other issue cannot be read, or that names none, fails alone', async () => {
  const { server, batch } = await comparedSet();
  const files = [
    entry('A-101.pdf', 'set-a', 'missing'),
    { url: 'quova-doc://doc/set-b', key: '/set/A-102.pdf', name: 'A-102.pdf', args: {} },
    entry('A-103.pdf', 'set-b', 'other-b'),
  ];
  const results = JSON.parse(await batch.calls['batch.runAll'](files, 'compare', ARGS, { save: 'changed' }));
  assert.deepEqual(results.map((r) => r.ok), [false, false, true]);
  assert.match(results[0].error, /other file could not be read/);
  assert.match(results[1].error, /no other issue/);
  assert.deepEqual(server.puts, []);
});

// Writing tool entries as a Revu tool set, and reading what was written back as the same tools.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { exportToolSet } from '../src/features/toolsetExport.mjs';
import { importToolSet, parseXml } from '../src/features/toolsets.mjs';

const fixture = readFileSync(new URL('../../tests/fixtures/revu-site-review.btx', import.meta.url), 'utf8');

const unhex = (text) => inflateSync(Buffer.from(text.trim(), 'hex'));
const exported = async (entries, title) => JSON.parse(await exportToolSet(entries, { title }));
const imported = async (text, name = 'set.btx') => JSON.parse(await importToolSet(text, name));

test('a hand-made Revu tool set reads as tools, and those tools written again read back the same', async () => {
  const first = await imported(fixture, 'revu-site-review.btx');
  assert.equal(first.name, 'Site Review');
  assert.deepEqual(first.tools.map((t) => [t.name, t.type]), [
    ['Red box', 'rect'], ['Cloud & tag', 'cloud'], ['Note callout', 'callout'], ['Approved', 'stamp'],
    ['Wall length', 'measureLength'],
  ]);
  assert.deepEqual(first.skipped, [{ name: 'Site photo', reason: 'Image markups have no matching tool' }]);
  assert.deepEqual(first.tools[0].style, { stroke: '#FF0000', fill: '#FFFF00', width: 1, dash: [4, 2] });
  assert.deepEqual(first.tools[2].preset, { subject: 'Callout', contents: 'See detail (A)' });
  assert.deepEqual(first.tools[4].preset, { measure: { ratio: '1 in = 10 ft', unit: 'ft' } });

  const written = await exported(first.tools, first.name);
  assert.equal(written.tools, 5);
  assert.deepEqual(written.skipped, []);
  const again = await imported(written.text, 'again.btx');
  assert.equal(again.name, 'Site Review');
  assert.deepEqual(again.skipped, []);
  assert.deepEqual(again.tools, first.tools);
});

test('our own export reads back as the same tools, and the tools without a Revu form are left out with a reason', async () => {
  const entries = [
    { name: 'Door tag', type: 'revcloud', set: 'Walls', style: { stroke: '#E00000', width: 2, opacity: 0.5 }, preset: { subject: 'Doors', layer: 'Tags' } },
    { name: 'Arrow <a&b>', type: 'arrow', set: 'Walls', style: { stroke: '#0000FF', lineStart: 'none', lineEnd: 'closedArrow' }, preset: {} },
    { name: 'Signature', type: 'snapshot', set: 'Walls', style: {}, preset: { image: 'data:image/png;base64,AAAA' } },
    { name: 'Bemerkung \u00FC', type: 'text', set: 'Walls', style: { fontSize: 14, color: '#00AA00', fill: '#FFFFEE' }, preset: { contents: 'Pr\u00FCfen (\\ \u6728)', subject: 'Notiz' } },
    { name: 'Plan', type: 'place', set: 'Walls', style: {}, preset: { file: 'a.pdf' } },
    { name: 'Area', type: 'measureArea', set: 'Walls', style: { fill: '#00FF00', dash: [6, 3] }, preset: { measure: { ratio: '1:100', unit: 'm\u00B2', precision: 2 } } },
    { name: 'Hi', type: 'highlight', set: 'Walls', style: { fill: '#FFFF00', opacity: 0.4 }, preset: {} },
    { name: 'Seal', type: 'stamp', set: 'Walls', style: {}, preset: { stampName: 'For Review', image: 'data:image/png;base64,BBBB' } },
  ];
  const written = await exported(entries, 'Walls');
  assert.equal(written.tools, 6);
  assert.deepEqual(written.skipped, [
    { name: 'Signature', reason: 'Picture tools can\u2019t be written for Revu' },
    { name: 'Plan', reason: 'Placed drawing tools can\u2019t be written for Revu' },
  ]);
  const back = await imported(written.text);
  assert.equal(back.name, 'Walls');
  assert.deepEqual(back.tools, entries.filter((e) => e.type !== 'snapshot' && e.type !== 'place'));
});

test('the written XML is a Revu tool set: compressed title, one item per tool with its class, drawing data and order', async () => {
  const written = await exported([
    { name: 'Box', type: 'rect', style: { stroke: '#FF0000' }, preset: {} },
    { name: 'Count', type: 'measureCount', style: {}, preset: {} },
    { name: 'Stamp', type: 'stamp', style: {}, preset: { stampName: 'Approved' } },
  ], 'Site \u00E9quipe');
  assert.ok(written.text.startsWith('<?xml version="1.0" encoding="utf-8"?>'));
  const root = parseXml(written.text);
  assert.equal(root.name, 'BluebeamRevuToolSet');
  assert.equal(root.attributes.Version, '1');
  const title = root.children.find((c) => c.name === 'Title').text;
  assert.ok(title.startsWith('789c'));
  assert.equal(unhex(title).toString('utf8'), 'Site \u00E9quipe');
  const items = root.children.filter((c) => c.name === 'ToolChestItem');
  const field = (item, n) => item.children.find((c) => c.name === n)?.text;
  assert.deepEqual(items.map((i) => [field(i, 'Name'), field(i, 'Type'), field(i, 'Index')]), [
    ['Box', 'Bluebeam.PDF.Annotations.AnnotationSquare', '0'],
    ['Stamp', 'Bluebeam.PDF.Annotations.AnnotationBRXStamp', '1'],
  ]);
  const raw = unhex(field(items[0], 'Raw')).toString('latin1');
  assert.match(raw, /^<<\/Type\/Annot\/Subtype\/Square\/Rect\[0 0 100 100\]\/C\[1 0 0\]/);
  assert.match(unhex(field(items[1], 'Raw')).toString('latin1'), /\/Name\/Approved/);
  assert.deepEqual(written.skipped, [{ name: 'Count', reason: 'Count tools can\u2019t be written for Revu' }]);
});

test('entries that are not tools are skipped, and a set with nothing writable holds no items', async () => {
  const written = await exported([null, 'x', { name: 'No type', style: {} }, { type: 'mystery' }], '');
  assert.equal(written.tools, 0);
  assert.deepEqual(written.skipped, [
    { name: 'tool', reason: 'it isn\u2019t a tool' },
    { name: 'tool', reason: 'it isn\u2019t a tool' },
    { name: 'No type', reason: 'it has no tool type' },
    { name: 'tool', reason: 'mystery tools can\u2019t be written for Revu' },
  ]);
  const back = await imported(written.text, 'empty.btx');
  assert.deepEqual(back.tools, []);
  assert.equal(back.name, 'empty.btx');
});

// Tool-set conversion: Revu tool-set XML and our tool chest file into tool entries.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateSync, inflateSync } from 'node:zlib';
import { importToolSet, inflateZlib, parsePdfObject, PdfName } from '../src/features/toolsets.mjs';

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const zhex = (text, encoding = 'latin1') => hex(deflateSync(Buffer.from(text, encoding)));
const inflate = async (bytes) => new Uint8Array(inflateSync(bytes));

function item({ name, type = 'Square', raw, index }) {
  return `<ToolChestItem Version="1"><Name>${name}</Name><Type>Bluebeam.PDF.Annotations.Annotation${type}</Type>` +
    (raw === undefined ? '' : `<Raw>${raw}</Raw>`) + '<X>0</X><Y>0</Y>' +
    (index === undefined ? '' : `<Index>${index}</Index>`) + '<Mode>drawing</Mode></ToolChestItem>';
}

function toolSet(title, items) {
  return `\uFEFF<?xml version="1.0" encoding="utf-8"?>\n<BluebeamRevuToolSet Version="1">` +
    (title === null ? '' : `<Title>${title}</Title>`) + items.join('\n') + '</BluebeamRevuToolSet>';
}

async function convert(text, name = 'set.btx', options = { inflate }) {
  return JSON.parse(await importToolSet(text, name, options));
}

test('annotation dictionaries map to the drawing tools with their style and preset', async () => {
  const cases = [
    ['<</Subtype/Square/Rect[0 0 20 10]/C[1 0 0]/BS<</W 2>>>>', 'Square',
      { type: 'rect', style: { stroke: '#FF0000', width: 2 }, preset: {} }],
    ['<</Subtype/Circle/C[0 0 1]/IC[1 1 0]/CA 0.5/Border[0 0 3]>>', 'Circle',
      { type: 'ellipse', style: { stroke: '#0000FF', fill: '#FFFF00', opacity: 0.5, width: 3 }, preset: {} }],
    ['<</Subtype/Line/C[0]/LE[/None/OpenArrow]>>', 'Line',
      { type: 'arrow', style: { stroke: '#000000', lineStart: 'none', lineEnd: 'openArrow' }, preset: {} }],
    ['<</Subtype/Line/IT/LineDimension/Measure<</R(1 in = 10 ft)/D[<</U(ft)>>]>>>>', 'Line',
      { type: 'measureLength', style: {}, preset: { measure: { ratio: '1 in = 10 ft', unit: 'ft' } } }],
    ['<</Subtype/Polygon/BE<</S/C/I 1>>/C[0 0 0 1]/BS<</W 1/S/D/D[4 2]>>>>', 'Polygon',
      { type: 'cloud', style: { stroke: '#000000', width: 1, dash: [4, 2] }, preset: {} }],
    ['<</Subtype/Polygon/IT/PolygonDimension/Measure<</A[<</U(sq ft)>>]>>>>', 'Polygon',
      { type: 'measureArea', style: {}, preset: { measure: { unit: 'sq ft' } } }],
    ['<</Subtype/FreeText/C[1 1 1]/DA(/Helv 14 Tf 1 0 0 rg)/Contents(Note \\(draft\\))/Subj(Remark)>>', 'FreeText',
      { type: 'text', style: { stroke: '#FFFFFF', fontSize: 14, color: '#FF0000' },
        preset: { contents: 'Note (draft)', subject: 'Remark' } }],
    ['<</Subtype/FreeText/IT/FreeTextCallout/DS(font: Arial 10pt; color:#00ff00)>>', 'FreeText',
      { type: 'callout', style: { color: '#00FF00' }, preset: {} }],
    ['<</Subtype/Highlight/C[1 1 0]/CA 0.4>>', 'Highlight',
      { type: 'highlight', style: { fill: '#FFFF00', opacity: 0.4 }, preset: {} }],
    ['<</Subtype/Line/LE[/ROpenArrow]>>', 'Line',
      { type: 'line', style: { lineStart: 'none', lineEnd: 'none' }, preset: {} }],
    ['<</Subtype/Polygon/C[1 0 0]/QuovaMarkup({"type":"revcloud","style":{"stroke":"#E00000","width":2}})>>', 'Polygon',
      { type: 'revcloud', style: { stroke: '#E00000', width: 2 }, preset: {} }],
    ['<</Subtype/Polygon/C[1 0 0]/QuovaMarkup({"type":"sketch"})>>', 'Polygon',
      { type: 'polygon', style: { stroke: '#FF0000' }, preset: {} }],
    ['<</Subtype/Ink/C[0 1 0]/Subj<FEFF004E00E4>>>', 'Ink',
      { type: 'pen', style: { stroke: '#00FF00' }, preset: { subject: 'N\u00E4' } }],
    ['<</Subtype/Stamp/Name/Approved/OC<</Name(Stamps)>>>>', 'BRXStamp',
      { type: 'stamp', style: {}, preset: { stampName: 'Approved', layer: 'Stamps' } }],
  ];
  const text = toolSet(zhex('Site \u00E9quipe', 'utf8'), cases.map(([raw, type], i) => item({ name: `T${i}`, type, raw: zhex(raw) })));
  const result = await convert(text);
  assert.equal(result.name, 'Site \u00E9quipe');
  assert.deepEqual(result.skipped, []);
  assert.equal(result.tools.length, cases.length);
  cases.forEach(([raw, , expected], i) => {
    assert.deepEqual(result.tools[i], { name: `T${i}`, set: 'Site \u00E9quipe', ...expected }, raw);
  });
});

test('tools without a matching tool or with unreadable data are skipped with a reason', async () => {
  const text = toolSet('Mixed', [
    item({ name: 'Box', raw: zhex('<</Subtype/Square/C[1 0 0]>>') }),
    item({ name: 'Picture', type: 'Image', raw: zhex('<</Subtype/Image>>') }),
    item({ name: 'Broken', raw: '789c0102' }),
    item({ name: 'Garbled', raw: zhex('<</Subtype/Square/C[1 0 0]') }),
    item({ name: '', type: 'Sound' }),
    item({ name: 'Bare', type: 'Circle' }),
  ]);
  const result = await convert(text);
  assert.deepEqual(result.tools.map((t) => [t.name, t.type, t.set]), [['Box', 'rect', 'Mixed'], ['Bare', 'ellipse', 'Mixed']]);
  assert.deepEqual(result.skipped, [
    { name: 'Picture', reason: 'Image markups have no matching tool' },
    { name: 'Broken', reason: "its drawing data couldn't be read" },
    { name: 'Garbled', reason: "its drawing data couldn't be read" },
    { name: 'tool', reason: 'Sound markups have no matching tool' },
  ]);
  assert.equal(result.error, undefined);
});

test('texts that are no tool set answer an error and no tools', async () => {
  const cases = [
    ['plain words', "This isn't a Revu tool set (text outside the root element)."],
    ['<BluebeamRevuToolSet><Title>x</Title>', "This isn't a Revu tool set (unclosed element <BluebeamRevuToolSet>)."],
    ['<?xml version="1.0"?><Profile><Name>p</Name></Profile>', "This isn't a Revu tool set."],
    ['{"format": "other", "tools": []}', "This isn't a Revu tool set."],
    ['', "This isn't a Revu tool set (no root element)."],
  ];
  for (const [text, error] of cases) {
    const result = await convert(text, 'odd.btx');
    assert.deepEqual(result, { tools: [], name: 'odd.btx', skipped: [], error }, text);
  }
});

test('the set is named by a plain title, else by the given name, and tools follow their Index', async () => {
  const raw = zhex('<</Subtype/Square>>');
  const items = [item({ name: 'c', raw, index: 2 }), item({ name: 'none', raw }), item({ name: 'a', raw, index: 0 }),
    item({ name: 'b', raw, index: 1 })];
  const titled = await convert(toolSet('Plain &amp; simple', items));
  assert.equal(titled.name, 'Plain & simple');
  assert.deepEqual(titled.tools.map((t) => t.name), ['a', 'b', 'c', 'none']);
  const untitled = await convert(toolSet(null, items), 'folder/Untitled.BTX');
  assert.equal(untitled.name, 'folder/Untitled.BTX');
  assert.ok(untitled.tools.every((t) => t.set === 'folder/Untitled.BTX'));
});

test('the web inflate reads the same set as the injected one', async () => {
  const text = toolSet(zhex('Web', 'utf8'), [item({ name: 'Box', raw: zhex('<</Subtype/Square/C[0 0 1]>>') })]);
  assert.deepEqual(await convert(text, 'x', {}), await convert(text, 'x'));
  assert.equal((await convert(text, 'x', {})).tools[0].style.stroke, '#0000FF');
});

test('our tool chest file passes its entries unchanged', async () => {
  const entries = [
    { name: 'Red box', type: 'rect', set: 'Mine', style: { stroke: '#E00000' }, preset: { contents: 'x' } },
    { name: 'Signature', type: 'snapshot', set: '', style: {}, preset: { image: 'data:image/png;base64,AA' } },
  ];
  const text = JSON.stringify({ format: 'quova-tools', version: 1, exported: '2024-01-01T00:00:00Z', tools: [...entries, 7] });
  const result = await convert(text, 'Tool Chest.quova-tools.json');
  assert.deepEqual(result.tools, entries);
  assert.deepEqual(result.skipped, [{ name: 'tool', reason: 'the entry has no tool type' }]);
});

test('PDF objects: strings, names, numbers and references', () => {
  const d = parsePdfObject('<< /A (a\\101\\\nb) /B <48 69> /N /x#20y /R 12 0 R /L [1 -2.5 .5 true null] % note\n /E (\\) ((x)) ) >>');
  assert.equal(d.get('A').text, 'aAb');
  assert.equal(d.get('B').text, 'Hi');
  assert.ok(d.get('N') instanceof PdfName);
  assert.equal(d.get('N').name, 'x y');
  assert.deepEqual(d.get('R'), { ref: [12, 0] });
  assert.deepEqual(d.get('L'), [1, -2.5, 0.5, true, null]);
  assert.equal(d.get('E').text, ') ((x)) ');
  for (const bad of ['<< /A (open', '<< /A 1', '<< 1 2 >>', '[1 2']) assert.throws(() => parsePdfObject(bad), bad);
});

test('compressed fields that inflate past their limits refuse the whole set early', async () => {
  // A dictionary padded with blanks: a few kilobytes compressed, more than one field may hold.
  const padded = (size) => hex(deflateSync(Buffer.concat([Buffer.from('<</Subtype/Square'), Buffer.alloc(size, 0x20), Buffer.from('>>')]), { level: 1 }));
  const small = zhex('<</Subtype/Square/C[1 0 0]>>');
  const tooLarge = { tools: [], name: 'set.btx', skipped: [], error: 'The tool set is too large to import.' };
  const withBomb = (bomb) => toolSet('T', [item({ name: 'Box', raw: small }), item({ name: 'Bomb', raw: bomb })]);
  // The limits as they stand, with the web inflate.
  assert.deepEqual(await convert(withBomb(padded(33 << 20)), 'set.btx', {}), tooLarge);
  // An injected inflate is held to them by what it returns; a compressed title counts too.
  const limits = { inflate, maxFieldBytes: 1 << 20 };
  assert.deepEqual(await convert(withBomb(padded(2 << 20)), 'set.btx', limits), tooLarge);
  const title = hex(deflateSync(Buffer.alloc(2 << 20, 0x41)));
  assert.deepEqual(await convert(toolSet(title, [item({ name: 'Box', raw: small })]), 'set.btx', limits), tooLarge);
  assert.equal((await convert(withBomb(padded(1000)), 'set.btx', limits)).tools.length, 2);

  // Fields within their own limit still count towards the set's.
  const items = Array.from({ length: 5 }, (x, i) => item({ name: `Box ${i}`, raw: small }));
  const limited = await convert(toolSet('T', items), 'set.btx', { maxSetBytes: 100 });
  assert.equal(limited.error, 'The tool set is too large to import.');
  assert.equal((await convert(toolSet('T', items), 'set.btx', { maxSetBytes: 1000 })).tools.length, 5);
});

test('the web inflate stops at its limit', async () => {
  const packed = deflateSync(Buffer.alloc(1 << 20));
  assert.equal((await inflateZlib(packed, 1 << 20)).length, 1 << 20);
  await assert.rejects(inflateZlib(packed, 4096), /too large to import/);
});

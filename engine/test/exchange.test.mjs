import test from 'node:test';
import assert from 'node:assert/strict';
import { deflateSync, inflateSync } from 'node:zlib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { matchSheets, readBax, toolDifferences, baxTime, comparable, baxDeflate, baxInflate } from '../src/features/exchange.mjs';

const SOURCE_DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E1';
const TARGET_DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E2';
const at = '2026-03-04T05:06:07Z';
const common = { author: 'Ann Lee', created: at, modified: '2026-03-05T00:00:00Z', replies: [] };

// One markup of every kind the .bax maps, over two sheets, two of them in a group, one with replies.
const everyKind = [
  { id: 'r1', type: 'rect', page: 0, subject: 'Door', geometry: { rect: [10, 10, 110, 60] }, style: { stroke: '#FF0000', fill: '#00FF00', width: 2, dash: [4, 2] }, group: 'g1' },
  { id: 'e1', type: 'ellipse', page: 0, subject: 'Circle', geometry: { rect: [200, 200, 240, 260] }, style: { stroke: '#0000FF', opacity: 0.5 }, group: 'g1' },
  { id: 'p1', type: 'polygon', page: 0, subject: 'Zone', geometry: { points: [[0, 0], [50, 0], [50, 40]] } },
  { id: 'c1', type: 'cloud', page: 0, subject: 'Cloud', geometry: { points: [[100, 100], [190, 100], [190, 160], [100, 160]] } },
  { id: 'l1', type: 'polyline', page: 1, subject: 'Run', geometry: { points: [[10, 10], [50, 10], [50, 50]] } },
  { id: 'n1', type: 'line', page: 1, subject: 'Line', geometry: { points: [[1, 2], [3, 4]] } },
  { id: 'a1', type: 'arrow', page: 1, subject: 'Arrow', geometry: { points: [[5, 5], [80, 90]] } },
  { id: 'm1', type: 'measureLength', page: 1, subject: 'Length', geometry: { points: [[200, 200], [380, 200]] } },
  { id: 't1', type: 'text', page: 1, subject: 'Text Box', contents: 'Room 101 — Ünïcode', geometry: { rect: [300, 400, 500, 460] }, style: { color: '#008000', fontSize: 14 } },
  { id: 'k1', type: 'pen', page: 1, subject: 'Pen', geometry: { paths: [[[1, 1], [2, 3], [4, 4]], [[9, 9], [10, 12]]] }, replies: [{ author: 'Bo', text: 'seen', date: at }] },
];

async function sourceEngine(markups = everyKind) {
  const e = await openedEngine(SOURCE_DOC, await makePdf({ count: 3, size: [1224, 792] }));
  e.quova.applyEdits(markups.map((m) => ({ op: 'put', markup: { ...common, ...m } })));
  return e;
}

// Exports through the document scheme's export flag and answers the text that went to it.
async function exported(e, ids, format) {
  const before = e.server.puts.length;
  const answer = await e.quova.exportMarkups(ids, { format });
  const puts = e.server.puts.slice(before);
  assert.equal(puts.length, 1);
  assert.equal(puts[0].params.get('export'), '1', 'sent with the export flag');
  return { answer, text: new TextDecoder().decode(puts[0].bytes) };
}

async function blankEngine(options = { count: 3, size: [1224, 792] }) {
  return openedEngine(TARGET_DOC, await makePdf(options));
}

function sameAfterImport(source, target, result) {
  const equal = result.ids.filter(({ from, to }) => {
    const a = source.engine.model.get(from);
    const b = target.engine.model.get(to);
    return a && b && target.quova.exchange.comparable(a) === target.quova.exchange.comparable(b);
  });
  return equal.length;
}

test('our own form round-trips every field of every markup as one undo step, groups kept together under new ids', async () => {
  const source = await sourceEngine();
  const { answer, text } = await exported(source, null, 'json');
  assert.deepEqual([answer.format, answer.markups, answer.skipped], ['json', everyKind.length, []]);
  const file = JSON.parse(text);
  assert.equal(file.format, 'quova-markups');
  assert.deepEqual(file.pages.map((p) => [p.index, p.width, p.height]), [[0, 1224, 792], [1, 1224, 792]]);

  const target = await blankEngine();
  const result = JSON.parse(await target.quova.importMarkups(text, {}));
  assert.equal(result.error, undefined);
  assert.equal(result.added, everyKind.length);
  assert.equal(sameAfterImport(source, target, result), everyKind.length, 'every markup compares equal');
  const imported = result.ids.map(({ to }) => target.engine.model.get(to));
  const [r, e] = imported;
  assert.ok(r.group && r.group === e.group && r.group !== 'g1', 'the group is kept under a fresh id');
  assert.equal(imported.find((m) => m.type === 'pen').replies[0].text, 'seen');
  assert.ok(result.ids.every(({ from, to }) => from !== to));

  target.quova.undo();
  assert.equal(target.engine.model.markups.length, 0, 'one undo removes the whole import');
});

test('selected markups only: the ids given are exported and no others', async () => {
  const source = await sourceEngine();
  const { text } = await exported(source, ['r1', 't1'], 'json');
  assert.deepEqual(JSON.parse(text).markups.map((m) => m.id), ['r1', 't1']);
});

test('a .bax holds each sheet with its markups as Revu reads them, and every mapped kind comes back through our reader', async () => {
  const legend = { id: 'lg', type: 'legend', page: 2, subject: 'Legend', geometry: { rect: [0, 0, 10, 10] } };
  const source = await sourceEngine([...everyKind, legend]);
  const { answer, text } = await exported(source, null, 'bax');
  assert.equal(answer.markups, everyKind.length);
  assert.deepEqual(answer.skipped, [{ id: 'lg', reason: 'legend markups have no Revu form' }]);
  assert.match(text, /^<\?xml version="1.0" encoding="utf-8"\?>\n<Document Version="1">/);
  assert.match(text, /<Page Index="0">\n {4}<Label>1<\/Label>\n {4}<Width>1224<\/Width>\n {4}<Height>792<\/Height>/);
  assert.match(text, /<TypeInternal>Bluebeam\.PDF\.Annotations\.AnnotationSquare<\/TypeInternal>/);
  assert.match(text, /<Raw>789c[0-9a-f]+<\/Raw>/, 'zlib data in hex');
  assert.doesNotMatch(text, /Index="2"/, 'a sheet with nothing written is left out');

  const target = await blankEngine();
  const result = JSON.parse(await target.quova.importMarkups(text, {}));
  assert.equal(result.added, everyKind.length);
  assert.equal(sameAfterImport(source, target, result), everyKind.length);
  const types = result.ids.map(({ to }) => target.engine.model.get(to).type).sort();
  assert.deepEqual(types, everyKind.map((m) => m.type).sort());
});

// A file as Revu writes it: no record of ours in the dictionaries, only the PDF keys.
function revuBax(annotations, { bom = false } = {}) {
  const hex = (dict) => deflateSync(Buffer.from(dict, 'latin1')).toString('hex');
  const body = annotations.map(({ raw, id, extra = '' }) => `<Annotation><ID>${id}</ID>${extra}${raw === undefined ? '' : `<Raw>${raw.startsWith('!') ? raw.slice(1) : hex(raw)}</Raw>`}</Annotation>`).join('');
  return `${bom ? '\uFEFF' : ''}<?xml version="1.0"?><Document Version="1"><Page Index="0"><Label>A-101</Label><Width>1224</Width><Height>792</Height>${body}</Page></Document>`;
}

test('a .bax written by Revu: each kind and style is read from the PDF keys, damaged markups are skipped with a reason', async () => {
  const text = revuBax([
    { id: 'sq', raw: '<</Subtype/Square/Rect[0 0 20 10]/C[1 0 0]/IC[0 0 1]/BS<</W 3/S/D/D[2 1]>>/CA 0.5/Subj(Box)/T(Rae)/M(D:20250102030405Z)>>', extra: '<Contents>hello</Contents>' },
    { id: 'cl', raw: '<</Subtype/Polygon/IT/PolygonCloud/Vertices[0 0 10 0 10 10]/Rect[0 0 10 10]>>' },
    { id: 'me', raw: '<</Subtype/Line/IT/LineDimension/L[0 0 72 0]/Rect[0 0 72 1]>>' },
    { id: 'ar', raw: '<</Subtype/Line/LE[/None/OpenArrow]/L[0 0 5 5]/Rect[0 0 5 5]>>' },
    { id: 'ft', raw: '<</Subtype/FreeText/Rect[0 0 100 20]/DA(/Helv 9 Tf 0 0.5 0 rg)/Contents<FEFF00DC>>>' },
    { id: 'ik', raw: '<</Subtype/Ink/InkList[[0 0 1 1 2 2]]/Rect[0 0 2 2]>>' },
    { id: 'ci', raw: '<</Subtype/Circle/Rect[5 5 25 25]>>' },
    { id: 'pl', raw: '<</Subtype/PolyLine/Vertices[0 0 3 3 6 0]/Rect[0 0 6 3]>>' },
    { id: 'hl', raw: '<</Subtype/Highlight/QuadPoints[0 20 50 20 0 10 50 10]/Rect[0 10 50 20]/C[1 1 0]>>' },
    { id: 'snd', raw: '<</Subtype/Sound/Rect[0 0 1 1]>>' },
    { id: 'noraw' },
    { id: 'badhex', raw: '!zz' },
    { id: 'baddict', raw: '<</Subtype/Square/Rect[0 0' },
    { id: 'noshape', raw: '<</Subtype/Line/Rect[0 0 1 1]>>' },
  ], { bom: true });
  const target = await blankEngine({ count: 1, size: [1224, 792] });
  const result = JSON.parse(await target.quova.importMarkups(text, {}));
  const byId = Object.fromEntries(result.ids.map(({ from, to }) => [from, target.engine.model.get(to)]));
  const kinds = Object.fromEntries(Object.entries(byId).map(([id, m]) => [id, m.type]));
  assert.deepEqual(kinds, { sq: 'rect', cl: 'cloud', me: 'measureLength', ar: 'arrow', ft: 'text', ik: 'pen', ci: 'ellipse', pl: 'polyline', hl: 'highlight' });
  const sq = byId.sq;
  assert.deepEqual([sq.style.stroke, sq.style.fill, sq.style.width, sq.style.dash, sq.style.opacity], ['#FF0000', '#0000FF', 3, [2, 1], 0.5]);
  assert.deepEqual([sq.subject, sq.author, sq.contents, sq.modified], ['Box', 'Rae', 'hello', '2025-01-02T03:04:05Z']);
  assert.deepEqual([byId.ft.style.fontSize, byId.ft.style.color, byId.ft.contents], [9, '#008000', 'Ü']);
  assert.deepEqual(byId.hl.geometry.lines, [[0, 10, 50, 20]]);
  assert.deepEqual(byId.ar.style.lineEnd, 'openArrow');
  assert.deepEqual(result.skipped, [
    { id: 'snd', reason: 'Sound markups have no matching kind' },
    { id: 'noraw', reason: 'it has no drawing data' },
    { id: 'badhex', reason: 'it has no drawing data' },
    { id: 'baddict', reason: "its drawing data couldn't be read" },
    { id: 'noshape', reason: "its shape couldn't be read" },
  ]);
  assert.equal(result.added, 9);
});

test('files that are no markups file import nothing and say why', async () => {
  const target = await blankEngine({ count: 1 });
  const cases = [
    ['', /isn't a Revu markups file/],
    ['plain words', /isn't a Revu markups file/],
    ['<Other/>', /^This isn't a Revu markups file\.$/],
    ['<Document><Page Index="0">', /unclosed element/],
    ['{"format": "quova-tools", "tools": []}', /^This isn't a Quova PDF markups file\.$/],
    ['{"format": ', /isn't a Quova PDF markups file/],
    ['{"format": "quova-markups", "markups": []}', /^The file holds no markups\.$/],
  ];
  for (const [text, error] of cases) {
    const result = JSON.parse(await target.quova.importMarkups(text, {}));
    assert.equal(result.added, 0, text);
    assert.match(result.error, error, text);
  }
  assert.equal(target.engine.model.markups.length, 0);
});

test('the Raw fields are zlib data any inflater reads, and ours stops past its limit', async () => {
  let seed = 7;
  const random = Uint8Array.from({ length: 5000 }, () => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed & 0xff; });
  const cases = [
    new Uint8Array(0),
    Uint8Array.of(65),
    new TextEncoder().encode('<</Subtype/Square/Rect[0 0 20 10]/C[1 0 0]/BS<</W 1>>>>'.repeat(20)),
    new TextEncoder().encode('Ünïcode — '.repeat(50)),
    new Uint8Array(100000).fill(97),
    random,
  ];
  for (const data of cases) {
    const z = baxDeflate(data);
    assert.deepEqual([z[0], z[1]], [0x78, 0x9c]);
    assert.deepEqual(new Uint8Array(inflateSync(z)), data, `${data.length} bytes`);
    assert.deepEqual(await baxInflate(z), data);
  }
  assert.ok(baxDeflate(cases[4]).length < 1000, 'repeats are coded as repeats');
  await assert.rejects(baxInflate(baxDeflate(cases[4]), 99999), /too large/);
  assert.equal((await baxInflate(baxDeflate(cases[4]), 100000)).length, 100000);
});

test('a file whose compressed data inflates past the budget is refused whole', async () => {
  const huge = deflateSync(Buffer.alloc(4096, 0x20)).toString('hex');
  const text = `<Document><Page Index="0"><Annotation><ID>x</ID><Raw>${huge}</Raw></Annotation></Page></Document>`;
  await assert.rejects(readBax(text, { budget: 1024 }), /too large to import/);
});

test('sheets are matched by index when their sizes agree, else by label, and markups of a missing sheet are skipped', async () => {
  const targets = [{ width: 1224, height: 792, label: 'A-100' }, { width: 1224, height: 792, label: 'A-101' }];
  const cases = [
    [{ index: 0, label: 'X', width: 1224, height: 792 }, { from: 0, to: 0, by: 'index' }],
    [{ index: 0, label: 'A-101', width: 612, height: 792 }, { from: 0, to: 1, by: 'label' }],
    [{ index: 1, label: 'Z-9', width: 612, height: 792 }, { from: 1, to: 1, by: 'index' }],
    [{ index: 1, label: '', width: null, height: null }, { from: 1, to: 1, by: 'index' }],
  ];
  for (const [source, want] of cases) assert.deepEqual(matchSheets([source], targets), [want], JSON.stringify(source));
  assert.deepEqual(matchSheets([{ index: 5, label: 'nope', width: 1, height: 1 }], targets), []);

  const target = await blankEngine({ count: 2, size: [1224, 792], labels: ['A-100', 'A-101'] });
  const file = {
    format: 'quova-markups', version: 1,
    pages: [{ index: 0, label: 'A-101', width: 612, height: 792 }, { index: 7, label: 'none', width: 10, height: 10 }],
    markups: [
      { ...common, id: 'x', type: 'rect', page: 0, geometry: { rect: [1, 1, 5, 5] } },
      { ...common, id: 'y', type: 'rect', page: 7, geometry: { rect: [1, 1, 5, 5] } },
      { ...common, id: 'z', type: 'rect', page: 0, geometry: { rect: [1, 1] } },
      'not a markup',
    ],
  };
  const result = JSON.parse(await target.quova.importMarkups(JSON.stringify(file), {}));
  assert.equal(result.added, 1);
  assert.deepEqual(result.sheets, [{ from: 0, to: 1, by: 'label' }]);
  assert.equal(target.engine.model.get(result.ids[0].to).page, 1);
  assert.deepEqual(result.skipped.map((s) => s.reason), ['not readable', "its sheet isn't in this document", 'its shape needs a "rect" of four numbers.']);
});

test('a dropped markups file is imported and reported with its name', async () => {
  const source = await sourceEngine(everyKind.slice(0, 2));
  const { text } = await exported(source, null, 'json');
  const target = await blankEngine();
  await target.quova.importDroppedMarkups(text, 'Site.quova-markups.json');
  const [message] = target.of('markupsImported');
  assert.deepEqual([message.added, message.file, message.skipped], [2, 'Site.quova-markups.json', []]);
});

test('markups compare without what an import gives anew; times read from PDF dates and ISO texts; tools compared key by key', () => {
  const m = { ...common, id: 'a', page: 0, type: 'rect', group: 'g', geometry: { rect: [0, 0, 10, 5] }, history: [{ kind: 'created', at }], changedAt: at };
  const same = [
    [{ ...m, id: 'b', page: 2, group: 'h', history: [{ kind: 'created', at: '2027-01-01T00:00:00Z' }], changedAt: '2027-01-01T00:00:00Z' }, true],
    [{ ...m, geometry: { rect: [0, 0, 10.001, 5] } }, true],
    [{ ...m, contents: 'other' }, false],
    [{ ...m, created: '2027-01-01T00:00:00Z' }, false],
    [{ ...m, replies: [{ text: 'x' }] }, false],
  ];
  for (const [other, want] of same) assert.equal(comparable(m) === comparable(other), want, JSON.stringify(other));
  const times = [['D:20250102030405Z', '2025-01-02T03:04:05Z'], ["D:20250102030405+01'00'", '2025-01-02T02:04:05Z'], ['D:2025', '2025-01-01T00:00:00Z'],
    ['2024-06-01T10:00:00.500Z', '2024-06-01T10:00:00Z'], ['', null], ['D:x', null], ['soon', null]];
  for (const [given, want] of times) assert.equal(baxTime(given), want, given);
  const a = { name: 'A', type: 'rect', style: { stroke: '#FF0000', width: 1 }, preset: { subject: 'Door' } };
  const cases = [
    [a, { ...a }, []],
    [a, { ...a, type: 'cloud' }, ['type rect → cloud']],
    [a, { ...a, style: { stroke: '#FF0000', width: 2 } }, ['style.width']],
    [a, { ...a, style: { stroke: '#FF0000', width: 1.001 } }, []],
    [a, { ...a, preset: {} }, ['preset.subject']],
    [a, undefined, ['missing']],
  ];
  for (const [x, y, want] of cases) assert.deepEqual(toolDifferences(x, y), want, JSON.stringify(y));
});

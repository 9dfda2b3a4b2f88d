import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { nextRevisionNumber, scheduleFrom } from '../src/features/revisions.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000F9';

const schedule = (quova) => JSON.parse(quova.revisions());
const markups = (quova) => JSON.parse(quova.getModel()).markups;
const square = (x = 100, y = 100, s = 80) => ({ points: [[x, y], [x + s, y], [x + s, y + s], [x, y + s]] });
const entry = (number, description = '', date = '2026-01-05') => ({ number, date, description });
const numbers = (quova) => schedule(quova).schedule.map((e) => e.number);

// Draws a revision cloud as the stage hands a finished box to the tool: answers the cloud and its tag.
function drawCloud(engine, quova, at = 100) {
  const made = engine.host.create('revcloud', 0, square(at));
  const all = markups(quova);
  const cloud = all.find((m) => m.id === made.id);
  const tag = all.find((m) => m.type === 'revtag' && m.group === cloud.group);
  return { cloud, tag };
}

test('the number of the next revision counts on from the latest', () => {
  const cases = [
    [[], '1'],
    [['12'], '13'],
    [['P3'], 'P4'],
    [['A-9'], 'A-10'],
    [['R09'], 'R10'],
    [['R01'], 'R2'],
    [['A'], 'B'],
    [['Y'], 'Z'],
    [['y'], 'z'],
    [['X', 'Y', 'Z'], '4'],
    [['1', 'Rev A'], '3'],
    [['9223372036854775807'], '2'],
  ];
  for (const [given, next] of cases) assert.equal(nextRevisionNumber(given.map((n) => entry(n))), next, JSON.stringify(given));
  assert.equal(nextRevisionNumber([{ date: 'x' }]), '1', 'a latest revision without a number');
  assert.deepEqual(scheduleFrom({ schedule: [{ number: 2, description: 'x' }, 'junk'], current: 7 }),
    { entries: [{ number: '', date: '', description: 'x' }], current: '' });
});

test('a revision cloud is a cloud grouped with a tag of the current revision, counted in the schedule', async () => {
  const { engine, quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  assert.deepEqual(schedule(quova), { schedule: [], current: '', orphans: [] });

  const bare = drawCloud(engine, quova, 50);
  assert.equal(bare.cloud.type, 'cloud');
  assert.equal(bare.cloud.subject, 'Revision Cloud');
  assert.deepEqual(bare.tag.rev, { number: '', shape: 'triangle', date: '', description: '' });

  assert.equal(quova.addRevision(entry('1', 'Issued for bid')), '1');
  assert.equal(quova.addRevision(entry(' ', 'Issued for permit', '2026-02-01')), '2', 'an empty number takes the next');
  assert.equal(quova.addRevision(entry('2', 'again')), '', 'a number in use is refused');
  assert.equal(quova.setCurrentRevision('1'), true);
  const { cloud, tag } = drawCloud(engine, quova);
  assert.equal(cloud.subject, 'Revision Cloud 1');
  assert.deepEqual(tag.rev, { number: '1', shape: 'triangle', date: '2026-01-05', description: 'Issued for bid' });
  assert.ok(tag.group && tag.page === cloud.page, 'grouped on its sheet');

  // Tagged with a number the schedule lacks, the cloud is an orphan.
  assert.equal(quova.setTagRevision([cloud.id], { number: '7' }), 1);
  assert.deepEqual(schedule(quova), {
    schedule: [
      { number: '1', date: '2026-01-05', description: 'Issued for bid', clouds: 0 },
      { number: '2', date: '2026-02-01', description: 'Issued for permit', clouds: 0 },
    ],
    current: '1',
    orphans: [{ number: '7', date: '2026-01-05', clouds: 1 }],
  });
  assert.equal(markups(quova).find((m) => m.id === cloud.id).subject, 'Revision Cloud 7');
  quova.setTagRevision([tag.id], { number: '2', shape: 'hexagon' });
  const moved = markups(quova).find((m) => m.id === tag.id).rev;
  assert.deepEqual(moved, { number: '2', shape: 'hexagon', date: '2026-02-01', description: 'Issued for permit' });
});

test('renumbering re-tags the clouds; a number in use or an empty one is refused; each edit is one undo step', async () => {
  const { engine, quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.addRevision(entry('1', 'Issued for bid'));
  quova.addRevision(entry('2', 'Issued for permit'));
  quova.setCurrentRevision('2');
  const { cloud, tag } = drawCloud(engine, quova);

  const refused = [['2', '1'], ['2', '   '], ['9', '10']];
  for (const [from, to] of refused) assert.equal(quova.renumberRevision(from, to), false, `${from} → ${to}`);
  assert.deepEqual(numbers(quova), ['1', '2']);

  assert.equal(quova.renumberRevision('2', 'B'), true);
  assert.deepEqual(numbers(quova), ['1', 'B']);
  assert.equal(schedule(quova).current, 'B', 'the current revision follows its number');
  assert.equal(markups(quova).find((m) => m.id === tag.id).rev.number, 'B');
  assert.equal(markups(quova).find((m) => m.id === cloud.id).subject, 'Revision Cloud B');
  assert.equal(schedule(quova).schedule[1].clouds, 1);

  quova.updateRevision('B', { description: 'Issued for construction' });
  assert.equal(markups(quova).find((m) => m.id === tag.id).rev.description, 'Issued for construction');

  quova.undo();
  assert.equal(schedule(quova).schedule[1].description, 'Issued for permit');
  assert.equal(markups(quova).find((m) => m.id === tag.id).rev.description, 'Issued for permit');
  quova.undo();
  assert.deepEqual(numbers(quova), ['1', '2']);
  assert.equal(schedule(quova).current, '2');
  assert.equal(markups(quova).find((m) => m.id === tag.id).rev.number, '2', 'the undo takes back the re-tagging with it');
  quova.redo();
  assert.deepEqual(numbers(quova), ['1', 'B']);

  assert.equal(quova.removeRevision('B'), true);
  assert.deepEqual(schedule(quova).orphans, [{ number: 'B', date: '2026-01-05', clouds: 1 }], 'its clouds keep their tag');
  assert.equal(schedule(quova).current, '');
  quova.undo();
  assert.deepEqual(numbers(quova), ['1', 'B']);
  assert.equal(quova.setCurrentRevision('nope'), false);
});

test('the schedule, the tags and a live table are saved into the file and read back', async () => {
  const { engine, quova, server } = await openedEngine(DOC, await makePdf({ count: 1 }));
  quova.addRevision(entry('1', 'Issued for bid'));
  quova.setCurrentRevision('1');
  const { cloud, tag } = drawCloud(engine, quova);
  const tableId = await quova.insertRevisionSchedule({});
  quova.addRevision(entry('2', 'Issued for permit'));
  await quova.flushRevisionTables();
  const table = markups(quova).find((m) => m.id === tableId);
  assert.deepEqual(table.legend.rows.map((r) => r.number), ['1', '2'], 'the table follows the schedule');
  assert.equal(table.legend.kind, 'revisions');
  await quova.save();
  const bytes = server.store.get(DOC);

  // Other readers see a cloud and a text annotation that draws the tag.
  const pdf = await PDFLib.PDFDocument.load(bytes);
  const annots = pdf.getPages()[0].node.lookup(PDFLib.PDFName.of('Annots'), PDFLib.PDFArray).asArray().map((r) => pdf.context.lookup(r));
  const subtypes = annots.map((a) => `${a.lookup(PDFLib.PDFName.of('Subtype'))}${a.lookup(PDFLib.PDFName.of('IT')) ?? ''}`);
  assert.deepEqual(subtypes.sort(), ['/FreeText', '/FreeText', '/Polygon/PolygonCloud']);

  const again = await openedEngine(DOC, bytes);
  assert.deepEqual(schedule(again.quova), {
    schedule: [
      { number: '1', date: '2026-01-05', description: 'Issued for bid', clouds: 1 },
      { number: '2', date: '2026-01-05', description: 'Issued for permit', clouds: 0 },
    ],
    current: '1',
    orphans: [],
  });
  const read = markups(again.quova);
  assert.deepEqual(read.find((m) => m.id === tag.id).rev, tag.rev);
  assert.equal(read.find((m) => m.id === cloud.id).group, tag.group);
  assert.deepEqual(read.find((m) => m.id === tableId).legend.rows.map((r) => r.description), ['Issued for bid', 'Issued for permit']);
});

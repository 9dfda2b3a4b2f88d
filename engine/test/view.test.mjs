// The menu's view and markup calls: zoom, fit, stepping through sheets, hiding markups, selecting a
// sheet's markups, removing scale regions; and the settings the shell pushes to every window.
import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, newEngine, settled, makePdf, tick } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-000000000002';
const OTHER = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-000000000003';
const QUARTER = { name: '1/4" = 1\'-0"', kind: 'architectural', paperValue: 0.25, paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' };
const rect = (id, page = 0) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [50, 50, 150, 120] } } });
const length = (id, page = 0, y = 100) => ({ op: 'put', markup: { id, type: 'measureLength', page, geometry: { points: [[100, y], [172, y]] } } });

async function opened(count = 3) {
  const server = documentServer({ [DOC]: await makePdf({ count }), [OTHER]: await makePdf({ count: 1 }) });
  const e = newEngine({ server });
  e.quova.setShellCapabilities({ modelDeltas: true });
  await e.quova.open(DOC);
  await settled(e.engine);
  return { server, ...e };
}

const model = (quova) => JSON.parse(quova.getModel());

test('zoom in and out, actual size and fit width change the stage\'s zoom and tell the shell', async () => {
  const { quova, of } = await opened();
  quova.zoomTo(2);
  assert.equal(quova.state.zoom, 2);
  quova.zoomBy(1.25);
  assert.equal(quova.state.zoom, 2.5);
  quova.zoomBy(0.8);
  assert.equal(quova.state.zoom, 2);
  quova.zoomTo(1.3333333333333333);
  assert.equal(quova.state.zoom, 4 / 3);
  quova.fitWidth();
  assert.equal(quova.state.zoom, 1.5, 'the stand-in stage fits its width at 1.5');
  assert.deepEqual(of('view').map((m) => m.zoom), [2, 2.5, 2, 4 / 3, 1.5]);
  for (const bad of [0, -1.25, NaN, 'x', undefined]) {
    assert.throws(() => quova.zoomBy(bad), /greater than 0/);
    assert.throws(() => quova.zoomTo(bad), /greater than 0/);
  }
  assert.equal(quova.state.zoom, 1.5, 'a refused zoom leaves the stage as it was');
});

test('next and previous sheet step through the sheets and stop at the first and the last', async () => {
  const { quova, of, posted } = await opened(3);
  posted.length = 0;
  const steps = [[1, 1], [1, 2], [1, 2], [-1, 1], [-1, 0], [-1, 0], [2, 2], [-5, 0]];
  for (const [step, want] of steps) {
    await quova.nextPage(step);
    assert.equal(quova.state.pageIndex, want, `nextPage(${step})`);
  }
  assert.deepEqual(of('page').map((m) => [m.index, m.count]), steps.map(([, want]) => [want, 3]));
  assert.throws(() => quova.nextPage(0.5), /whole number/);
  const empty = newEngine({ server: documentServer() });
  assert.throws(() => empty.quova.nextPage(1), /No document is open/);
});

test('Select All selects every markup of the sheet shown, through model.onPage', async () => {
  const { quova, of } = await opened(2);
  quova.applyEdits([rect('a0', 0), rect('b1', 1), length('c1', 1)]);
  await quova.nextPage(1);
  // What the shell runs for Select All.
  const selectAll = () => quova.select(quova.model.onPage(quova.state.pageIndex).map((m) => m.id));
  selectAll();
  await tick();
  assert.deepEqual(of('selection').at(-1).ids, ['b1', 'c1']);
  const copies = quova.model.onPage(1);
  assert.deepEqual(copies.map((m) => [m.id, m.type, m.page]), [['b1', 'rect', 1], ['c1', 'measureLength', 1]]);
  copies[0].geometry.rect[0] = 999;
  assert.equal(model(quova).markups.find((m) => m.id === 'b1').geometry.rect[0], 50, 'the answer is a copy');
  assert.deepEqual(quova.model.onPage(5), []);
  assert.throws(() => quova.model.onPage('1'), /no sheet/);
});

test('hiding markups keeps them in the model, drops the selection, and showing them again brings them back', async () => {
  const { quova, of, engine } = await opened(1);
  quova.applyEdits([rect('r')]);
  quova.select(['r']);
  assert.equal(quova.state.markupsVisible, true);
  quova.setMarkupsVisible(false);
  await tick();
  assert.equal(quova.state.markupsVisible, false);
  assert.deepEqual(of('selection').at(-1).ids, [], 'what is hidden is not selected');
  assert.deepEqual(model(quova).markups.map((m) => m.id), ['r']);
  assert.equal(engine.dirty, true, 'hiding is no edit and the unsaved change stays');
  quova.setMarkupsVisible(true);
  assert.equal(quova.state.markupsVisible, true);
  assert.throws(() => quova.setMarkupsVisible('false'), /true or false/);
  assert.equal(quova.state.markupsVisible, true);
});

test('removing a sheet\'s scale regions measures its markups by the sheet\'s scale again, also in the saved file', async () => {
  const { quova, server } = await opened(2);
  quova.setScale(0, QUARTER);
  quova.applyEdits([length('in', 0, 100), length('out', 0, 500)]);
  quova.addViewport(0, [50, 50, 300, 200], { ...QUARTER, name: '1/8" = 1\'-0"', paperValue: 0.125 });
  quova.addViewport(1, [0, 0, 100, 100], QUARTER);
  const measured = () => Object.fromEntries(model(quova).markups.map((m) => [m.id, m.measureText]));
  assert.deepEqual(measured(), { in: '8\'-0"', out: '4\'-0"' });
  quova.removeViewports(0);
  await tick();
  assert.deepEqual(measured(), { in: '4\'-0"', out: '4\'-0"' });
  const pages = model(quova).pages;
  assert.equal(pages[0].viewports, undefined);
  assert.equal(pages[1].viewports.length, 1, 'another sheet keeps its regions');
  quova.removeViewports(0);  // none left: nothing to do
  await quova.save();
  const reopened = newEngine({ server });
  await reopened.quova.open(DOC);
  await settled(reopened.engine);
  const again = model(reopened.quova);
  assert.equal(again.pages[0].viewports, undefined);
  assert.equal(again.pages[1].viewports.length, 1);
  assert.equal(again.markups.find((m) => m.id === 'in').measureText, '4\'-0"');
  assert.throws(() => quova.removeViewports(7), /no sheet 7/);
  quova.setReadOnly(true);
  assert.throws(() => quova.removeViewports(1), /read-only/);
});

test('the settings pushed when a window is ready are kept for the window\'s life and read back', async () => {
  const { quova } = await opened(1);
  // As the shell sends them when the window's engine is ready.
  quova.standards?.set({ name: 'Firm', locked: { stroke: '#FF0000' } });
  quova.setSnap({ on: true, lines: true, ends: false });
  quova.setDefaultDepth(8, 'ft');
  quova.setFillGap(6.5);
  quova.ocr?.setAuto(true);
  quova.links.setVisible(true);
  quova.spaces.setVisible(true);
  quova.setCompactAfter(10);
  const want = { snap: { on: true, lines: true, ends: false }, fillGap: 6.5, standard: { name: 'Firm', locked: { stroke: '#FF0000' } }, ocrAuto: true, links: true, spaces: true, compactAfter: 10 };
  assert.deepEqual(JSON.parse(quova.preferences()), want);
  await quova.open(OTHER);
  assert.deepEqual(JSON.parse(quova.preferences()), want, 'another document in the window keeps them');

  const refused = [
    [() => quova.setSnap(true), /"on"/],
    [() => quova.setSnap({ lines: true }), /"on"/],
    [() => quova.setFillGap(13), /0 to 12/],
    [() => quova.setFillGap('4'), /0 to 12/],
    [() => quova.standards.set('Firm'), /object/],
    [() => quova.ocr.setAuto(1), /true or false/],
    [() => quova.links.setVisible('yes'), /true or false/],
    [() => quova.setCompactAfter(-1), /0 for never/],
    [() => quova.setCompactAfter(2.5), /0 for never/],
    [() => quova.setDefaultDepth(0, 'ft'), /greater than 0/],
    [() => quova.setDefaultDepth(8, ''), /unit/],
  ];
  for (const [call, message] of refused) assert.throws(call, message);
  assert.deepEqual(JSON.parse(quova.preferences()), want, 'a refused setting changes nothing');
  quova.standards.set(null);
  assert.equal(JSON.parse(quova.preferences()).standard, null);
});

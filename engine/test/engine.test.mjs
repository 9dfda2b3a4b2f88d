import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { PDFDocument, PDFHexString, PDFName } from 'pdf-lib';
import { drawingPdf } from '../../tests/support/make-sets.mjs';
import { documentServer, newEngine, settled, makePdf, tick, Mirror, encryptedPdf, manualTimers, openedEngine } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-000000000001';
const QUARTER = { name: '1/4" = 1\'-0"', kind: 'architectural', paperValue: 0.25, paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' };
const rect = (id, page = 0) => ({ op: 'put', markup: { id, type: 'rect', page, geometry: { rect: [50, 50, 150, 120] } } });
const length = (id, page = 0) => ({ op: 'put', markup: { id, type: 'measureLength', page, geometry: { points: [[100, 100], [172, 100]] } } });

const opened = (bytes, { caps = { modelDeltas: true, geometryText: false, chunkedLoad: false }, ...options } = {}) =>
  openedEngine(DOC, bytes, { caps, ...options });

const model = (quova) => JSON.parse(quova.getModel());
const stripTimes = (m) => { const { created, modified, ...rest } = m; return rest; };

test('opening reads by byte ranges, shows the first sheet and reads the sheets into the model', async () => {
  const bytes = await makePdf({ count: 3, labels: ['A-101', 'A-102', 'A-103'] });
  const { server, posted, quova } = await opened(bytes);
  assert.ok(server.gets[0].range.startsWith('bytes=0-'), 'the first read is a range');
  assert.deepEqual(posted[0], { type: 'page', index: 0, count: 3 });
  assert.equal(quova.state.pageCount, 3);
  const m = model(quova);
  assert.equal(m.full, true);
  assert.ok(Number.isInteger(m.rev));
  assert.deepEqual(m.markups, []);
  assert.deepEqual(m.columns, []);
  assert.deepEqual(m.pages.map((p) => [p.label, p.labelFromFile, p.width, p.height, p.rotate, p.scaleSet]), [
    ['A-101', true, 792, 612, 0, false], ['A-102', true, 792, 612, 0, false], ['A-103', true, 792, 612, 0, false],
  ]);
  assert.equal(m.loading, undefined);
});

test('files that are no PDF, have no pages or are locked are reported, not shown', async () => {
  const noPages = await (await PDFDocument.create()).save({ addDefaultPage: false });
  const cases = [
    [new TextEncoder().encode('Just some text, not a drawing.'), 'openFailed'],
    [noPages, 'openFailed'],
    [encryptedPdf('secret'), 'protected'],
  ];
  for (const [bytes, type] of cases) {
    const { posted, quova } = await opened(bytes);
    const outcome = posted.filter((p) => p.type === 'openFailed' || p.type === 'protected');
    assert.deepEqual(outcome.map((p) => p.type), [type]);
    assert.ok(outcome[0].message.length > 0);
    assert.equal(quova.state.pageCount, 0);
    assert.throws(() => quova.applyEdits([rect('x')]), /No document is open/);
  }
});

test('an encrypted file that opens without a password is shown but not edited or saved', async () => {
  const { posted, quova } = await opened(encryptedPdf(''));
  assert.deepEqual(posted.map((p) => p.type).filter((t) => t !== 'layers'), ['page', 'protected', 'markups']);
  assert.throws(() => quova.applyEdits([rect('x')]), /encrypted/);
});

test('edits push deltas that keep the shell’s mirror equal to the model, with an accurate dirty flag', async () => {
  const { quova, of } = await opened(await makePdf({ count: 2 }));
  const mirror = new Mirror();
  assert.ok(mirror.push(of('markups')[0]), 'the loaded model arrives as a push');
  assert.equal(of('markups')[0].dirty, false);
  quova.applyEdits([rect('r1'), length('l1', 1)]);
  await tick();
  quova.setStyle({ stroke: '#0000FF' });  // the tool's style: no markup changes
  quova.select(['r1']);
  quova.setStyle({ fill: '#FFFF00' }, { edit: true });
  quova.setStyle({ stroke: '#00FF00', fill: null }, { edit: true });
  quova.duplicateSelection();
  await tick();
  quova.deleteSelection();
  quova.undo();
  await tick();
  const pushes = of('markups').slice(1);
  assert.ok(pushes.length >= 3);
  for (const p of pushes) assert.ok(mirror.push(p), 'every push fits the mirror');
  assert.deepEqual(mirror.markups, model(quova).markups);
  assert.ok(pushes.every((p) => p.dirty === true));
  const r1 = mirror.markups.find((m) => m.id === 'r1');
  assert.equal(r1.style.stroke, '#00FF00');
  assert.equal(r1.style.fill, undefined);
  assert.equal(mirror.markups.length, 3, 'rectangle, length and the undone deletion of the copy');
  assert.equal(mirror.markups.find((m) => m.id === 'l1').measureText, '1.00 in');
});

test('reading the whole model between an edit and its push: a script leaves the push, the mirror takes its place', async () => {
  const cases = [
    { reader: 'a script', read: (quova) => quova.getModel(), pushed: true },
    { reader: 'a script with other options', read: (quova) => quova.getModel({ reported: 1 }), pushed: true },
    { reader: "the shell's mirror", read: (quova) => quova.getModel({ reported: true }), pushed: false },
  ];
  for (const { reader, read, pushed } of cases) {
    const { quova, of } = await opened(await makePdf({ count: 1 }));
    const mirror = new Mirror();
    assert.ok(mirror.push(of('markups')[0]), reader);
    quova.applyEdits([rect('r1')]);
    const taken = JSON.parse(read(quova));
    assert.deepEqual(taken.markups.map((m) => m.id), ['r1'], reader);
    await tick();
    const pushes = of('markups').slice(1);
    assert.equal(pushes.length, pushed ? 1 : 0, reader);
    if (!pushed) assert.ok(mirror.take(taken), reader);
    for (const p of pushes) assert.ok(mirror.push(p), `${reader}: the push fits the mirror`);
    // The next change is pushed from what the shell holds either way.
    quova.applyEdits([rect('r2')]);
    await tick();
    assert.ok(mirror.push(of('markups').at(-1)), `${reader}: the next push fits the mirror`);
    assert.deepEqual(mirror.markups, model(quova).markups, reader);
    assert.deepEqual(mirror.markups.map((m) => m.id), ['r1', 'r2'], reader);
  }
});

test('without the delta capability the engine only says that the model changed', async () => {
  const { quova, of } = await opened(await makePdf({ count: 1 }), { caps: null });
  quova.applyEdits([rect('r1')]);
  await tick();
  assert.deepEqual(of('markups').at(-1), { type: 'markups', dirty: true });
  const d = JSON.parse(quova.getModelDelta(-1));
  assert.equal(d.full, true);
  assert.deepEqual(d.markups.map((m) => m.id), ['r1']);
});

// A drawing with markups, saved by one engine and served for the next.
async function savedWith(edits, { count = 2 } = {}) {
  const { quova, server } = await opened(await makePdf({ count }));
  quova.applyEdits(edits);
  await quova.save();
  return server.store.get(DOC);
}

test('a large model arrives in parts that the mirror follows', async () => {
  const bytes = await savedWith(['a', 'b', 'c', 'd', 'e'].map((id) => rect(id)));
  const { of, quova } = await opened(bytes, { caps: { modelDeltas: true, geometryText: true, chunkedLoad: true, chunkSize: 2 } });
  const parts = of('markups').map((p) => JSON.parse(p.delta));
  assert.deepEqual(parts.map((p) => [p.full, p.loading, p.total]), [[true, true, 5], [false, true, 5], [false, false, 5]]);
  const mirror = new Mirror();
  for (const p of of('markups')) assert.ok(mirror.push(p));
  assert.deepEqual(mirror.markups.map((m) => m.id), ['a', 'b', 'c', 'd', 'e']);
  assert.ok(mirror.markups.every((m) => typeof m.geometryText === 'string' && m.geometry === undefined));
  assert.equal(model(quova).loading, undefined);
});

test('a model in parts of the size the shell asked for, else parts that double after the first', async () => {
  const bytes = await savedWith(Array.from({ length: 1600 }, (_, i) => rect(`m${i}`)));
  for (const [chunkSize, sizes] of [[undefined, [500, 1000, 100]], [700, [700, 700, 200]], [2000, [1600]]]) {
    const caps = { modelDeltas: true, geometryText: true, chunkedLoad: true, ...(chunkSize ? { chunkSize } : {}) };
    const { of } = await opened(bytes, { caps });
    const parts = of('markups').map((p) => JSON.parse(p.delta));
    const counted = parts.map((p) => (p.full ? p.markups.length : p.changed.length));
    assert.deepEqual(counted, sizes, `chunkSize ${chunkSize}`);
    assert.deepEqual(parts.map((p) => p.loading), sizes.map((_, i) => i < sizes.length - 1), `chunkSize ${chunkSize}`);
    const mirror = new Mirror();
    for (const p of of('markups')) assert.ok(mirror.push(p));
    assert.deepEqual(mirror.markups.map((m) => m.id), Array.from({ length: 1600 }, (_, i) => `m${i}`));
  }
});

test('saving PUTs the file with the changes appended to the document URL and reports it', async () => {
  const original = await makePdf({ count: 1 });
  const { quova, server, of } = await opened(original);
  assert.deepEqual(quova.savePlan(), {
    mode: 'append', signed: false, reasons: [],
    compactable: { ok: false, reason: 'There are no appended saves to fold in.' }, updates: 0, overhead: 0,
  });
  quova.applyEdits([rect('r1'), length('l1')]);
  await quova.save();
  assert.equal(server.puts.length, 1);
  const put = server.puts[0];
  assert.equal(put.url, `${DOC}?mode=append&base=${original.length}`, 'only what follows the file is sent');
  const file = server.store.get(DOC);
  assert.deepEqual(file.subarray(0, original.length), original, 'the file as it was comes first');
  assert.deepEqual(file.subarray(original.length), put.bytes);
  const saved = of('saved');
  assert.equal(saved.length, 1);
  assert.equal(saved[0].dirty, false);
  assert.equal(saved[0].bytes, file.length);
  assert.equal(saved[0].mode, 'append');
  assert.ok(Number.isFinite(saved[0].ms));
  const { compactable, updates, overhead, ...plan } = quova.savePlan();
  assert.deepEqual(plan, { mode: 'append', signed: false, reasons: [], last: { mode: 'append' } });
  assert.deepEqual({ compactable, updates }, { compactable: { ok: true }, updates: 1 });
  assert.equal(overhead, server.store.get(DOC).length - original.length, 'the appended save is what the file grew by');

  // A command that needs the file written whole asks for it.
  quova.applyEdits([rect('r2')]);
  await quova.save({ rewrite: true });
  assert.equal(server.puts[1].params.get('mode'), 'rewrite');
  assert.equal(of('saved')[1].mode, 'rewrite');
  assert.equal(quova.savePlan().last.mode, 'rewrite');
});

test('a failed save reports the sentence the document scheme answered and keeps the changes', async () => {
  const cases = [
    [{ status: 500, text: 'There isn\'t enough disk space to save “A-101.pdf”.' }, 'There isn\'t enough disk space to save “A-101.pdf”.', 500],
    [{ status: 500, text: '' }, 'The file could not be saved (status 500).', 500],
    [{ throws: 'Load failed' }, 'The file could not be sent to be saved: Load failed', 0],
  ];
  for (const [answer, message, status] of cases) {
    const { quova, server, of } = await opened(await makePdf({ count: 1 }));
    quova.applyEdits([rect('r1')]);
    server.reply = () => answer;
    await assert.rejects(quova.save(), { message });
    assert.deepEqual(of('saveFailed'), [{ type: 'saveFailed', status, message }]);
    assert.equal(of('saved').length, 0);
    server.reply = null;
    await quova.save();
    assert.equal(of('saved')[0].dirty, false, 'the next save still writes the changes');
  }
});

test('a saved file opens with the same markups, sheets and revision behaviour', async () => {
  const first = await opened(await makePdf({ count: 2 }));
  const q1 = first.quova;
  q1.setScale(1, QUARTER);
  q1.setPageLabel(0, 'A-101');
  q1.applyEdits([rect('r1'), length('l1', 1), { op: 'put', markup: { id: 't1', type: 'text', page: 0, contents: 'See detail 4', label: 'N1', status: 'Accepted', columns: { cost: 3 }, geometry: { rect: [300, 300, 400, 350] } } }]);
  await q1.save();
  const before = model(q1);

  const second = await opened(first.server.store.get(DOC));
  const after = model(second.quova);
  assert.deepEqual(after.markups, before.markups);
  assert.deepEqual(after.pages.map(({ labelFromFile, ...p }) => p), before.pages.map(({ labelFromFile, ...p }) => p));
  assert.equal(after.markups.find((m) => m.id === 'l1').measureText, '4\'-0"');
  assert.equal(after.pages[1].scaleName, QUARTER.name);

  const mirror = new Mirror();
  mirror.take(after);
  second.quova.applyEdits([{ op: 'put', markup: { ...after.markups[0], subject: 'Moved', geometry: { rect: [60, 60, 160, 130] } } }]);
  second.quova.select(['t1']);
  second.quova.deleteSelection();
  await tick();
  const push = second.of('markups').at(-1);
  assert.equal(JSON.parse(push.delta).base, after.rev);
  assert.ok(mirror.push(push));
  assert.deepEqual(mirror.markups.map((m) => [m.id, m.subject]), [['r1', 'Moved'], ['l1', 'Length']]);

  // A third open sees the second round of changes.
  await second.quova.save();
  const third = await opened(second.server.store.get(DOC));
  assert.deepEqual(model(third.quova).markups.map(stripTimes), mirror.markups.map(stripTimes));
});

test('autosave PUTs the file with the autosave item while there are unsaved changes', async () => {
  const timers = manualTimers();
  const { quova, server, of, engine } = await opened(await makePdf({ count: 1 }), { timers });
  quova.setAutosave(30);
  assert.equal(timers.intervals.size, 1);
  await timers.fire();
  await engine.saving;
  assert.equal(server.puts.length, 0, 'nothing to keep while the document is unchanged');
  quova.applyEdits([rect('r1')]);
  await timers.fire();
  await engine.saving;
  assert.equal(server.puts.length, 1);
  assert.ok(server.puts[0].params.has('autosave'));
  assert.equal(of('autosaved').length, 1);
  assert.equal(of('autosaved')[0].bytes, server.puts[0].bytes.length);
  await timers.fire();
  await engine.saving;
  assert.equal(server.puts.length, 1, 'the same revision is not written twice');
  quova.applyEdits([rect('r2')]);
  server.reply = () => ({ status: 500, text: 'The autosave folder is full.' });
  await timers.fire();
  await engine.saving;
  assert.deepEqual(of('autosaveFailed'), [{ type: 'autosaveFailed', message: 'The autosave folder is full.', status: 500 }]);
  quova.setAutosave(0);
  assert.equal(timers.intervals.size, 0);
});

test('a recovered copy opens with unsaved changes', async () => {
  const server = documentServer({ [DOC]: await makePdf({ count: 1 }) });
  const { engine, quova, of } = newEngine({ server });
  await quova.open(DOC, { recovered: true });
  await settled(engine);
  assert.equal(of('markups').at(-1).dirty, true);
});

async function signedPdf({ certified = false } = {}) {
  const doc = await PDFDocument.load(await makePdf({ count: 1 }));
  const ctx = doc.context;
  const sig = ctx.register(ctx.obj({ FT: 'Sig', T: PDFHexString.fromText('Signature1'), V: { Type: 'Sig', Filter: 'Adobe.PPKLite', Contents: PDFHexString.of('00') } }));
  doc.catalog.set(PDFName.of('AcroForm'), ctx.obj({ Fields: [sig], SigFlags: 3 }));
  if (certified) doc.catalog.set(PDFName.of('Perms'), ctx.obj({ DocMDP: sig }));
  return doc.save({ useObjectStreams: false });
}

test('a signed file takes appended saves, which keep its signed bytes', async () => {
  const original = await signedPdf();
  const { quova, server, of } = await opened(original);
  assert.deepEqual(quova.savePlan(), {
    mode: 'append', signed: true, reasons: [], updates: 0, overhead: 0,
    compactable: { ok: false, reason: 'The file is signed: writing it whole would invalidate its signatures.' },
  });
  quova.applyEdits([rect('r1')]);
  await quova.save();
  assert.equal(of('saveFailed').length, 0);
  assert.equal(of('saved')[0].mode, 'append');
  assert.deepEqual(server.store.get(DOC).subarray(0, original.length), original);
  // Writing it whole is the rewrite that needs leave.
  quova.applyEdits([rect('r2')]);
  await assert.rejects(quova.save({ rewrite: true }));
  assert.match(of('saveFailed')[0].reasons.join(' '), /invalidates its digital signatures/);
});

test('a certified file is not saved without leave', async () => {
  const { quova, server, of } = await opened(await signedPdf({ certified: true }));
  quova.applyEdits([rect('r1')]);
  const plan = quova.savePlan();
  assert.equal(plan.signed, true);
  assert.equal(plan.certified?.refused, true);
  assert.ok(plan.reasons.length >= 1);
  await assert.rejects(quova.save());
  const failed = of('saveFailed')[0];
  assert.equal(failed.signed, true);
  assert.deepEqual(failed.reasons, plan.reasons);
  assert.ok(failed.certified);
  assert.equal(server.puts.length, 0, 'nothing was written');
  await quova.save({ copy: true, allowSignedRewrite: true });
  assert.equal(server.puts.length, 1);
  assert.equal(of('saved').length, 1);
});

test('a tool the stage has not is refused as the caller\'s mistake, naming the tool', async () => {
  const { quova, of } = await opened(await makePdf({ count: 1 }));
  for (const id of ['placed', '', 'Rect']) assert.throws(() => quova.setTool(id, { sticky: false }), new RegExp(`^Error: There is no tool "${id}"\\.$`));
  assert.throws(() => quova.setTool(7), /^Error: There is no tool "7"\.$/);
  assert.deepEqual(of('tool'), [], 'the tool stays as it was');
});

test('edits that do not fit the document are refused as a whole', async () => {
  const { quova, of } = await opened(await makePdf({ count: 1 }));
  const cases = [
    [[{ op: 'put', markup: { type: 'rect', page: 0, geometry: { rect: [0, 0, 1, 1] } } }], /"id"/],
    [[{ op: 'put', markup: { id: 'x', type: 'rect', page: 3, geometry: { rect: [0, 0, 1, 1] } } }], /no sheet/],
    [[{ op: 'put', markup: { id: 'x', type: 'rect', page: 0, geometry: { points: [] } } }], /rect/],
    [[{ op: 'put', markup: { id: 'x', type: 'sound', page: 0, geometry: { rect: [0, 0, 1, 1] } } }], /can't be added/],
    [[rect('ok'), { op: 'paint' }], /Unknown edit/],
    ['put', /list of edits/],
  ];
  for (const [ops, message] of cases) assert.throws(() => quova.applyEdits(ops), message);
  await tick();
  assert.deepEqual(model(quova).markups, [], 'nothing of a refused call was applied');
  assert.equal(of('markups').length, 1, 'only the load was announced');
});

test('scales, calibration, totals and tool entries answer from the model', async () => {
  const { quova, of } = await opened(await makePdf({ count: 3 }));
  const presets = JSON.parse(quova.presets());
  assert.ok(presets.some((p) => p.name === QUARTER.name && p.kind === 'architectural' && p.worldUnit === 'ft'));
  assert.deepEqual(JSON.parse(quova.sameSizeSheets(1)), [0, 1, 2]);
  quova.applyEdits([length('l0', 0), length('l2', 2), { op: 'put', markup: { id: 'a0', type: 'measureArea', page: 0, geometry: { points: [[0, 0], [72, 0], [72, 72], [0, 72]] } } }]);
  quova.calibrateFrom(0, [[0, 0], [144, 0]], 10, 'ft', 'sheet');
  quova.setScale(2, QUARTER);
  await tick();
  const m = model(quova);
  assert.deepEqual(m.markups.map((r) => r.measureText), ['5\'-0"', '25.00 sq ft', '4\'-0"'], 'in sheet order');
  assert.equal(m.pages[0].scaleSet, true);
  assert.match(m.pages[0].scaleName, /^Calibrated/);
  assert.equal(m.pages[1].scaleSet, false);
  const totals = JSON.parse(quova.totals(['l0', 'l2', 'a0', 'nope']));
  assert.deepEqual(totals.map((t) => [t.kind, t.count, t.value]), [['length', 2, 9], ['area', 1, 25]]);
  const entry = JSON.parse(quova.presetFrom('l0'));
  assert.equal(entry.type, 'measureLength');
  assert.equal(entry.name, 'Length');
  assert.equal(entry.style.stroke, '#0050E0');
  assert.throws(() => quova.presetFrom('nope'), /No markup/);
  // Every markup of the model, as copies that change nothing when changed.
  const all = quova.model.all();
  assert.deepEqual(all.map((r) => r.id), m.markups.map((r) => r.id));
  all[0].type = 'changed';
  assert.equal(quova.model.all()[0].type, 'measureLength');
  assert.throws(() => quova.setScale(0, { name: 'x' }), /scale/);
  assert.ok(of('markups').length >= 2);
});

test('sheet labels: renamed by hand or from the title block, reported and saved', async () => {
  const { quova, of, server } = await opened(await makePdf({ count: 3, corner: ['A-101', null, 'S-201'] }));
  quova.setPageLabel(1, 'Level 2 Plan');
  assert.deepEqual(of('sheetLabels').at(-1), { type: 'sheetLabels', labels: { 1: 'Level 2 Plan' } });
  const result = JSON.parse(await quova.detectSheetNumbers());
  assert.deepEqual(result, { found: 2, changed: 2, pages: 3 });
  const m = model(quova);
  assert.deepEqual(m.pages.map((p) => [p.label, p.sheet]), [['A-101', 'A-101'], ['Level 2 Plan', undefined], ['S-201', 'S-201']]);
  quova.setPageLabel('S-201', 'S-201 Framing');
  assert.equal(quova.setPageLabels({ 0: 'A-101', 1: 'L2', x: 'no' }), 1);
  await quova.save();
  const again = await opened(server.store.get(DOC));
  assert.deepEqual(model(again.quova).pages.map((p) => [p.label, p.labelFromFile]), [['A-101', true], ['L2', true], ['S-201 Framing', true]]);
});

test('thumbnails, layers and sheets are answered with their messages', async () => {
  const { quova, of } = await opened(await makePdf({ count: 3 }));
  assert.deepEqual(of('layers'), [{ type: 'layers', layers: [] }]);
  quova.requestThumbnails([0, 1, 2], 120, { height: 90, dpr: 2, oversample: 1 });
  quova.prioritizeThumbnails([2]);
  for (let i = 0; i < 10; i++) await tick();
  assert.deepEqual(of('thumbnail').map((t) => t.index).sort(), [0, 1, 2]);
  assert.equal(of('thumbnail')[0].index, 0, 'the first sheet was already under way');
  assert.equal(of('thumbnail')[1].index, 2, 'then the prioritised one');
  await quova.goTo(2);
  assert.deepEqual(of('page').at(-1), { type: 'page', index: 2, count: 3 });
  assert.equal(JSON.parse(await quova.outline()).length, 0);
});

test('the calls received are recorded when the page is opened for tests', async () => {
  const { quova } = await opened(await makePdf({ count: 1 }), { recording: true });
  quova.setAuthor('Ana "A" Ruiz\\');
  quova.select([]);
  try { quova.links.drawFor('x'); } catch { /* recorded all the same */ }
  const calls = JSON.parse(quova.recordedCalls());
  assert.deepEqual(calls.map((c) => c.name), ['setShellCapabilities', 'open', 'setAuthor', 'select', 'links.drawFor']);
  assert.deepEqual(calls[2].args, ['Ana "A" Ruiz\\']);
  assert.equal(calls[1].args[0], DOC);
});

test('what the user draws on the stage becomes markups, picks become messages', async () => {
  const { quova, engine, of } = await opened(await makePdf({ count: 2 }));
  const host = engine.host;
  quova.setAuthor('Ana');
  quova.setTool('rect', { sticky: false });
  const made = host.create('rect', 1, { rect: [10, 10, 110, 60] });
  assert.equal(made.author, 'Ana');
  assert.equal(made.subject, 'Rectangle');
  assert.deepEqual(of('tool').map((t) => t.name), ['rect', 'select'], 'a tool that is not sticky gives way to select');
  assert.deepEqual(of('selection').at(-1).ids, [made.id]);
  host.move([made.id], 5, -5);
  host.resize(made.id, [15, 5, 115, 55], [15, 5, 215, 105]);
  let m = model(quova).markups.find((r) => r.id === made.id);
  assert.deepEqual(m.geometry.rect, [15, 5, 215, 105]);
  quova.applyEdits([{ op: 'put', markup: { ...m, locked: true } }]);
  host.move([made.id], 50, 50);
  m = model(quova).markups.find((r) => r.id === made.id);
  assert.deepEqual(m.geometry.rect, [15, 5, 215, 105], 'a locked markup stays put');
  quova.setTool('calibrate', { sticky: false });
  host.picked('calibrate', 1, [[0, 0], [144, 0]]);
  quova.setTool('viewport', { sticky: false });
  host.picked('viewport', 0, [10, 10, 200, 100]);
  assert.deepEqual(of('calibrate'), [{ type: 'calibrate', pageIndex: 1, points: [[0, 0], [144, 0]] }]);
  assert.deepEqual(of('viewport'), [{ type: 'viewport', pageIndex: 0, rect: [10, 10, 200, 100] }]);
  host.context(120, 40, [made.id]);
  assert.deepEqual(of('context'), [{ type: 'context', x: 120, y: 40, ids: [made.id] }]);
  host.undo();
  host.undo();
  assert.equal(model(quova).markups.find((r) => r.id === made.id).locked, false, 'undo takes back the lock, then the resize');
});

test('turned sheets are reported, shown and saved', async () => {
  const { quova, of, server } = await opened(await makePdf({ count: 2 }));
  quova.rotatePages([1], 90);
  quova.rotatePages([1], 180);
  assert.deepEqual(of('pages').at(-1), { type: 'pages', reason: 'rotate', count: 2, current: 0, order: [0, 1], rotated: [1], resized: [] });
  assert.deepEqual(model(quova).pages.map((p) => p.rotate), [0, 270]);
  assert.throws(() => quova.rotatePages([0], 45), /90/);
  await quova.save();
  const again = await opened(server.store.get(DOC));
  assert.deepEqual(model(again.quova).pages.map((p) => p.rotate), [0, 270]);
});

test('the self-test draws markups, with measurements and columns when asked, and saves', async () => {
  const flat = await opened(await makePdf({ count: 1 }));
  await flat.quova.selftest(true, false, false);
  assert.deepEqual(model(flat.quova).markups, [], 'flattened, what it drew is part of the sheet');
  assert.ok(flat.of('log').some((l) => l.text === 'selftest flattened 2 markups'));
  assert.equal(flat.of('saved').length, 1);
  const { quova, of, server } = await opened(await makePdf({ count: 1 }));
  await quova.selftest(false, true, true);
  const m = model(quova);
  assert.deepEqual(m.markups.map((r) => r.type).sort(), ['cloud', 'measureArea', 'measureCount', 'measureLength', 'rect']);
  assert.ok(m.markups.every((r) => r.columns.cost === 100));
  assert.deepEqual(m.columns.map((c) => c.key), ['cost']);
  assert.equal(of('saved').length, 1);
  const again = await opened(server.store.get(DOC));
  assert.deepEqual(model(again.quova).markups.map((r) => r.measureText || ''), m.markups.map((r) => r.measureText || ''));
  assert.deepEqual(model(again.quova).columns, m.columns, 'the columns are kept in the file');
});

test('an open superseded by another settles as rejected "superseded", and the newer document is the one shown', async () => {
  const big = await PDFDocument.load(await makePdf({ count: 1 }));
  // Larger than the first read, so that pdf.js needs further ranges.
  big.context.register(big.context.stream(new Uint8Array(1000000).fill(32)));
  const server = documentServer({ [DOC]: await big.save({ useObjectStreams: false }), 'quova-doc://doc/B': await makePdf({ count: 3 }) });
  // The first document's further ranges never arrive: pdf.js is still waiting for them when it is replaced.
  const fetch = server.fetch;
  server.fetch = (url, init = {}) => (url === DOC && init.headers?.Range && !init.headers.Range.startsWith('bytes=0-') ? new Promise(() => {}) : fetch(url, init));
  const { engine, quova, of } = newEngine({ server });
  quova.setShellCapabilities({ modelDeltas: true, geometryText: false, chunkedLoad: false });
  const first = quova.open(DOC);
  first.catch(() => {});  // looked at below, once the second open is under way
  const firstLoaded = engine.loaded;
  await tick(50);
  await quova.open('quova-doc://doc/B');
  const within = (p) => Promise.race([p, tick(5000).then(() => { throw new Error('still unsettled'); })]);
  await assert.rejects(within(first), { message: 'superseded' });
  await assert.rejects(within(firstLoaded), { message: 'superseded' });
  await settled(engine);
  assert.equal(quova.state.pageCount, 3);
  assert.deepEqual(of('page'), [{ type: 'page', index: 0, count: 3 }]);
  assert.equal(JSON.parse(quova.getModel()).pages.length, 3);
});

test('sheet labels and slip-sheeting read the same sheet numbers from the title blocks', async () => {
  const { quova, server } = await opened(await drawingPdf(PDFLib, [{ number: 'SHEET A-101' }, { number: 'A-102' }, { number: '' }]));
  server.store.set('quova-doc://doc/NEWER', await drawingPdf(PDFLib, [{ number: 'A-102' }, { number: 'A-101' }]));
  assert.equal(await quova.detectSheetLabels(), 2);
  const numbers = model(quova).pages.map((p) => p.sheet ?? null);
  assert.deepEqual(numbers, ['A-101', 'A-102', null]);
  const matched = JSON.parse(await quova.matchSheets('quova-doc://doc/NEWER')).matches;
  assert.deepEqual(matched.map((m) => [m.to, m.label]), [[0, 'A-101'], [1, 'A-102']]);
});

test('the sheet-number calls made while another document opens wait for it and read it, not the one before', async () => {
  const { quova, server } = await opened(await drawingPdf(PDFLib, [{ number: 'A-101' }]));
  server.store.set('quova-doc://doc/NEXT', await drawingPdf(PDFLib, [{ number: 'S-201' }, { number: 'S-202' }]));
  server.store.set('quova-doc://doc/NEWER', await drawingPdf(PDFLib, [{ number: 'S-202' }]));
  // The shell asks for the next file and, at once, for its sheet numbers (as the batch slip-sheet does
  // when a signal of the document before reaches it late).
  const opening = quova.open('quova-doc://doc/NEXT');
  assert.equal(await quova.detectSheetLabels(), 2);
  const matched = JSON.parse(await quova.matchSheets('quova-doc://doc/NEWER')).matches;
  assert.deepEqual(matched.map((m) => [m.to, m.label]), [[1, 'S-202']]);
  await opening;
});

test('a model read while a document opens says that it is loading, not that the document is empty', async () => {
  const server = documentServer({ [DOC]: await makePdf({ count: 2 }), 'quova-doc://doc/TEXT': new TextEncoder().encode('no drawing') });
  const { engine, quova } = newEngine({ server });
  quova.setShellCapabilities({ modelDeltas: true, geometryText: false, chunkedLoad: true });
  for (const [url, pages] of [[DOC, 2], ['quova-doc://doc/TEXT', 0]]) {
    const opening = quova.open(url);
    assert.equal(JSON.parse(quova.getModel()).loading, true, url);
    await opening;
    await settled(engine);
    const after = JSON.parse(quova.getModel());
    assert.equal(after.loading, undefined, url);
    assert.equal(after.pages.length, pages, url);
  }
});

test('deleteMarkups deletes exactly the given markups in one undo step, whatever is selected', async () => {
  const { quova } = await opened(await makePdf({ count: 1 }));
  quova.applyEdits([rect('a'), rect('b'), rect('c')]);
  quova.select(['c']);
  quova.deleteMarkups(['a', 'b', 'nope', 'a']);
  await tick();
  assert.deepEqual(model(quova).markups.map((m) => m.id), ['c']);
  quova.undo();
  await tick();
  assert.deepEqual(model(quova).markups.map((m) => m.id), ['a', 'b', 'c']);
  quova.deleteMarkups('a');
  quova.deleteMarkups([]);
  await tick();
  assert.equal(model(quova).markups.length, 3);
});

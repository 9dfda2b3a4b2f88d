// A large file is read whole (for the markups, edits and saves) once the stage has drawn the sheet it
// shows, or after MARKUPS_READ_WAIT_MS when the stage does not say so sooner: its transfer would hold the
// page while the stage draws that sheet. A small one is read at once.
import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, makePdf, newEngine, settled, tick } from '../testkit/support.mjs';
import { MARKUPS_READ_WAIT_MS, WHOLE_READ_WAITS_FROM } from '../src/core/document.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C4';

// Timers whose wait for the stage runs when the test says, the others as usual.
function waitTimers() {
  const due = [];
  return {
    setTimeout: (fn, ms) => {
      if (ms !== MARKUPS_READ_WAIT_MS) return setTimeout(fn, ms);
      due.push(fn);
      return `wait ${due.length}`;
    },
    clearTimeout: (t) => (typeof t === 'string' ? undefined : clearTimeout(t)),
    setInterval: (fn, ms) => setInterval(fn, ms),
    clearInterval: (t) => clearInterval(t),
    runOut() { for (const fn of due.splice(0)) fn(); },
  };
}

// An engine on a drawing with one markup (large unless told) whose stage settles when the test says
// (`drawn()`), or never.
async function opening({ stageSettles = true, large = true } = {}) {
  const { PDFDocument } = await import('pdf-lib');
  const doc = await PDFDocument.load(await makePdf({ count: 2 }));
  const annot = doc.context.obj({ Type: 'Annot', Subtype: 'Square', Rect: [50, 50, 150, 120], NM: 'r1', C: [1, 0, 0] });
  doc.getPage(0).node.set(doc.context.obj('Annots'), doc.context.obj([doc.context.register(annot)]));
  // An underlay's worth of bytes no sheet draws.
  if (large) doc.context.register(doc.context.stream(new Uint8Array(WHOLE_READ_WAITS_FROM)));
  const server = documentServer({ [DOC]: await doc.save({ useObjectStreams: false }) });
  const timers = waitTimers();
  const e = newEngine({ server, timers });
  let drawn = null;
  e.view.idle = () => (stageSettles ? new Promise((resolve) => { drawn = resolve; }) : new Promise(() => {}));
  const opened = e.quova.open(DOC);
  return { ...e, server, timers, opened, drawn: () => drawn() };
}

const wholeGets = (server) => server.gets.filter((g) => g.range === null && !g.asRead);
const markupTypes = (quova) => JSON.parse(quova.getModel()).markups.map((m) => m.type);
// Waits (a little while at most) until the engine has told of `count` documents' first sheets.
async function pagesTold(e, count = 1) {
  for (let i = 0; i < 10 * count && e.of('page').length < count; i++) await tick(5);
}

// What lets the read go: the stage saying it has drawn, or the wait for it running out.
const releases = [
  ['a large file is read whole once the stage has drawn its sheet, and its markups follow', { stageSettles: true }, (e) => e.drawn()],
  ['a stage that never says it has drawn holds the read back for a while only', { stageSettles: false }, (e) => e.timers.runOut()],
];
for (const [name, options, release] of releases) {
  test(name, async () => {
    const e = await opening(options);
    await e.opened;
    await pagesTold(e);
    await tick(20);
    assert.equal(e.of('page').length, 1, 'the first sheet is told of before the whole file is read');
    assert.equal(wholeGets(e.server).length, 0, 'nothing reads the whole file while the stage draws');
    assert.deepEqual(markupTypes(e.quova), [], 'the markup is not read yet');
    release(e);
    await settled(e.engine);
    assert.equal(wholeGets(e.server).length, 1);
    assert.deepEqual(markupTypes(e.quova), ['rect']);
  });
}

test('a document opened again while the first waits for the stage reads only the second whole', async () => {
  const e = await opening({ stageSettles: false });
  await e.opened;
  await pagesTold(e);
  const second = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C5';
  e.server.store.set(second, await makePdf({ count: 1 }));
  await e.quova.open(second);
  await pagesTold(e, 2);
  e.timers.runOut();
  await settled(e.engine);
  assert.deepEqual(wholeGets(e.server).map((g) => g.path), [second]);
});

test('a small file is read whole at once, before the stage has drawn', async () => {
  const e = await opening({ large: false });
  await e.opened;
  await settled(e.engine);
  assert.equal(wholeGets(e.server).length, 1);
  assert.deepEqual(markupTypes(e.quova), ['rect']);
});

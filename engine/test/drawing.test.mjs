import test from 'node:test';
import assert from 'node:assert/strict';
import { makeDrawing, DrawOverBudget, DrawingSetAside, DrawingClosed, DRAW_BUDGET_MS, RELEASED_IDLE_MS } from '../src/core/drawing.mjs';
import { makePdf, openedEngine } from '../testkit/support.mjs';

// Timers run by hand: `run()` fires every timer that is due.
function timersByHand() {
  let next = 1;
  const due = new Map();
  return {
    waits: [],  // the delay each timer was set for, in order
    setTimeout(fn, ms) { this.waits.push(ms); due.set(next, fn); return next++; },
    clearTimeout(id) { due.delete(id); },
    run() { const fns = [...due.values()]; due.clear(); for (const fn of fns) fn(); },
    get pending() { return due.size; },
  };
}

// Documents opened for drawing on stand-in workers. Each page's drawing settles when the test says so
// (`finish(n)`) or never; `sessions` records what became of each worker.
function fakeOpen() {
  const sessions = [];
  const open = () => {
    const session = { drawn: [], hidden: new Map(), ended: false, closed: false, tasks: new Map(), released: [] };
    sessions.push(session);
    const pdf = {
      annotationStorage: { setValue(id, value) { session.hidden.set(id, value); } },
      async getPage(n) {
        return {
          cleanup() { session.released.push([n, session.tasks.get(n)?.done ?? false]); return true; },
          getTextContent() {
            // A page's text comes at once, except for page 9, whose text never comes.
            return n === 9 ? new Promise(() => {}) : Promise.resolve({ items: [{ str: `page ${n}` }], styles: {} });
          },
          render(params) {
            let settle;
            const promise = new Promise((resolve, reject) => { settle = { resolve, reject }; });
            const task = {
              promise,
              cancelled: false,
              cancel() { task.cancelled = true; settle.reject(Object.assign(new Error('cancelled'), { name: 'RenderingCancelledException' })); },
              done: false,
              finish() { session.drawn.push([n, params.tag]); task.done = true; settle.resolve(); },
            };
            session.tasks.set(n, task);
            return task;
          },
        };
      },
    };
    return { pdf: Promise.resolve(pdf), end() { session.ended = true; }, close() { session.closed = true; } };
  };
  return { open, sessions };
}

const turn = () => new Promise((r) => setImmediate(r));

test('a drawing past the limit stops its worker; the next sheet is drawn on a fresh one and the stopped sheet is not tried again', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { budgetMs: 15000, timers });
  const heavy = drawing.draw(1, { tag: 'heavy' });
  const plain = drawing.draw(2, { tag: 'plain' });
  await turn();
  assert.equal(sessions.length, 1);
  assert.ok(sessions[0].tasks.has(1));
  assert.ok(!sessions[0].tasks.has(2), 'one sheet is drawn at a time');
  timers.run();
  await assert.rejects(heavy, (e) => e instanceof DrawOverBudget && e.message === 'drawing it took longer than 15 seconds');
  assert.equal(sessions[0].tasks.get(1).cancelled, true);
  assert.equal(sessions[0].ended, true, 'the worker that ran past the limit is stopped');
  await turn();
  assert.equal(sessions.length, 2, 'a fresh worker opens the document again');
  sessions[1].tasks.get(2).finish();
  await plain;
  assert.deepEqual(sessions[1].drawn, [[2, 'plain']]);
  assert.equal(drawing.overBudget(1), true);
  assert.equal(drawing.overBudget(2), false);
  await assert.rejects(drawing.draw(1, { tag: 'again' }), DrawOverBudget);
  assert.equal(sessions.length, 2, 'the sheet that ran past the limit is not drawn again');
});

test('the limit counts a sheet from its own start, not the wait behind the one before', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { timers });
  const first = drawing.draw(1, {});
  const second = drawing.draw(2, {});
  await turn();
  assert.equal(timers.pending, 1, 'only the sheet being drawn has a limit running');
  sessions[0].tasks.get(1).finish();
  await first;
  await turn();
  assert.equal(timers.pending, 1);
  sessions[0].tasks.get(2).finish();
  await second;
  assert.equal(timers.pending, 0);
  assert.equal(sessions[0].ended, false);
});

test('closing keeps an idle worker and stops a busy one; hidden annotations reach every opening', async () => {
  const timers = timersByHand();
  const idle = fakeOpen();
  const a = makeDrawing(idle.open, { timers });
  a.hide(['7R']);
  a.prepare();
  await turn();
  assert.deepEqual([...idle.sessions[0].hidden], [['7R', { noView: true }]]);
  a.close();
  assert.deepEqual([idle.sessions[0].closed, idle.sessions[0].ended], [true, false]);
  await assert.rejects(a.draw(1, {}), /closed/);

  const busy = fakeOpen();
  const b = makeDrawing(busy.open, { timers });
  const drawn = b.draw(1, {});
  await turn();
  b.close();
  assert.equal(busy.sessions[0].ended, true, 'a drawing under way goes with its worker');
  timers.run();
  await assert.rejects(drawn);
});

test('what waits for a closed document fails as stopped, not as a sheet that cannot be drawn', async () => {
  // The stage tells a cancellation (this name) from damage; only damage is shown on the sheet.
  const stopped = (e) => e instanceof DrawingClosed && e.name === 'RenderingCancelledException';
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { timers });
  const first = drawing.draw(1, {});
  const waiting = [drawing.draw(2, {}), drawing.draw(3, {}, { asideable: true }), drawing.text(4)];
  await turn();
  drawing.close();
  sessions[0].tasks.get(1).finish();
  await first;
  for (const w of waiting) await assert.rejects(w, stopped);
  await assert.rejects(drawing.draw(5, {}), stopped);
  await assert.rejects(drawing.text(5), stopped);
  assert.equal(drawing.overBudget(2), false);
});

test('a page drawn to be let go is released once drawn, the others are kept', async () => {
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { timers: timersByHand() });
  const cases = [[1, { release: true }, [[1, true]]], [2, {}, []], [3, { release: false }, []]];
  for (const [n, opts, released] of cases) {
    sessions[0]?.released.splice(0);
    const drawn = drawing.draw(n, { tag: n }, opts);
    await turn();
    assert.deepEqual(sessions[0].released, [], `page ${n} is not released while it is drawn`);
    sessions[0].tasks.get(n).finish();
    await drawn;
    assert.deepEqual(sessions[0].released, released, `page ${n}`);
  }
});

test('a page\'s text is read within the same limit: past it the worker is stopped and the next page\'s text read on a fresh one', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const texts = makeDrawing(open, { timers });
  const hostile = texts.text(9);
  const next = texts.text(2);
  await turn();
  timers.run();
  await assert.rejects(hostile, (e) => e instanceof DrawOverBudget && e.message === 'reading its text took longer than 15 seconds');
  assert.equal(sessions[0].ended, true);
  assert.deepEqual(await next, { items: [{ str: 'page 2' }], styles: {} });
  assert.equal(sessions.length, 2);
});

test('a sheet whose text runs past the limit has no sheet number, the others have theirs, and the shell is told once', async () => {
  // The limit of the first page's text runs out at once.
  let spent = false;
  const timers = {
    setTimeout(fn, ms) {
      if (ms === DRAW_BUDGET_MS && !spent) { spent = true; fn(); return 0; }
      return setTimeout(fn, ms);
    },
    clearTimeout: (t) => clearTimeout(t),
    setInterval: () => 0,
    clearInterval() {},
  };
  const { quova, of } = await openedEngine('quova-doc://doc/X', await makePdf({ count: 2, corner: ['A-101', 'A-102'] }), { timers });
  assert.equal(await quova.detectSheetLabels(), 1);
  assert.deepEqual(JSON.parse(quova.getModel()).pages.map((p) => p.sheet ?? null), [null, 'A-102']);
  assert.equal(await quova.detectSheetLabels(), 1, 'the page is not read again');
  const told = of('log').filter((m) => m.text.startsWith('the text of page'));
  assert.deepEqual(told.map((m) => m.text), ['the text of page 1 could not be read: reading its text took longer than 15 seconds']);
});

test('a worker with nothing asked of it for a while is let go, and a new one opens the document when asked again', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const texts = makeDrawing(open, { timers, idleMs: 20000 });
  await texts.text(1);
  await turn();
  assert.equal(sessions[0].ended, false);
  assert.equal(timers.pending, 1, 'the idle wait runs');
  const again = texts.text(2);
  assert.equal(timers.pending, 0, 'asking again cancels it');
  await again;
  await turn();
  timers.run();
  assert.equal(sessions[0].ended, true);
  assert.deepEqual(await texts.text(3), { items: [{ str: 'page 3' }], styles: {} });
  assert.equal(sessions.length, 2);
});

test('a worker let go while it draws stays until it is done; let go idle, it ends and a new one opens the document when asked again', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { timers });
  assert.equal(drawing.holding, false, 'nothing asked yet: no worker is held');
  const first = drawing.draw(1, { tag: 'a' });
  await turn();
  drawing.letGo();
  assert.equal(sessions[0].ended, false, 'a drawing under way keeps its worker');
  // A hidden page ends the drawing worker only when no drawing holds it: this one is in use.
  assert.equal(drawing.holding, true);
  sessions[0].tasks.get(1).finish();
  await first;
  await turn();
  assert.equal(drawing.holding, true, 'the document stays open on its worker');
  drawing.letGo();
  assert.equal(sessions[0].ended, true);
  assert.equal(drawing.holding, false);
  const second = drawing.draw(2, { tag: 'b' });
  await turn();
  assert.equal(sessions.length, 2);
  sessions[1].tasks.get(2).finish();
  await second;
  assert.deepEqual(sessions[1].drawn, [[2, 'b']]);
});

test('after a drawing of a page let go once drawn the worker waits the shorter time; after any other work, the whole wait', async () => {
  const IDLE = 4000;
  const cases = [
    // [what is asked, one after another (draw: kept, thumb: let go once drawn, text), the last wait]
    [['thumb'], RELEASED_IDLE_MS],
    [['thumb', 'thumb', 'thumb'], RELEASED_IDLE_MS],
    [['draw'], IDLE],
    [['thumb', 'draw'], IDLE],
    [['draw', 'thumb'], RELEASED_IDLE_MS],
    [['thumb', 'text'], IDLE],
  ];
  for (const [asked, wait] of cases) {
    const timers = timersByHand();
    const { open, sessions } = fakeOpen();
    const drawing = makeDrawing(open, { timers, idleMs: IDLE });
    for (const [k, what] of asked.entries()) {
      const page = k + 1;
      if (what === 'text') {
        await drawing.text(page);
      } else {
        const done = drawing.draw(page, { tag: what }, { release: what === 'thumb' });
        await turn();
        sessions[0].tasks.get(page).finish();
        await done;
      }
      await turn();
      assert.equal(sessions[0].ended, false, `${asked}: the worker stays while work follows`);
    }
    const drawTimers = timers.waits.filter((ms) => ms !== DRAW_BUDGET_MS);
    assert.equal(drawTimers.at(-1), wait, `${asked}: the wait after the last`);
    timers.run();
    assert.equal(sessions[0].ended, true, `${asked}: let go once the wait is over`);
    assert.equal(sessions.length, 1, `${asked}: one worker did it all`);
  }
});

test('a wait longer than the whole one is never taken, and a worker kept for good stays kept after a thumbnail', async () => {
  for (const [idleMs, releasedIdleMs, wait] of [[500, 2000, 500], [0, 1000, undefined]]) {
    const timers = timersByHand();
    const { open, sessions } = fakeOpen();
    const drawing = makeDrawing(open, { timers, idleMs, releasedIdleMs });
    const done = drawing.draw(1, {}, { release: true });
    await turn();
    sessions[0].tasks.get(1).finish();
    await done;
    await turn();
    assert.equal(timers.waits.filter((ms) => ms !== DRAW_BUDGET_MS).at(-1), wait);
    timers.run();
    assert.equal(sessions[0].ended, idleMs > 0);
  }
});

test('a drawing set aside (its page out of sight) stops without counting as one that cannot be drawn, and what waits behind it goes on', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { timers });
  const stage = drawing.draw(1, { tag: 'stage' }, { asideable: true });
  const thumb = drawing.draw(2, { tag: 'thumbnail' });
  await turn();
  assert.ok(sessions[0].tasks.has(1));
  drawing.setAside();
  await assert.rejects(stage, (e) => e instanceof DrawingSetAside && e.name === 'RenderingCancelledException');
  assert.equal(sessions[0].tasks.get(1).cancelled, true);
  assert.equal(drawing.overBudget(1), false);
  assert.equal(sessions[0].ended, false, 'the worker is kept');
  await turn();
  assert.ok(sessions[0].tasks.has(2), 'the drawing queued behind it starts');
  drawing.setAside();
  assert.equal(sessions[0].tasks.get(2).cancelled, false, 'a drawing that may not be set aside goes on');
  sessions[0].tasks.get(2).finish();
  await thumb;
  // Asked again, the sheet set aside is drawn.
  const again = drawing.draw(1, { tag: 'again' }, { asideable: true });
  await turn();
  sessions[0].tasks.get(1).finish();
  await again;
  assert.deepEqual(sessions[0].drawn, [[2, 'thumbnail'], [1, 'again']]);
});

test('a drawing set aside before it started does not start', async () => {
  const timers = timersByHand();
  const { open, sessions } = fakeOpen();
  const drawing = makeDrawing(open, { timers });
  const stage = drawing.draw(1, {}, { asideable: true });
  drawing.setAside();
  await assert.rejects(stage, DrawingSetAside);
  assert.equal(sessions.some((s) => s.tasks.has(1)), false);
  assert.equal(timers.pending, 0);
  // One asked for after the aside is drawn.
  const later = drawing.draw(1, { tag: 'later' }, { asideable: true });
  await turn();
  sessions.at(-1).tasks.get(1).finish();
  await later;
});

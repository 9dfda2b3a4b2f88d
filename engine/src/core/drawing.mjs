// The drawing of the sheets. pdf.js draws them on a worker of their own, apart from the worker that reads
// the document for everything else (its sheets' sizes, outline, labels, text, markups): a sheet being
// drawn never holds up what the document is asked. A drawing that runs past its limit is ended for real:
// its worker is stopped, with whatever pdf.js was decoding on it, and a fresh worker opens the document
// again for the sheets still to draw. Sheets are drawn one at a time, so that the limit counts a sheet's
// own work and never the wait behind another; a sheet that ran past the limit is not tried again. The
// sheets' text is read the same way, on a worker of its own (a second `makeDrawing`), so that neither a
// drawing nor a sheet whose text is hostile to read holds up the other or the document.

// A sheet whose drawing takes longer is stopped and shown as not drawn.
export const DRAW_BUDGET_MS = 15000;

// A drawing stopped because its page went out of sight (setAside); it is to be asked again once it shows.
export class DrawingSetAside extends Error {
  constructor() {
    super('the drawing was set aside');
    this.name = 'RenderingCancelledException';
    this.setAside = true;
  }
}

// A drawing stopped because its document was closed (another one opened, or the same file read again): it
// is no sheet that cannot be drawn, and its document's sheets are not drawn again.
export class DrawingClosed extends Error {
  constructor() {
    super('The document was closed.');
    this.name = 'RenderingCancelledException';
    this.closed = true;
  }
}

export class DrawOverBudget extends Error {
  constructor(budgetMs, doing = 'drawing it') {
    super(`${doing} took longer than ${Math.round(budgetMs / 1000)} seconds`);
    this.name = 'DrawOverBudget';
  }
}

// How long a worker waits, after a drawing of a page let go once drawn, for more to do before it is let go.
export const RELEASED_IDLE_MS = 1000;

// `open()` opens the document for drawing: { pdf: a promise of pdf.js's document, end(): stops its
// worker at once, busy or not, close(): lets the document go and keeps the worker for the next }.
// `idleMs`: once nothing was asked for that long, the worker is let go (a new one opens the document when
// something is asked again); 0 keeps it. `releasedIdleMs`: the shorter wait after a drawing of a page let
// go once drawn (a thumbnail): a worker that drew the strip's thumbnails holds most of the file, what it
// decoded from it and its garbage, which only ending it gives back, and what it drew is not drawn again
// soon. It covers the gap between two thumbnails, which follow one another with a turn of the page
// between.
// A run of thumbnails keeps its one worker to the end. Letting it go every few thumbnails (so that no
// worker holds most of the file) gave the page no memory back on the 50 MB drawing of 40 sheets: a fresh
// worker compiles pdf.js's worker module again and opens the document anew, which costs as much as the
// parts of the file it no longer holds (every 8 thumbnails: about 30 MB more, every 20: the same; every
// one: the same memory and four times as slow). Closing the document on the same worker instead gives
// nothing back either, since the worker frees the parts it read only in a full collection.
export function makeDrawing(open, { budgetMs = DRAW_BUDGET_MS, idleMs = 0, releasedIdleMs = RELEASED_IDLE_MS, timers = globalThis } = {}) {
  let session = null;
  let chain = Promise.resolve();
  let waiting = 0;
  let idle = null;
  let closed = false;
  let busy = false;
  const hidden = new Set();
  const overBudget = new Set();  // the page numbers that ran past the limit
  let running = null;  // the drawing under way that may be set aside: { cancel() }
  let asides = 0;      // how many times drawings were set aside

  function current() {
    if (!session) {
      const s = open();
      s.pdf.catch(() => {});
      s.ready = s.pdf.then((pdf) => {
        for (const id of hidden) pdf.annotationStorage.setValue(id, { noView: true });
        return pdf;
      });
      s.ready.catch(() => {});
      session = s;
    }
    return session;
  }

  function end(s) {
    if (session === s) session = null;
    try { s.end(); } catch { /* already stopped */ }
  }

  // Runs `work(page)` on page `pageNumber` of the document opened for drawing: { promise, cancel() }.
  // `release`: once done, pdf.js lets go of what it kept of the page (its decoded pictures and drawing
  // instructions); drawing the page again reads them again.
  // `asidesAsked`: the count of asides when the drawing was asked for, if it may be set aside.
  async function runNow(pageNumber, work, doing, release = false, asidesAsked = null) {
    if (closed) throw new DrawingClosed();
    if (overBudget.has(pageNumber)) throw new DrawOverBudget(budgetMs, doing);
    const asideable = asidesAsked !== null;
    if (asideable && asides !== asidesAsked) throw new DrawingSetAside();
    const s = current();
    let task = null;
    let over = false;
    let setAside = false;
    let timer = null;
    const limit = new Promise((resolve, reject) => {
      timer = timers.setTimeout(() => {
        over = true;
        reject(new DrawOverBudget(budgetMs, doing));
      }, budgetMs);
    });
    limit.catch(() => {});
    const done = (async () => {
      const pdf = await s.ready;
      const page = await pdf.getPage(pageNumber);
      if (closed) throw new DrawingClosed();
      if (over) return undefined;
      if (asideable && asides !== asidesAsked) throw new DrawingSetAside();
      task = work(page);
      const value = await task.promise;
      if (release) page.cleanup?.();
      return value;
    })();
    done.catch(() => {});
    busy = true;
    const mine = asideable ? {
      cancel() {
        setAside = true;
        try { task?.cancel?.(); } catch { /* gone */ }
      },
    } : null;
    if (mine) running = mine;
    try {
      return await Promise.race([done, limit]);
    } catch (e) {
      if (setAside && !over) throw new DrawingSetAside();
      if (closed && !over) throw new DrawingClosed();
      if (over) {
        overBudget.add(pageNumber);
        try { task?.cancel?.(); } catch { /* gone */ }
        end(s);
      }
      throw e;
    } finally {
      busy = false;
      if (running === mine) running = null;
      timers.clearTimeout(timer);
    }
  }

  // `released`: the work lets its page go once done; the wait after it, when nothing follows, is the
  // shorter one.
  function queue(run, released = false) {
    waiting++;
    if (idle) timers.clearTimeout(idle);
    idle = null;
    const result = chain.then(run);
    chain = result.catch(() => {}).then(() => {
      if (--waiting || !idleMs || !session || closed) return;
      idle = timers.setTimeout(() => {
        idle = null;
        if (!waiting && session) end(session);
      }, released ? Math.min(idleMs, releasedIdleMs) : idleMs);
      // Under Node a timer left waiting keeps the process: this one need not.
      idle?.unref?.();
    });
    return result;
  }

  return {
    // Draws page `pageNumber` (pdf.js counts from 1) with pdf.js's render parameters; settles once it
    // is drawn, fails with DrawOverBudget when it ran past the limit. `release`: a page not drawn again
    // soon (a thumbnail of a sheet the stage does not show) is let go once drawn.
    // `asideable`: the drawing may be set aside (setAside), and is then to be asked again.
    async draw(pageNumber, params, { release = false, asideable = false } = {}) {
      const asked = asideable ? asides : null;
      await queue(() => runNow(pageNumber, (page) => page.render(params), 'drawing it', release, asked), release);
    },
    // Stops the drawing under way, and one that was about to start, when they may be set aside: they
    // fail with DrawingSetAside, and count neither against the limit nor as sheets that cannot be drawn.
    // A hidden page paints no frames, which pdf.js draws from: a drawing left under way there would only
    // wait until its limit called the sheet one that cannot be drawn, and hold up what is queued behind it.
    setAside() {
      asides++;
      running?.cancel();
    },
    // The text of page `pageNumber` as pdf.js reads it (getTextContent), within the same limit.
    text(pageNumber) {
      return queue(() => runNow(pageNumber, (page) => ({ promise: page.getTextContent() }), 'reading its text'));
    },
    // Opens the document for drawing ahead of the first sheet.
    prepare() { if (!closed) current(); },
    // Lets the worker go now when nothing is being done or waiting on it; a new one opens the document
    // when something is asked again.
    letGo() {
      if (closed || waiting || !session) return;
      if (idle) timers.clearTimeout(idle);
      idle = null;
      end(session);
    },
    // Whether the page ran past the limit once.
    overBudget: (pageNumber) => overBudget.has(pageNumber),
    // Whether the document is open on a worker for this drawing: such a worker is not ended from outside
    // (a hidden page's), since what it draws and what waits for it would fail as if the sheets were
    // damaged; letGo and the idle wait end it once nothing is asked of it.
    get holding() { return session !== null; },
    // Annotations pdf.js leaves out of its drawings: the stage draws them.
    hide(ids) {
      for (const id of ids) hidden.add(id);
      session?.pdf.then((pdf) => { for (const id of ids) pdf.annotationStorage.setValue(id, { noView: true }); }, () => {});
    },
    // The document is gone: a drawing under way is stopped with its worker, else the worker is kept.
    close() {
      closed = true;
      if (idle) timers.clearTimeout(idle);
      idle = null;
      const s = session;
      session = null;
      if (!s) return;
      if (busy) end(s);
      else s.close();
    },
  };
}

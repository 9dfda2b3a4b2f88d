// Thumbnails of sheets, drawn one after another in the order the shell asks for them, behind the
// stage's own drawing: before each one the queue waits until the stage has drawn what it shows, and it
// gives the page a turn between two thumbnails. A thumbnail is rendered at the box × dpr × oversample
// and reported with dpr × oversample as its ratio, so its size in points is the box, and with the time
// its render took.

import { messageOf, isObject } from '../core/bridge.mjs';

export function install(ctx) {
  let queue = [];  // { index, width, opts }
  let busy = false;

  ctx.on('reset', () => { queue = []; });

  // Milliseconds, for the time a render took ("ms" of the message).
  const clock = () => (globalThis.performance ? globalThis.performance.now() : Date.now());

  // Lets the page run (the stage's renders, input) before the next thumbnail.
  const turn = () => new Promise((resolve) => ctx.timers.setTimeout(resolve, 0));

  async function one(job, gen) {
    await ctx.view.idle?.();
    if (gen !== ctx.document.generation) return;
    const t0 = clock();
    const dataUrl = await ctx.view.thumbnail(job.index, job.width, job.opts);
    if (gen !== ctx.document.generation || !dataUrl) return;
    const ms = Math.round((clock() - t0) * 10) / 10;
    const dpr = Number(job.opts.dpr) > 0 ? Number(job.opts.dpr) : 1;
    const over = Number.isInteger(job.opts.oversample) && job.opts.oversample > 0 ? job.opts.oversample : 1;
    ctx.post({ type: 'thumbnail', index: job.index, dataUrl, dpr: dpr * over, ms });
  }

  function pump() {
    if (busy || !queue.length || !ctx.document.pdf) return;
    busy = true;
    const job = queue.shift();
    const gen = ctx.document.generation;
    Promise.resolve()
      .then(() => one(job, gen))
      .catch((e) => ctx.post({ type: 'log', text: `thumbnail of sheet ${job.index + 1} failed: ${messageOf(e)}` }))
      .then(turn)
      .finally(() => { busy = false; pump(); });
  }

  return {
    calls: {
      requestThumbnails(indices, width, opts) {
        ctx.document.requireOpen();
        const w = Number(width);
        if (!Array.isArray(indices) || !(w > 0)) throw new Error('requestThumbnails needs sheet indexes and a width.');
        const o = isObject(opts) ? opts : {};
        // At most 8 times oversampled: a larger factor asks for pictures no strip shows.
        if (Number.isInteger(o.oversample) && o.oversample > 8) o.oversample = 8;
        for (const i of indices) {
          if (!Number.isInteger(i) || i < 0 || i >= ctx.document.pageCount) continue;
          queue = queue.filter((j) => !(j.index === i && j.width === w));
          queue.push({ index: i, width: w, opts: o });
        }
        pump();
      },
      prioritizeThumbnails(indices) {
        if (!Array.isArray(indices)) return;
        const first = new Set(indices);
        const front = queue.filter((j) => first.has(j.index)).sort((a, b) => indices.indexOf(a.index) - indices.indexOf(b.index));
        queue = [...front, ...queue.filter((j) => !first.has(j.index))];
      },
    },
    messages: ['thumbnail'],
  };
}

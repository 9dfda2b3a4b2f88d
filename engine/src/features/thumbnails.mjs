// Thumbnails of sheets, drawn one after another in the order the shell asks for them.

import { messageOf, isObject } from '../core/bridge.mjs';

export function install(ctx) {
  let queue = [];  // { index, width, opts }
  let busy = false;

  ctx.on('reset', () => { queue = []; });

  function pump() {
    if (busy || !queue.length || !ctx.document.pdf) return;
    busy = true;
    const job = queue.shift();
    const gen = ctx.document.generation;
    Promise.resolve()
      .then(() => ctx.view.thumbnail(job.index, job.width, job.opts))
      .then((dataUrl) => { if (gen === ctx.document.generation && dataUrl) ctx.post({ type: 'thumbnail', index: job.index, dataUrl }); })
      .catch((e) => ctx.post({ type: 'log', text: `thumbnail of sheet ${job.index + 1} failed: ${messageOf(e)}` }))
      .finally(() => { busy = false; ctx.timers.setTimeout(pump, 0); });
  }

  return {
    calls: {
      requestThumbnails(indices, width, opts) {
        ctx.document.requireOpen();
        const w = Number(width);
        if (!Array.isArray(indices) || !(w > 0)) throw new Error('requestThumbnails needs sheet indexes and a width.');
        const o = isObject(opts) ? opts : {};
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

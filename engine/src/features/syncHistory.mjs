// A markup's history as the sync server recorded it: asked over the live connection (a stateless
// message {type: "history", id, ask}) and answered the same way ({type: "history", ask, entries}), each
// entry {rev, at, by, op, contents}. sync.history(id) gives the entries' JSON text.
import { liveChannelOf } from './liveChannel.mjs';

const SYNC_HISTORY_WAIT_MS = 15000;

export function install(ctx) {
  const channel = liveChannelOf(ctx);
  const waiting = new Map();  // ask → { resolve, reject, timer }
  let asks = 0;
  let heard = null;

  function settle(ask, fn, value) {
    const w = waiting.get(ask);
    if (!w) return;
    waiting.delete(ask);
    ctx.timers.clearTimeout(w.timer);
    w[fn](value);
  }

  channel.listen((connection) => {
    for (const ask of [...waiting.keys()]) settle(ask, 'reject', new Error('The drawing is no longer connected to its project.'));
    if (!connection || heard === connection) return;
    heard = connection;
    connection.provider.on('stateless', ({ payload }) => {
      let answer;
      try { answer = JSON.parse(payload); } catch { return; }
      if (!answer || answer.type !== 'history' || !waiting.has(answer.ask)) return;
      if (typeof answer.error === 'string') settle(answer.ask, 'reject', new Error(answer.error));
      else settle(answer.ask, 'resolve', JSON.stringify(Array.isArray(answer.entries) ? answer.entries : []));
    });
  });

  return {
    calls: {
      'sync.history'(id) {
        if (typeof id !== 'string' || !id) return Promise.reject(new Error('The history needs a markup.'));
        const connection = channel.current;
        if (!connection) return Promise.reject(new Error('The drawing is not connected to its project.'));
        asks += 1;
        const ask = asks;
        return new Promise((resolve, reject) => {
          const timer = ctx.timers.setTimeout(() => settle(ask, 'reject', new Error('The sync server didn\'t answer.')), SYNC_HISTORY_WAIT_MS);
          waiting.set(ask, { resolve, reject, timer });
          connection.provider.sendStateless(JSON.stringify({ type: 'history', id, ask }));
        });
      },
    },
  };
}

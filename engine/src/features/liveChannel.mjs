// The drawing's live connection as the modules beside live sync see it: live sync attaches each
// connection it makes and detaches it at its end; presence and history follow through `listen`.
const liveChannels = new WeakMap();

export function liveChannelOf(ctx) {
  let channel = liveChannels.get(ctx);
  if (!channel) {
    const listeners = [];
    channel = {
      // The connection now ({ provider, options, … }), or null.
      current: null,
      // The sheets module's insert of a PDF's bytes after a sheet, for inserts another member made:
      // (bytes, after, id) → a promise.
      insertSheets: null,
      listen(fn) { listeners.push(fn); },
      attach(connection) {
        channel.current = connection;
        for (const fn of listeners) fn(connection);
      },
      detach(connection) {
        if (channel.current !== connection) return;
        channel.current = null;
        for (const fn of listeners) fn(null);
      },
    };
    liveChannels.set(ctx, channel);
  }
  return channel;
}

// Who else has the drawing open: Hocuspocus's awareness on the live connection. This engine publishes
// its own state as the field "user" ({client, name, page, colour, idle, selection}) and tells the shell
// of the others' in the "presence" message ({clients: [...]}, in the order they joined the awareness).
// goTo is the core's. setPresenceVisible keeps the shell's setting: with it off the shell hides what it
// shows of the others, and their states are still kept and told.
import { liveChannelOf } from './liveChannel.mjs';

// Colours a collaborator is shown in, picked by their client identifier.
const PRESENCE_COLOURS = ['#E5007D', '#2F6FDE', '#1E9E5A', '#F08C00', '#7A3FD1', '#0F9BB3', '#C93A2C', '#FFD426'];
// Without a change of sheet, selection or markups for this long, this drawing counts as idle.
const PRESENCE_IDLE_MS = 5 * 60 * 1000;
// How often the sheet shown and the selection are compared with what was published.
const PRESENCE_WATCH_MS = 300;

export function presenceColour(client) {
  let h = 0;
  for (const ch of String(client)) h = (h * 31 + ch.codePointAt(0)) >>> 0;
  return PRESENCE_COLOURS[h % PRESENCE_COLOURS.length];
}

// The clients of the awareness states (a Map of clientID to state) other than `own`, as the message
// carries them; a state without a well-formed "user" is left out.
export function presenceClientsOf(states, own) {
  const clients = [];
  for (const [id, state] of states) {
    if (id === own) continue;
    const user = state && state.user;
    if (!user || typeof user !== 'object' || typeof user.client !== 'string') continue;
    clients.push({
      client: user.client,
      name: typeof user.name === 'string' ? user.name : '',
      page: Number.isInteger(user.page) && user.page >= 0 ? user.page : 0,
      colour: typeof user.colour === 'string' ? user.colour : '',
      idle: user.idle === true,
      selection: Array.isArray(user.selection) ? user.selection.filter((s) => typeof s === 'string') : [],
    });
  }
  return clients;
}

export function install(ctx) {
  let visible = true;
  let watching = null;  // { connection, timer, published, lastActive }

  function own(connection) {
    const client = connection.options.client || `engine-${connection.provider.awareness.clientID}`;
    let page = 0;
    try { page = ctx.view ? ctx.view.current() : 0; } catch { page = 0; }
    return { client, name: ctx.author || 'Someone', page: Number.isInteger(page) ? page : 0, colour: presenceColour(client), selection: [...ctx.selection] };
  }

  function publish(force = false) {
    const w = watching;
    if (!w) return;
    const now = Date.now();
    const state = own(w.connection);
    const key = JSON.stringify(state);
    if (key !== w.published) w.lastActive = now;
    const user = { ...state, idle: now - w.lastActive > PRESENCE_IDLE_MS };
    const text = JSON.stringify(user);
    if (!force && text === w.publishedUser) return;
    w.published = key;
    w.publishedUser = text;
    w.connection.provider.setAwarenessField('user', user);
  }

  function tell(connection) {
    if (!watching || watching.connection !== connection) return;
    const awareness = connection.provider.awareness;
    ctx.post({ type: 'presence', clients: presenceClientsOf(awareness.getStates(), awareness.clientID) });
  }

  function stop() {
    if (!watching) return;
    ctx.timers.clearInterval(watching.timer);
    watching.connection.provider.awareness.off('change', watching.onChange);
    watching = null;
    ctx.post({ type: 'presence', clients: [] });
  }

  liveChannelOf(ctx).listen((connection) => {
    stop();
    if (!connection) return;
    const onChange = () => tell(connection);
    watching = { connection, onChange, published: '', publishedUser: '', lastActive: Date.now(), timer: ctx.timers.setInterval(() => publish(), PRESENCE_WATCH_MS) };
    connection.provider.awareness.on('change', onChange);
    publish(true);
  });
  ctx.on('changed', () => { if (watching) watching.lastActive = Date.now(); });

  return {
    calls: {
      setPresenceVisible(value) {
        visible = value !== false;
        return null;
      },
    },
    messages: ['presence'],
  };
}

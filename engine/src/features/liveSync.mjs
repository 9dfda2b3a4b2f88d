// A drawing's live sync with its project on the sync server (Hocuspocus over a WebSocket, Yjs documents).
//
// The drawing's markups are a shared map, "markups", keyed by markup id, in the server's document
// "<project>/<path>"; that document's "meta" map tells of the project's newest issue of the PDF
// ("issue": {rev, by, at}). The project's own document (named by the project) shares its tools ("shared"
// map, "tools": {tools, pseq, by, at}, checked as liveTools.mjs says): projectTools.share and
// projectTools.remove change them there, for every member connected to the project.
//
// What the shell keeps for the engine (the link file beside the drawing, given back at connect):
//   head      how many of this drawing's changes the server has confirmed
//   queue     the changes not confirmed yet, each an update of the shared document as base64 text, so
//             that work done offline survives quitting and is sent at the next connection
//   docRev    the issue of the PDF the drawing was last told of
//   protocol  the live protocol (1)
//   inserts   the sheets inserted here that the server hasn't got yet: insert id → the PDF as base64
//             text (or `true` for one the shell already keeps), see liveSheets.mjs
// Messages: "syncStatus" {state: "connecting" | "live" | "offline", pending, pageOps, sheetEdits, readOnly},
// "syncPersist" {head, queue, docRev, protocol, inserts}, "syncVersion" {by, docRev}, "syncNotice"
// {notice: {code, message, level?}}, "projectTools" {available, tools, server, project, pseq, by, at}.
//
// "sheetEdits" says, for each kind of sheet edit (insert, rotate, crop, resize, move, delete), whether it
// travels to the project, stays in this copy or is refused (liveSheets.mjs), live or not; "pageOps"
// (inserts travel now) is kept for shells that read only it. "pending" counts the markup changes not
// confirmed yet and the inserted sheets not sent yet, each insert once.

import { liveChannelOf } from './liveChannel.mjs';
import { liveToolsKept, liveToolsRemoved, liveToolsShared } from './liveTools.mjs';
import { liveSheetEdits, liveSheetInserts, liveSheetsOf } from './liveSheets.mjs';

const PROTOCOL = 1;
const FROM_HERE = Symbol('this drawing');
const FROM_QUEUE = Symbol('the offline queue');

export function liveSyncBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

export function liveSyncBytes(text) {
  const binary = atob(text);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}

// Applies the queue kept in the link file (outside input: base64 texts of updates) to a shared document;
// an entry that does not read is skipped, the others still apply. { applied, skipped }.
export function liveSyncApplyQueue(Y, doc, queue, origin = null) {
  let applied = 0;
  let skipped = 0;
  for (const text of Array.isArray(queue) ? queue : []) {
    try {
      if (typeof text !== 'string') throw new Error('not text');
      Y.applyUpdate(doc, liveSyncBytes(text), origin);
      applied += 1;
    } catch {
      skipped += 1;
    }
  }
  return { applied, skipped };
}

// The connect options as the shell gives them (an object, or its JSON text), checked.
export function liveSyncOptions(value) {
  const options = typeof value === 'string' ? JSON.parse(value) : value;
  if (!options || typeof options !== 'object') throw new Error('Connecting needs the sync options.');
  for (const key of ['server', 'token', 'project', 'path']) {
    if (typeof options[key] !== 'string' || !options[key].trim()) throw new Error(`Connecting needs the link's ${key}.`);
  }
  const whole = (v) => (Number.isInteger(v) ? v : null);
  return {
    server: options.server.replace(/\/+$/, ''),
    token: options.token,
    project: options.project,
    path: options.path,
    client: typeof options.client === 'string' ? options.client : '',
    head: whole(options.head) ?? 0,
    queue: Array.isArray(options.queue) ? options.queue.filter((q) => typeof q === 'string') : [],
    docRev: whole(options.docRev),
    protocol: whole(options.protocol),
    projectTools: options.projectTools && typeof options.projectTools === 'object' ? options.projectTools : null,
    inserts: liveSheetInserts(options.inserts),
  };
}

// The live channel's address: the server's, over ws: or wss:.
export function liveSyncSocketUrl(server) {
  return `${server.replace(/^http(s?):/i, 'ws$1:')}/api/v1/live`;
}

const sameRecord = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// A markup of the shared map as this drawing takes it: an object whose id is its key, on one of the
// drawing's sheets; anything else (another copy's sheet that this one lacks, a peer's malformed entry)
// is left in the map and not drawn here.
export function liveSyncRecord(id, value, pageCount) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const page = value.page ?? 0;
  if (!Number.isInteger(page) || page < 0 || page >= pageCount) return null;
  return value.id === id ? value : { ...value, id };
}

// Hocuspocus's socket that is never connected again once destroyed. When the server goes away, the
// socket sets off its next connection `delay` later on a timer of its own, which destroy() does not call
// off: a drawing whose connection ended within that moment would try the server again, and go on trying
// every second or two for as long as the engine runs.
let EndingSocket = null;
function endingSocket(Socket) {
  EndingSocket ||= class extends Socket {
    connect() {
      return this.destroyed ? Promise.resolve() : super.connect();
    }

    destroy() {
      this.destroyed = true;
      super.destroy();
    }
  };
  return EndingSocket;
}

export function install(ctx) {
  let live = null;  // the connection, while there is one

  async function libraries() {
    const [Y, provider, sha256] = await Promise.all([import('yjs'), import('@hocuspocus/provider'), import('lib0/hash/sha256')]);
    // Under Node (the engine's tests) the WebSocket comes from the ws package.
    const WebSocketClass = globalThis.WebSocket || (await import('ws')).WebSocket;
    return { Y, ...provider, HocuspocusProviderWebsocket: endingSocket(provider.HocuspocusProviderWebsocket), WebSocketClass, sha256 };
  }

  function end() {
    if (!live) return;
    const was = live;
    live = null;
    was.ended = true;
    liveChannelOf(ctx).detach(was);
    was.sheets.end();
    for (const p of [was.provider, was.projectProvider]) p.destroy();
    was.socket.destroy();
    was.doc.destroy();
  }

  function status(c) {
    const pending = c.counted.filter(Boolean).length + c.sheets.pending;
    const message = {
      type: 'syncStatus', state: c.state, pending, pageOps: c.state === 'live' && !c.readOnly, sheetEdits: liveSheetEdits(c), readOnly: c.readOnly,
    };
    const text = JSON.stringify(message);
    if (text === c.lastStatus) return;
    c.lastStatus = text;
    ctx.post(message);
  }

  function persist(c) {
    ctx.post({ type: 'syncPersist', head: c.head, queue: [...c.queue], docRev: c.docRev, protocol: PROTOCOL, inserts: c.sheets.persisted() });
  }

  function notice(code, message, level) {
    ctx.post({ type: 'syncNotice', notice: level ? { code, message, level } : { code, message } });
  }

  // Remote markups into the model: records put and ids removed, as one revision that is not the user's.
  function takeRemote(c, puts, removes) {
    if (c.reloading) return;
    const gone = removes.filter((id) => ctx.model.has(id));
    const changed = puts.filter((r) => !sameRecord(ctx.model.get(r.id), r));
    if (!changed.length && !gone.length) return;
    const superseded = [...changed.map((r) => r.id), ...gone].filter((id) => c.unconfirmed.has(id));
    c.applying = true;
    try {
      ctx.model.place(changed.map((record) => ({ record: structuredClone(record) })), gone);
      ctx.model.note([...changed.map((r) => r.id), ...gone]);
      ctx.changed([...changed.map((r) => r.id), ...gone], { dirty: false });
    } finally {
      c.applying = false;
    }
    if (superseded.length) {
      for (const id of superseded) c.unconfirmed.delete(id);
      notice('meta_superseded', superseded.length === 1
        ? 'Someone in the project changed a markup at the same time as you; their change was kept.'
        : `Someone in the project changed ${superseded.length} markups at the same time as you; their changes were kept.`);
    }
  }

  // The drawing's markups that the shared map lacks go into it (once: the first time the server answers,
  // or at once when it can't be reached, so that work done offline is queued).
  function seed(c) {
    if (c.seeded) return;
    c.seeded = true;
    const missing = ctx.model.markups.filter((m) => !c.markups.has(m.id));
    if (missing.length) c.doc.transact(() => { for (const m of missing) c.markups.set(m.id, structuredClone(m)); }, FROM_HERE);
    takeRemote(c, sharedRecords(c), []);
  }

  // The shared map's markups that differ from the model's.
  function sharedRecords(c) {
    const out = [];
    c.markups.forEach((value, id) => {
      const record = liveSyncRecord(id, value, ctx.document.pageCount);
      if (record && !sameRecord(ctx.model.get(id), record)) out.push(record);
    });
    return out;
  }

  // The model's markups into the shared map where they differ from it.
  function writeMarkups(c) {
    const changed = ctx.model.markups.filter((m) => !sameRecord(c.markups.get(m.id), m));
    if (!changed.length) return;
    c.doc.transact(() => {
      for (const m of changed) {
        c.markups.set(m.id, structuredClone(m));
        c.unconfirmed.add(m.id);
      }
    }, FROM_HERE);
  }

  function confirmAll(c) {
    if (c.readOnly || c.state !== 'live' || !c.queue.length) return;
    c.head += c.queue.length;
    c.queue = [];
    c.counted = [];
    c.unconfirmed.clear();
    persist(c);
    status(c);
  }

  function takeIssue(c) {
    const issue = c.meta.get('issue');
    if (!issue || !Number.isInteger(issue.rev)) return;
    const known = c.docRev;
    if (known === issue.rev) return;
    c.docRev = issue.rev;
    persist(c);
    // An issue this drawing uploaded is no news to it.
    if (known !== null && issue.rev > known && issue.uploader !== c.uploader) ctx.post({ type: 'syncVersion', by: String(issue.by || ''), docRev: issue.rev });
  }

  function postTools(c, kept) {
    ctx.post({
      type: 'projectTools',
      available: !!kept,
      tools: kept ? kept.tools : [],
      server: c.options.server,
      project: c.options.project,
      pseq: kept ? kept.pseq : 0,
      by: kept ? kept.by : '',
      at: kept ? kept.at : '',
    });
  }

  function takeTools(c) {
    c.toolsTaken = true;
    postTools(c, liveToolsKept(c.shared.get('tools')));
  }

  // Shares or removes project tools: the project's own document takes the new list, and every member
  // connected to the project hears of it ("projectTools").
  async function changeTools(operation, arg) {
    const c = live;
    if (!c) throw new Error('This drawing isn\'t connected to a sync project.');
    // The project's own document answers a moment after the drawing's.
    if (!c.toolsSynced && c.state !== 'offline') {
      let timer;
      await Promise.race([c.toolsReady, new Promise((resolve) => { timer = setTimeout(resolve, 5000); })]);
      clearTimeout(timer);
    }
    if (live !== c) throw new Error('This drawing isn\'t connected to a sync project.');
    if (c.readOnly) throw new Error('Your membership of this project is read-only: you can use its tools but not change them.');
    if (c.state !== 'live' || !c.toolsSynced) throw new Error('The sync server can\'t be reached now; try again once the drawing is live.');
    const kept = liveToolsKept(c.shared.get('tools'));
    const tools = kept ? kept.tools : [];
    const next = operation === 'share' ? liveToolsShared(tools, arg) : liveToolsRemoved(tools, arg);
    c.shared.set('tools', { tools: next, pseq: (kept ? kept.pseq : 0) + 1, by: c.options.client, at: new Date().toISOString() });
    return null;
  }

  async function connect(value) {
    const options = liveSyncOptions(value);
    end();
    await ctx.document.loaded;
    const { Y, HocuspocusProvider, HocuspocusProviderWebsocket, WebSocketClass, sha256 } = await libraries();
    end();
    const doc = new Y.Doc();
    const c = {
      options, doc, state: 'connecting', readOnly: false, seeded: false, applying: false, ended: false, reloading: false,
      url: ctx.document.url,
      head: options.head, queue: [...options.queue], docRev: options.docRev, unconfirmed: new Set(),
      markups: doc.getMap('markups'), meta: doc.getMap('meta'), shared: null, lastStatus: '',
      // How the server names this token's uploads: its SHA-256 digest, the first 32 hex digits.
      uploader: [...sha256.digest(new TextEncoder().encode(options.token))].map((b) => b.toString(16).padStart(2, '0')).join('').slice(0, 32),
    };
    // Which queued changes count as pending: an insert's entry of the "sheets" map is counted with
    // the insert itself.
    const sheetsMap = doc.getMap('sheets');
    const onlySheets = (transaction) => transaction.changed.size > 0 && [...transaction.changed.keys()].every((type) => type === sheetsMap);
    let applied = null;
    const seen = (transaction) => { applied = transaction; };
    doc.on('afterTransaction', seen);
    c.counted = c.queue.map((text) => {
      applied = null;
      liveSyncApplyQueue(Y, doc, [text], FROM_QUEUE);
      return !applied || !onlySheets(applied);
    });
    doc.off('afterTransaction', seen);
    c.sheets = liveSheetsOf(ctx, c, {
      FROM_HERE, notice, base64: liveSyncBase64, bytes: liveSyncBytes,
      persist() { if (!c.ended) { persist(c); status(c); } },
    });
    live = c;

    doc.on('update', (update, origin, d, transaction) => {
      if (origin !== FROM_HERE) return;
      c.queue.push(liveSyncBase64(update));
      c.counted.push(!c.followingInsert && !onlySheets(transaction));
      persist(c);
      status(c);
    });
    c.markups.observe((event, transaction) => {
      if (transaction.origin === FROM_HERE || transaction.origin === FROM_QUEUE) return;
      const puts = [];
      const removes = [];
      for (const id of event.keysChanged) {
        if (!c.markups.has(id)) {
          removes.push(id);
          continue;
        }
        const record = liveSyncRecord(id, c.markups.get(id), ctx.document.pageCount);
        if (record) puts.push(record);
      }
      takeRemote(c, puts, removes);
    });
    c.meta.observe(() => takeIssue(c));
    doc.getMap('sheets').observe((event, transaction) => {
      if (transaction.origin !== FROM_HERE) c.sheets.take();
    });

    c.socket = new HocuspocusProviderWebsocket({
      url: liveSyncSocketUrl(options.server),
      WebSocketPolyfill: WebSocketClass,
      // Tries again every second or two while the server can't be reached.
      delay: 1000,
      maxDelay: 2000,
      jitter: false,
    });
    c.socket.on('status', ({ status: s }) => {
      if (c.ended) return;
      if (s === 'disconnected') {
        c.state = 'offline';
        seed(c);
      } else if (s === 'connecting' && c.state !== 'offline') {
        c.state = 'connecting';
      }
      status(c);
    });
    c.provider = new HocuspocusProvider({
      websocketProvider: c.socket,
      name: `${options.project}/${options.path}`,
      document: doc,
      token: options.token,
      onAuthenticated({ scope }) {
        if (c.ended) return;
        const readOnly = scope === 'readonly';
        if (readOnly && !c.readOnly) {
          notice('read_only', 'Your membership of this project is read-only: your markup changes stay on this computer.', 'readOnly');
        }
        c.readOnly = readOnly;
      },
      onAuthenticationFailed({ reason }) {
        if (c.ended) return;
        c.state = 'offline';
        status(c);
        notice('refused', `The sync server refused this drawing: ${reason}`);
      },
      onSynced() {
        if (c.ended) return;
        c.state = 'live';
        seed(c);
        takeIssue(c);
        status(c);
        c.sheets.send();
        c.sheets.take();
      },
      onUnsyncedChanges({ number }) {
        if (!c.ended && number === 0) confirmAll(c);
      },
    });
    c.provider.attach();
    c.toolsReady = new Promise((resolve) => { c.markToolsReady = resolve; });
    const projectDoc = new Y.Doc();
    c.shared = projectDoc.getMap('shared');
    c.projectProvider = new HocuspocusProvider({
      websocketProvider: c.socket,
      name: options.project,
      document: projectDoc,
      token: options.token,
      onSynced() {
        if (c.ended) return;
        c.toolsSynced = true;
        c.markToolsReady();
        takeTools(c);
      },
    });
    c.projectProvider.attach();
    c.shared.observe(() => { if (!c.ended) takeTools(c); });
    liveChannelOf(ctx).attach(c);
    status(c);
    persist(c);
    // The tools this computer kept from the project's last message, until the project answers.
    if (options.projectTools && !c.toolsTaken) {
      const kept = liveToolsKept(options.projectTools);
      if (kept) postTools(c, kept);
    }
    return null;
  }

  // Local edits, undo and redo included, go into the shared map.
  ctx.on('changed', (ids) => {
    const c = live;
    if (!c || c.applying || c.reloading || !ids.length) return;
    c.doc.transact(() => {
      for (const id of ids) {
        const record = ctx.model.get(id);
        if (record) {
          if (!sameRecord(c.markups.get(id), record)) c.markups.set(id, structuredClone(record));
        } else if (c.markups.has(id)) {
          c.markups.delete(id);
        }
        c.unconfirmed.add(id);
      }
    }, FROM_HERE);
  });
  // Another file ends the connection. The same file opened again (its sheets slip-sheeted in) stays
  // connected: once its markups are read, the shared map is taken as it stands.
  ctx.on('reset', () => {
    const c = live;
    if (!c) return;
    if (ctx.document.url !== c.url) {
      end();
      return;
    }
    c.reloading = true;
    const loaded = ctx.document.loaded;
    const settle = () => {
      if (live !== c || ctx.document.loaded !== loaded) return;
      c.reloading = false;
      const byHere = c.sheetsByHere;
      c.sheetsByHere = false;
      if (c.seeded) {
        // Sheets inserted here moved the markups after them: the project takes their new places.
        // Otherwise the shared map is taken as it stands.
        if (byHere) {
          // The markups' new places are part of the insert: they are not counted again.
          c.followingInsert = true;
          try { writeMarkups(c); } finally { c.followingInsert = false; }
        }
        else takeRemote(c, sharedRecords(c), ctx.model.markups.filter((m) => !c.markups.has(m.id)).map((m) => m.id));
      }
      c.sheets.take();
    };
    loaded.then(settle, settle);
  });

  // The project's newest issue of the drawing, paired with the drawing's sheets by their numbers: JSON
  // text of { matches (for slipSheet), docRev }.
  async function pullVersion(server, token, project, path) {
    for (const [value, what] of [[server, 'the server\'s address'], [token, 'an access token'], [project, 'a project'], [path, 'the document\'s path']]) {
      if (typeof value !== 'string' || !value.trim()) throw new Error(`Updating from the project needs ${what}.`);
    }
    const base = server.replace(/\/+$/, '');
    const address = `${base}/api/v1/projects/${encodeURIComponent(project)}/documents/file?path=${encodeURIComponent(path)}`;
    let response;
    try {
      response = await ctx.fetch(address, { headers: { Authorization: `Bearer ${token}` }, cache: 'no-store' });
    } catch (e) {
      throw new Error(`Couldn't reach ${base}: ${(e && e.message) || e}`);
    }
    if (!response.ok) {
      let said = '';
      try { said = (await response.json()).error || ''; } catch { said = ''; }
      throw new Error(`download failed: ${response.status}${said ? ` (${said})` : ''}`);
    }
    const rev = Number(response.headers.get('X-Quova-Rev'));
    const url = URL.createObjectURL(new Blob([await response.arrayBuffer()], { type: 'application/pdf' }));
    try {
      const paired = JSON.parse(await ctx.api.matchSheets(url));
      return JSON.stringify({ matches: paired.matches, docRev: Number.isInteger(rev) && rev > 0 ? rev : null });
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  return {
    calls: {
      'sync.pullVersion': pullVersion,
      'sync.connect': connect,
      'sync.disconnect'() {
        end();
        return null;
      },
      async 'projectTools.share'(entries) { return changeTools('share', entries); },
      async 'projectTools.remove'(keys) { return changeTools('remove', keys); },
    },
    messages: ['syncStatus', 'syncPersist', 'syncVersion', 'syncNotice', 'projectTools'],
  };
}

// The live channel's documents (Hocuspocus, Yjs). A drawing's markups live in the document named
// "<project id>/<path>" (the path in its normal form, as uploads compare it: two spellings of one path are
// one document, see liveRenaming); the project's own
// document, named by the project id alone, holds what the project shares, such as its tools. A member's
// access token is the connection's token: an unknown or revoked token, or a project the member is not in,
// is refused; a read-only member connects read-only. The member's standing is checked again before each
// message of the connection is applied, and a member whose token is revoked (or who is no longer in the
// project) has the connection closed as soon as the server sees the change (see watchStanding). Each
// document is kept in the data folder as its Yjs state, "projects/<id>/live/<digest of the path>.yjs"
// ("project.yjs" for the project's own), with the updates taken since it was last written beside it (see
// liveUpdatesFile).
// A new issue of a drawing is written into its document's "meta" map ("issue": {rev, by, at, uploader}:
// uploader is the first 32 hex digits of the uploading token's digest, so that the uploading drawing
// knows the issue as its own), and the members connected now, and those who connect later, hear of it.
// Every change of a drawing's markup is appended to the document's change log ("<digest>.changes.jsonl"
// beside its state) with the member who made it; a connected drawing asks for a markup's changes with
// the stateless message {type: "history", id, ask} and is answered {type: "history", ask, entries}.
import { appendFileSync, existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';
import * as Y from 'yjs';
import { digest, livePath, markupChanges, openChangeLog } from './store.mjs';

// { project, path } of a document name; path is null for the project's own document.
export function liveDocumentName(name) {
  const text = String(name || '');
  const slash = text.indexOf('/');
  const project = slash < 0 ? text : text.slice(0, slash);
  const path = slash < 0 ? null : text.slice(slash + 1);
  if (!project || path === '') return null;
  return { project, path };
}

// The name the server keeps a live document by: the project, then the drawing's path in its normal form.
// A name that is no document is returned as it came (it is refused when it connects).
export function liveCanonicalName(name) {
  const parsed = liveDocumentName(name);
  if (!parsed || parsed.path === null) return String(name ?? '');
  const path = livePath(parsed.path);
  return path ? `${parsed.project}/${path}` : String(name);
}

// Every message of the live channel begins with the name of the document it is for. A member's socket
// is made to speak of each drawing by its canonical name inside the server, so that two spellings of one
// path meet in one document, while the member goes on hearing the name it asked for.
export function liveRenaming(websocket) {
  const asked = new Map(); // canonical name → the name this member used
  const rewrite = (data, rename) => {
    let bytes;
    let name;
    let rest;
    try {
      bytes = data instanceof Uint8Array ? data : new Uint8Array(Array.isArray(data) ? Buffer.concat(data) : data);
      const decoder = decoding.createDecoder(bytes);
      name = decoding.readVarString(decoder);
      rest = bytes.subarray(decoder.pos);
    } catch {
      return data; // not a message of the channel: Hocuspocus refuses it as it is
    }
    const renamed = rename(name);
    if (renamed === name) return data;
    const encoder = encoding.createEncoder();
    encoding.writeVarString(encoder, renamed);
    encoding.writeUint8Array(encoder, rest);
    return Buffer.from(encoding.toUint8Array(encoder));
  };
  const emit = websocket.emit.bind(websocket);
  websocket.emit = (event, ...args) => {
    if (event !== 'message') return emit(event, ...args);
    const [data, ...more] = args;
    return emit('message', rewrite(data, (name) => {
      const canonical = liveCanonicalName(name);
      if (canonical !== name) asked.set(canonical, name);
      return canonical;
    }), ...more);
  };
  const send = websocket.send.bind(websocket);
  websocket.send = (data, ...more) => send(rewrite(data, (name) => asked.get(name) ?? name), ...more);
  return websocket;
}

export function liveFile(dataDir, name) {
  const parsed = liveDocumentName(name);
  if (!parsed || /[/\\]|^\.\.?$/.test(parsed.project)) return null;
  const file = parsed.path === null ? 'project.yjs' : `${digest(livePath(parsed.path))}.yjs`;
  return join(dataDir, 'projects', parsed.project, 'live', file);
}

export function liveChangeLogFile(dataDir, name) {
  const parsed = liveDocumentName(name);
  const file = liveFile(dataDir, name);
  return file && parsed.path !== null ? file.replace(/\.yjs$/, '.changes.jsonl') : null;
}

// The log's entries of one transaction on the markups map: who made it is the member of the connection
// it came through (none for the server's own changes).
export function liveChanges(markups, keysChanged, origin, at) {
  const member = origin && origin.context && typeof origin.context.member === 'string' ? origin.context.member : '';
  return [...keysChanged].map((id) => {
    if (!markups.has(id)) return { id, at, by: member, op: 'delete', contents: '' };
    const value = markups.get(id);
    const contents = value && typeof value === 'object' && typeof value.contents === 'string' ? value.contents : '';
    return { id, at, by: member, op: 'set', contents, sum: valueSum(value) };
  });
}

// A short digest of a markup's value as the document holds it, which the log keeps with each change.
export function valueSum(value) {
  return digest(JSON.stringify(value ?? null)).slice(0, 16);
}

// The updates a document took since it was last written whole, kept beside it as they come
// ("<digest>.updates", "project.updates"): each a four-byte big-endian length and the update. The
// whole document is written only some time after its changes, so a server that ends without writing it
// (killed, or its machine gone) has them back when it loads the document: a change the members were
// told the server has is never lost with it.
export function liveUpdatesFile(file) {
  return file.replace(/\.yjs$/, '.updates');
}

// The updates kept in `file`, in order; a last one cut short (a write the end interrupted) is passed over.
export function readLiveUpdates(file) {
  if (!existsSync(file)) return [];
  const bytes = readFileSync(file);
  const out = [];
  for (let at = 0; at + 4 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (at + 4 + length > bytes.length) break;
    out.push(new Uint8Array(bytes.subarray(at + 4, at + 4 + length)));
    at += 4 + length;
  }
  return out;
}

function keepUpdate(file, update) {
  const frame = Buffer.alloc(4 + update.length);
  frame.writeUInt32BE(update.length, 0);
  frame.set(update, 4);
  appendFileSync(file, frame);
}

// The document kept at `file`, with the updates taken since it was written (into `document`, else a new
// one); null when nothing is kept there. An update that does not read is passed over.
export function loadLiveState(file, document = null) {
  const updates = readLiveUpdates(liveUpdatesFile(file));
  if (!existsSync(file) && !updates.length) return document;
  const doc = document || new Y.Doc();
  if (existsSync(file)) Y.applyUpdate(doc, new Uint8Array(readFileSync(file)));
  for (const update of updates) {
    try { Y.applyUpdate(doc, update); } catch { /* passed over */ }
  }
  return doc;
}

// Hocuspocus's hooks for the store.
export function liveHooks(store) {
  return {
    async onAuthenticate({ token, documentName, connectionConfig }) {
      const member = store.member(token);
      const parsed = liveDocumentName(documentName);
      const access = member && parsed ? store.access(member, parsed.project) : null;
      // eslint-disable-next-line no-throw-literal
      if (!access) throw { reason: 'The access token is not known to this server, or not in this project.' };
      if (access.readOnly) connectionConfig.readOnly = true;
      return { member: member.name, token: digest(token), project: parsed.project };
    },
    // A message of a member whose token was revoked, or who left the project, since the connection was
    // made is not applied, and the connection is closed.
    async beforeHandleMessage({ context }) {
      if (context && typeof context.token === 'string' && !store.stillIn(context.token, context.project)) {
        // eslint-disable-next-line no-throw-literal
        throw { code: SHUT_OUT.code, reason: SHUT_OUT.reason };
      }
    },
    async onLoadDocument({ documentName, document }) {
      const file = liveFile(store.dataDir, documentName);
      if (file) {
        loadLiveState(file, document);
        // Each update is kept before the member hears that the server has it.
        const updates = liveUpdatesFile(file);
        mkdirSync(join(file, '..'), { recursive: true });
        document.on('update', (update) => keepUpdate(updates, update));
      }
      const logFile = liveChangeLogFile(store.dataDir, documentName);
      if (logFile) {
        const log = openChangeLog(logFile);
        const markups = document.getMap('markups');
        markups.observe((event, transaction) => log.append(liveChanges(markups, event.keysChanged, transaction.origin, new Date().toISOString())));
      }
      return document;
    },
    async onStateless({ connection, documentName, payload }) {
      let ask;
      try { ask = JSON.parse(payload); } catch { return; }
      if (!ask || ask.type !== 'history') return;
      const logFile = liveChangeLogFile(store.dataDir, documentName);
      const entries = logFile && typeof ask.id === 'string' ? markupChanges(logFile, ask.id) : [];
      connection.sendStateless(JSON.stringify({ type: 'history', ask: ask.ask, entries }));
    },
    async onStoreDocument({ documentName, document }) {
      const file = liveFile(store.dataDir, documentName);
      if (!file) return;
      mkdirSync(join(file, '..'), { recursive: true });
      const temp = `${file}.${process.pid}.tmp`;
      writeFileSync(temp, Y.encodeStateAsUpdate(document));
      renameSync(temp, file);
      // The document as written holds every update kept so far (nothing ran between).
      rmSync(liveUpdatesFile(file), { force: true });
    },
  };
}

const SHUT_OUT = { code: 4401, reason: 'The access token was revoked, or its member is no longer in this project.' };

// Closes the live connections of members who lost their standing: looked at whenever the store says a
// standing was taken away (the admin tool does it in its own process, so the store is asked every
// `everyMs`). Returns {stop, check}.
export function watchStanding(hocuspocus, store, everyMs = 100) {
  let seen = store.standing();
  const check = () => {
    for (const document of hocuspocus.documents.values()) {
      for (const { connection } of [...document.connections.values()]) {
        const context = connection.context;
        if (!context || typeof context.token !== 'string' || store.stillIn(context.token, context.project)) continue;
        connection.close(SHUT_OUT);
        if (!store.tokenStands(context.token)) connection.webSocket.close(SHUT_OUT.code, SHUT_OUT.reason);
      }
    }
  };
  const timer = setInterval(() => {
    const now = store.standing();
    if (now === seen) return;
    seen = now;
    check();
  }, everyMs);
  timer.unref();
  return { stop: () => clearInterval(timer), check };
}

// Tells a drawing's document of a new issue (after an upload).
export async function announceIssue(hocuspocus, projectId, issue) {
  const connection = await hocuspocus.openDirectConnection(liveCanonicalName(`${projectId}/${issue.path}`), {});
  try {
    await connection.transact((document) => {
      document.getMap('meta').set('issue', { rev: issue.rev, by: issue.by || '', at: issue.at || '', uploader: issue.uploader || '' });
    });
  } finally {
    await connection.disconnect();
  }
}

#!/usr/bin/env node
// The sync server an office runs for Quova PDF, on Hocuspocus (Yjs). Besides Hocuspocus's live channel it
// answers a few HTTP routes:
//   GET  /api/v1/info                          {"protocol": 1, "name": …}
//   POST /api/v1/redeem                        {code, name, email, existing} → {token?, project: {id, name}}
//   GET  /api/v1/projects                      the projects of the bearer token's member: [{id, name}]
//   GET  /api/v1/projects/ID/documents         the project's documents: [{path, rev, size, by, at}]
//   PUT  /api/v1/projects/ID/documents?path=P  a new issue of the document at P (the PDF is the body)
//   GET  /api/v1/projects/ID/documents/file?path=P  the newest issue of the document at P (its number in X-Quova-Rev)
//   PUT  /api/v1/projects/ID/inserts?path=P&id=I    a sheet a connected drawing inserted (not from a reader)
//   GET  /api/v1/projects/ID/inserts/file?path=P&id=I  that sheet's PDF
//   the live channel (WebSocket) at /api/v1/live: the members' markups (live.mjs)
// The application's page has its own origin, so the routes answer CORS preflights. It speaks plain HTTP:
// an office puts it behind its own HTTPS proxy.
//
// node main.mjs --data DIR [--listen HOST:PORT] [--max-seconds N]
import { Server } from '@hocuspocus/server';
import { digest, INSERT_ID, livePath, openStore, PROTOCOL, removeTemporaryFiles } from './store.mjs';
import { announceIssue, liveHooks, liveRenaming, watchStanding } from './live.mjs';
import { isWholePdf } from './pdfcheck.mjs';

const MAX_UPLOAD = 512 * 1024 * 1024;
const MAX_INSERT = 64 * 1024 * 1024;
const MAX_REDEEM = 64 * 1024;
// How long the rest of a body refused as too large is read (and dropped) after the answer, so that a
// client still sending reads the answer rather than a reset connection; the connection is closed then.
const DRAIN_MS = 10000;

export function parseArgs(argv) {
  const options = { data: null, host: '127.0.0.1', port: 8787, maxSeconds: 0 };
  for (let i = 0; i < argv.length; i += 1) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (flag === '--data') { options.data = value; i += 1; }
    else if (flag === '--listen') {
      const m = /^(.*):(\d+)$/.exec(String(value));
      if (!m) throw new Error(`--listen takes HOST:PORT, not "${value}".`);
      options.host = m[1].replace(/^\[(.*)\]$/, '$1');
      options.port = Number(m[2]);
      i += 1;
    } else if (flag === '--max-seconds') { options.maxSeconds = Number(value); i += 1; }
    else throw new Error(`Unknown option "${flag}".`);
  }
  if (!options.data) throw new Error('--data DIR names the folder the server keeps its data in.');
  return options;
}

function corsHeaders(request) {
  return {
    'Access-Control-Allow-Origin': request.headers.origin || '*',
    'Access-Control-Allow-Methods': 'GET, POST, PUT, OPTIONS',
    'Access-Control-Allow-Headers': 'Authorization, Content-Type',
    'Access-Control-Max-Age': '600',
    Vary: 'Origin',
  };
}

function reply(request, response, status, body) {
  response.writeHead(status, { ...corsHeaders(request), 'Content-Type': 'application/json; charset=utf-8' });
  response.end(JSON.stringify(body));
}

class TooLarge extends Error {}

// The request's body, or a TooLarge rejection as soon as it is known to be over `limit` bytes (by its
// Content-Length, else as it comes): what comes after is no longer kept.
function readBody(request, limit) {
  return new Promise((resolve, reject) => {
    if (Number(request.headers['content-length']) > limit) { reject(new TooLarge()); return; }
    const chunks = [];
    let size = 0;
    const onData = (chunk) => {
      size += chunk.length;
      if (size > limit) {
        request.off('data', onData);
        chunks.length = 0;
        reject(new TooLarge());
        return;
      }
      chunks.push(chunk);
    };
    request.on('data', onData);
    request.on('end', () => resolve(Buffer.concat(chunks)));
    request.on('error', reject);
  });
}

// Answers 413, and then reads what the client still sends, dropping it, until its body ends (the
// connection then goes on) or for a few seconds at most (the connection is then closed).
function replyTooLarge(request, response, error) {
  reply(request, response, 413, { error });
  if (request.complete) return;
  const timer = setTimeout(() => request.socket && request.socket.destroy(), DRAIN_MS);
  timer.unref();
  request.on('data', () => {});
  request.on('end', () => clearTimeout(timer));
  request.on('close', () => clearTimeout(timer));
  request.resume();
}

class BadRequest extends Error {}

// A decoded part of a URL: the path's segment or a query value, percent-decoded as UTF-8; BadRequest when
// it does not decode.
function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    throw new BadRequest('The address is not valid percent-encoding.');
  }
}

// The value of the query's parameter `name` (the first), decoded; '' when there is none.
function queryValue(url, name) {
  for (const pair of url.search.slice(1).split('&')) {
    const eq = pair.indexOf('=');
    const key = decoded((eq < 0 ? pair : pair.slice(0, eq)).replace(/\+/g, ' '));
    if (key === name) return decoded((eq < 0 ? '' : pair.slice(eq + 1)).replace(/\+/g, ' '));
  }
  return '';
}

// A document's path from the query: BadRequest when it is blank in its normal form ("/", "\\", blanks).
function documentPath(url, what) {
  const path = queryValue(url, 'path');
  if (!livePath(path)) throw new BadRequest(what);
  return path;
}

function bearer(request) {
  const m = /^Bearer (.+)$/.exec(request.headers.authorization || '');
  return m ? m[1] : null;
}

// Answers one request of the HTTP routes; false when the path is none of them. `onIssue(projectId, issue)`
// hears of each new issue uploaded.
export async function route(store, request, response, onIssue = async () => {}) {
  try {
    return await answer(store, request, response, onIssue);
  } catch (e) {
    if (!(e instanceof BadRequest)) throw e;
    reply(request, response, 400, { error: e.message });
    return true;
  }
}

async function answer(store, request, response, onIssue) {
  const url = new URL(request.url, 'http://server');
  if (!url.pathname.startsWith('/api/v1/')) return false;
  if (request.method === 'OPTIONS') {
    response.writeHead(204, corsHeaders(request));
    response.end();
    return true;
  }
  const parts = url.pathname.slice('/api/v1/'.length).split('/');
  if (parts[0] === 'info' && parts.length === 1 && request.method === 'GET') {
    reply(request, response, 200, { protocol: PROTOCOL, name: store.name() });
    return true;
  }
  if (parts[0] === 'redeem' && parts.length === 1 && request.method === 'POST') {
    let body;
    try {
      body = await readBody(request, MAX_REDEEM);
    } catch (e) {
      if (!(e instanceof TooLarge)) throw e;
      replyTooLarge(request, response, 'The request is too large.');
      return true;
    }
    let ask;
    try {
      ask = JSON.parse(body.toString('utf8'));
    } catch {
      reply(request, response, 400, { error: 'The request is not JSON.' });
      return true;
    }
    if (!ask || typeof ask !== 'object') { reply(request, response, 400, { error: 'The request is not a JSON object.' }); return true; }
    const answer = store.redeem(ask);
    if (!answer) reply(request, response, 403, { error: 'This invite code is not known to the server, or was used already.' });
    else reply(request, response, 200, answer);
    return true;
  }
  if (parts[0] !== 'projects') {
    reply(request, response, 404, { error: 'No such route.' });
    return true;
  }
  const member = store.member(bearer(request));
  if (!member) {
    reply(request, response, 401, { error: 'The access token is not known to this server, or was revoked.' });
    return true;
  }
  if (parts.length === 1 && request.method === 'GET') {
    reply(request, response, 200, store.projectsOf(member));
    return true;
  }
  const projectId = decoded(parts[1] || '');
  if (!projectId.trim()) throw new BadRequest('The project\'s identifier is blank.');
  const access = store.access(member, projectId);
  if (access && parts[2] === 'documents' && parts[3] === 'file' && parts.length === 4 && request.method === 'GET') {
    const issue = store.newestIssue(projectId, documentPath(url, 'The document needs a path.'));
    if (!issue) { reply(request, response, 404, { error: 'The project has no document at that path.' }); return true; }
    response.writeHead(200, { ...corsHeaders(request), 'Content-Type': 'application/pdf', 'X-Quova-Rev': String(issue.rev),
      'Access-Control-Expose-Headers': 'X-Quova-Rev' });
    response.end(issue.bytes);
    return true;
  }
  if (access && parts[2] === 'inserts') return routeInsert(store, request, response, url, projectId, access, parts);
  if (!access || parts[2] !== 'documents' || parts.length !== 3) {
    reply(request, response, 404, { error: 'No such project.' });
    return true;
  }
  if (request.method === 'GET') {
    reply(request, response, 200, store.documents(projectId));
    return true;
  }
  if (request.method === 'PUT') {
    const path = documentPath(url, 'The document needs a path.');
    if (access.readOnly) { reply(request, response, 403, { error: 'Your membership of this project is read-only.' }); return true; }
    let bytes;
    try {
      bytes = await readBody(request, MAX_UPLOAD);
    } catch (e) {
      if (!(e instanceof TooLarge)) throw e;
      replyTooLarge(request, response, 'The document is too large.');
      return true;
    }
    if (!isWholePdf(bytes)) {
      reply(request, response, 415, { error: 'The document is not a whole PDF file.' });
      return true;
    }
    const issue = store.upload(projectId, path, bytes, member.name);
    await onIssue(projectId, { ...issue, by: member.name, at: new Date().toISOString(), uploader: digest(bearer(request)).slice(0, 32) });
    reply(request, response, 200, issue);
    return true;
  }
  reply(request, response, 405, { error: 'Not allowed.' });
  return true;
}

// The sheets a connected drawing inserted, each a PDF of its own:
//   PUT /api/v1/projects/ID/inserts?path=P&id=I        the insert's PDF as body → {path, id, size}
//   GET /api/v1/projects/ID/inserts/file?path=P&id=I   the insert's PDF
async function routeInsert(store, request, response, url, projectId, access, parts) {
  const path = queryValue(url, 'path');
  const id = queryValue(url, 'id');
  if (!livePath(path) || !INSERT_ID.test(id)) {
    reply(request, response, 400, { error: 'An inserted sheet needs the document\'s path and the insert\'s identifier.' });
    return true;
  }
  if (parts.length === 4 && parts[3] === 'file' && request.method === 'GET') {
    const bytes = store.insertBytes(projectId, path, id);
    if (!bytes) { reply(request, response, 404, { error: 'The project has no such inserted sheet.' }); return true; }
    response.writeHead(200, { ...corsHeaders(request), 'Content-Type': 'application/pdf' });
    response.end(bytes);
    return true;
  }
  if (parts.length !== 3 || request.method !== 'PUT') {
    reply(request, response, 405, { error: 'Not allowed.' });
    return true;
  }
  if (access.readOnly) { reply(request, response, 403, { error: 'Your membership of this project is read-only.' }); return true; }
  let bytes;
  try {
    bytes = await readBody(request, MAX_INSERT);
  } catch (e) {
    if (!(e instanceof TooLarge)) throw e;
    replyTooLarge(request, response, 'The inserted sheet is too large.');
    return true;
  }
  if (!isWholePdf(bytes)) {
    reply(request, response, 415, { error: 'The inserted sheet is not a whole PDF file.' });
    return true;
  }
  reply(request, response, 200, store.putInsert(projectId, path, id, bytes));
  return true;
}

export async function start(options) {
  const store = openStore(options.data);
  // What a server ended in the middle of a write left.
  removeTemporaryFiles(options.data);
  const server = new Server({
    quiet: true,
    stopOnSignals: false,
    // A document is written to the data folder half a second after its last change, and at the latest
    // after two seconds of changes.
    debounce: 500,
    maxDebounce: 2000,
    ...liveHooks(store),
    async onRequest({ request, response }) {
      let handled;
      try {
        handled = await route(store, request, response, (projectId, issue) => announceIssue(server.hocuspocus, projectId, issue));
      } catch (e) {
        if (!response.headersSent) reply(request, response, 500, { error: String(e && e.message) });
        handled = true;
      }
      // A rejection without an error ends Hocuspocus's handling of the request.
      if (handled) throw null; // eslint-disable-line no-throw-literal
    },
  });
  // A member whose token is revoked is shut out of the live documents at once.
  const watcher = watchStanding(server.hocuspocus, store);
  server.httpServer.once('close', () => watcher.stop());
  // Each member's socket speaks of a drawing by its canonical name inside the server.
  server.webSocketServer.prependListener('connection', (websocket) => liveRenaming(websocket));
  // Hocuspocus's own listen ignores the host, so the HTTP server is started here on the one asked for.
  await new Promise((resolve, reject) => {
    server.httpServer.once('error', reject);
    server.httpServer.listen({ port: options.port, host: options.host }, resolve);
  });
  return { server, store, port: server.httpServer.address().port };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`[sync-server] ${e.message}\n`);
    process.exit(2);
  }
  const { server, store, port } = await start(options);
  const host = options.host.includes(':') ? `[${options.host}]` : options.host;
  process.stdout.write(`[sync-server] listening http://${host}:${port}\n`);
  const stop = async () => {
    await server.destroy();
    // The database's log is folded into it as it closes.
    store.close();
    process.exit(0);
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  if (options.maxSeconds > 0) setTimeout(stop, options.maxSeconds * 1000).unref();
}

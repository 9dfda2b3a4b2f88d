#!/usr/bin/env node
// A test's collaborators on a sync server: each joins a drawing's live document with a name, a sheet and
// a selection, as a Quova drawing would (Hocuspocus's provider under Node, the awareness field "user"),
// so that a test needs no second window. It prints "joined" once all are in, then takes one JSON
// command per line on its standard input:
//   {"who": 0, "page": 2, "selection": ["m1"], "idle": false}   moves or reselects collaborator 0
//   {"who": 0, "put": {markup}}                                  sets a markup in the shared map
//   {"who": 0, "delete": "id"}                                   deletes one
// and prints "ok N" after the Nth command has reached the server. It ends when its input closes, or on
// its own after --seconds (60 unless told). A token may begin with a dash: give it as --token=T.
//
//   node tests/support/sync-client.mjs --server http://127.0.0.1:8787 --token=T --document PROJECT/PATH \
//        --join '[{"name": "Ada", "page": 0, "selection": []}]' [--seconds 60]
import { createInterface } from 'node:readline';
import { parseArgs } from 'node:util';

const engineModules = new URL('../../engine/node_modules/', import.meta.url);
const Y = await import(new URL('yjs/dist/yjs.mjs', engineModules).href);
const { HocuspocusProvider, HocuspocusProviderWebsocket } = await import(new URL('@hocuspocus/provider/dist/hocuspocus-provider.esm.js', engineModules).href);
const { WebSocket } = await import(new URL('ws/wrapper.mjs', engineModules).href);

const { values } = parseArgs({
  options: {
    server: { type: 'string' },
    token: { type: 'string' },
    document: { type: 'string' },
    join: { type: 'string', default: '[]' },
    seconds: { type: 'string', default: '60' },
  },
});
if (!values.server || !values.token || !values.document) {
  console.error('sync-client: --server, --token and --document are needed');
  process.exit(2);
}
const seconds = Math.min(Math.max(Number(values.seconds) || 60, 1), 600);
const people = JSON.parse(values.join);
const colours = ['#E5007D', '#2F6FDE', '#1E9E5A', '#F08C00', '#7A3FD1', '#0F9BB3', '#C93A2C', '#FFD426'];

// One connection each: the server keeps one state per document and connection.
const clients = people.map((person, i) => {
  const socket = new HocuspocusProviderWebsocket({ url: `${values.server.replace(/^http/, 'ws')}/api/v1/live`, WebSocketPolyfill: WebSocket });
  const doc = new Y.Doc();
  let synced;
  const ready = new Promise((resolve) => { synced = resolve; });
  const provider = new HocuspocusProvider({
    websocketProvider: socket,
    name: values.document,
    document: doc,
    token: values.token,
    onSynced: () => synced(),
    onAuthenticationFailed: ({ reason }) => { console.error(`sync-client: refused: ${reason}`); process.exit(3); },
  });
  provider.attach();
  const user = {
    client: `test-client-${i}-${person.name || ''}`,
    name: person.name ?? '',
    page: person.page ?? 0,
    colour: person.colour ?? colours[i % colours.length],
    idle: person.idle === true,
    selection: person.selection ?? [],
  };
  provider.setAwarenessField('user', user);
  return { doc, provider, socket, user, ready };
});

function finish(code = 0) {
  for (const c of clients) {
    c.provider.destroy();
    c.socket.destroy();
  }
  process.exit(code);
}
setTimeout(() => finish(0), seconds * 1000).unref();

await Promise.all(clients.map((c) => c.ready));
console.log('joined');

let done = 0;
const input = createInterface({ input: process.stdin });
const work = [];
input.on('line', (line) => {
  if (!line.trim()) return;
  work.push(line);
  if (work.length === 1) next();
});
input.on('close', () => { const wait = () => (work.length ? setTimeout(wait, 50) : finish(0)); wait(); });

async function next() {
  while (work.length) {
    const command = JSON.parse(work[0]);
    const c = clients[command.who ?? 0];
    if ('put' in command) c.doc.getMap('markups').set(command.put.id, command.put);
    else if ('delete' in command) c.doc.getMap('markups').delete(command.delete);
    else {
      for (const key of ['page', 'selection', 'idle', 'name']) if (key in command) c.user[key] = command[key];
      c.provider.setAwarenessField('user', { ...c.user });
    }
    // The change has reached the server once the provider has nothing unsynced.
    while (c.provider.hasUnsyncedChanges) await new Promise((r) => setTimeout(r, 20));
    done += 1;
    console.log(`ok ${done}`);
    work.shift();
  }
}

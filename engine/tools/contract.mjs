// The engine's contract: every call and value of window.quova and every message type the engine posts,
// each with the area that owns it: "core" or a feature module (src/features).
// Run: node engine/tools/contract.mjs [--json]
import { pathToFileURL } from 'node:url';
import { createEngine } from '../src/engine.mjs';

// The contract of an engine assembled without a page: { calls, values, messages }.
export function contract() {
  return createEngine({
    post: () => {},
    fetch: async () => { throw new Error('The contract listing reads no documents.'); },
    makeView: () => ({}),
  }).contract;
}

// One line per entry: kind, name and owner, in columns, sorted by kind and name.
export function listing({ calls, values, messages }) {
  const rows = [
    ...calls.map((c) => ['call', c.name, c.owner]),
    ...values.map((v) => ['value', v.name, v.owner]),
    ...messages.map((m) => ['message', m.type, m.owner]),
  ];
  const order = { call: 0, value: 1, message: 2 };
  rows.sort((a, b) => order[a[0]] - order[b[0]] || a[1].localeCompare(b[1]));
  const width = Math.max(...rows.map((r) => r[1].length));
  return rows.map(([kind, name, owner]) => `${kind.padEnd(8)}${name.padEnd(width + 2)}${owner}`).join('\n');
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const c = contract();
  process.stdout.write(`${process.argv.includes('--json') ? JSON.stringify(c, null, 2) : listing(c)}\n`);
}

// The engine's contract against the native side: every engine call the C++ sources name is built by a
// module, every message a module posts is one it declares, and nothing in the engine answers that
// something "isn't available".
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { contract } from '../tools/contract.mjs';
import { FEATURES } from '../src/engine.mjs';

const engineDir = fileURLToPath(new URL('..', import.meta.url));
const sourceDir = join(engineDir, '..', 'src');
const srcDir = join(engineDir, 'src');

function filesUnder(dir, pattern) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((e) => e.isFile() && pattern.test(e.name))
    .map((e) => join(e.parentPath ?? e.path, e.name));
}

// What a C++ source names of window.quova: { path, call, at } for every "window.quova…" in it, with
// adjacent string literals joined first ("window.quova." "save()" names save). A name made while the
// program runs ("window.quova." + name) or a reference to window.quova itself has no path: `path` null.
export function namedInSource(text) {
  const joined = text.replace(/"\s*"/g, '');
  const out = [];
  const at = /window\.quova(?![\w$])/g;
  for (let m = at.exec(joined); m; m = at.exec(joined)) {
    const rest = joined.slice(m.index + m[0].length);
    const chain = /^(?:\??\.[A-Za-z_$][\w$]*)+/.exec(rest);
    if (!chain) {
      out.push({ path: null, call: false, at: m.index });
      continue;
    }
    const path = chain[0].split(/\??\./).filter(Boolean).join('.');
    const call = /^\s*(?:\?\.)?\s*\(/.test(rest.slice(chain[0].length));
    out.push({ path, call, at: m.index });
  }
  return out;
}

test('the native side finds every engine call it names built', () => {
  const c = contract();
  const calls = new Set(c.calls.map((x) => x.name));
  const values = new Set(c.values.map((x) => x.name));
  const known = (path) => calls.has(path) || values.has(path) || [...calls].some((n) => n.startsWith(`${path}.`));
  const problems = [];
  let named = 0;
  for (const file of filesUnder(sourceDir, /\.(cpp|hpp|h|cc)$/)) {
    const text = readFileSync(file, 'utf8');
    for (const { path, call, at } of namedInSource(text)) {
      const where = `${relative(join(engineDir, '..'), file)}:${text.slice(0, at).split('\n').length}`;
      named += 1;
      if (path === null) problems.push(`${where}: window.quova without a written call name`);
      else if (call && !calls.has(path)) problems.push(`${where}: window.quova.${path}() is built by no module of the engine`);
      else if (!call && !known(path)) problems.push(`${where}: window.quova.${path} is no call or value of the engine`);
    }
  }
  assert.ok(named > 50, `the sources name the engine's calls (${named} found)`);
  assert.deepEqual(problems, []);
});

test('the reading of C++ sources finds calls, values and names it cannot follow', () => {
  const cases = [
    ['call("window.quova.save()")', [{ path: 'save', call: true }]],
    ['"window.quova.ocr?.preload(" + x + ")"', [{ path: 'ocr.preload', call: true }]],
    ['"window.quova.savePlan?.().last?.mode"', [{ path: 'savePlan', call: true }]],
    ['"window.quova.sameSizeSheets ? 1 : 0"', [{ path: 'sameSizeSheets', call: false }]],
    ['"await window.quova."\n     "detectSheetLabels(); "', [{ path: 'detectSheetLabels', call: true }]],
    ['"window.quova.model.onPage(window.quova.state.pageIndex)"', [{ path: 'model.onPage', call: true }, { path: 'state.pageIndex', call: false }]],
    ['"window.quova." + name + "()"', [{ path: null, call: false }]],
    ['"const q = window.quova; q.save()"', [{ path: null, call: false }]],
    ['"window.webkit.messageHandlers.quova.postMessage(m)"', []],
  ];
  for (const [text, want] of cases) {
    assert.deepEqual(namedInSource(text).map(({ path, call }) => ({ path, call })), want, text);
  }
});

test('every message a module posts is one it declares', () => {
  const c = contract();
  const ownerOf = new Map(c.messages.map((m) => [m.type, m.owner]));
  const sources = [
    ...Object.keys(FEATURES).map((owner) => [owner, join(srcDir, 'features', `${owner}.mjs`)]),
    ...filesUnder(join(srcDir, 'core'), /\.mjs$/).map((file) => ['core', file]),
    ['core', join(srcDir, 'main.mjs')],
    ['core', join(srcDir, 'boot.mjs')],
  ];
  const problems = [];
  for (const [owner, file] of sources) {
    for (const [, type] of readFileSync(file, 'utf8').matchAll(/post\(\{\s*type:\s*'([^']+)'/g)) {
      // Any module may write to the shell's diagnostic log.
      if (ownerOf.get(type) !== owner && type !== 'log') problems.push(`${relative(srcDir, file)} posts "${type}", owned by ${ownerOf.get(type) ?? 'nobody'}`);
    }
  }
  assert.deepEqual(problems, []);
  assert.equal(ownerOf.get('slipSheet'), 'slipsheet');
  assert.equal(ownerOf.get('markups'), 'core');
});

test('every call of the engine is owned by a module, and nothing answers that it is not available', () => {
  const c = contract();
  assert.deepEqual(c.calls.filter((x) => x.owner !== 'core' && !Object.hasOwn(FEATURES, x.owner)), []);
  const saying = filesUnder(srcDir, /\.mjs$/)
    .filter((file) => /isn't available|not available/i.test(readFileSync(file, 'utf8')))
    .map((file) => relative(srcDir, file));
  assert.deepEqual(saying, []);
});

test('the contract listing prints every call, value and message with its owner', async () => {
  const { stdout } = await promisify(execFile)(process.execPath, [join(engineDir, 'tools', 'contract.mjs')]);
  const c = contract();
  const want = [
    ...c.calls.map((x) => ['call', x.name, x.owner]),
    ...c.values.map((x) => ['value', x.name, x.owner]),
    ...c.messages.map((x) => ['message', x.type, x.owner]),
  ];
  const printed = new Set(stdout.trim().split('\n').map((line) => line.replace(/\s+/g, ' ').trim()));
  assert.equal(printed.size, want.length);
  for (const [kind, name, owner] of want) assert.ok(printed.has(`${kind} ${name} ${owner}`), `${kind} ${name} ${owner}`);
  for (const [kind, name, owner] of [['call', 'slipSheet', 'slipsheet'], ['call', 'zoomBy', 'view'], ['call', 'compare.open', 'compare'], ['call', 'open', 'core'], ['message', 'thumbnail', 'thumbnails']]) {
    assert.ok(printed.has(`${kind} ${name} ${owner}`), `${kind} ${name} ${owner}`);
  }
});

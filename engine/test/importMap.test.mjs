// The page's import map for the npm packages the engine imports by name: made from the packages' own
// exports under the page's conditions, one file per specifier, and carried by the viewer page under its
// script policy.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildImportMap, exportTarget, pageWithMap, specifiersOf } from '../tools/importMap.mjs';

const MODULES = fileURLToPath(new URL('../node_modules', import.meta.url));

test('an exports entry is read under the page\'s conditions, in the entry\'s own order', () => {
  const cases = [
    ['./a.js', './a.js'],
    [{ types: './a.d.ts', node: './n.js', browser: { module: './b.js' }, default: './d.js' }, './b.js'],
    [{ node: './n.js', default: { require: './r.cjs', default: './d.js' } }, './d.js'],
    [{ require: './r.cjs' }, null],
    [[{ node: './n.js' }, './fallback.js'], './fallback.js'],
  ];
  for (const [entry, want] of cases) assert.equal(exportTarget(entry), want, JSON.stringify(entry));
});

test('the specifiers of a module: imports, re-exports over lines, bare imports and literal dynamic ones', () => {
  const text = "import * as a from 'lib0/array'\nimport {\n  x,\n  y\n} from \"./y.js\";\nexport { z } from './z.js'\nimport './side.js'\nconst m = import('yjs');\nconst q = 'from here';";
  assert.deepEqual(specifiersOf(text).sort(), ['./side.js', './y.js', './z.js', 'lib0/array', 'yjs']);
});

test('the map names yjs once, the provider\'s own packages, and the browser build of lib0\'s pieces', () => {
  const { imports, files } = buildImportMap(MODULES);
  assert.equal(imports.yjs, './vendor/npm/yjs/dist/yjs.mjs');
  assert.equal(imports['@hocuspocus/provider'], './vendor/npm/@hocuspocus/provider/dist/hocuspocus-provider.esm.js');
  assert.equal(imports['lib0/webcrypto'], './vendor/npm/lib0/webcrypto.js', 'not the Node build');
  assert.equal(files.filter((f) => f.endsWith('yjs.mjs') || f.endsWith('yjs.cjs')).length, 1, 'one copy of yjs');
  for (const target of Object.values(imports)) assert.ok(existsSync(join(MODULES, target.slice('./vendor/npm/'.length))), target);
  assert.ok(Object.keys(imports).every((spec) => !spec.startsWith('node:')));
});

test('the viewer page carries the map before its first module and allows it by its digest', () => {
  const html = readFileSync(fileURLToPath(new URL('../viewer.html', import.meta.url)), 'utf8');
  const imports = { yjs: './vendor/npm/yjs/dist/yjs.mjs' };
  const page = pageWithMap(html, imports);
  const map = JSON.stringify({ imports });
  assert.ok(page.indexOf(`<script type="importmap">${map}</script>`) < page.indexOf('<script type="module"'));
  const digest = createHash('sha256').update(map).digest('base64');
  assert.match(page, new RegExp(`script-src 'self' 'sha256-${digest.replace(/[+/=]/g, '\\$&')}'`));
});

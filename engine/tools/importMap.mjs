#!/usr/bin/env node
// The page's import map for the npm packages the engine imports by name (the shared-document library and
// its server's provider), made at build time from the packages' own exports, without a bundler:
//   node tools/importMap.mjs NODE_MODULES OUT
// Every module the named packages reach, by name or by a relative path, is copied under
// OUT/vendor/npm/<package>/…, each package once (so the page holds one copy of yjs); the map names each
// bare specifier's file. The map goes into OUT/viewer.html (from the engine's viewer.html) before its
// first module, and the page's script policy gains the map's digest. Files are written only when they
// change.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, posix, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// The packages the engine imports by name in the page (and the digest of the shared-document library's
// toolkit).
export const PAGE_PACKAGES = ['yjs', '@hocuspocus/provider', 'lib0/hash/sha256'];
const CONDITIONS = ['browser', 'import', 'module', 'default'];

// The target of a package's "exports" entry under the page's conditions, or null.
export function exportTarget(entry) {
  if (typeof entry === 'string') return entry;
  if (Array.isArray(entry)) {
    for (const e of entry) { const t = exportTarget(e); if (t) return t; }
    return null;
  }
  if (!entry || typeof entry !== 'object') return null;
  for (const [key, value] of Object.entries(entry)) {
    if (!CONDITIONS.includes(key)) continue;
    const t = exportTarget(value);
    if (t) return t;
  }
  return null;
}

// { name, sub } of a bare specifier ("lib0/array" → lib0, "./array"; "@a/b" → @a/b, ".").
export function splitSpecifier(spec) {
  const parts = spec.split('/');
  const count = spec.startsWith('@') ? 2 : 1;
  const name = parts.slice(0, count).join('/');
  const rest = parts.slice(count).join('/');
  return { name, sub: rest ? `./${rest}` : '.' };
}

// The file a bare specifier names inside node_modules, or null.
export function resolveBare(modules, spec) {
  const { name, sub } = splitSpecifier(spec);
  const root = join(modules, name);
  const manifestFile = join(root, 'package.json');
  if (!existsSync(manifestFile)) return null;
  const manifest = JSON.parse(readFileSync(manifestFile, 'utf8'));
  let target = null;
  if (manifest.exports !== undefined) {
    const exportsMap = typeof manifest.exports === 'string' || Array.isArray(manifest.exports)
      || !Object.keys(manifest.exports).some((k) => k.startsWith('.'))
      ? { '.': manifest.exports } : manifest.exports;
    target = exportTarget(exportsMap[sub]);
  } else if (sub === '.') {
    target = manifest.module || manifest.main || 'index.js';
  } else {
    target = sub;
  }
  if (!target) return null;
  let file = join(root, target);
  if (existsSync(file) && !file.endsWith('/') && existsSync(join(file, 'index.js')) && !/\.[mc]?js$/.test(file)) file = join(file, 'index.js');
  else if (file.endsWith('/')) file = join(file, 'index.js');
  return existsSync(file) ? { package: name, root, file } : null;
}

// The module specifiers a source text names: static imports and re-exports, and dynamic imports of a literal.
export function specifiersOf(text) {
  const out = new Set();
  const patterns = [
    /(?:^|[\s;}])(?:import|export)\s[^'"`;]*?\sfrom\s*['"]([^'"]+)['"]/g,
    /(?:^|[\s;])import\s*['"]([^'"]+)['"]/g,
    /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g,
  ];
  for (const re of patterns) for (const m of text.matchAll(re)) out.add(m[1]);
  return [...out];
}

const isBare = (spec) => !/^(\.{0,2}\/|[a-z]+:)/i.test(spec);

// { imports: { specifier: "vendor/npm/…" }, files: [absolute source files] } for the entry packages.
export function buildImportMap(modules, entries = PAGE_PACKAGES) {
  const imports = {};
  const files = new Set();
  const vendored = (file) => './' + posix.join('vendor/npm', relative(modules, file).split('\\').join('/'));
  const pending = [];
  const addBare = (spec, required) => {
    if (imports[spec]) return;
    const found = resolveBare(modules, spec);
    if (!found) {
      if (required) throw new Error(`The package "${spec}" is not in ${modules}.`);
      return;
    }
    imports[spec] = vendored(found.file);
    pending.push(found.file);
  };
  for (const spec of entries) addBare(spec, true);
  while (pending.length) {
    const file = pending.pop();
    if (files.has(file)) continue;
    files.add(file);
    for (const spec of specifiersOf(readFileSync(file, 'utf8'))) {
      if (spec.startsWith('node:')) continue;
      if (isBare(spec)) addBare(spec, false);
      else if (spec.startsWith('.')) {
        const next = resolve(dirname(file), spec);
        if (existsSync(next)) pending.push(next);
      }
    }
  }
  return { imports: Object.fromEntries(Object.entries(imports).sort(([a], [b]) => a.localeCompare(b))), files: [...files].sort() };
}

// The viewer page with the map before its first module script and the map's digest in its script policy.
export function pageWithMap(html, imports) {
  const map = JSON.stringify({ imports });
  const hash = createHash('sha256').update(map, 'utf8').digest('base64');
  const tag = `<script type="importmap">${map}</script>\n`;
  const at = html.indexOf('<script type="module"');
  if (at < 0) throw new Error('The viewer page has no module script.');
  const withMap = html.slice(0, at) + tag + html.slice(at);
  return withMap.replace(/script-src 'self'/, `script-src 'self' 'sha256-${hash}'`);
}

function writeIfChanged(file, content) {
  if (existsSync(file) && readFileSync(file).equals(Buffer.from(content))) return;
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, content);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  const [modules, out] = process.argv.slice(2);
  if (!modules || !out) {
    process.stderr.write('usage: importMap.mjs NODE_MODULES OUT\n');
    process.exit(2);
  }
  const { imports, files } = buildImportMap(resolve(modules));
  for (const file of files) writeIfChanged(join(out, 'vendor/npm', relative(resolve(modules), file)), readFileSync(file));
  const page = join(dirname(fileURLToPath(import.meta.url)), '..', 'viewer.html');
  writeIfChanged(join(out, 'viewer.html'), pageWithMap(readFileSync(page, 'utf8'), imports));
}

// The engine's contract: every call and value of window.quova and every message type the engine posts,
// each with the area that owns it: "core" or a feature module (src/features); and the layout of its
// modules, with the layout's rule (see LAYOUT).
// Run: node engine/tools/contract.mjs [--json | --layout]; it fails when the layout breaks its rule.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createEngine } from '../src/engine.mjs';

// The engine's folders and what each holds. The rule they keep: no two modules of the engine (src,
// tools, test, testkit) share a base name, the top of src holds only the page's entry (ENTRY), every
// folder of src is listed here, and no module of src imports, however indirectly, one that imports it.
export const LAYOUT = [
  ['src', "the page's entry: main.mjs (builds window.quova), boot.mjs, polyfills.mjs; engine.mjs, the assembly"],
  ['src/core', 'the core, which knows no feature: opening, the markup model and its edits, saving, the stage, pdf.js workers'],
  ['src/features', 'one module per feature area (scales, tools, sheets, compare, print ...), each installed with install(ctx)'],
  ['src/markup', 'markups as values: the PDF annotation format, scales and measurements, the tool catalogue, column formulas, DXF writing'],
  ['src/geometry', 'shapes in page space: markup geometry, path primitives, the drawn legend, revision tag and stamp, the snap grid, dynamic fill'],
  ['src/pdf', "work on a PDF's own objects: content streams, flattening, optimizing (with CCITT G4), redaction writing, page edits, page labels"],
  ['src/compare', 'comparing and overlaying issues of a sheet: pictures of sheets, their pixel work (and its worker), pairs of sheets, set files'],
  ['src/print', "print copies (composed, or drawn as pictures), the markups summary, a set's summary, transmittal and print"],
  ['src/sheetText', "what the text of a drawing's sheets says: sheet numbers, title-block revision tables, lines of text"],
  ['tools', 'programs run by the build and by developers: this contract, the commands that wait for calls, the import map, fuzzing'],
  ['test', 'the tests (node --test)'],
  ['testkit', "the tests' support: a document server, fixture makers, the checks in a WebKit web view of its own"],
];
export const ENTRY = ['boot.mjs', 'engine.mjs', 'main.mjs', 'polyfills.mjs'];

const ENGINE_DIR = fileURLToPath(new URL('..', import.meta.url));
const OWN = /\.(mjs|js)$/;

// Every module of ours under `dir` (node_modules and vendored copies left out), as absolute paths.
function modulesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((e) => e.isFile() && OWN.test(e.name))
    .map((e) => join(e.parentPath ?? e.path, e.name))
    .filter((f) => !relative(dir, f).split(sep).some((part) => part === 'node_modules' || part === 'vendor'));
}

// The relative modules a module's text imports: static imports and re-exports, import() and the
// new URL(…) of a worker's script. Comments are left out first.
export function importsOf(text) {
  const code = text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:'"`\\])\/\/.*$/gm, '$1');
  const out = [];
  const re = /(?:\bimport\s*(?:[\w$*{}\s,]+?\s*from\s*)?|\bexport\s*[\w$*{}\s,]+?\s*from\s*|\bimport\s*\(\s*|\bnew\s+URL\s*\(\s*)(['"])(\.{1,2}\/[^'"]+)\1/g;
  for (const m of code.matchAll(re)) out.push(m[2]);
  return out;
}

// The import circles among `files` (absolute paths): each as the list of its modules, the first again
// at its end. A module imported that is not among them is not followed.
export function importCircles(files) {
  const edges = new Map(files.map((f) => [f, importsOf(readFileSync(f, 'utf8')).map((s) => resolve(dirname(f), s.replace(/[?#].*$/, '')))]));
  const state = new Map();
  const stack = [];
  const circles = [];
  const visit = (f) => {
    state.set(f, 'open');
    stack.push(f);
    for (const g of edges.get(f)) {
      if (!edges.has(g)) continue;
      if (state.get(g) === 'open') circles.push([...stack.slice(stack.indexOf(g)), g]);
      else if (!state.has(g)) visit(g);
    }
    stack.pop();
    state.set(f, 'done');
  };
  for (const f of files) if (!state.has(f)) visit(f);
  return circles;
}

// What breaks the layout's rule in the engine at `engineDir`, one sentence each; none when it holds.
export function layoutProblems(engineDir = ENGINE_DIR) {
  const problems = [];
  const rel = (f) => relative(engineDir, f).split(sep).join('/');
  const byName = new Map();
  for (const part of ['src', 'tools', 'test', 'testkit']) {
    for (const f of modulesUnder(join(engineDir, part))) {
      const name = f.split(sep).pop();
      byName.set(name, [...(byName.get(name) ?? []), rel(f)]);
    }
  }
  for (const [name, where] of byName) if (where.length > 1) problems.push(`${where.sort().join(' and ')} share the name ${name}`);
  const src = join(engineDir, 'src');
  for (const e of readdirSync(src, { withFileTypes: true })) {
    if (e.isFile() && OWN.test(e.name) && !ENTRY.includes(e.name)) problems.push(`src/${e.name} is not the page's entry: it belongs in a folder of src`);
    if (e.isDirectory() && !LAYOUT.some(([folder]) => folder === `src/${e.name}`)) problems.push(`src/${e.name} is a folder the layout does not list`);
  }
  for (const [folder] of LAYOUT) {
    try { readdirSync(join(engineDir, folder)); } catch { problems.push(`${folder}, listed in the layout, is missing`); }
  }
  for (const circle of importCircles(modulesUnder(src))) problems.push(`an import circle: ${circle.map(rel).join(' → ')}`);
  return problems;
}

// The layout as a table, one folder a line.
export function layoutListing() {
  const width = Math.max(...LAYOUT.map(([folder]) => folder.length));
  return LAYOUT.map(([folder, holds]) => `${`${folder}/`.padEnd(width + 3)}${holds}`).join('\n');
}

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
  if (process.argv.includes('--layout')) {
    process.stdout.write(`${layoutListing()}\n`);
  } else {
    const c = contract();
    process.stdout.write(`${process.argv.includes('--json') ? JSON.stringify(c, null, 2) : listing(c)}\n`);
  }
  const problems = layoutProblems();
  for (const p of problems) process.stderr.write(`engine layout: ${p}\n`);
  if (problems.length) process.exitCode = 1;
}

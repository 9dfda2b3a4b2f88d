// The engine's layout and its rule: every module has a name no other has, the top of src holds only the
// page's entry, every folder is described, and no module imports one that imports it back.
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENTRY, LAYOUT, importCircles, importsOf, layoutProblems } from '../tools/contract.mjs';

const engineDir = fileURLToPath(new URL('..', import.meta.url));

// A small engine tree in a folder of its own: every listed folder, the entry, and `files` ({ path: text }).
function engineTree(t, files) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-layout-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  for (const [folder] of LAYOUT) mkdirSync(join(dir, folder), { recursive: true });
  for (const name of ENTRY) writeFileSync(join(dir, 'src', name), '');
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(dir, path)), { recursive: true });
    writeFileSync(join(dir, path), text);
  }
  return dir;
}

test('the engine keeps its layout: unique module names, only the entry at the top of src, no import circle', () => {
  assert.deepEqual(layoutProblems(engineDir), []);
});

test('the layout table of the README lists every folder the layout lists', () => {
  const readme = readFileSync(join(engineDir, 'README.md'), 'utf8');
  for (const [folder] of LAYOUT) assert.match(readme, new RegExp(`^\\| \`${folder}/\``, 'm'), folder);
});

test('a module imports what its import and export statements, import() and new URL name, not what comments say', () => {
  const cases = [
    ["import { a } from './a.mjs';", ['./a.mjs']],
    ["import {\n  a,\n  b as c,\n} from '../core/b.mjs';", ['../core/b.mjs']],
    ["import './polyfills.mjs';", ['./polyfills.mjs']],
    ["import * as all from \"./all.mjs\";", ['./all.mjs']],
    ["export { x } from './x.mjs';\nexport * from './y.mjs';", ['./x.mjs', './y.mjs']],
    ["const m = await import('./main.mjs');", ['./main.mjs']],
    ["new Worker(new URL('./compareWorker.mjs', import.meta.url), { type: 'module' });", ['./compareWorker.mjs']],
    ["// import { a } from './old.mjs';\n/* import './gone.mjs'; */", []],
    ["import { PDFDocument } from 'pdf-lib';\nconst url = 'https://example.com/x.mjs'; // from './no.mjs'", []],
  ];
  for (const [text, want] of cases) assert.deepEqual(importsOf(text), want, text);
});

test('an import circle is found however long it is, and a shared module imported twice is none', (t) => {
  const cases = [
    { files: { 'src/a/one.mjs': "import './two.mjs';", 'src/a/two.mjs': "import './one.mjs';" }, circles: [['one', 'two', 'one']] },
    {
      files: { 'src/a/one.mjs': "import '../b/two.mjs';", 'src/b/two.mjs': "export * from '../c/three.mjs';", 'src/c/three.mjs': "await import('../a/one.mjs');" },
      circles: [['one', 'two', 'three', 'one']],
    },
    {
      files: { 'src/a/one.mjs': "import './two.mjs'; import './three.mjs';", 'src/a/two.mjs': "import './three.mjs';", 'src/a/three.mjs': '' },
      circles: [],
    },
  ];
  for (const { files, circles } of cases) {
    const dir = engineTree(t, {});
    const paths = Object.entries(files).map(([path, text]) => {
      mkdirSync(dirname(join(dir, path)), { recursive: true });
      writeFileSync(join(dir, path), text);
      return join(dir, path);
    });
    const found = importCircles(paths).map((c) => c.map((f) => f.split('/').pop().replace('.mjs', '')));
    assert.deepEqual(found, circles, JSON.stringify(files));
  }
});

test('a shared name, a module at the top of src, an unlisted folder and a circle each break the rule', (t) => {
  assert.deepEqual(layoutProblems(engineTree(t, { 'src/markup/paths.mjs': '', 'tools/build.mjs': '' })), []);
  const cases = [
    [{ 'src/markup/tools.mjs': '', 'src/features/tools.mjs': '' }, ['src/features/tools.mjs and src/markup/tools.mjs share the name tools.mjs']],
    [{ 'testkit/webkit/checks/run.js': '', 'tools/run.mjs': '' }, []],
    [{ 'testkit/webkit/checks/run.js': '', 'tools/run.js': '' }, ['testkit/webkit/checks/run.js and tools/run.js share the name run.js']],
    [{ 'src/helper.mjs': '' }, ["src/helper.mjs is not the page's entry: it belongs in a folder of src"]],
    [{ 'src/helpers/a.mjs': '' }, ['src/helpers is a folder the layout does not list']],
    [{ 'src/pdf/a.mjs': "import './b.mjs';", 'src/pdf/b.mjs': "import './a.mjs';" }, ['an import circle: src/pdf/a.mjs → src/pdf/b.mjs → src/pdf/a.mjs']],
  ];
  for (const [files, want] of cases) assert.deepEqual(layoutProblems(engineTree(t, files)), want, JSON.stringify(files));
});

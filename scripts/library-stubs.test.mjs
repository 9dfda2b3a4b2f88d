// The stubs generator: what it reads from nm, which symbols become stubs, what it refuses, and that its
// assembly assembles into hidden functions of the right names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chooseStubs, definedSymbols, stubAssembly, undefinedSymbols } from './library-stubs.mjs';

const SCRIPT = fileURLToPath(new URL('./library-stubs.mjs', import.meta.url));

test('nm listings are read: defined names without their versions, used names across archive members', () => {
  const defined = definedSymbols([
    '0000000000a1ebb0 T webkit_web_view_new',
    '0000000000a1ebc0 T webkit_web_view_load_uri@@WEBKITGTK_6.0',
    '0000000000000000 A WEBKITGTK_6.0',
    '0000000000c5c720 W _ZN3JSC5ValueC2Ev',
    '0000000001c00000 B webkit_some_counter',
    '',
  ].join('\n'));
  assert.deepEqual([...defined], [
    ['webkit_web_view_new', 'T'], ['webkit_web_view_load_uri', 'T'], ['WEBKITGTK_6.0', 'A'],
    ['_ZN3JSC5ValueC2Ev', 'W'], ['webkit_some_counter', 'B'],
  ]);
  const used = undefinedSymbols([
    '', 'unity_2_cxx.cxx.o:', '                 U webkit_web_view_new', '                 U g_free',
    '                 w __gmon_start__', '', 'unity_3_cxx.cxx.o:', '                 U webkit_web_view_new',
    '                 U memcpy@GLIBC_2.14',
  ].join('\n'));
  assert.deepEqual([...used].sort(), ['__gmon_start__', 'g_free', 'memcpy', 'webkit_web_view_new']);
});

test('functions become stubs in the library that defines them first; weak ones are left to the linker; data is refused', () => {
  const jsc = { soname: 'libjsc.so.1', defined: new Map([['jsc_value_to_string', 'T'], ['shared_name', 'T'], ['jsc_fast', 'i']]) };
  const webkit = { soname: 'libwebkit.so.4', defined: new Map([
    ['webkit_web_view_new', 'T'], ['shared_name', 'T'], ['_ZNSt6vectorIiE9push_backEv', 'W'],
    ['webkit_counter', 'B'], ['webkit_table', 'D'], ['webkit_names', 'R'], ['webkit_object', 'V'],
  ]) };
  const cases = [
    { used: ['webkit_web_view_new'], functions: [['webkit_web_view_new', 'libwebkit.so.4']], data: [] },
    { used: ['jsc_value_to_string', 'jsc_fast'], functions: [['jsc_fast', 'libjsc.so.1'], ['jsc_value_to_string', 'libjsc.so.1']], data: [] },
    { used: ['shared_name'], functions: [['shared_name', 'libjsc.so.1']], data: [] },
    { used: ['g_free', 'memcpy'], functions: [], data: [] },
    { used: ['_ZNSt6vectorIiE9push_backEv', 'webkit_object'], functions: [], data: [] },
    { used: ['webkit_counter', 'webkit_table', 'webkit_names', 'webkit_web_view_new'],
      functions: [['webkit_web_view_new', 'libwebkit.so.4']], data: ['webkit_counter', 'webkit_names', 'webkit_table'] },
  ];
  for (const c of cases) {
    const { functions, data } = chooseStubs(new Set(c.used), [jsc, webkit]);
    assert.deepEqual(functions.map((f) => [f.name, f.library]), c.functions, c.used.join(' '));
    assert.deepEqual(data, c.data, c.used.join(' '));
  }
});

test('the assembly assembles into one hidden function per stub, and tables of the names and libraries', () => {
  const dir = mkdtempSync(join(tmpdir(), 'library-stubs-'));
  const functions = [{ name: 'webkit_web_view_new', library: 'libw.so' }, { name: 'jsc_value_to_json', library: 'libj.so' }];
  writeFileSync(join(dir, 'stubs.S'), stubAssembly({ libraries: ['libj.so', 'libw.so'], functions }));
  execFileSync('cc', ['-c', join(dir, 'stubs.S'), '-o', join(dir, 'stubs.o')]);
  const symbols = execFileSync('readelf', ['-sW', join(dir, 'stubs.o')], { encoding: 'utf8' });
  for (const name of ['webkit_web_view_new', 'jsc_value_to_json'])
    assert.match(symbols, new RegExp(`FUNC\\s+GLOBAL\\s+HIDDEN\\s+\\d+\\s+${name}\\n`), name);
  for (const table of ['quova_web_stub_slots', 'quova_web_stub_names', 'quova_web_stub_libraries'])
    assert.match(symbols, new RegExp(`GLOBAL\\s+HIDDEN\\s+\\d+\\s+${table}\\n`), table);
  assert.match(symbols, /NOTYPE\s+GLOBAL\s+DEFAULT\s+UND\s+quova_web_stubs_bind\n/);
  const strings = execFileSync('readelf', ['-p', '.rodata.str1.1', join(dir, 'stubs.o')], { encoding: 'utf8' });
  for (const s of ['webkit_web_view_new', 'jsc_value_to_json', 'libj.so', 'libw.so']) assert.ok(strings.includes(s), s);
  // No executable stack asked for.
  assert.match(execFileSync('readelf', ['-SW', join(dir, 'stubs.o')], { encoding: 'utf8' }), /\.note\.GNU-stack/);
  assert.throws(() => stubAssembly({ libraries: ['l.so'], functions: [{ name: 'a;b', library: 'l.so' }] }), /not a symbol name/);
});

test('groups link into one program: each has its own tables and entry, and calls its own binder', () => {
  const dir = mkdtempSync(join(tmpdir(), 'library-stubs-'));
  const groups = [
    { group: 'sqlite', binder: 'quova_library_stubs_bind', functions: [{ name: 'sqlite3_open_v2', library: 'libsqlite3.so.0' }], libraries: ['libsqlite3.so.0'] },
    { group: 'zip', binder: 'quova_library_stubs_bind', functions: [{ name: 'zip_open', library: 'libzip.so.4' }], libraries: ['libzip.so.4'] },
    { functions: [{ name: 'webkit_web_view_new', library: 'libw.so' }], libraries: ['libw.so'] },
  ];
  const objects = groups.map((g, i) => {
    writeFileSync(join(dir, `${i}.S`), stubAssembly(g));
    execFileSync('cc', ['-c', join(dir, `${i}.S`), '-o', join(dir, `${i}.o`)]);
    return join(dir, `${i}.o`);
  });
  // One relocatable object of all three: a name defined twice would fail the link.
  execFileSync('ld', ['-r', ...objects, '-o', join(dir, 'all.o')]);
  const symbols = execFileSync('readelf', ['-sW', join(dir, 'all.o')], { encoding: 'utf8' });
  for (const name of ['quova_sqlite_stub_slots', 'quova_sqlite_stub_enter', 'quova_zip_stub_slots', 'quova_zip_stub_libraries', 'quova_web_stub_slots', 'sqlite3_open_v2', 'zip_open'])
    assert.match(symbols, new RegExp(`\\s${name}\\n`), name);
  assert.match(symbols, /UND\s+quova_library_stubs_bind\n/);
  assert.match(symbols, /UND\s+quova_web_stubs_bind\n/);
  assert.match(readFileSync(join(dir, '0.S'), 'utf8'), /^\tcall quova_library_stubs_bind$/m);
  for (const bad of [{ group: 'Web;' }, { group: '' }, { binder: 'a b' }])
    assert.throws(() => stubAssembly({ libraries: ['l.so'], functions: [], ...bad }), /not a (group|symbol) name/, JSON.stringify(bad));
});

test('a program that uses a variable of the libraries fails the build, naming it; functions alone give stubs', () => {
  const dir = mkdtempSync(join(tmpdir(), 'library-stubs-'));
  writeFileSync(join(dir, 'lib.c'), 'int engine_counter = 1;\nint engine_add(int a, int b) { return a + b; }\n');
  writeFileSync(join(dir, 'uses-data.c'), 'extern int engine_counter;\nint f(void) { return engine_counter; }\n');
  writeFileSync(join(dir, 'uses-function.c'), 'int engine_add(int, int);\nint g(void) { return engine_add(1, 2); }\n');
  execFileSync('cc', ['-shared', '-fPIC', '-Wl,-soname,libengine.so.1', join(dir, 'lib.c'), '-o', join(dir, 'libengine.so')]);
  for (const f of ['uses-data', 'uses-function']) execFileSync('cc', ['-c', '-fPIC', join(dir, `${f}.c`), '-o', join(dir, `${f}.o`)]);
  const generate = (object) => spawnSync(process.execPath, [SCRIPT, '--out', join(dir, `${object}.S`), '--lib',
    join(dir, 'libengine.so'), '--use', join(dir, `${object}.o`)], { encoding: 'utf8' });

  const refused = generate('uses-data');
  assert.equal(refused.status, 1);
  assert.match(refused.stderr, /uses data of libengine\.so\.1, which can't be bound on demand: engine_counter/);

  const made = generate('uses-function');
  assert.equal(made.status, 0, made.stderr);
  const text = readFileSync(join(dir, 'uses-function.S'), 'utf8');
  assert.match(text, /^engine_add:$/m);
  assert.match(text, /\.asciz "libengine\.so\.1"/);
});

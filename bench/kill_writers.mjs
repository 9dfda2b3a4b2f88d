// Kills each of the application's writers (SIGKILL, the process and everything below it) at random
// moments while it writes, on copies of the sample drawing and of the 50 MB drawing, and checks what
// the kill left: each file the writer writes is either its old bytes (intact), or a complete new file
// that poppler (pdfinfo) and qpdf --check accept (complete), else it counts as corrupt; a file the
// writer's own unkilled run does not leave is a leftover (a temporary file, a half-made output), and
// one that is still there after the next, unkilled run of the same writer in the same folder persists.
// Each writer's unkilled run is timed first; the kills fall between 5% and 100% of that time. A rename
// writes no bytes: after it the drawing must be whole under exactly one of its two names.
//
//   node bench/kill_writers.mjs     QUOVA_KILLS (20 kills per writer and drawing), QUOVA_KILL_WRITERS (names or their
//                                   beginnings, comma-separated; every writer), QUOVA_KILL_DRAWINGS=sample|large (both),
//                                   QUOVA_BIN
//
// It prints a line per writer and drawing, then the table. Not part of `make test`.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { descendants, now, onPrivateDisplay, program } from './support/app.mjs';
import { kept, largeBytes, repo, sample } from './support/drawings.mjs';import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const KILLS = Number(process.env.QUOVA_KILLS) || 20;
const only = new Set((process.env.QUOVA_KILL_WRITERS || '').split(',').map((w) => w.trim()).filter(Boolean));
const work = mkdtempSync(join(tmpdir(), 'quova-kill-writers-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

// A signing identity of its own, made with the openssl command.
const pki = join(work, 'pki');
mkdirSync(pki);
const ossl = (...args) => execFileSync('openssl', args, { cwd: pki, stdio: 'ignore' });
ossl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem',
  '-subj', '/CN=Kill Test CA', '-days', '2', '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=keyCertSign,cRLSign');
ossl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', 'signer.key', '-out', 'signer.csr', '-subj', '/CN=Test Signer');
writeFileSync(join(pki, 'ext.cnf'), 'keyUsage=critical,digitalSignature,nonRepudiation\n');
ossl('x509', '-req', '-in', 'signer.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '2', '-extfile', 'ext.cnf', '-out', 'signer.crt');
ossl('pkcs12', '-export', '-inkey', 'signer.key', '-in', 'signer.crt', '-certfile', 'ca.pem', '-passout', 'pass:', '-out', 'signer.p12');

const headersSpec = join(work, 'headers.json');
writeFileSync(headersSpec, JSON.stringify({ footerRight: '{bates:KW000001}', fontSize: 10, margin: 36, mode: 'markups' }));

// Each writer: its arguments for a drawing copied to `d` in the folder `f`, and the files it writes
// (relative to the folder).
const writers = [
  { name: 'save (sheet labels)', args: (d) => ['--labels', '{"0":"K-101"}', d], writes: ['drawing.pdf'] },
  { name: 'page tools (rotate)', args: (d) => [d, '--pageops', 'rotate 0 90'], writes: ['drawing.pdf'] },
  { name: 'redaction --replace', args: (d) => ['--redact', '[{"page":0,"rect":[95,388,252,440]}]', '--replace', d], writes: ['drawing.pdf'] },
  { name: 'signing', args: (d) => ['--sign', '{"identity":"test"}', '--sign-keychain', join(pki, 'signer.p12'), d], writes: ['drawing.pdf'] },
  { name: 'reduce file size', args: (d, f) => ['--reduce', d, '--out', join(f, 'reduced.pdf')], writes: ['reduced.pdf'] },
  { name: 'combine', args: (d, f) => ['--combine', d, d, '--out', join(f, 'combined.pdf')], writes: ['combined.pdf'] },
  { name: 'headers and Bates', args: (d) => [d, '--headers', headersSpec], writes: ['drawing.pdf'] },
  // Compacting needs appended saves to take out: the drawing saved twice first.
  { name: 'compact file', args: (d) => [d, '--compact'], writes: ['drawing.pdf'], source: grown },
  // The form and the set are drawings of their own kind, made here; one size only.
  { name: 'form flattening', args: (d) => ['--flattenform', d], writes: ['drawing.pdf'], done: /^\[form\]/m, source: form, once: true },
  { name: 'set edits (status)', args: (d, f) => ['--setstatus', f, 'Rejected'], writes: ['drawing.pdf'], source: setDrawing, once: true },
  { name: 'PDF/A export', args: (d, f) => [d, '--pdfa', join(f, 'drawing PDF-A.pdf')], writes: ['drawing PDF-A.pdf'] },
  // The flattened copy with a cloud added first; its run ends once the copy is written.
  { name: 'flatten (flattened copy)', args: (d, f) => ['--exportflat', join(f, 'flat.pdf'), d], writes: ['flat.pdf'] },
  // The set in "Set" and its flattened copies in "Flat", beside it: a destination inside the set is refused.
  { name: 'set flatten', args: (d, f) => ['--setflatten', join(f, 'Set'), join(f, 'Flat')], writes: ['Flat/drawing.pdf'], source: setDrawing, once: true, inSet: 'Set' },
  // A rename moves the drawing: it is whole under its old name or under its new one, never both or
  // neither, and its bytes are its own.
  { name: 'Rename Files from Sheets', args: (d, f) => ['--renamefiles', f], writes: ['drawing.pdf'], source: labelledDrawing, once: true, renames: true },
].filter((w) => !only.size || only.has(w.name) || [...only].some((o) => w.name.startsWith(o)));

const which = process.env.QUOVA_KILL_DRAWINGS || '';
const drawings = [];
if (which !== 'large') drawings.push(['sample', sample]);
if (which !== 'sample') drawings.push(['50 MB', await kept('drawing-50mb.pdf', () => largeBytes())]);

// Drawings a writer needs of its own, made once from the drawing it is run on.
const prepared = new Map();
async function preparedOnce(key, make) {
  if (!prepared.has(key)) prepared.set(key, await make());
  return prepared.get(key);
}
async function grown(source) {
  return preparedOnce(`grown ${source}`, async () => {
    const folder = fresh(source);
    for (const label of ['K-1', 'K-2']) await run({ args: (d) => ['--labels', JSON.stringify({ 0: label }), d] }, folder);
    return join(folder, 'drawing.pdf');
  });
}
async function form() {
  return preparedOnce('form', async () => {
    const file = join(work, 'form.pdf');
    execFileSync(process.execPath, [join(repo, 'engine', 'testkit', 'formPdf.mjs'), file], { stdio: 'ignore' });
    return file;
  });
}
// A drawing whose first sheet is numbered (its page label), for a rename from its sheets.
async function labelledDrawing() {
  return preparedOnce('labelled', async () => {
    const folder = join(work, 'labelled-source');
    execFileSync(process.execPath, [join(repo, 'tests', 'support', 'make-labelled-set.mjs'), folder, 'drawing.pdf=A-101'], { stdio: 'ignore' });
    return join(folder, 'drawing.pdf');
  });
}
async function setDrawing() {
  return preparedOnce('set', async () => {
    const folder = join(work, 'set-source');
    execFileSync(process.execPath, [join(repo, 'tests', 'support', 'make-sets.mjs'), '--every', folder, 'drawing.pdf=A-101:I,A-102:I'], { stdio: 'ignore' });
    return join(folder, 'drawing.pdf');
  });
}

const digest = (file) => (existsSync(file) ? createHash('sha256').update(readFileSync(file)).digest('hex') : null);
const sound = (file) => spawnSync('pdfinfo', [file], { stdio: 'ignore' }).status === 0
  && [0, 3].includes(spawnSync('qpdf', ['--check', file], { stdio: 'ignore' }).status);

// Every file under `folder`, as paths relative to it.
function filesIn(folder) {
  const out = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else out.push(relative(folder, path));
    }
  };
  walk(folder);
  return out.sort();
}

// A fresh folder with the drawing as "drawing.pdf" (in the sub-folder `inSet` when given), its own
// settings and autosave folders.
let made = 0;
function fresh(source, inSet = '') {
  const folder = join(work, `run-${++made}`);
  mkdirSync(join(folder, inSet), { recursive: true });
  copyFileSync(source, join(folder, inSet, 'drawing.pdf'));
  return folder;
}

// What a kill left of a rename: the drawing whole under exactly one of its names (`names`: the old,
// then the new), with its own bytes: 'intact' under the old, 'complete' under the new, else 'corrupt'.
function renameLeft(folder, names, bytes) {
  const present = names.filter((n) => existsSync(join(folder, n)));
  if (present.length !== 1 || digest(join(folder, present[0])) !== bytes) return 'corrupt';
  return present[0] === names[0] ? 'intact' : 'complete';
}

const environment = (folder) => ({
  ...process.env,
  HOME: join(folder, '..', `home-${made}`),
  XDG_CONFIG_HOME: join(folder, '..', `home-${made}`, 'config'),
  XDG_DATA_HOME: join(folder, '..', `home-${made}`, 'data'),
  QUOVA_AUTOSAVE_DIR: join(folder, '..', `home-${made}`, 'autosave'),
});

// Runs the writer in `folder`; with `killAfter` (ms), kills it and everything below it then.
function run(writer, folder, killAfter = null) {
  return new Promise((resolve) => {
    const t0 = now();
    const child = spawn(program, writer.args(join(folder, 'drawing.pdf'), folder), { stdio: ['ignore', 'ignore', 'pipe'], env: environment(folder) });
    let err = '';
    let doneAt = null;
    child.stderr.on('data', (d) => {
      err += d;
      // A writer that stays open once it has written says so in a line: it is ended then.
      if (writer.done && doneAt === null && writer.done.test(err)) {
        doneAt = now() - t0;
        setTimeout(() => child.kill('SIGKILL'), 500);
      }
    });
    let timer = null;
    const limit = setTimeout(() => child.kill('SIGKILL'), 180000);
    if (killAfter !== null) {
      timer = setTimeout(() => {
        const all = [child.pid, ...descendants(child.pid)];
        for (const pid of all) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
      }, killAfter);
    }
    child.on('exit', (code, signal) => {
      clearTimeout(limit);
      if (timer) clearTimeout(timer);
      // What it started ends with it; the folder is looked at once they have.
      const ended = doneAt !== null && killAfter === null;
      setTimeout(() => resolve({ code: ended ? 0 : code, signal, ms: ended ? doneAt : now() - t0, err }), 300);
    });
  });
}

const rows = [];
for (const writer of writers) {
  for (const [drawingName, drawing] of writer.once ? [['its own', null]] : drawings) {
    const source = writer.source ? await writer.source(drawing) : drawing;
    const row = { writer: writer.name, drawing: drawingName, kills: 0, killedWhileRunning: 0, intact: 0, complete: 0, corrupt: 0, leftovers: 0, persisting: 0, note: '' };
    rows.push(row);
    const base = fresh(source, writer.inSet);
    const before = Object.fromEntries(writer.writes.map((w) => [w, digest(join(base, w))]));
    const drawingBytes = digest(join(base, writer.inSet || '', 'drawing.pdf'));
    const clean = await run(writer, base);
    // A rename's new name is the one its unkilled run gave the drawing.
    const renamed = writer.renames ? filesIn(base).filter((f) => f.endsWith('.pdf') && !f.includes('/') && f !== 'drawing.pdf') : [];
    const names = ['drawing.pdf', ...renamed];
    const written = writer.renames ? (renamed.length === 1 && renameLeft(base, names, drawingBytes) === 'complete' ? renamed : [])
      : writer.writes.filter((w) => digest(join(base, w)) !== before[w]);
    if (clean.code !== 0 || !written.length || !written.every((w) => sound(join(base, w)))) {
      row.note = `its unkilled run did not write (status ${clean.code}): ${clean.err.trim().split('\n').slice(-1)[0] || ''}`.slice(0, 160);
      console.log(`${writer.name} on ${drawingName}: ${row.note}`);
      continue;
    }
    const expected = new Set(filesIn(base));
    // The files a run may leave: those it writes (for a rename, the drawing under either name).
    const its = writer.renames ? names : writer.writes;
    for (let k = 0; k < KILLS; k++) {
      const folder = fresh(source, writer.inSet);
      const old = Object.fromEntries(writer.writes.map((w) => [w, digest(join(folder, w))]));
      const at = Math.round(clean.ms * (0.05 + 0.95 * Math.random()));
      const result = await run(writer, folder, at);
      row.kills += 1;
      if (result.signal === 'SIGKILL') row.killedWhileRunning += 1;
      let bad = false;
      let changed = false;
      if (writer.renames) {
        const left = renameLeft(folder, names, drawingBytes);
        bad = left === 'corrupt';
        changed = left === 'complete';
      } else {
        for (const w of writer.writes) {
          const file = join(folder, w);
          if (digest(file) === old[w]) continue;
          if (sound(file)) continue;
          bad = true;
        }
        changed = writer.writes.some((w) => digest(join(folder, w)) !== old[w]);
      }
      if (bad) row.corrupt += 1;
      else if (changed) row.complete += 1;
      else row.intact += 1;
      const extra = filesIn(folder).filter((f) => !expected.has(f) && !its.includes(f));
      if (extra.length) {
        row.leftovers += 1;
        if (!row.note) row.note = `left after a kill: ${extra.join(', ')}`.slice(0, 160);
        // The next, unkilled run in the same folder.
        await run(writer, folder);
        const still = filesIn(folder).filter((f) => !expected.has(f) && !its.includes(f) && extra.includes(f));
        if (still.length) {
          row.persisting += 1;
          row.note = `still left after the next run: ${still.join(', ')}`.slice(0, 160);
        }
      }
      rmSync(folder, { recursive: true, force: true });
    }
    console.log(`${writer.name} on ${drawingName} (${Math.round(clean.ms)} ms unkilled): ${row.kills} kills (${row.killedWhileRunning} while running): ` +
      `${row.intact} intact, ${row.complete} complete, ${row.corrupt} corrupt, ${row.leftovers} with leftovers, ${row.persisting} persisting ${row.note}`);
    rmSync(base, { recursive: true, force: true });
  }
}

console.log('\n| writer | drawing | kills (while running) | intact | complete | corrupt | leftovers | persisting after the next run | note |');
console.log('|---|---|---|---|---|---|---|---|---|');
for (const r of rows) {
  console.log(`| ${r.writer} | ${r.drawing} | ${r.kills} (${r.killedWhileRunning}) | ${r.intact} | ${r.complete} | ${r.corrupt} | ${r.leftovers} | ${r.persisting} | ${r.note} |`);
}for (const r of rows) {
  result({ name: `kill_writers.${r.writer}.${r.drawing}`.replace(/\s+/g, '_'), figure: r.corrupt + r.persisting, unit: 'files', under: 1,
    ok: r.kills > 0, note: `corrupt or left behind after ${r.kills} kills${r.note ? `; ${r.note}` : ''}` });
}


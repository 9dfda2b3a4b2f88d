// The folder run over 50 generated one-sheet drawings in one reused window ("--corpus … --reuse-window"):
// the application's time per file (from one file's line to the next), beside the engine's own check of
// a file (corpusFile: open, read every page, save, reopen) timed under Node over the same files; the
// difference is the runner's share (the window, the document scheme, the hand-over between files).
// Aim: under 1 s per file on average. Run with `node bench/folder_run.mjs` or `make bench`.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sheetsBytes } from './support/drawings.mjs';
import { loadAverage, now, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';
import { documentServer, newEngine } from '../engine/testkit/support.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const FILES = 50;
const folder = mkdtempSync(join(tmpdir(), 'quova-bench-folder-'));
const out = join(folder, 'saved');
const bytes = await sheetsBytes(1);
for (let i = 1; i <= FILES; i++) writeFileSync(join(folder, `sheet-${i}.pdf`), bytes);

// The engine alone: one engine, as one reused window, over every file; its saves land in a copy.
async function engineMs() {
  const server = documentServer();
  const routed = {
    fetch(url, init = {}) {
      const [path, query] = String(url).split('?');
      if ((init.method || 'GET') === 'PUT') return server.fetch(`${path}-saved${query ? `?${query}` : ''}`, init);
      return server.fetch(url, init);
    },
  };
  const { quova } = newEngine({ server: routed });
  const times = [];
  for (let i = 1; i <= FILES; i++) {
    const src = `quova-doc://doc/bench-${i}`;
    server.store.set(src, new Uint8Array(readFileSync(join(folder, `sheet-${i}.pdf`))));
    const t0 = now();
    const answer = JSON.parse(await quova.corpusFile(src, `${src}-saved`));
    times.push(now() - t0);
    if (!answer.ok) throw new Error(`the engine failed sheet-${i}.pdf: ${answer.line}`);
  }
  return times.reduce((a, b) => a + b, 0) / times.length;
}

console.log(`folder_run: ${FILES} one-sheet drawings in one reused window; load average ${loadAverage()} at the start`);
const engine = await engineMs();
const { ms: firstLine, app } = await startApp(['--corpus', folder, '--out', out, '--reuse-window'], /\[corpus\] [^\n]*: /, { limit: 300000 });
const afterFirst = now();
const done = await app.later(/\[corpus\] done (\d+) files, (\d+) failed/, 300000);
const between = now() - afterFirst;
await app.ended;
rmSync(folder, { recursive: true, force: true });
if (!done) throw new Error(`the run did not finish:\n${app.output()}`);
if (done[2] !== '0') throw new Error(`${done[2]} files failed:\n${app.output()}`);
// From the first file's line to the summary: the files after the first, without the start-up.
const perFile = between / (FILES - 1);
const fmt = (ms) => `${Math.round(ms)} ms`;
console.log(`  the application: ${fmt(perFile)} per file (the first line after ${fmt(firstLine)}, the whole run ${fmt(firstLine + between)})`);
console.log(`  the engine's corpusFile under Node: ${fmt(engine)} per file; the runner's share: ${fmt(Math.max(0, perFile - engine))}`);
console.log(`  aim: under 1000 ms per file: ${perFile < 1000 ? 'met' : 'NOT met'}`);
result({ name: 'folder_run.per_file', figure: perFile, under: 1000, note: `the engine alone ${Math.round(engine)} ms per file` });


// The sync server of server/, started as a process for the live tests, and the waits they share.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tick } from './support.mjs';

// The server's folder: its main.mjs and admin.mjs.
export const SERVER = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'server');

// The server on `port` (0: a free one) over the data folder; { base, stop(), child }.
export async function runServer(data, port = 0) {
  const child = spawn(process.execPath, [join(SERVER, 'main.mjs'), '--data', data, '--listen', `127.0.0.1:${port}`, '--max-seconds', '120'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => { out += c; const m = /listening (http:\S+)\n/.exec(out); if (m) resolve(m[1]); });
    child.on('exit', (code) => reject(new Error(`the sync server ended (${code})`)));
  });
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) { resolve(); return; }
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
  return { base, stop, child };
}

// Turns the loop until `check` holds, at most `seconds`; fails naming `what`.
export async function until(what, check, seconds = 20) {
  for (let i = 0; i < seconds * 50; i++) {
    if (check()) return;
    await tick(20);
  }
  assert.fail(`waited for ${what}`);
}

// The last message of `type` an engine of the test kit posted.
export const last = (e, type) => e.of(type).at(-1);

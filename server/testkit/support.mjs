// The sync server started as a process on a free loopback port, on a data folder of the test's, with the
// admin tool run as a process of its own.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { PDFDocument } from '../../engine/node_modules/pdf-lib/cjs/index.js';

const here = dirname(fileURLToPath(import.meta.url));
export const MAIN = join(here, '..', 'main.mjs');
export const ADMIN = join(here, '..', 'admin.mjs');

export function dataFolder(t) {
  const data = mkdtempSync(join(tmpdir(), 'quova-sync-data-'));
  t.after(() => rmSync(data, { recursive: true, force: true }));
  return data;
}

// Starts the server on `data`: {base, child, stop()}; stopped after the test at the latest.
export async function runServer(t, data) {
  const child = spawn(process.execPath, [MAIN, '--data', data, '--listen', '127.0.0.1:0', '--max-seconds', '150'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  child.stderr.on('data', (c) => { err += c; });
  const ended = new Promise((resolve) => child.once('exit', resolve));
  const stop = async (signal = 'SIGTERM') => { if (child.exitCode === null && child.signalCode === null) child.kill(signal); await ended; };
  t.after(() => stop('SIGKILL'));
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => { out += c; const m = /listening (http:\/\/127\.0\.0\.1:\d+)\n/.exec(out); if (m) resolve(m[1]); });
    child.once('exit', (code, signal) => reject(new Error(`the sync server ended (${code ?? signal}): ${err}`)));
  });
  return { base, child, stop };
}

const execFileAsync = promisify(execFile);
export const admin = async (data, ...args) => (await execFileAsync(process.execPath, [ADMIN, '--data', data, ...args], { encoding: 'utf8' })).stdout.trim();

export const redeem = (base, code, name, existing = null) => fetch(`${base}/api/v1/redeem`, {
  method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code, name, email: '', existing }),
});

export const bearer = (token) => ({ Authorization: `Bearer ${token}` });

// A PDF made by pdf-lib, its bytes told apart by `title`; `extra` bytes of one stream make it larger.
export async function pdfBytes(title = 'Sheet', { extra = 0, objectStreams = true } = {}) {
  const doc = await PDFDocument.create();
  doc.setTitle(title);
  doc.addPage([300, 200]);
  if (extra) doc.context.register(doc.context.stream(new Uint8Array(extra)));
  return Buffer.from(await doc.save({ useObjectStreams: objectStreams }));
}

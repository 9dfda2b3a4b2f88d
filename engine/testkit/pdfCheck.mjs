// Checks of saved PDF files with qpdf, an independent reader: whether the file is sound, and where its
// cross-reference sections put each object.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

function withFile(bytes, run) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-pdf-'));
  try {
    const file = join(dir, 'file.pdf');
    writeFileSync(file, bytes);
    return run(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function qpdf(args) {
  const r = spawnSync('qpdf', args, { encoding: 'utf8' });
  if (r.error) throw new Error(`qpdf could not be run (${r.error.message}); scripts/install-deps installs it`);
  return r;
}

// qpdf --check: { status, output }. Status 0 means no errors and no warnings.
export function qpdfCheck(bytes) {
  return withFile(bytes, (file) => {
    const r = qpdf(['--check', file]);
    return { status: r.status, output: `${r.stdout}${r.stderr}` };
  });
}

// The file's cross-reference entries as qpdf resolves them: object number -> { offset } for objects
// stored as they are, { stream } for objects inside an object stream.
export function xrefOf(bytes) {
  return withFile(bytes, (file) => {
    const r = qpdf(['--show-xref', file]);
    const out = new Map();
    for (const line of r.stdout.split('\n')) {
      const plain = /^(\d+)\/\d+: uncompressed; offset = (\d+)/.exec(line);
      const packed = /^(\d+)\/\d+: compressed; stream = (\d+)/.exec(line);
      if (plain) out.set(Number(plain[1]), { offset: Number(plain[2]) });
      else if (packed) out.set(Number(packed[1]), { stream: Number(packed[2]) });
    }
    return out;
  });
}

// The numbers of the objects that `updated` defines after the first `length` bytes (an appended save),
// in increasing order.
export function appendedObjects(updated, length) {
  return [...xrefOf(updated)].filter(([, e]) => e.offset >= length).map(([n]) => n).sort((a, b) => a - b);
}

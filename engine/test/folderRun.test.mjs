import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument } from 'pdf-lib';
import { documentServer, newEngine, makePdf } from '../testkit/support.mjs';
import { sizeText } from '../src/features/devtools.mjs';

const SRC = 'quova-doc://doc/0C0A0000-0000-4000-8000-000000000001';
const SAVED = 'quova-doc://doc/0C0A0000-0000-4000-8000-000000000002';

// An engine whose saves of SRC land at SAVED, as the shell's save target routes them to the output file.
function folderRunEngine(bytes, options = {}) {
  const server = documentServer({ [SRC]: bytes });
  const routed = {
    fetch(url, init = {}) {
      const [path, query] = String(url).split('?');
      if ((init.method || 'GET') === 'PUT' && path === SRC) return server.fetch(SAVED + (query ? `?${query}` : ''), init);
      return server.fetch(url, init);
    },
  };
  return { server, ...newEngine({ server: routed, ...options }) };
}

test('a file is opened, read, saved to the output and reopened from it', async () => {
  const bytes = await makePdf({ count: 2 });
  const { server, quova } = folderRunEngine(bytes);
  const answer = JSON.parse(await quova.corpusFile(SRC, SAVED));
  assert.equal(answer.ok, true, answer.line);
  assert.match(answer.line, /^2 pages, saved \d+(\.\d)? (bytes|KB|MB), reopened$/);
  assert.deepEqual(server.store.get(SRC), bytes, 'the input is never written');
  const out = await PDFDocument.load(server.store.get(SAVED));
  assert.equal(out.getPageCount(), 2);
});

test('a file that fails is answered with a line, never left unanswered', async () => {
  const good = await makePdf({ count: 1 });
  const cases = [
    ['not a PDF', new TextEncoder().encode('Just some text.'), null, /^open FAIL \S/],
    ['the save refused', good, () => ({ status: 500, text: 'disk full' }), /^1 page, save FAIL .*disk full/],
  ];
  for (const [name, bytes, reply, line] of cases) {
    const { server, quova } = folderRunEngine(bytes);
    server.reply = reply && (({ params }) => (params.has('autosave') ? null : reply()));
    const answer = JSON.parse(await quova.corpusFile(SRC, SAVED));
    assert.equal(answer.ok, false, name);
    assert.match(answer.line, line, name);
  }
});

test('a file whose reading never ends is answered before the run gives up on it', async () => {
  const server = { fetch: () => new Promise(() => {}) };
  const quick = { setTimeout: (fn) => setTimeout(fn, 0), clearTimeout, setInterval, clearInterval };
  const { quova } = newEngine({ server, timers: quick });
  const answer = JSON.parse(await quova.corpusFile(SRC, SAVED));
  assert.deepEqual(answer, { ok: false, line: 'FAIL no answer within 170 s' });
});

test('sizes are told in bytes, KB or MB', () => {
  assert.deepEqual([812, 3482, 1258291].map(sizeText), ['812 bytes', '3.4 KB', '1.2 MB']);
});

// Every bad request gets an answer, with its status and a JSON error, read by a real HTTP client over
// loopback: bodies over a route's limit (declared or streamed), addresses that do not decode, paths that
// are blank in their normal form, and bodies that are not whole PDF files. Nothing of them is kept.
import test from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { readdirSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { admin, bearer, dataFolder, pdfBytes, redeem, runServer } from '../testkit/support.mjs';
import { isWholePdf } from '../pdfcheck.mjs';

const MB = 1024 * 1024;

// One request; `stream` MB of body are sent a megabyte at a time until the answer comes. Rejects when the
// connection ends without an answer.
function ask(base, { method = 'GET', path, headers = {}, body = null, stream = 0 }) {
  return new Promise((resolve, reject) => {
    let answered = false;
    const request = http.request(base + path, { method, headers }, (response) => {
      answered = true;
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (c) => { text += c; });
      response.on('end', () => { resolve({ status: response.statusCode, type: response.headers['content-type'], text }); request.destroy(); });
    });
    request.on('error', (e) => { if (!answered) reject(e); });
    if (!stream) { request.end(body); return; }
    const block = Buffer.alloc(MB, 0x25);
    let sent = 0;
    const pump = () => {
      while (!answered && sent < stream) {
        sent += 1;
        if (!request.write(block)) { request.once('drain', pump); return; }
      }
      if (!answered) request.end();
    };
    pump();
  });
}

test('every bad request is answered with its status and a JSON error, and nothing of it is kept', async (t) => {
  const data = dataFolder(t);
  const server = await runServer(t, data);
  const { token, project } = await (await redeem(server.base, await admin(data, 'invite', '--project', 'Tower A'), 'Ann')).json();
  const docs = `/api/v1/projects/${project.id}/documents`;
  const inserts = `/api/v1/projects/${project.id}/inserts`;
  const auth = { ...bearer(token), 'Content-Type': 'application/pdf' };
  const pdf = await pdfBytes('A-101');
  const cases = [
    ['a redeem over 64 KB, declared', { method: 'POST', path: '/api/v1/redeem', body: Buffer.alloc(64 * 1024 + 1, 0x20) }, 413],
    ['a redeem over 64 KB, streamed', { method: 'POST', path: '/api/v1/redeem', headers: { 'Transfer-Encoding': 'chunked' }, stream: 2 }, 413],
    ['a redeem that is not JSON', { method: 'POST', path: '/api/v1/redeem', body: '{"code":' }, 400],
    ['an insert over 64 MB, streamed', { method: 'PUT', path: `${inserts}?path=A.pdf&id=x1`, headers: { ...auth, 'Transfer-Encoding': 'chunked' }, stream: 66 }, 413],
    ['a document over 512 MB, declared', { method: 'PUT', path: `${docs}?path=A.pdf`, headers: { ...auth, 'Content-Length': String(512 * MB + 1) }, stream: 600 }, 413],
    ['a project id that does not decode', { path: '/api/v1/projects/%E0%A4%A/documents', headers: bearer(token) }, 400],
    ['a path that does not decode', { path: `${docs}/file?path=%E0%A4%A`, headers: bearer(token) }, 400],
    ['a path of "/" alone', { method: 'PUT', path: `${docs}?path=%2F`, headers: auth, body: pdf }, 400],
    ['a path of backslashes', { method: 'PUT', path: `${docs}?path=%5C%5C%5C`, headers: auth, body: pdf }, 400],
    ['a blank path read', { path: `${docs}/file?path=%20%20`, headers: bearer(token) }, 400],
    ['an insert of a blank path', { method: 'PUT', path: `${inserts}?path=%2F%2F&id=x1`, headers: auth, body: pdf }, 400],
    ['a document of five bytes "%PDF-"', { method: 'PUT', path: `${docs}?path=A.pdf`, headers: auth, body: '%PDF-' }, 415],
    ['a document cut short', { method: 'PUT', path: `${docs}?path=A.pdf`, headers: auth, body: pdf.subarray(0, pdf.length - 40) }, 415],
    ['an insert of five bytes "%PDF-"', { method: 'PUT', path: `${inserts}?path=A.pdf&id=x1`, headers: auth, body: '%PDF-' }, 415],
  ];
  for (const [what, request, status] of cases) {
    const answer = await ask(server.base, request);
    assert.equal(answer.status, status, what);
    assert.match(answer.type, /^application\/json/, what);
    assert.equal(typeof JSON.parse(answer.text).error, 'string', what);
  }
  // None of them made a document or a file; the server still answers, and a whole PDF is taken.
  assert.deepEqual(await (await fetch(server.base + docs, { headers: bearer(token) })).json(), []);
  const folder = join(data, 'projects', project.id, 'documents');
  assert.deepEqual(existsSync(folder) ? readdirSync(folder) : [], []);
  assert.equal((await ask(server.base, { method: 'PUT', path: `${docs}?path=A.pdf`, headers: auth, body: pdf })).status, 200);
});

test('a whole PDF is told from one cut short or merely begun, with either kind of cross-reference', async () => {
  const streams = await pdfBytes('with a cross-reference stream');
  const table = await pdfBytes('with a cross-reference table', { objectStreams: false });
  const text = (b) => b.toString('latin1');
  const cases = [
    ['a cross-reference stream', streams, true],
    ['a cross-reference table', table, true],
    ['blank lines after the end', Buffer.concat([table, Buffer.from('\r\n\n')]), true],
    ['"%PDF-" alone', Buffer.from('%PDF-'), false],
    ['no header', table.subarray(1), false],
    ['cut before its end', table.subarray(0, table.length - 7), false],
    ['cut in half', streams.subarray(0, streams.length >> 1), false],
    ['startxref past the file', Buffer.from(text(table).replace(/startxref\s+\d+/, 'startxref\n99999999'), 'latin1'), false],
    ['startxref at an object that is no cross-reference', Buffer.from(text(table).replace(/startxref\s+\d+/, `startxref\n${text(table).indexOf('1 0 obj')}`), 'latin1'), false],
    ['no trailer', Buffer.from(text(table).replace('trailer', 'trailor'), 'latin1'), false],
    ['no bytes', Buffer.alloc(0), false],
  ];
  for (const [what, bytes, whole] of cases) assert.equal(isWholePdf(bytes), whole, what);
});

test('a PDF cut anywhere is refused, and no change of its bytes makes the check fail rather than answer', async () => {
  const whole = await pdfBytes('cut and changed', { objectStreams: false });
  for (let end = 0; end < whole.length - 6; end += 7) assert.equal(isWholePdf(whole.subarray(0, end)), false, `cut at ${end}`);
  // Bytes changed, put in or taken out at places chosen by a fixed seed.
  let seed = 181;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  for (let i = 0; i < 500; i += 1) {
    const bytes = Buffer.from(whole);
    const at = random(bytes.length);
    const changed = [
      () => { bytes[at] = random(256); return bytes; },
      () => Buffer.concat([bytes.subarray(0, at), Buffer.from(String(random(1e9))), bytes.subarray(at)]),
      () => Buffer.concat([bytes.subarray(0, at), bytes.subarray(at + 1 + random(64))]),
    ][i % 3]();
    assert.equal(typeof isWholePdf(changed), 'boolean');
  }
});

import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makePdf, openedEngine, tick } from '../testkit/support.mjs';
import { SIGNATURE_ROOM } from '../src/features/digitalSignatures.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-00000000516E';

// A test CA and a signer it issued, minted for this run with the openssl command.
const work = mkdtempSync(join(tmpdir(), 'quova-sign-'));
test.after(() => rmSync(work, { recursive: true, force: true }));
const file = (name) => join(work, name);
const openssl = (...args) => execFileSync('openssl', args, { stdio: ['ignore', 'pipe', 'pipe'] });
openssl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', file('ca.key'),
  '-out', file('ca.pem'), '-subj', '/CN=Sign Test CA', '-days', '2');
openssl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', file('signer.key'),
  '-out', file('signer.csr'), '-subj', '/CN=Sign Test Signer');
openssl('x509', '-req', '-in', file('signer.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'), '-CAcreateserial',
  '-out', file('signer.pem'), '-days', '2');

// The shell's half: `openssl cms -sign` over the PUT's body, detached, in DER.
function opensslSigner(body) {
  writeFileSync(file('content.bin'), body);
  openssl('cms', '-sign', '-binary', '-in', file('content.bin'), '-signer', file('signer.pem'), '-inkey', file('signer.key'),
    '-certfile', file('ca.pem'), '-md', 'sha256', '-outform', 'DER', '-out', file('sig.der'));
  return readFileSync(file('sig.der'));
}

// An engine on a generated drawing whose sign=1 PUTs `answer` answers: { der } or { status, text }.
async function signingEngine(answer = (body) => ({ der: opensslSigner(body) }), bytes = null) {
  const opened = await openedEngine(DOC, bytes || await makePdf({ count: 2 }));
  const plain = opened.server.fetch;
  const signRequests = [];
  opened.server.fetch = async (url, init = {}) => {
    const params = new URLSearchParams(String(url).split('?')[1] || '');
    if ((init.method || 'GET') !== 'PUT' || params.get('sign') !== '1') return plain(url, init);
    // As the shell does: the update's ByteRange names the ranges, over the file as held and the update.
    const update = new Uint8Array(init.body);
    const held = opened.server.store.get(DOC);
    assert.equal(Number(params.get('base')), held.length, 'the update follows the file as held');
    const m = /\/ByteRange \[0 (\d+) (\d+) (\d+)\s*\]/.exec(Buffer.from(update).toString('latin1'));
    assert.ok(m, 'the update holds the signature\'s ranges');
    const whole = new Uint8Array([...held, ...update]);
    const [a, b] = [Number(m[1]), Number(m[2])];
    assert.equal(Number(m[3]), whole.length - b);
    const body = new Uint8Array([...whole.subarray(0, a), ...whole.subarray(b)]);
    signRequests.push(body);
    const a2 = answer(body);
    if (a2.der) return new Response(a2.der, { status: 200, headers: { 'Content-Type': 'application/pkcs7-signature' } });
    return new Response(a2.text, { status: a2.status, headers: { 'Content-Type': 'text/plain' } });
  };
  return { ...opened, signRequests, saved: () => opened.server.store.get(DOC) };
}

function pdfsig(bytes) {
  writeFileSync(file('signed.pdf'), bytes);
  try {
    return execFileSync('pdfsig', [file('signed.pdf')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    return `${e.stdout || ''}${e.stderr || ''}`;
  }
}

const latin = (bytes) => Buffer.from(bytes).toString('latin1');

test('a signed drawing keeps a signature that pdfsig finds intact, over exactly the bytes the shell signed', async () => {
  const { quova, saved, signRequests } = await signingEngine();
  const answer = JSON.parse(await quova.digitalSignatures.sign({ name: 'Sign Test Signer', reason: 'QA', location: 'Site', lock: true, appearance: 'box', page: 1 }));
  assert.equal(answer.ok, true, answer.error);
  assert.equal(answer.field, 'Signature1');
  const bytes = saved();
  assert.equal(answer.bytes, bytes.length);
  const report = pdfsig(bytes);
  assert.match(report, /Signature #1/);
  assert.match(report, /Signature Validation: Signature is Valid\./);
  assert.match(report, /Total document signed/);
  // The ranges: everything but the placeholder, which holds the signature's hex.
  const m = /\/ByteRange \[0 (\d+) (\d+) (\d+)\s*\]/.exec(latin(bytes));
  assert.ok(m);
  const [a, b, c] = [Number(m[1]), Number(m[2]), Number(m[3])];
  assert.equal(b + c, bytes.length);
  assert.equal(bytes[a], 0x3C);
  assert.equal(bytes[b - 1], 0x3E);
  assert.equal(b - a, SIGNATURE_ROOM * 2 + 2);
  assert.deepEqual(signRequests[0], new Uint8Array([...bytes.subarray(0, a), ...bytes.subarray(b)]));
  // The lock of a file not signed before certifies it: DocMDP with P 1.
  assert.match(latin(bytes), /\/TransformMethod \/DocMDP/);
  assert.match(latin(bytes), /\/Perms <<\s*\/DocMDP \d+ 0 R/);
  assert.deepEqual(JSON.parse(quova.digitalSignatures.canSign()), { ok: true, signed: true, reason: '' });
});

test('a second signature is appended: the first signature\'s file stays byte for byte, and both verify', async () => {
  const { quova, saved } = await signingEngine();
  assert.deepEqual(JSON.parse(quova.digitalSignatures.canSign()), { ok: true, signed: false, reason: '' });
  assert.equal(JSON.parse(await quova.digitalSignatures.sign({ name: 'First', appearance: 'box', page: 0 })).ok, true);
  const first = saved().slice();
  const second = JSON.parse(await quova.digitalSignatures.sign({ name: 'Second', appearance: 'invisible', lock: true }));
  assert.equal(second.ok, true, second.error);
  assert.equal(second.field, 'Signature2');
  const bytes = saved();
  assert.ok(bytes.length > first.length);
  assert.deepEqual(bytes.subarray(0, first.length), first);
  // Locking a file already signed locks the fields (FieldMDP), not the document.
  assert.match(latin(bytes.subarray(first.length)), /\/TransformMethod \/FieldMDP/);
  const report = pdfsig(bytes);
  assert.match(report, /Signature #2/);
  assert.equal((report.match(/Signature Validation: Signature is Valid\./g) || []).length, 2, report);
});

test('markups not saved yet are saved first, and the signature over that save verifies and keeps them', async () => {
  const { quova, saved, engine } = await signingEngine();
  quova.applyEdits([{ op: 'put', markup: { id: 'c1', type: 'cloud', page: 0, geometry: { points: [[100, 100], [200, 100], [200, 160], [100, 160]] } } }]);
  const answer = JSON.parse(await quova.digitalSignatures.sign({ name: 'Sign Test Signer', appearance: 'box', page: 0 }));
  assert.equal(answer.ok, true, answer.error);
  const bytes = saved();
  assert.equal(answer.bytes, bytes.length);
  assert.match(pdfsig(bytes), /Signature Validation: Signature is Valid\./);
  const reread = await openedEngine(`${DOC}0`, bytes);
  assert.ok(reread.engine.model.markups.some((m) => m.type === 'cloud'), 'the cloud was saved before the signature');
  assert.ok(engine.model.markups.some((m) => m.id === 'c1'));
});

// The file qpdf writes of `bytes` with object streams and a cross-reference stream (rows with PNG predictors).
function qpdfStreams(bytes) {
  writeFileSync(file('plain.pdf'), bytes);
  execFileSync('qpdf', ['--object-streams=generate', file('plain.pdf'), file('streams.pdf')]);
  return new Uint8Array(readFileSync(file('streams.pdf')));
}

test('a drawing whose bytes were let go is signed from the pieces of the file the signature touches, verifies, and takes later saves', async () => {
  const table = await makePdf({ count: 3 });
  const text = latin(table);
  // A table entry that points one byte past its object: only a reader of the whole file gets it right.
  const row = /xref\s+0 \d+\s+0000000000 65535 f\s*\r?\n(\d{10}) 00000 n/.exec(text);
  const misplaced = new Uint8Array(Buffer.from(text.replace(row[0], row[0].replace(row[1], String(Number(row[1]) + 1).padStart(10, '0'))), 'latin1'));
  const cases = [
    // [what, the file, whether the update reads the whole file]
    ['a cross-reference table', table, false],
    ['object streams and a predicted cross-reference stream', qpdfStreams(table), false],
    ['an entry that points past its object', misplaced, true],
  ];
  for (const [name, bytes, whole] of cases) {
    const { quova, saved, posted, server } = await signingEngine(undefined, bytes);
    const logs = () => posted.filter((m) => m.type === 'log').map((m) => m.text);
    // Once the load is done the file's bytes go, and their parse with them.
    while (!logs().some((t) => /were let go until they are needed/.test(t))) await tick(20);
    const readBefore = server.gets.length;
    const first = JSON.parse(await quova.digitalSignatures.sign({ name: 'First', appearance: 'box', page: 2 }));
    assert.equal(first.ok, true, `${name}: ${first.error}`);
    // A second signature follows the first save, whose parse the engine no longer holds either.
    const second = JSON.parse(await quova.digitalSignatures.sign({ name: 'Second', appearance: 'invisible', lock: true }));
    assert.equal(second.ok, true, `${name}: ${second.error}`);
    assert.equal(second.field, 'Signature2', name);
    const signed = saved();
    assert.deepEqual(signed.subarray(0, bytes.length), bytes, `${name}: the file keeps its bytes`);
    const report = pdfsig(signed);
    assert.equal((report.match(/Signature Validation: Signature is Valid\./g) || []).length, 2, `${name}: ${report}`);
    assert.equal(logs().some((t) => /the update reads the whole file/.test(t)), whole, `${name}: ${logs().join('; ')}`);
    // Signed from pieces, the file was not read whole again: only ranges of it.
    const reads = server.gets.slice(readBefore);
    assert.equal(reads.every((g) => g.asRead), true, name);
    assert.equal(reads.some((g) => g.range === null), whole, `${name}: ${JSON.stringify(reads)}`);
    // A markup saved after them reads the file as it now stands (its digest follows the signatures)
    // and goes after them.
    quova.applyEdits([{ op: 'put', markup: { id: 'after', type: 'cloud', page: 0, geometry: { points: [[100, 100], [200, 100], [200, 160], [100, 160]] } } }]);
    assert.equal(await quova.save(), signed.length + server.puts.at(-1).bytes.length, name);
    assert.equal(posted.some((m) => m.type === 'fileChanged'), false, name);
    const later = saved();
    assert.deepEqual(later.subarray(0, signed.length), signed, name);
    assert.equal(server.puts.at(-1).params.get('base'), String(signed.length), name);
    const after = pdfsig(later);
    assert.equal((after.match(/Signature Validation: Signature is Valid\./g) || []).length, 2, `${name}: ${after}`);
    const reread = await openedEngine(`${DOC}1`, later);
    assert.equal(reread.engine.model.pages.length, 3, name);
    assert.ok(reread.engine.model.markups.some((m) => m.type === 'cloud'), name);
  }
});

test('a markup made while a drawing let go is signed is saved after the signature, which stays valid', async () => {
  const { quova, saved, posted, server } = await signingEngine(undefined, await makePdf({ count: 3 }));
  const logs = () => posted.filter((m) => m.type === 'log').map((m) => m.text);
  while (!logs().some((t) => /were let go until they are needed/.test(t))) await tick(20);
  // The change comes as the signature reads its first piece of the file, and reads the file's bytes
  // again while the signature is made.
  const fetching = server.fetch;
  let edited = false;
  server.fetch = (url, init = {}) => {
    if (!edited && /asread=1/.test(String(url)) && init.headers && init.headers.Range) {
      edited = true;
      quova.applyEdits([{ op: 'put', markup: { id: 'during', type: 'cloud', page: 0, geometry: { points: [[100, 100], [200, 100], [200, 160], [100, 160]] } } }]);
    }
    return fetching(url, init);
  };
  const answer = JSON.parse(await quova.digitalSignatures.sign({ name: 'First', appearance: 'box', page: 1 }));
  assert.ok(edited, 'the signature read the file in pieces');
  assert.equal(answer.ok, true, answer.error);
  const signed = saved().slice();
  await quova.save();
  assert.equal(posted.some((m) => m.type === 'fileChanged'), false);
  const later = saved();
  assert.deepEqual(later.subarray(0, signed.length), signed, 'the save follows the signature');
  assert.match(pdfsig(later), /Signature Validation: Signature is Valid\./);
  const reread = await openedEngine(`${DOC}2`, later);
  assert.ok(reread.engine.model.markups.some((m) => m.type === 'cloud'), 'the markup was saved');
});

test('a refused or oversized signature saves nothing and answers the sentence', async () => {
  const cases = [
    { answer: () => ({ status: 500, text: 'The private key could not sign (error -25293)' }), error: 'The private key could not sign (error -25293)' },
    { answer: () => ({ der: new Uint8Array(SIGNATURE_ROOM + 1).fill(0x30) }),
      error: `The signature (${SIGNATURE_ROOM + 1} bytes) is larger than the ${SIGNATURE_ROOM} bytes kept for it in the file.` },
  ];
  for (const c of cases) {
    const { quova, saved, server, signRequests } = await signingEngine(c.answer);
    const before = saved().slice();
    const answer = JSON.parse(await quova.digitalSignatures.sign({ name: 'Nobody', appearance: 'box' }));
    assert.deepEqual(answer, { ok: false, error: c.error });
    assert.equal(signRequests.length, 1);
    assert.deepEqual(saved(), before);
    assert.equal(server.puts.length, 0);
    assert.deepEqual(JSON.parse(quova.digitalSignatures.canSign()).signed, false);
  }
});

test('only a snapshot with a picture counts as the selected signature picture', async () => {
  const { quova } = await signingEngine();
  assert.equal(quova.digitalSignatures.selectedPicture(['none']), '{}');
  assert.equal(quova.digitalSignatures.selectedPicture('not a list'), '{}');
});

test('a box with a picture embeds it in the signature\'s appearance, and the signature still verifies', async () => {
  const { quova, saved } = await signingEngine();
  const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';
  const before = saved().length;
  const answer = JSON.parse(await quova.digitalSignatures.sign({ name: 'Zoë Ångström ✓', appearance: 'box', image: png }));
  assert.equal(answer.ok, true, answer.error);
  const update = latin(saved().subarray(before));
  assert.match(update, /\/Subtype \/Image/);
  assert.match(update, /\/Im1 \d+ 0 R/);
  assert.match(pdfsig(saved()), /Signature Validation: Signature is Valid\./);
});

test('the signature list reads each signature field of the saved file as it stands, without judging it', async () => {
  const { quova, saved } = await signingEngine();
  assert.deepEqual(JSON.parse(await quova.digitalSignatures.list()), { signatures: [], docMDP: 0 });
  const answer = JSON.parse(await quova.digitalSignatures.sign({ name: 'Sign Test Signer', reason: 'QA', location: 'Site', lock: true, appearance: 'box', page: 1 }));
  assert.equal(answer.ok, true, answer.error);
  const listed = JSON.parse(await quova.digitalSignatures.list());
  assert.equal(listed.docMDP, 1);
  assert.equal(listed.signatures.length, 1);
  const [sig] = listed.signatures;
  const bytes = saved();
  assert.equal(sig.field, 'Signature1');
  assert.deepEqual(sig.byteRange.length, 4);
  assert.equal(sig.byteRange[0], 0);
  assert.equal(bytes[sig.byteRange[1]], 0x3C);
  assert.equal(bytes[sig.byteRange[2] - 1], 0x3E);
  assert.equal(sig.byteRange[2] + sig.byteRange[3], bytes.length);
  assert.match(sig.contents, /^30/i);
  assert.deepEqual([sig.name, sig.reason, sig.location, sig.page, sig.invisible, sig.lock], ['Sign Test Signer', 'QA', 'Site', 1, false, { method: 'DocMDP' }]);
});

// A drawing certified at permission level `level` (none: a certification that doesn't say).
async function certifiedPdf(level) {
  const { PDFDocument, PDFHexString, PDFName } = await import('pdf-lib');
  const pdf = await PDFDocument.load(await makePdf({ count: 1 }));
  const c = pdf.context;
  const params = { Type: 'TransformParams', V: PDFName.of('1.2') };
  if (level) params.P = level;
  const value = c.register(c.obj({ Type: 'Sig', Filter: 'Adobe.PPKLite', Contents: PDFHexString.of('00'), Reference: [{ Type: 'SigRef', TransformMethod: 'DocMDP', TransformParams: params }] }));
  const field = c.register(c.obj({ FT: 'Sig', T: PDFHexString.fromText('Signature1'), V: value }));
  pdf.catalog.set(PDFName.of('AcroForm'), c.obj({ Fields: [field], SigFlags: 3 }));
  pdf.catalog.set(PDFName.of('Perms'), c.obj({ DocMDP: value }));
  return pdf.save({ useObjectStreams: false });
}

test('a certification refuses the changes its level does not allow, and allowed markups go as an appended update', async () => {
  const markup = { op: 'put', markup: { id: 'r1', type: 'rect', page: 0, geometry: { rect: [50, 50, 150, 120] } } };
  const cases = [
    { level: 1, edit: false, refused: true, message: /allow no changes/ },
    { level: 1, edit: true, refused: true, message: /allow no changes/ },
    { level: 2, edit: false, refused: false },
    { level: 2, edit: true, refused: true, message: /only filling in its form and signing/ },
    { level: undefined, edit: true, refused: true, message: /only filling in its form and signing/ },
    { level: 3, edit: true, refused: false },
  ];
  for (const c of cases) {
    const original = await certifiedPdf(c.level);
    const { quova, server, of } = await openedEngine(DOC, original);
    if (c.edit) quova.applyEdits([markup]);
    const { certified } = quova.savePlan();
    const what = `P=${c.level} ${c.edit ? 'with' : 'without'} a markup`;
    assert.equal(certified.refused, c.refused, what);
    assert.equal(certified.level, c.level || 2, what);
    if (c.refused) {
      assert.match(certified.message, c.message, what);
      await assert.rejects(quova.save());
      assert.deepEqual(of('saveFailed')[0].certified, certified, what);
      assert.equal(server.puts.length, 0, what);
    } else {
      await quova.save();
      assert.equal(of('saved')[0].mode, 'append', what);
      assert.deepEqual(server.store.get(DOC).subarray(0, original.length), original, what);
    }
  }
});

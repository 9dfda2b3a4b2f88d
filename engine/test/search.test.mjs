// Finding text in the drawing and its markups: hits in sheet order with their snippets and boxes, the
// options as JavaScript's RegExp has them, a search superseded or cancelled, a pattern that backtracks
// without end stopped with its worker, and a hit shown.
import test from 'node:test';
import assert from 'node:assert/strict';
import { Worker } from 'node:worker_threads';
import * as pdflib from 'pdf-lib';
import { openedEngine } from '../testkit/support.mjs';
import { patternOf, findMatches, patternRunner, answerMatching, snippetOf, PATTERN_TOO_COMPLEX } from '../src/features/search.mjs';
import { TEXT_IDLE_MS } from '../src/core/document.mjs';

const PDFLib = pdflib.PDFDocument ? pdflib : pdflib.default;
const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E1';

// Three sheets: DOOR twice in the text (sheets 1 and 3), "door" once in a markup's comment on sheet 3.
async function doorPdf() {
  const { PDFDocument, StandardFonts, PDFName, PDFString } = PDFLib;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const notes = [['DOOR 101 TYPE A', 'WINDOW W1'], ['WALL TYPES'], ['NEW DOORWAY', 'FRAME']];
  notes.forEach((lines, i) => {
    const page = doc.addPage([792, 612]);
    lines.forEach((t, k) => page.drawText(t, { x: 72, y: 500 - 30 * k, size: 12, font }));
    if (i === 2) {
      const annot = doc.context.obj({
        Type: 'Annot', Subtype: 'Square', Rect: [300, 100, 400, 200], C: [1, 0, 0],
        NM: PDFString.of('m-door'), Subj: PDFString.of('Cloud'), Contents: PDFString.of('Check the door swing'), P: page.ref,
      });
      page.node.set(PDFName.of('Annots'), doc.context.obj([doc.context.register(annot)]));
    }
  });
  return doc.save({ useObjectStreams: false });
}

// One sheet with a line in each of three standard fonts, none embedded: the sheet draws them with the
// fonts' own widths, which a hit's box must follow.
async function fontsPdf() {
  const { PDFDocument, StandardFonts } = PDFLib;
  const doc = await PDFDocument.create();
  const page = doc.addPage([1224, 792]);
  const lines = [
    ['SITE PLAN', StandardFonts.HelveticaBold, 13, 180],
    ['WALL TYPES', StandardFonts.TimesRoman, 12, 300],
    ['DOOR 101', StandardFonts.Courier, 12, 400],
  ];
  const fonts = [];
  for (const [text, name, size, y] of lines) {
    const font = await doc.embedFont(name);
    fonts.push(font);
    page.drawText(text, { x: 1068 - 600, y, size, font });
  }
  return { bytes: await doc.save({ useObjectStreams: false }), lines, fonts };
}

test('a text hit\'s box starts and ends where its letters are drawn, in the widths of the sheet\'s font', async () => {
  const { bytes, lines, fonts } = await fontsPdf();
  const { quova } = await openedEngine(DOC, bytes);
  const cases = [
    { query: 'plan', line: 0, before: 'SITE ', word: 'PLAN' },
    { query: 'types', line: 1, before: 'WALL ', word: 'TYPES' },
    { query: '101', line: 2, before: 'DOOR ', word: '101' },
  ];
  for (const c of cases) {
    const [, , size] = lines[c.line];
    const font = fonts[c.line];
    const hits = await quova.search(c.query, { matchCase: false, wholeWord: false, regex: false, markups: false, text: true });
    assert.equal(hits.length, 1, c.query);
    // The sheet's text is drawn letter by letter at the font's widths, without kerning.
    const drawn = (text) => [...text].reduce((sum, ch) => sum + font.widthOfTextAtSize(ch, size), 0);
    const start = 468 + drawn(c.before);
    const end = start + drawn(c.word);
    assert.ok(Math.abs(hits[0].rect[0] - start) < 0.05, `${c.query}: box from ${hits[0].rect[0]}, letters from ${start}`);
    assert.ok(Math.abs(hits[0].rect[2] - end) < 0.05, `${c.query}: box to ${hits[0].rect[2]}, letters to ${end}`);
  }
});

const brief = (hits) => hits.map((h) => [h.kind, h.page, h.snippet.slice(h.match[0], h.match[1])]);

test('the hits of the text and the markups, sheet by sheet, with what the pane and goToHit read', async () => {
  const { quova } = await openedEngine(DOC, await doorPdf());
  const hits = await quova.search('door', { matchCase: false, wholeWord: false, regex: false, markups: true, text: true });
  assert.deepEqual(brief(hits), [['text', 0, 'DOOR'], ['text', 2, 'DOOR'], ['markup', 2, 'door']]);
  const [first, , markup] = hits;
  assert.equal(first.sheet, 'Sheet 1');
  assert.deepEqual(first.match, [0, 4]);
  assert.ok(first.rect[0] >= 71 && first.rect[2] < 110 && first.rect[1] < 500 && first.rect[3] > 505, `box ${first.rect}`);
  assert.equal(markup.fieldLabel, 'Comment');
  assert.equal(markup.field, 'contents');
  assert.equal(markup.count, 1);
  assert.equal(markup.id, 'm-door');
  assert.deepEqual(markup.rect, [300, 100, 400, 200]);

  assert.equal(await quova.goToHit(hits[1]), true);
  assert.equal(quova.state.pageIndex, 2);
  assert.equal(await quova.goToHit({ page: 7 }), false);
  assert.equal(await quova.goToHit('nothing'), false);
});

test('the options: case, whole words, patterns, text or markups only', async () => {
  const { quova } = await openedEngine(DOC, await doorPdf());
  const cases = [
    { o: { matchCase: true }, q: 'door', want: [['markup', 2, 'door']] },
    { o: { matchCase: true }, q: 'DOOR', want: [['text', 0, 'DOOR'], ['text', 2, 'DOOR']] },
    { o: { wholeWord: true }, q: 'door', want: [['text', 0, 'DOOR'], ['markup', 2, 'door']] },
    { o: { regex: true }, q: 'W[A-Z]+DOW|WALL', want: [['text', 0, 'WINDOW'], ['text', 1, 'WALL']] },
    { o: { regex: false }, q: 'W[A-Z]+', want: [] },
    { o: { markups: false }, q: 'door', want: [['text', 0, 'DOOR'], ['text', 2, 'DOOR']] },
    { o: { text: false, markups: true }, q: 'door', want: [['markup', 2, 'door']] },
    { o: { markups: true }, q: 'cloud', want: [['markup', 2, 'Cloud']] },
  ];
  for (const c of cases) assert.deepEqual(brief(await quova.search(c.q, c.o)), c.want, `${c.q} ${JSON.stringify(c.o)}`);
  await assert.rejects(quova.search('(', { regex: true }), /Invalid regular expression/);
});

test('a later search supersedes one still reading, and cancelSearch ends it', async () => {
  const { quova } = await openedEngine(DOC, await doorPdf());
  const first = quova.search('door', {});
  const second = quova.search('wall', {});
  await assert.rejects(first, /cancelled/);
  assert.deepEqual(brief(await second), [['text', 1, 'WALL']]);
  const third = quova.search('door', {});
  quova.cancelSearch();
  await assert.rejects(third, /cancelled/);
});

test('matches and snippets count UTF-16 units, and a long text is cut around the match', () => {
  assert.deepEqual(findMatches(['a\u{1F600}DOOR door', ''], patternOf('door', {}).source, 'gi'), [[[3, 7], [8, 12]], []]);
  assert.deepEqual(findMatches(['aaa'], 'a*?', 'g'), [[]], 'empty matches are skipped');
  const long = `${'x'.repeat(100)}\u{1F600}DOOR${'y'.repeat(100)}`;
  const { snippet, match } = snippetOf(long, 102, 106);
  assert.equal(snippet.slice(match[0], match[1]), 'DOOR');
  assert.ok(snippet.length < 100 && snippet.startsWith('\u2026') && snippet.endsWith('\u2026'));
  const cut = snippetOf(`${'x'.repeat(70)}\u{1F600}${'z'.repeat(100)}`, 70, 72);
  assert.equal(cut.snippet.slice(cut.match[0], cut.match[1]), '\u{1F600}', 'a character of two units is never split');
  assert.deepEqual(snippetOf('A\tB\nDOOR', 4, 8), { snippet: 'A B DOOR', match: [4, 8] });
});

// A worker of this process that runs the same code the page's worker runs.
function nodeWorker() {
  const source = `const { parentPort } = require('node:worker_threads');
${findMatches.toString()}
${answerMatching.toString()}
parentPort.on('message', (d) => answerMatching(d, (m) => parentPort.postMessage(m)));`;
  const w = new Worker(source, { eval: true });
  w.unref();  // a worker kept for the next matching does not hold the tests open
  const shaped = { onmessage: null, onerror: null, postMessage: (d) => w.postMessage(d), terminate: () => w.terminate() };
  w.on('message', (data) => shaped.onmessage?.({ data }));
  w.on('error', (e) => shaped.onerror?.(e));
  return shaped;
}

test('a pattern that backtracks without end is stopped by cancelling, with its worker', async () => {
  const runner = patternRunner(nodeWorker, { idleMs: 50 });
  assert.deepEqual(await runner.run(['DOOR door'], 'door', 'gi'), [[[0, 4], [5, 9]]]);
  const endless = runner.run([`${'a'.repeat(40)}!`], '(a+)+$', 'g');
  setTimeout(() => runner.cancel(), 200);
  await assert.rejects(endless, /cancelled/);
});

test('a pattern still matching at the time limit is stopped and said to be too complex; the next one runs', async () => {
  let spawned = 0;
  const runner = patternRunner(() => { spawned += 1; return nodeWorker(); }, { limitMs: 300, idleMs: 50 });
  await assert.rejects(runner.run([`${'a'.repeat(40)}!`], '(a+)+$', 'g'), (e) => e.message === PATTERN_TOO_COMPLEX);
  assert.deepEqual(await runner.run(['door'], 'door', 'g'), [[[0, 4]]]);
  assert.deepEqual(await runner.run(['a door'], 'door', 'g'), [[[2, 6]]]);
  assert.equal(spawned, 2, 'the stopped worker goes; the one that answered serves again');
});

// Timers whose text-worker idle waits are held in `idle` (id → callback) to be run by hand; every other
// timer runs as usual.
function idleWaitsByHand() {
  const idle = new Map();
  const timers = {
    setTimeout(fn, ms, ...args) {
      if (ms !== TEXT_IDLE_MS) return setTimeout(fn, ms, ...args);
      const id = { unref() {} };
      idle.set(id, fn);
      return id;
    },
    clearTimeout(id) { if (idle.has(id)) idle.delete(id); else clearTimeout(id); },
    setInterval: (...a) => setInterval(...a),
    clearInterval: (id) => clearInterval(id),
  };
  return { idle, timers };
}

test('a search after the text worker was let go for want of work starts it again and finds the same hits', async () => {
  // The text worker's idle waits are run by hand; every other timer runs as usual.
  const { idle, timers } = idleWaitsByHand();
  const { quova, of } = await openedEngine(DOC, await doorPdf(), { timers });
  const options = { matchCase: false, wholeWord: false, regex: false, markups: false, text: true };
  const before = brief(await quova.search('door', options));
  assert.deepEqual(before, [['text', 0, 'DOOR'], ['text', 2, 'DOOR']]);
  for (let i = 0; i < 50 && !idle.size; i++) await new Promise((r) => setTimeout(r, 10));
  assert.equal(idle.size, 1, 'the text worker waits to be let go');
  for (const fn of idle.values()) fn();
  idle.clear();
  assert.deepEqual(brief(await quova.search('door', options)), before);
  assert.deepEqual(brief(await quova.search('frame', options)), [['text', 2, 'FRAME']]);
  assert.equal(of('log').filter((m) => /text of page/.test(m.text)).length, 0);
});

test('a search made again reads no sheet again and finds the same hits; the document opened anew is read again', async () => {
  // The text worker's idle wait is run by hand: once it is let go, any text read again opens the file anew.
  const { idle, timers } = idleWaitsByHand();
  const { quova, server } = await openedEngine(DOC, await doorPdf(), { timers });
  const options = { matchCase: false, wholeWord: false, regex: false, markups: true, text: true };
  const first = await quova.search('door', options);
  assert.deepEqual(brief(first), [['text', 0, 'DOOR'], ['text', 2, 'DOOR'], ['markup', 2, 'door']]);
  for (let i = 0; i < 50 && !idle.size; i++) await new Promise((r) => setTimeout(r, 10));
  for (const fn of idle.values()) fn();
  idle.clear();
  assert.deepEqual(await quova.search('door', options), first);
  assert.deepEqual(brief(await quova.search('frame', options)), [['text', 2, 'FRAME']]);
  await new Promise((r) => setTimeout(r, 100));
  assert.equal(idle.size, 0, 'the text worker was asked for nothing: it waits for nothing to be let go');

  // The file changed on disk and opened again: its sheets are read anew.
  const { PDFDocument, StandardFonts } = PDFLib;
  const changed = await PDFDocument.create();
  const font = await changed.embedFont(StandardFonts.Helvetica);
  changed.addPage([792, 612]).drawText('DOOR 7 NEW FRAME', { x: 72, y: 500, size: 12, font });
  server.rewriteInPlace(DOC, await changed.save({ useObjectStreams: false }));
  await quova.open(DOC);
  assert.deepEqual(brief(await quova.search('frame', options)), [['text', 0, 'FRAME']]);
  assert.deepEqual(brief(await quova.search('door', options)), [['text', 0, 'DOOR']]);
});

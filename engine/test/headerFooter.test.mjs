// Headers and footers: their settings read within their bounds, the macros expanded with Bates numbers counted
// over the sheets the lines go on, the lines as markups on their layer (one undo step) or drawn into the
// content, removal of only what the tool added, and the preview's answers in the order of the requests.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makePdf, openedEngine, settled } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { STAMP_LIBRARY } from '../src/features/stamps.mjs';
import { expandHeaderText, headerZoneRect, readHeaderSpec } from '../src/features/headerFooter.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E1';
const status = (quova) => JSON.parse(quova.headers.status());
const texts = (quova) => JSON.parse(quova.getModel()).markups.filter((m) => m.type === 'text').map((m) => [m.page, m.contents]);
// The count of sheets with drawn lines once it reads `want` (the sheets are read again after undo and
// redo open them), or what it reads when it does not within a few seconds.
async function drawnBecomes(e, want) {
  for (let i = 0; i < 100 && status(e.quova).drawn !== want; i++) {
    await settled(e.engine);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return status(e.quova).drawn;
}
const pdftotext = (bytes) => {
  const dir = mkdtempSync(join(tmpdir(), 'hf-'));
  writeFileSync(join(dir, 'a.pdf'), bytes);
  return execFileSync('pdftotext', ['-layout', join(dir, 'a.pdf'), '-'], { encoding: 'utf8' });
};

test('the settings are read within their bounds: Bates digits 1 to 15, a start of 0 or more, the range within the sheets', () => {
  const cases = [
    [{}, 5, { start: 1, digits: 6 }, [0, 1, 2, 3, 4]],
    [{ bates: { start: -4, digits: 1000000000 } }, 5, { start: 0, digits: 15 }, [0, 1, 2, 3, 4]],
    [{ bates: { start: '12', digits: 0 } }, 5, { start: 12, digits: 1 }, [0, 1, 2, 3, 4]],
    [{ bates: { start: 'abc', digits: '' } }, 5, { start: 1, digits: 6 }, [0, 1, 2, 3, 4]],
    [{ pages: { from: 2, to: 3 } }, 5, { start: 1, digits: 6 }, [1, 2]],
    [{ pages: { from: 0, to: 99 } }, 5, { start: 1, digits: 6 }, [0, 1, 2, 3, 4]],
    [{ pages: { from: 4, to: 2 } }, 5, { start: 1, digits: 6 }, [1, 2, 3]],
    [{ pages: { from: 2, to: 2 } }, 0, { start: 1, digits: 6 }, []],
  ];
  for (const [spec, n, bates, pages] of cases) {
    const read = readHeaderSpec(spec, n);
    assert.deepEqual([read.bates.start, read.bates.digits, read.pages], [bates.start, bates.digits, pages], JSON.stringify(spec));
  }
  assert.deepEqual([readHeaderSpec({ fontSize: 11.7, margin: 'x', mode: 'content' }, 1).fontSize, readHeaderSpec({ margin: 'x' }, 1).margin,
    readHeaderSpec({ mode: 'content' }, 1).mode, readHeaderSpec({ mode: 'other' }, 1).mode], [11, 36, 'content', 'markups']);
  assert.equal(readHeaderSpec('{"bates":{"digits":3}}', 1).bates.digits, 3, 'the settings as JSON text, as a file holds them');
  assert.equal(readHeaderSpec('not json', 1).bates.digits, 6);
});

test('the macros are expanded for each sheet, Bates numbers counted over the sheets the lines go on', () => {
  const at = { page: 4, pages: 9, label: 'A-105', title: 'Tower', date: '2026-12-16', file: 'tower.pdf', index: 2 };
  const bates = { start: 7, digits: 4, prefix: 'AB-', suffix: '/X' };
  const cases = [
    ['Sheet {label} · {page} of {pages}', 'Sheet A-105 · 5 of 9'],
    ['{title} {date} {file}', 'Tower 2026-12-16 tower.pdf'],
    ['{bates}', 'AB-0009/X'],
    ['{bates:RS000123}', 'RS000125'],
    ['{bates:000123}', '000125'],
    ['{bates:99}', '101'],
    ['{bates:none}', '{bates:none}'],
    ['{pagez} {Page}', '{pagez} {Page}'],
  ];
  for (const [text, want] of cases) assert.equal(expandHeaderText(text, at, bates), want, text);
});

test('a line sits the margin from the edges: the header at the top, the footer at the bottom', () => {
  assert.deepEqual(headerZoneRect('headerLeft', 92, 10, 36, [792, 612]), [36, 558, 136, 576]);
  assert.deepEqual(headerZoneRect('footerCenter', 92, 10, 18, [792, 612]), [346, 18, 446, 36]);
  assert.deepEqual(headerZoneRect('footerRight', 92, 12, 72, [792, 612]), [620, 72, 720, 92]);
});

test('the lines go on the chosen sheets as markups on their layer, one undo step, saved and read by pdftotext', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3, labels: ['A-101', 'A-102', 'A-103'] }));
  const spec = { footerCenter: 'Sheet {label} · {page} of {pages}', footerRight: '{bates:RS000123}', headerLeft: '  ', pages: { from: 2, to: 3 } };
  assert.deepEqual(JSON.parse(await e.quova.headers.apply(spec)), { mode: 'markups', markups: 4, pages: 2 });
  assert.deepEqual(texts(e.quova), [[1, 'Sheet A-102 · 2 of 3'], [1, 'RS000123'], [2, 'Sheet A-103 · 3 of 3'], [2, 'RS000124']]);
  const made = JSON.parse(e.quova.getModel()).markups;
  assert.ok(made.every((m) => m.layer === 'Header/Footer'));
  assert.deepEqual(status(e.quova), { markups: 4, pages: 2, drawn: 0 });
  e.quova.undo();
  await settled(e.engine);
  assert.deepEqual(status(e.quova), { markups: 0, pages: 0, drawn: 0 });
  e.quova.redo();
  await settled(e.engine);
  assert.equal(status(e.quova).markups, 4);
  await e.quova.save();
  const saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  const text = pdftotext(saved);
  assert.match(text, /Sheet A-103 · 3 of 3/);
  assert.match(text, /RS000124/);
  await assert.rejects(e.quova.headers.apply({ footerLeft: ' ' }), /no header or footer text/);
});

test('remove takes only the markups the tool added, and answers zero counts when there are none', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 2 }));
  assert.deepEqual(JSON.parse(await e.quova.headers.remove()), { markups: 0, pages: 0 });
  await e.quova.headers.apply({ headerRight: '{page}' });
  await e.quova.placeStamp(STAMP_LIBRARY[0], [200, 300]);
  const before = JSON.parse(e.quova.getModel()).markups.length;
  assert.deepEqual(JSON.parse(await e.quova.headers.remove()), { markups: 2, pages: 0 });
  assert.equal(JSON.parse(e.quova.getModel()).markups.length, before - 2);
  e.quova.undo();
  await settled(e.engine);
  assert.equal(status(e.quova).markups, 2, 'the removal is one undo step');
});

test('drawn into the content, the lines are in the saved sheets, undo takes them out, remove takes only them', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 2, labels: ['S-1', 'S-2'] }));
  const answer = JSON.parse(await e.quova.headers.apply({ mode: 'content', footerLeft: 'Drawn {label} {bates}', bates: { start: 40, digits: 3 } }));
  assert.deepEqual(answer, { mode: 'content', lines: 2, pages: 2 });
  assert.equal(status(e.quova).drawn, 2);
  e.quova.undo();
  assert.equal(await drawnBecomes(e, 0), 0, 'undo opens the sheets as they were');
  e.quova.redo();
  assert.equal(await drawnBecomes(e, 2), 2);
  await e.quova.save();
  let saved = e.server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0, qpdfCheck(saved).output);
  let text = pdftotext(saved);
  assert.match(text, /Drawn S-1 040/);
  assert.match(text, /Drawn S-2 041/);
  assert.match(text, /Sheet 1 plan/, 'the sheet\'s own drawing stays');
  assert.deepEqual(JSON.parse(await e.quova.headers.remove()), { markups: 0, pages: 2 });
  await e.quova.save();
  saved = e.server.store.get(DOC);
  text = pdftotext(saved);
  assert.doesNotMatch(text, /Drawn/);
  assert.match(text, /Sheet 2 plan/);
  assert.equal(status(e.quova).drawn, 0);
});

test('a preview answer overtaken by a newer request answers nothing; the newer one answers the picture', async () => {
  const e = await openedEngine(DOC, await makePdf({ count: 3 }));
  const older = e.quova.headers.preview({ footerCenter: 'A' }, 600);
  const newer = e.quova.headers.preview({ footerCenter: 'B', pages: { from: 2, to: 3 } }, 600);
  assert.equal(await older, null);
  assert.equal(await newer, 'data:image/png;base64,1-600', 'the first sheet of the range, 600 wide');
});

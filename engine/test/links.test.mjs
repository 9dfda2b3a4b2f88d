// Links: made, changed and removed through the calls, written as the file's own link annotations (which
// other readers follow), read back from the saved file, and followed without the page navigating.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName, PDFDict, PDFArray, PDFString, PDFRef } from 'pdf-lib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { normalizedURL } from '../src/features/links.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C4';
const RECT = [100, 100, 300, 140];
const list = async (quova, page) => JSON.parse(await quova.links.list(page));
const short = (l) => [l.page, l.action.kind, l.action.url ?? l.action.file ?? l.action.page, l.action.view?.fit ?? null, l.border, l.colour];

// The link annotations of each page of the saved bytes, as pdf-lib reads them.
async function annotations(bytes) {
  const pdf = await PDFDocument.load(bytes);
  const N = PDFName.of;
  return pdf.getPages().map((page) => {
    const annots = pdf.context.lookup(page.node.get(N('Annots')));
    if (!(annots instanceof PDFArray)) return [];
    return annots.asArray().map((e) => pdf.context.lookup(e)).filter((d) => d instanceof PDFDict && d.get(N('Subtype')) === N('Link'))
      .map((d) => {
        const dest = pdf.context.lookup(d.get(N('Dest')));
        const action = pdf.context.lookup(d.get(N('A')));
        if (dest instanceof PDFArray) return ['GoTo', pdf.getPages().findIndex((p) => p.ref === dest.get(0)), dest.get(1).decodeText()];
        const s = action.get(N('S')).decodeText();
        if (s === 'URI') return ['URI', action.get(N('URI')).decodeText()];
        if (s !== 'GoToR') return [s];
        return [s, pdf.context.lookup(action.get(N('F'))).decodeText(), pdf.context.lookup(action.get(N('D'))).get(0).asNumber()];
      });
  });
}

test('links of every kind are saved as the file\'s link annotations and read back as they were', async () => {
  const { quova, server, engine, of } = await openedEngine(DOC, await makePdf({ count: 3 }));
  const specs = [
    { page: 0, rect: RECT, border: 'box', colour: '#e5007d', action: { kind: 'sheet', page: 1, view: { fit: 'page' } } },
    { page: 0, rect: [10, 10, 50, 30], action: { kind: 'sheet', page: 2, view: { fit: 'region', rect: [500, 400, 100, 100] } } },
    { page: 1, rect: [10, 10, 50, 30], border: 'underline', action: { kind: 'sheet', page: 0, view: { fit: 'current' } } },
    { page: 1, rect: [60, 10, 90, 30], action: { kind: 'view', page: 2, view: { zoom: 2, left: 50, top: 500 } } },
    { page: 2, rect: [10, 10, 50, 30], action: { kind: 'url', url: ' https://example.com/spec?a=1 ' } },
    { page: 2, rect: [60, 10, 90, 30], markup: 'm-1', action: { kind: 'file', file: '../Structure/S-101 Plan.pdf', page: 4 } },
  ];
  for (const spec of specs) assert.match(quova.links.add(spec), /^lnk-/);
  assert.equal(engine.dirty, true);
  assert.equal(of('links').at(-1).dirty, true);
  const before = await list(quova);
  assert.deepEqual(before.map(short), [
    [0, 'sheet', 1, 'page', 'box', '#E5007D'],
    [0, 'sheet', 2, 'region', 'none', '#2563C9'],
    [1, 'sheet', 0, 'current', 'underline', '#2563C9'],
    [1, 'view', 2, null, 'none', '#2563C9'],
    [2, 'url', 'https://example.com/spec?a=1', null, 'none', '#2563C9'],
    [2, 'file', '../Structure/S-101 Plan.pdf', null, 'none', '#2563C9'],
  ]);
  assert.deepEqual(before[1].action.view.rect, [100, 100, 500, 400], 'a region is kept in order');
  assert.equal(before[0].target, 'Go to Sheet 2');

  await quova.save();
  const saved = server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0);
  assert.deepEqual(await annotations(saved), [
    [['GoTo', 1, 'Fit'], ['GoTo', 2, 'FitR']],
    [['GoTo', 0, 'XYZ'], ['GoTo', 2, 'XYZ']],
    [['URI', 'https://example.com/spec?a=1'], ['GoToR', '../Structure/S-101 Plan.pdf', 4]],
  ]);
  const again = await openedEngine(DOC, saved);
  const after = await list(again.quova);
  assert.deepEqual(after.map(({ id, target, ...rest }) => rest), before.map(({ id, target, ...rest }) => rest));
});

test('a changed link is replaced where it is, a removed one leaves the file, and others\' links stay', async () => {
  // A file with a link another program wrote: a URI action with a JavaScript-free address, no colour.
  const pdf = await PDFDocument.load(await makePdf({ count: 2 }));
  const ctx = pdf.context;
  const foreign = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Link', Rect: [5, 5, 25, 25], Border: [0, 0, 0], A: { S: 'Launch', F: PDFString.of('calc.exe') } }));
  pdf.getPages()[0].node.set(PDFName.of('Annots'), ctx.obj([foreign]));
  const { quova, server } = await openedEngine(DOC, await pdf.save({ useObjectStreams: false }));
  const [other] = await list(quova);
  assert.equal(other.action.kind, 'other', 'an action the editor does not handle is read as "other"');

  const id = quova.links.add({ page: 1, rect: RECT, action: { kind: 'sheet', page: 0 } });
  await quova.save();
  const first = server.store.get(DOC);
  quova.links.update(id, { border: 'box', colour: '#00FF00', action: { kind: 'url', url: 'mailto:office@example.com' } });
  quova.links.update(other.id, { border: 'box', colour: '#FF0000' });
  await quova.save();
  const second = server.store.get(DOC);
  assert.deepEqual(second.subarray(0, first.length), first, 'the change was appended');
  assert.deepEqual(await annotations(second), [[['Launch']], [['URI', 'mailto:office@example.com']]], 'the other program\'s action is kept');
  const reread = await list((await openedEngine(DOC, second)).quova);
  assert.deepEqual(reread.map((l) => [l.page, l.action.kind, l.border, l.colour]), [[0, 'other', 'box', '#FF0000'], [1, 'url', 'box', '#00FF00']]);

  quova.links.select(id);
  assert.equal(quova.links.remove(), true);
  await quova.save();
  const third = server.store.get(DOC);
  assert.deepEqual((await list((await openedEngine(DOC, third)).quova)).map((l) => l.action.kind), ['other']);
});

test('a web link keeps no script or local-file address', () => {
  const cases = [
    [' https://example.com ', 'https://example.com'],
    ['mailto:a@b.example', 'mailto:a@b.example'],
    ['ftp://host/x', 'ftp://host/x'],
    ['javascript:alert(1)', /"javascript:"/],
    ['  JavaScript:alert(1)', /"javascript:"/],
    ['file:///etc/passwd', /"file:"/],
    ['java\tscript:alert(1)', /control characters/],
    ['', /needs an address/],
  ];
  for (const [text, want] of cases) {
    if (want instanceof RegExp) assert.throws(() => normalizedURL(text), want, text);
    else assert.equal(normalizedURL(text), want);
  }
});

test('specs that make no link are refused and change nothing', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 2 }));
  const refused = [
    [{ page: 5, rect: RECT, action: { kind: 'sheet', page: 0 } }, /no sheet 5/],
    [{ page: 0, rect: [1, 2, 3], action: { kind: 'sheet', page: 0 } }, /four numbers/],
    [{ page: 0, rect: [1, 1, 1, 9], action: { kind: 'sheet', page: 0 } }, /cannot be empty/],
    [{ page: 0, rect: RECT }, /needs an action/],
    [{ page: 0, rect: RECT, action: { kind: 'sheet', page: 2 } }, /no sheet 2 to link to/],
    [{ page: 0, rect: RECT, action: { kind: 'url', url: 'javascript:void(0)' } }, /"javascript:"/],
    [{ page: 0, rect: RECT, action: { kind: 'file', file: ' ' } }, /needs the file/],
    [{ page: 0, rect: RECT, action: { kind: 'launch' } }, /cannot "launch"/],
  ];
  for (const [spec, message] of refused) assert.throws(() => quova.links.add(spec), message);
  assert.deepEqual(await list(quova), []);
  assert.throws(() => quova.links.update('nope', { border: 'box' }), /no such link/);
  assert.equal(quova.links.remove(), false, 'nothing is selected');
});

test('following a link shows its sheet in the stage; web and file links are handed to the shell', async () => {
  const { quova, of, view } = await openedEngine(DOC, await makePdf({ count: 3 }));
  const sheet = quova.links.add({ page: 0, rect: RECT, action: { kind: 'sheet', page: 2, view: { fit: 'page' } } });
  const web = quova.links.add({ page: 0, rect: [0, 0, 10, 10], action: { kind: 'url', url: 'https://example.com' } });
  const file = quova.links.add({ page: 0, rect: [20, 0, 30, 10], action: { kind: 'file', file: 'A-201.pdf', page: 3 } });
  await quova.links.follow(sheet);
  assert.equal(view.current(), 2);
  assert.deepEqual(of('page').at(-1), { type: 'page', index: 2, count: 3 });
  await quova.links.follow(web);
  await quova.links.follow(file);
  assert.deepEqual(of('openLink'), [{ type: 'openLink', href: 'https://example.com' }, { type: 'openLink', file: 'A-201.pdf', filePage: 3 }]);
  assert.equal(view.current(), 2, 'the stage stays where it is');
});

test('selecting a link clears the markup selection and tells the shell its record', async () => {
  const { quova, of } = await openedEngine(DOC, await makePdf({ count: 2 }));
  const id = quova.links.add({ page: 1, rect: RECT, border: 'box', markup: 'm-7', auto: true, action: { kind: 'sheet', page: 0 } });
  quova.links.select(id);
  const { link } = of('linkSelection').at(-1);
  assert.deepEqual([link.id, link.page, link.markup, link.auto, link.border, link.target], [id, 1, 'm-7', true, 'box', 'Go to Sheet 1']);
  quova.links.update(id, { colour: '#123456' });
  assert.equal(of('linkSelection').at(-1).link.colour, '#123456', 'a change of the selected link is told');
  quova.links.select(null);
  assert.equal(of('linkSelection').at(-1).link, undefined);
});

test('links made before the file is read stay beside the file\'s own and are saved', async () => {
  // A file with a link already, opened without waiting for its markups and links to be read.
  const first = await openedEngine(DOC, await makePdf({ count: 2 }));
  first.quova.links.add({ page: 1, rect: RECT, action: { kind: 'sheet', page: 0 } });
  await first.quova.save();
  const { newEngine, documentServer } = await import('../testkit/support.mjs');
  const server = documentServer({ [DOC]: first.server.store.get(DOC) });
  const { quova } = newEngine({ server });
  await quova.open(DOC);
  quova.links.add({ page: 0, rect: RECT, action: { kind: 'url', url: 'https://example.com' } });
  assert.deepEqual((await list(quova)).map((l) => [l.page, l.action.kind]), [[1, 'sheet'], [0, 'url']]);
  await quova.save();
  const reread = await list((await openedEngine(DOC, server.store.get(DOC))).quova);
  assert.deepEqual(reread.map((l) => [l.page, l.action.kind]), [[0, 'url'], [1, 'sheet']]);
});

test('a file read twice as it opens, lazily and then from its whole parse, gives each of its links once', async () => {
  const first = await openedEngine(DOC, await makePdf({ count: 2 }));
  first.quova.links.add({ page: 0, rect: RECT, action: { kind: 'url', url: 'https://example.com' } });
  first.quova.links.add({ page: 1, rect: RECT, action: { kind: 'sheet', page: 0 } });
  await first.quova.save();
  // Another program adds a link whose action is an object the file doesn't hold: the lazy read of the
  // links can't answer for it, so the file is read again from its whole parse.
  const pdf = await PDFDocument.load(first.server.store.get(DOC));
  const ctx = pdf.context;
  const odd = ctx.register(ctx.obj({ Type: 'Annot', Subtype: 'Link', Rect: [400, 400, 450, 420], A: PDFRef.of(9999) }));
  pdf.getPage(1).node.lookup(PDFName.of('Annots')).push(odd);
  const { quova, of } = await openedEngine(DOC, await pdf.save({ useObjectStreams: false }));
  assert.ok(of('log').some((m) => /^the markups were read from the whole file: /.test(m.text)));
  assert.deepEqual((await list(quova)).map((l) => [l.page, l.action.kind]), [[0, 'url'], [1, 'sheet'], [1, 'other']]);
  // The links are the file's own, and can be changed.
  assert.match(quova.links.add({ page: 1, rect: [10, 10, 50, 30], action: { kind: 'sheet', page: 0 } }), /^lnk-/);
});

test('a link on a markup moves and resizes with it, undo included', async () => {
  const { quova } = await openedEngine(DOC, await makePdf({ count: 1 }));
  const box = (rect) => ({ op: 'put', markup: { id: 'r1', type: 'rect', page: 0, geometry: { rect } } });
  quova.applyEdits([box([100, 100, 300, 200])]);
  const id = quova.links.add({ page: 0, rect: [150, 120, 250, 180], markup: 'r1', action: { kind: 'sheet', page: 0 } });
  const other = quova.links.add({ page: 0, rect: [400, 400, 450, 450], action: { kind: 'sheet', page: 0 } });
  const rects = async () => Object.fromEntries((await list(quova)).map((l) => [l.id, l.rect]));
  const cases = [
    ['moved', () => quova.applyEdits([box([200, 300, 400, 400])]), [250, 320, 350, 380]],
    ['doubled in width', () => quova.applyEdits([box([200, 300, 600, 400])]), [300, 320, 500, 380]],
    ['undone', () => quova.undo(), [250, 320, 350, 380]],
    // Without height the box cannot scale the link's: it moves with the box's edge.
    ['flattened', () => quova.applyEdits([box([200, 350, 400, 350])]), [250, 370, 350, 430]],
    ['moved while flat', () => quova.applyEdits([box([210, 360, 410, 360])]), [260, 380, 360, 440]],
  ];
  for (const [name, act, want] of cases) {
    act();
    const now = await rects();
    assert.deepEqual(now[id], want, name);
    assert.deepEqual(now[other], [400, 400, 450, 450], `${name}: a link of its own stays`);
  }
});

test('a right-click on a link selects it for the menu; elsewhere, or on a markup\'s link, none is selected', async () => {
  const { quova, of, view } = await openedEngine(DOC, await makePdf({ count: 1 }));
  const id = quova.links.add({ page: 0, rect: RECT, action: { kind: 'sheet', page: 0 } });
  quova.links.add({ page: 0, rect: [400, 400, 450, 450], markup: 'm-1', action: { kind: 'sheet', page: 0 } });
  const cases = [
    ['on the link', [150, 120], id],
    ['beside it', [350, 120], undefined],
    ['on the link again', [299, 139], id],
    ['on a markup\'s link', [420, 420], undefined],
  ];
  for (const [name, p, want] of cases) {
    view.linkLayer.context(0, p);
    assert.equal(of('linkSelection').at(-1)?.link?.id, want, name);
  }
});

test('the link tool hands the dragged area to the shell, and the link made there is saved', async () => {
  const { quova, of, engine, server } = await openedEngine(DOC, await makePdf({ count: 2 }));
  quova.setTool('link', { sticky: false });
  assert.equal(of('tool').at(-1).name, 'link');
  engine.host.picked('link', 0, [120.123, 200, 320, 240.456]);
  assert.deepEqual(of('linkDrawn').at(-1), { type: 'linkDrawn', page: 0, rect: [120.12, 200, 320, 240.46] });
  assert.equal(of('tool').at(-1).name, 'select', 'the tool gives way to select');
  assert.deepEqual(await list(quova), [], 'nothing is made before the shell gives the target');
  for (const [page, rect, refused] of [[0, [5, 5, 5, 9], /cannot be empty/], [7, RECT, /sheet/], [0, [1, 2, 3], /four numbers/]]) {
    assert.throws(() => quova.links.drawn(page, rect), refused);
  }

  // Held with Shift, the tool stays for the next area.
  quova.setTool('link', { sticky: true });
  engine.host.picked('link', 1, [10, 10, 60, 40]);
  assert.equal(of('tool').at(-1).name, 'link');
  assert.equal(of('linkDrawn').length, 2);

  const { page, rect } = of('linkDrawn')[0];
  quova.links.add({ page, rect, border: 'box', action: { kind: 'sheet', page: 1, view: { fit: 'page' } } });
  await quova.save();
  assert.deepEqual(await annotations(server.store.get(DOC)), [[['GoTo', 1, 'Fit']], []]);
});

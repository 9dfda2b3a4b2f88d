import test from 'node:test';
import assert from 'node:assert/strict';
import { documentServer, newEngine, settled, makePdf, tick } from '../testkit/support.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000A7';

async function opened(count) {
  const server = documentServer({ [DOC]: await makePdf({ count }) });
  const e = newEngine({ server });
  await e.quova.open(DOC);
  await settled(e.engine);
  e.server = server;
  // The stage draws on a signal of the test's, and every thumbnail records what it was asked.
  let release;
  e.stageBusy = new Promise((r) => { release = r; });
  e.stageDone = () => release();
  e.view.idle = () => e.stageBusy;
  e.asked = [];
  e.view.thumbnail = async (i, width, opts) => { e.asked.push([i, width, opts]); return `data:image/png;base64,AAAA${i}`; };
  return e;
}

const until = async (done, limit = 200) => { for (let i = 0; i < limit && !done(); i++) await tick(5); };

test('thumbnails wait until the stage has drawn the sheet it shows', async () => {
  const { quova, of, asked, stageDone } = await opened(3);
  quova.requestThumbnails([0, 1, 2], 159, { height: 72, dpr: 2, oversample: 3 });
  await tick(30);
  assert.equal(asked.length, 0, 'nothing is rendered while the stage draws');
  assert.equal(of('thumbnail').length, 0);
  stageDone();
  await until(() => of('thumbnail').length === 3);
  assert.deepEqual(of('thumbnail').map((t) => t.index), [0, 1, 2]);
});

test('a thumbnail reports its ratio as dpr × oversample so that its points are the box', async () => {
  const { quova, of, asked, stageDone } = await opened(2);
  stageDone();
  const cases = [
    // [width, options, the ratio reported]
    [159, { height: 72, dpr: 2, oversample: 3 }, 6],
    [352, { height: 160, dpr: 1, oversample: 2 }, 2],
    [200, undefined, 1],
    [56, { height: 44, dpr: 1, oversample: 40 }, 8],
  ];
  for (const [width, opts, ratio] of cases) {
    const before = of('thumbnail').length;
    quova.requestThumbnails([1], width, opts);
    await until(() => of('thumbnail').length > before);
    const t = of('thumbnail').at(-1);
    assert.equal(t.index, 1);
    assert.equal(t.dpr, ratio, `width ${width}`);
    assert.equal(asked.at(-1)[1], width);
  }
});

test('priorities reorder the waiting thumbnails, and the page gets a turn between two of them', async () => {
  const { quova, of, asked, stageDone } = await opened(10);
  quova.requestThumbnails([0, 1, 2, 3, 4, 5, 6, 7, 8, 9], 159, { height: 72, dpr: 1, oversample: 4 });
  quova.prioritizeThumbnails([7, 8]);
  stageDone();
  // A timer of the page's own, started now, runs before the second thumbnail.
  let turnTaken = false;
  setTimeout(() => { turnTaken = asked.length <= 1; }, 0);
  await until(() => of('thumbnail').length === 10);
  assert.ok(turnTaken, 'the page ran between thumbnails');
  assert.deepEqual(of('thumbnail').map((t) => t.index), [0, 7, 8, 1, 2, 3, 4, 5, 6, 9]);
  // Asking again for a waiting sheet at the same width queues it once.
  quova.requestThumbnails([5, 5, 5], 159, { height: 72, dpr: 1, oversample: 4 });
  await until(() => of('thumbnail').length === 11);
  await tick(30);
  assert.equal(of('thumbnail').length, 11);
});

test('a new document drops the thumbnails still waiting for the old one', async () => {
  const { quova, of, stageDone, server } = await opened(6);
  quova.requestThumbnails([0, 1, 2, 3, 4, 5], 159, { height: 72, dpr: 1, oversample: 4 });
  server.store.set(`${DOC}2`, await makePdf({ count: 1 }));
  await quova.open(`${DOC}2`);
  stageDone();
  await tick(60);
  assert.ok(of('thumbnail').every((t) => t.index === 0), 'no sheet of the old document arrives');
});

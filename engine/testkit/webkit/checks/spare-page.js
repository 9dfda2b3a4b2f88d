// A page loaded ahead of its document (viewer.html?spare) opens one as a fresh page does once it is
// given it: its sheet drawn at the fit, its markups in the model, its text found; and so again when the
// document is opened once more in the same page.
// Run: HARNESS_QUERY='?spare' engine/testkit/webkit/run.sh tests/fixtures/pdfa-mixed.pdf engine/testkit/webkit/checks/spare-page.js
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
const until = async (ok, what) => {
  for (let i = 0; i < 2400 && !ok(); i++) await wait(25);
  check(ok(), what);
};
check(new URLSearchParams(location.search).has('spare'), 'the page was loaded as a spare');
const sheet = () => document.querySelector('.sheet[data-index="0"]');
const canvas = () => sheet()?.querySelector('canvas.paper') || null;
const drawnAtZoom = () => {
  const c = canvas();
  return !!c && Math.abs(c.width - Math.floor(sheet().getBoundingClientRect().width * devicePixelRatio)) <= 2;
};
const opened = async () => {
  const earlier = canvas();
  q.open('quova-doc://doc/X');
  await until(() => q.state.pageCount > 0 && !JSON.parse(q.getModel()).loading, 'the document is open with its markups read');
  q.fitWidth();
  await until(() => canvas() !== earlier && drawnAtZoom(), 'the first sheet is drawn at the fit');
};
// Dark pixels of the first sheet's drawing.
const ink = () => {
  const c = canvas();
  const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let n = 0;
  for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 128) n++;
  return n;
};

await opened();
const drawn = ink();
check(drawn > 1000, `the sheet has its drawing (${drawn} dark pixels)`);
const markups = JSON.parse(q.getModel()).markups.length;
check(markups > 0, 'the file\'s markups are in the model');
const hits = await q.search('Floor Plan');
check(hits.length > 0, 'the sheet\'s text is read and found');

await opened();
check(ink() > 1000, 'opened again in the same page, the sheet is drawn');
check(JSON.parse(q.getModel()).markups.length === markups, 'with the same markups');
check((await q.search('Floor Plan')).length === hits.length, 'and the same text');
return { markups, hits: hits.length };

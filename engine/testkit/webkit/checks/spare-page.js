// A page loaded ahead of its document (viewer.html?spare) opens one as a fresh page does once it is
// given it: its sheet drawn at the fit, its markups in the model, its text found, and the same sheet
// drawn identically when the document is opened again in the same page.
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
  q.open('quova-doc://doc/X');
  await until(() => q.state.pageCount > 0 && !JSON.parse(q.getModel()).loading, 'the document is open with its markups read');
  q.fitWidth();
  await until(drawnAtZoom, 'the first sheet is drawn at the fit');
  await wait(300);
  return canvas().toDataURL();
};

const first = await opened();
const pixels = canvas().getContext('2d').getImageData(0, 0, canvas().width, canvas().height).data;
let ink = 0;
for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 128) ink++;
check(ink > 1000, `the sheet has its drawing (${ink} dark pixels)`);
const markups = JSON.parse(q.getModel()).markups.length;
check(markups > 0, 'the file\'s markups are in the model');
const hits = await q.search('Floor Plan');
check(hits.length > 0, 'the sheet\'s text is read and found');

const again = await opened();
check(again === first, 'opened again in the same page, the sheet is drawn as before');
check(JSON.parse(q.getModel()).markups.length === markups, 'with the same markups');
return { markups, hits: hits.length };

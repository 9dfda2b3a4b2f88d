// A markup's line is never drawn thinner than a pixel of the screen, as the sheet's own lines are: a
// line of 1.5 points on a sheet seen whole at a third of its size keeps a pixel's width; seen larger,
// it has its own width again.
// Run: engine/testkit/webkit/run.sh <any.pdf> engine/testkit/webkit/checks/thin-markups.js
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
q.open('quova-doc://doc/X');
for (let i = 0; i < 200 && !q.state.pageCount; i++) await wait(25);
await wait(800);
q.applyEdits([{ op: 'put', markup: { id: 'thin', type: 'rect', page: 0, geometry: { rect: [50, 50, 300, 300] }, style: { stroke: '#FF0000', width: 1.5 } } }]);
await wait(50);
const line = () => document.querySelector('.sheet [data-id="thin"] path');
const drawn = () => parseFloat(getComputedStyle(line()).strokeWidth);
const pixel = () => 1 / (q.state.zoom * (window.devicePixelRatio || 1));
check(!!line(), 'the rectangle is drawn');
check(line().getAttribute('stroke-width') === '1.5', 'its width is kept as it is');
for (const [zoom, expected] of [[0.25, () => pixel()], [0.5, () => pixel()], [2, () => 1.5], [8, () => 1.5]]) {
  q.zoomTo(zoom);
  await wait(50);
  const got = drawn();
  check(Math.abs(got - expected()) < 1e-3, `at ${zoom * 100}% the line is ${expected()} sheet units wide (${got})`);
}
return 'ok';

// A sheet scrolled far out of view lets its drawing go, and comes back drawn the same: the stage keeps
// the canvases of the sheets in and near view only, and a sheet drawn again after the drawing's worker
// was replaced for want of work (4 s with nothing to draw) is drawn as before. A sheet drawn again at
// another zoom, and every sheet of a document opened again, let their earlier drawings go at once.
// Run: engine/testkit/webkit/run.sh tests/fixtures/eight-sheets.pdf engine/testkit/webkit/checks/sheet-release.js
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
const until = async (ok, what) => {
  for (let i = 0; i < 2400 && !ok(); i++) await wait(25);
  check(ok(), what);
};
q.open('quova-doc://doc/X');
await until(() => q.state.pageCount === 8, 'a document of eight sheets');
q.fitWidth();
const stage = document.getElementById('stage');
const sheet = (i) => document.querySelector(`.sheet[data-index="${i}"]`);
const canvasOf = (i) => sheet(i)?.querySelector('canvas.paper') || null;
// Drawn at the stage's zoom: the canvas as wide as the sheet on screen, in device pixels.
const drawnAtZoom = (i) => {
  const c = canvasOf(i);
  return !!c && Math.abs(c.width - Math.floor(sheet(i).getBoundingClientRect().width * devicePixelRatio)) <= 2;
};
await until(() => drawnAtZoom(0), `the first sheet is drawn at the fit (${canvasOf(0)?.width} for ${sheet(0)?.getBoundingClientRect().width} × ${devicePixelRatio})`);
const before = canvasOf(0).toDataURL();

stage.scrollTop = stage.scrollHeight;
await until(() => drawnAtZoom(7), 'the last sheet is drawn once scrolled to');
await until(() => !canvasOf(0), 'the first sheet, far out of view, lets its drawing go');
const kept = [...document.querySelectorAll('canvas.paper')].map((c) => Number(c.closest('.sheet').dataset.index));
check(kept.every((i) => i >= 5), `only the sheets in and near view keep a drawing (${kept})`);

// Long enough with nothing to draw that the drawing's worker is replaced.
await wait(4500);
stage.scrollTop = 0;
await until(() => drawnAtZoom(0), 'the first sheet is drawn again when it comes back into view');
check(canvasOf(0).toDataURL() === before, 'it is drawn as before');
check(!canvasOf(7), 'the last sheet, now far out of view, let its drawing go');

// What a drawing replaced holds is let go at once, not when the page next collects its garbage.
const atFit = canvasOf(0);
q.zoomBy(1.25);
await until(() => drawnAtZoom(0) && canvasOf(0) !== atFit, 'the first sheet is drawn again at the new zoom');
check(!atFit.isConnected && atFit.width === 0 && atFit.height === 0, `its drawing at the fit went (${atFit.width} × ${atFit.height})`);
const drawn = [...document.querySelectorAll('canvas.paper')];
q.open('quova-doc://doc/X');
await until(() => !drawn.some((c) => c.isConnected), 'the document opened again shows none of the earlier drawings');
check(drawn.every((c) => c.width === 0 && c.height === 0), 'and they went with it');
await until(() => drawnAtZoom(0), 'its first sheet is drawn');
return 'ok';

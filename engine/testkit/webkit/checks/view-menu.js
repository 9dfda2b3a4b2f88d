// The View menu's calls on the real stage: zoom in, actual size, fit width, next and previous sheet,
// Select All on the sheet shown, and hiding markups (neither drawn nor picked) and showing them again.
// Run: engine/testkit/webkit/run.sh <a PDF of 2 or more sheets> engine/testkit/webkit/checks/view-menu.js
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
q.open('quova-doc://doc/X');
for (let i = 0; i < 200 && !q.state.pageCount; i++) await wait(25);
await wait(800);
check(q.state.pageCount >= 2, 'a document of two or more sheets');
const stage = document.getElementById('stage');
const sheetWidth = () => document.querySelector('.sheet').getBoundingClientRect().width;

q.fitWidth();
const fitted = q.state.zoom;
const w = sheetWidth();
check(Math.abs(w - (stage.clientWidth - 32)) <= 2, `fit width fills the stage (${w} of ${stage.clientWidth})`);
q.zoomBy(1.25);
check(Math.abs(q.state.zoom - fitted * 1.25) < 1e-9 && sheetWidth() > w * 1.2, 'zoom in enlarges the sheet');
q.zoomTo(1.3333333333333333);
check(q.state.zoom === 4 / 3, 'actual size');
await q.nextPage(1);
check(q.state.pageIndex === 1, 'next sheet');
await q.nextPage(-1);
await q.nextPage(-1);
check(q.state.pageIndex === 0, 'previous sheet stops at the first');

q.fitWidth();
const box = document.querySelector('.sheet').getBoundingClientRect();
q.applyEdits([{ op: 'put', markup: { id: 'r0', type: 'rect', page: 0, geometry: { rect: [50, 50, 300, 300] } } }]);
await wait(50);
q.select(q.model.onPage(q.state.pageIndex).map((m) => m.id));
const marks = () => document.querySelectorAll('.sheet g [data-id], .sheet [data-id="r0"]').length;
check(marks() >= 1, 'the markup is drawn');
q.setMarkupsVisible(false);
await wait(50);
check(marks() === 0, 'hidden markups are not drawn');
check(document.querySelectorAll('.sheet .selection').length === 0, 'nor selected');
// A click where the rectangle lies picks nothing while markups are hidden.
const [x, y] = [box.left + 100 * q.state.zoom, box.bottom - 100 * q.state.zoom];
const at = document.elementFromPoint(x, y) || stage;
at.dispatchEvent(new PointerEvent('pointerdown', { clientX: x, clientY: y, button: 0, buttons: 1, bubbles: true, pointerId: 1, detail: 1 }));
at.dispatchEvent(new PointerEvent('pointerup', { clientX: x, clientY: y, button: 0, bubbles: true, pointerId: 1, detail: 1 }));
await wait(50);
check(document.querySelectorAll('.sheet .selection').length === 0, 'a click picks no hidden markup');
q.setMarkupsVisible(true);
await wait(50);
check(marks() >= 1, 'shown again');
return 'ok';

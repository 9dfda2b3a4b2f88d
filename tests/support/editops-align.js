// An edit script for "--editops": draws three rectangles, selects them, chooses Markups ▸ Align ▸ Left
// from the main menu and waits for the engine to move them. Leaves their left edges in `out`.
const R = window.quova;
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const ids = ['r1', 'r2', 'r3'];
R.applyEdits([
  { op: 'put', markup: { id: 'r1', type: 'rect', page: 0, geometry: { rect: [100, 100, 200, 160] } } },
  { op: 'put', markup: { id: 'r2', type: 'rect', page: 0, geometry: { rect: [260, 220, 330, 300] } } },
  { op: 'put', markup: { id: 'r3', type: 'rect', page: 0, geometry: { rect: [420, 340, 500, 380] } } },
]);
R.select(ids);
const lefts = () => ids.map((id) => JSON.parse(R.selectionGeometry([id])).x);
// The menus follow the selection on the shell's next turn; on a busy machine that turn can come later,
// and an item chosen while it is still off does nothing, so it is chosen again until the markups move.
await wait(500);
for (let tries = 0; tries < 10 && new Set(lefts()).size > 1; tries += 1) {
  window.webkit.messageHandlers.quova.postMessage({ type: 'devMenuItem', action: 'align', parameter: 'left' });
  for (let i = 0; i < 10 && new Set(lefts()).size > 1; i += 1) await wait(100);
}
const x = lefts();
const out = { ok: new Set(x).size === 1, lefts: x };

// Draws with every kind of tool through pointer and key events, then moves, deletes and undoes.
// Run: engine/testkit/webkit/run.sh <any.pdf> engine/testkit/webkit/checks/draw-tools.js
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
q.open('quova-doc://doc/X');
for (let i = 0; i < 200 && !q.state.pageCount; i++) await wait(25);
await wait(1200);
const stage = document.getElementById('stage');
const r = document.querySelector('.sheet').getBoundingClientRect();
const at = (fx, fy) => [r.left + fx * r.width, r.top + fy * r.height];
const fire = (type, [x, y], extra = {}) => {
  (document.elementFromPoint(x, y) || stage).dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, button: 0, buttons: 1, bubbles: true, pointerId: 1, ...extra }));
};
const drag = async (a, b, steps = 5) => {
  fire('pointerdown', a, { detail: 1 });
  for (let i = 1; i <= steps; i++) fire('pointermove', [a[0] + ((b[0] - a[0]) * i) / steps, a[1] + ((b[1] - a[1]) * i) / steps]);
  fire('pointerup', b);
  await wait(50);
};
const click = async (p, detail = 1) => { fire('pointerdown', p, { detail }); fire('pointerup', p, { detail }); await wait(30); };
const key = (k, extra = {}) => stage.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, ...extra }));
const markups = () => JSON.parse(q.getModel()).markups;

q.setTool('rect', { sticky: false }); await drag(at(0.1, 0.1), at(0.3, 0.3));
check(stage.dataset.tool === 'select', 'a tool that is not sticky returns to select');
q.setTool('measureLength', { sticky: true }); await drag(at(0.1, 0.5), at(0.4, 0.5));
q.setTool('polygon', {}); await click(at(0.5, 0.1)); await click(at(0.7, 0.1)); await click(at(0.6, 0.3)); await click(at(0.6, 0.3), 2);
q.setTool('measureCount', {}); await click(at(0.8, 0.8)); await click(at(0.85, 0.8)); key('Enter');
q.setTool('pen', {}); await drag(at(0.2, 0.7), at(0.3, 0.8), 10);
q.setTool('text', { sticky: false }); await click(at(0.5, 0.6)); await wait(50);
const area = document.querySelector('.text-editor');
check(!!area, 'a new text box opens for typing');
area.value = 'Typed note'; area.blur(); await wait(50);
check(JSON.stringify(markups().map((m) => m.type).sort()) === JSON.stringify(['measureCount', 'measureLength', 'pen', 'polygon', 'rect', 'text']), 'one markup per tool');
check(markups().find((m) => m.type === 'text').contents === 'Typed note', 'typed text kept');
check(markups().find((m) => m.type === 'measureCount').measure.value === 2, 'two counted');
const rect = markups().find((m) => m.type === 'rect');
q.setTool('select', {});
await drag(at(0.2, 0.1005), at(0.25, 0.15));
const moved = markups().find((m) => m.id === rect.id).geometry.rect;
check(moved[0] > rect.geometry.rect[0] && moved[1] < rect.geometry.rect[1], 'dragging moves the rectangle right and down');
key('Delete');
check(markups().length === 5, 'Delete removes the selection');
key('z', { ctrlKey: true });
check(markups().length === 6, 'Ctrl+Z brings it back');
return 'ok';

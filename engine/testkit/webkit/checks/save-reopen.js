// Draws a rectangle and a length through engine calls, saves, opens the saved file again and
// compares. Run: engine/testkit/webkit/run.sh <any.pdf> engine/testkit/webkit/checks/save-reopen.js <dir>
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
const opened = async () => {
  q.open('quova-doc://doc/X');
  for (let i = 0; i < 200 && !q.state.pageCount; i++) await wait(25);
  for (let i = 0; i < 200 && JSON.parse(q.getModel()).loading; i++) await wait(25);
  await wait(300);
};
q.setShellCapabilities({ modelDeltas: true, geometryText: false, rasterCacheMB: 160, chunkedLoad: true });
q.setAuthor('Ana Ruiz');
await opened();
q.setScale(0, { name: '1/8" = 1\'-0"', kind: 'architectural', paperValue: 0.125, paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' });
q.applyEdits([
  { op: 'put', markup: { id: 'rect-1', type: 'rect', page: 0, subject: 'Check', geometry: { rect: [100, 100, 300, 200] } } },
  { op: 'put', markup: { id: 'len-1', type: 'measureLength', page: 0, geometry: { points: [[100, 300], [280, 300]] } } },
]);
const before = JSON.parse(q.getModel()).markups;
await q.save();
await opened();
const after = JSON.parse(q.getModel()).markups;
const canon = (v) => (Array.isArray(v) ? v.map(canon) : v && typeof v === 'object' ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, canon(v[k])])) : v);
check(JSON.stringify(canon(after)) === JSON.stringify(canon(before)), 'the saved file reads back the same markups');
check(after.length === 2 && after[1].measureText === '20\'-0"', 'both markups, the length at the sheet\'s scale');
return after.map((m) => [m.id, m.type, m.measureText || '']);

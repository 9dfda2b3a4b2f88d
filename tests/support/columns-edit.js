// An edit script for "--editops": draws an area measurement, selects it so that the Properties pane
// shows its custom-column rows, and gives its "Cost" column a value. Leaves the record in `out`.
const R = window.quova;
const id = 'area-1';
R.applyEdits([{ op: 'put', markup: { id, type: 'measureArea', page: 0, geometry: { points: [[100, 100], [280, 100], [280, 244], [100, 244]] } } }]);
R.select([id]);
const drawn = JSON.parse(R.getModel()).markups.find((m) => m.id === id);
R.applyEdits([{ op: 'put', markup: { ...drawn, columns: { cost: '1200' } } }]);
// Time for the shell to show the selection.
await new Promise((resolve) => setTimeout(resolve, 500));
const m = JSON.parse(R.getModel()).markups.find((r) => r.id === id);
const out = { ok: !!m && m.columns.cost === '1200', columns: m && m.columns, columnText: m && m.columnText };

// A Count script for "--count": puts a Count of four outlets on sheet 1, selects every one of its points
// with the Count's Select All, and names it for the Properties form.
const R = window.quova;
const id = 'outlets';
R.applyEdits([{ op: 'put', markup: { id, type: 'measureCount', page: 0, subject: 'Outlets',
  geometry: { points: [[100, 100], [160, 100], [220, 100], [280, 100]] } } }]);
const points = R.count.selectAll([id][0]);
const m = JSON.parse(R.getModel()).markups.find((r) => r.id === id);
const out = { ok: points === 4 && !!m, points, textId: id };

// A change script for "--history": three people change one cloud in turn (its contents, its status, a
// reply, a move); leaves the cloud's events and the number of markups changed in the last hour in `out`.
const R = window.quova;
const id = 'hist-cloud';
const record = () => JSON.parse(R.getModel()).markups.find((m) => m.id === id);
const put = (markup) => R.applyEdits([{ op: 'put', markup }]);
R.setAuthor('Ana Ruiz');
const points = [[400, 400], [600, 400], [600, 500], [400, 500]];
put({ id, type: 'cloud', page: 0, subject: 'Door relocation', contents: 'Relocate door', style: { stroke: '#E00000', width: 2 },
      geometry: { points } });
R.setAuthor('Ben Okafor');
put({ ...record(), contents: 'Relocate door 900 mm east' });
R.setAuthor('Chen Li');
put({ ...record(), status: 'Accepted' });
put({ ...record(), replies: [{ id: 'r_1', author: 'Ana Ruiz', created: new Date().toISOString(), contents: 'Checked against the door schedule' }] });
put({ ...record(), geometryText: undefined, geometry: { points: points.map(([x, y]) => [x + 100, y]) } });
R.setAuthor('');
const events = JSON.parse(await R.history.events(id)).events;
const changed = R.history.showChanges(new Date(Date.now() - 3600 * 1000).toISOString());
const out = { ok: events.length === 5, id, events, changed };

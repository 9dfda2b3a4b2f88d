// A read script for "--history": the events of the cloud that history-changes.js made, as the reopened
// drawing has them.
const R = window.quova;
const events = JSON.parse(await R.history.events('hist-cloud')).events;
const out = { ok: events.length > 0, events };

// Markup history: every change a user action makes to a markup (created, moved, restyled, status,
// replies, deleted) becomes an event with its author and time. A markup keeps its events in its record
// ("history"), so they travel in its annotation and a reopened drawing shows them again, and "changedAt"
// says when it last changed. The history of deleted markups is kept until another document is opened.
// Show Changes marks in the drawing the markups changed since a time.
//
// Calls: history.events(id) (JSON text {"events": [...]}), history.lastRevisionTime() (ISO text or
// null), history.showChanges(since) (how many markups are marked; null clears the marks).
// Message: "changesShown" { count, since } after each showChanges that marks, or clears marks.

import { isObject } from '../core/bridge.mjs';
import { isoNow } from '../markup/annotations.mjs';
import { DISPLAY_KEYS } from '../core/model.mjs';
import * as G from '../geometry/geometry.mjs';

// Keys whose change is no event of its own: bookkeeping and what the engine works out again.
const QUIET_KEYS = new Set(['modified', 'modifiedBy', 'history', 'changedAt', 'measure', ...DISPLAY_KEYS]);

const same = (a, b) => JSON.stringify(a ?? null) === JSON.stringify(b ?? null);
const eventsOf = (record) => (Array.isArray(record?.history) ? record.history.filter(isObject) : []);
const round = (v) => Math.round(v * 10) / 10;
// The same numbers to a hundredth of a point, in the same shape.
function near(a, b) {
  if (typeof a === 'number' && typeof b === 'number') return Math.abs(a - b) <= 0.01;
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((x, i) => near(x, b[i]));
  if (isObject(a) && isObject(b)) {
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((k) => near(a[k], b[k]));
  }
  return a === b;
}

// Where a markup sits, for a "moved" event: its sheet when that changed, else its lower left corner.
function placeText(record, pageChanged) {
  if (pageChanged) return `sheet ${record.page + 1}`;
  const b = G.bbox(record.geometry || {});
  return b ? `${round(b[0])}, ${round(b[1])}` : '';
}

// Whether `after` is `before` moved as a whole: the same size, somewhere else.
function isMove(before, after) {
  if (before.page !== after.page) return true;
  const a = G.bbox(before.geometry || {});
  const b = G.bbox(after.geometry || {});
  if (!a || !b) return false;
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  return (dx !== 0 || dy !== 0) && near(G.translate(before.geometry, dx, dy), after.geometry);
}

// The events that turn `before` (null for a new markup) into `after`, by `by` at `at`.
export function eventsBetween(before, after, by, at) {
  const stamp = (e) => ({ ...e, by, at });
  if (!before) return [stamp({ kind: 'created' })];
  const out = [];
  const changed = [...new Set([...Object.keys(before), ...Object.keys(after)])]
    .filter((k) => !QUIET_KEYS.has(k) && !same(before[k], after[k]));
  const rest = new Set(changed);
  if (rest.delete('status')) {
    out.push(stamp({ kind: 'status', from: before.status || 'None', to: after.status || 'None' }));
  }
  if (rest.delete('replies')) {
    const known = new Set((Array.isArray(before.replies) ? before.replies : []).map((r) => r?.id));
    for (const reply of Array.isArray(after.replies) ? after.replies : []) {
      if (!isObject(reply) || known.has(reply.id)) continue;
      out.push({
        kind: 'replied',
        text: typeof reply.contents === 'string' ? reply.contents : '',
        by: typeof reply.author === 'string' && reply.author ? reply.author : by,
        at: typeof reply.created === 'string' && Number.isFinite(Date.parse(reply.created)) ? reply.created : at,
      });
    }
  }
  const geometryOnly = [...rest].every((k) => k === 'geometry' || k === 'page');
  if (rest.size && geometryOnly && isMove(before, after)) {
    const pageChanged = before.page !== after.page;
    out.push(stamp({ kind: 'moved', from: placeText(before, pageChanged), to: placeText(after, pageChanged) }));
  } else if (rest.size) {
    out.push(stamp({ kind: 'modified' }));
  }
  return out;
}

// When a markup last changed: its last event, else its modified or created time.
export function changedAtOf(record) {
  const last = eventsOf(record).at(-1);
  const times = [last?.at, record.modified, record.created].filter((t) => typeof t === 'string' && Number.isFinite(Date.parse(t)));
  return times[0] || '';
}

export function install(ctx) {
  const { model } = ctx;
  // The history of markups deleted from the open document, by id.
  let gone = new Map();
  // The time Show Changes marks from (ms), or null.
  let since = null;

  ctx.on('reset', () => {
    gone = new Map();
    since = null;
    ctx.view.setMarked([]);
  });

  // Every put of a user action takes the history of the markup as the model holds it, with the events
  // of this change: a history sent with a record is never taken as it stands.
  ctx.on('commit', (puts, removes) => {
    const at = isoNow(ctx.now());
    for (let i = 0; i < puts.length; i++) {
      const after = puts[i];
      const before = model.get(after.id);
      const by = ctx.author || (typeof after.modifiedBy === 'string' ? after.modifiedBy : '') || '';
      const events = [...eventsOf(before), ...eventsBetween(before, after, by, at)];
      const record = { ...after, history: events };
      record.changedAt = changedAtOf(record);
      puts[i] = record;
    }
    for (const id of removes) {
      const before = model.get(id);
      if (before) gone.set(id, [...eventsOf(before), { kind: 'deleted', by: ctx.author, at }]);
    }
  });

  // Records read from a file, or made without a user action, say when they last changed all the same.
  ctx.on('record', (r) => {
    const when = changedAtOf(r);
    if (when) r.changedAt = when;
  });

  function markChanged() {
    if (since === null) {
      ctx.view.setMarked([]);
      return 0;
    }
    const ids = model.markups.filter((m) => Date.parse(m.changedAt) >= since).map((m) => m.id);
    ctx.view.setMarked(ids);
    return ids.length;
  }

  // Marks follow the markups while changes are shown.
  ctx.on('changed', () => { if (since !== null) markChanged(); });

  const calls = {
    // The events of one markup in the order they happened. A markup read from a file of another
    // application has at least the event of its making.
    async 'history.events'(id) {
      if (typeof id !== 'string') throw new Error('history.events needs a markup id.');
      const m = model.get(id);
      let events = m ? eventsOf(m) : gone.get(id) || [];
      if (m && !events.length && m.created) events = [{ kind: 'created', by: m.author || '', at: m.created }];
      return JSON.stringify({ events });
    },
    // The time of the newest revision tag, or null.
    'history.lastRevisionTime'() {
      const times = model.markups.filter((m) => m.type === 'revtag' || isObject(m.rev))
        .map((m) => m.created).filter((t) => typeof t === 'string' && Number.isFinite(Date.parse(t)))
        .sort((a, b) => Date.parse(a) - Date.parse(b));
      return times.at(-1) ?? null;
    },
    // Marks the markups changed at or after `when` (ISO text) and answers how many; null clears. The
    // shell hears of it ("changesShown": the count and the time, null once cleared).
    'history.showChanges'(when) {
      let t = null;
      if (when !== null && when !== undefined) {
        t = typeof when === 'string' ? Date.parse(when) : NaN;
        if (!Number.isFinite(t)) throw new Error('showChanges needs an ISO-8601 time or null.');
      }
      // Clearing when nothing is marked changes nothing and tells nobody.
      if (t === null && since === null) return 0;
      since = t;
      const count = markChanged();
      ctx.post({ type: 'changesShown', count, since: t === null ? null : when });
      return count;
    },
  };

  return { calls, messages: ['changesShown'] };
}

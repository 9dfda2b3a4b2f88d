// Numbered sequences of text boxes and callouts, and the Counts' select-all.
//
// A numbered box carries { key, prefix, suffix, start, step, padding, format, value, order } under its
// record's "sequence": `key` names the sequence, `value` is the box's number (letters are numbers too:
// A is 1), `order` the place in which it was put in its sequence. Its contents are its label (prefix,
// value text, suffix) for as long as the user has not written something else into the box. What the
// sequence hands out next is worked out from its members, unless the user set it; deleting a box that
// leaves a gap posts "sequenceGap" so that the shell can offer to renumber.

import { isObject } from '../core/bridge.mjs';
import { bbox } from '../geometry/geometry.mjs';

const NUMBERED = new Set(['text', 'callout']);
const FORMATS = new Set(['number', 'upper', 'lower']);
export const MAX_PADDING = 8;
// The size of a box placed by its sequence (points): wide enough for a label of a few characters.
const PLACED_BOX = [72, 24];

const intOr = (v, fallback) => (Number.isSafeInteger(v) ? v : fallback);

// The text of a sequence value: letters (A … Z, AA …) for "upper" and "lower" from 1 on; otherwise the
// decimal digits padded with zeros to `padding` (at most MAX_PADDING) digits, a minus sign before.
export function valueText(value, format, padding) {
  const v = Math.trunc(Number(value) || 0);
  if ((format === 'upper' || format === 'lower') && v >= 1) {
    let n = v;
    let out = '';
    while (n > 0) {
      n -= 1;
      out = String.fromCharCode(65 + (n % 26)) + out;
      n = Math.floor(n / 26);
    }
    return format === 'lower' ? out.toLowerCase() : out;
  }
  if (format === 'upper' || format === 'lower') return String(v);
  const digits = String(Math.abs(v));
  const width = Math.min(Math.max(intOr(padding, 0), 0), MAX_PADDING);
  return (v < 0 ? '-' : '') + digits.padStart(width, '0');
}

// A value as the user typed it: a whole number, or for the letter formats letters as well. Null when it
// is neither.
export function parseValue(text, format) {
  const t = String(text ?? '').trim();
  if (/^[+-]?\d+$/.test(t)) {
    const n = Number(t);
    return Number.isSafeInteger(n) ? n : null;
  }
  if ((format === 'upper' || format === 'lower') && /^[A-Za-z]{1,8}$/.test(t)) {
    let n = 0;
    for (const ch of t.toUpperCase()) n = n * 26 + (ch.charCodeAt(0) - 64);
    return n;
  }
  return null;
}

// A sequence dictionary with every key in range.
function settled(seq) {
  const format = FORMATS.has(seq.format) ? seq.format : 'number';
  const step = intOr(seq.step, 1) || 1;
  return {
    ...seq,
    key: typeof seq.key === 'string' && seq.key ? seq.key : 'Sequence',
    prefix: typeof seq.prefix === 'string' ? seq.prefix : '',
    suffix: typeof seq.suffix === 'string' ? seq.suffix : '',
    start: intOr(seq.start, 1),
    step,
    padding: Math.min(Math.max(intOr(seq.padding, 0), 0), MAX_PADDING),
    format,
  };
}

export const labelOf = (seq) => `${seq.prefix}${valueText(seq.value, seq.format, seq.padding)}${seq.suffix}`;

// Boxes ordered by where they stand: sheet, then rows from the top, then left to right. Boxes whose tops
// lie within half the smaller box's height of each other share a row.
function byPosition(records) {
  const at = records.map((r) => {
    const b = bbox(r.geometry) || [0, 0, 0, 0];
    return { r, left: b[0], top: b[3], height: Math.max(b[3] - b[1], 1) };
  });
  at.sort((a, b) => a.r.page - b.r.page || b.top - a.top);
  const rows = [];
  for (const item of at) {
    const row = rows.at(-1);
    if (row && row[0].r.page === item.r.page &&
        Math.abs(row[0].top - item.top) <= Math.min(row[0].height, item.height) / 2) row.push(item);
    else rows.push([item]);
  }
  return rows.flatMap((row) => row.sort((a, b) => a.left - b.left).map((i) => i.r));
}

export function install(ctx) {
  const { model } = ctx;
  // The next values the user set, by sequence name; dropped with the document and by a renumber.
  let nextSet = new Map();
  ctx.on('reset', () => { nextSet = new Map(); });

  const seqOf = (m) => (m && NUMBERED.has(m.type) && isObject(m.sequence) ? m.sequence : null);
  const membersOf = (key, except) => model.markups
    .filter((m) => m.id !== except && seqOf(m)?.key === key)
    .sort((a, b) => intOr(a.sequence.order, 0) - intOr(b.sequence.order, 0));

  // What the sequence `key` hands out next: what the user set, else one step past the furthest member,
  // else its start.
  function nextOf(key, template, except) {
    if (nextSet.has(key)) return nextSet.get(key);
    const members = membersOf(key, except).filter((m) => Number.isSafeInteger(m.sequence.value));
    const seq = settled(members.at(-1)?.sequence || template || { key });
    if (!members.length) return seq.start;
    const values = members.map((m) => m.sequence.value);
    const furthest = seq.step > 0 ? Math.max(...values) : Math.min(...values);
    const next = furthest + seq.step;
    return Number.isSafeInteger(next) ? next : furthest;
  }

  // Gives the box its number when it has none, and keeps its label in step with its sequence.
  function number(record) {
    const raw = seqOf(record);
    if (!raw) return;
    const seq = settled(raw);
    if (!Number.isSafeInteger(raw.value)) {
      seq.value = nextOf(seq.key, seq, record.id);
      const after = seq.value + seq.step;
      if (nextSet.has(seq.key)) nextSet.set(seq.key, Number.isSafeInteger(after) ? after : seq.value);
    }
    if (!Number.isSafeInteger(raw.order)) {
      seq.order = membersOf(seq.key, record.id).reduce((o, m) => Math.max(o, intOr(m.sequence.order, 0)), 0) + 1;
    }
    const label = labelOf(seq);
    const contents = typeof record.contents === 'string' ? record.contents : '';
    if (!contents || contents === raw.label) record.contents = label;
    seq.label = label;
    record.sequence = seq;
  }
  ctx.on('record', number);

  // A deleted box that leaves a gap in its sequence: the shell hears which boxes are left.
  ctx.on('removed', (records) => {
    const byKey = new Map();
    for (const r of records) {
      const seq = seqOf(r);
      if (seq) byKey.set(seq.key, [...(byKey.get(seq.key) || []), r]);
    }
    for (const [key, gone] of byKey) {
      const left = membersOf(key);
      if (!left.length) continue;
      const step = settled(left.at(-1).sequence).step;
      const furthest = left.reduce((v, m) => (step > 0 ? Math.max(v, m.sequence.value) : Math.min(v, m.sequence.value)), left[0].sequence.value);
      const inside = gone.filter((r) => (step > 0 ? r.sequence.value < furthest : r.sequence.value > furthest));
      if (!inside.length) continue;
      ctx.post({ type: 'sequenceGap', key, ids: left.map((m) => m.id), removed: inside.map((r) => r.sequence.label || labelOf(settled(r.sequence))) });
    }
  });

  const idsOf = (ids) => (Array.isArray(ids) ? [...new Set(ids.filter((id) => typeof id === 'string'))] : []);
  const editable = (ids) => idsOf(ids).map((id) => model.get(id)).filter((m) => m && NUMBERED.has(m.type) && !m.locked);

  // The sequence new boxes join: the one placed last, else a plain one.
  function currentSequence() {
    const last = model.markups.filter(seqOf).sort((a, b) => Date.parse(b.created) - Date.parse(a.created))[0];
    if (!last) return settled({ key: 'Sequence' });
    const { value, order, label, ...rest } = settled(last.sequence);
    return rest;
  }

  function attach(ids) {
    ctx.document.requireEditable();
    const boxes = editable(ids).filter((m) => !seqOf(m));
    if (!boxes.length) return;
    const template = currentSequence();
    let value = nextOf(template.key, template);
    let order = membersOf(template.key).reduce((o, m) => Math.max(o, intOr(m.sequence.order, 0)), 0);
    const puts = [];
    for (const m of boxes) {
      order += 1;
      puts.push(ctx.derive(ctx.touched({ ...m, sequence: { ...template, value, order } })));
      value = Number.isSafeInteger(value + template.step) ? value + template.step : value;
    }
    if (nextSet.has(template.key)) nextSet.set(template.key, value);
    ctx.commit(puts, [], 'Number');
  }

  function detach(ids) {
    ctx.document.requireEditable();
    const puts = editable(ids).filter(seqOf).map((m) => {
      const { sequence, ...rest } = m;
      return ctx.derive(ctx.touched(rest));
    });
    if (puts.length) ctx.commit(puts, [], 'Remove Numbering');
  }

  // The boxes numbered again from their sequence's start, in the order placed or by position.
  function renumber(ids, mode) {
    ctx.document.requireEditable();
    if (mode !== 'order' && mode !== 'position') throw new Error('Renumber in "order" or by "position".');
    const byKey = new Map();
    for (const m of editable(ids).filter(seqOf)) byKey.set(m.sequence.key, [...(byKey.get(m.sequence.key) || []), m]);
    const puts = [];
    for (const [key, boxes] of byKey) {
      const ordered = mode === 'position' ? byPosition(boxes)
        : boxes.sort((a, b) => intOr(a.sequence.order, 0) - intOr(b.sequence.order, 0));
      const first = settled(ordered[0].sequence);
      let value = first.start;
      for (const m of ordered) {
        if (m.sequence.value !== value) {
          const seq = { ...m.sequence, value };
          const label = labelOf(settled(seq));
          const contents = !m.contents || m.contents === m.sequence.label ? label : m.contents;
          puts.push(ctx.derive(ctx.touched({ ...m, contents, sequence: { ...seq, label } })));
        }
        value = Number.isSafeInteger(value + first.step) ? value + first.step : value;
      }
      nextSet.delete(key);
    }
    if (puts.length) ctx.commit(puts, [], 'Renumber');
    return puts.length;
  }

  function list() {
    const out = {};
    for (const m of model.markups) {
      const seq = seqOf(m);
      if (!seq || Object.hasOwn(out, seq.key)) continue;
      const s = settled(membersOf(seq.key).at(-1).sequence);
      const next = nextOf(seq.key);
      out[seq.key] = { next, nextLabel: labelOf({ ...s, value: next }), format: s.format, padding: s.padding, prefix: s.prefix, suffix: s.suffix, step: s.step, start: s.start, count: membersOf(seq.key).length };
    }
    return out;
  }

  // A numbered box placed without the tool: a text box (or a callout) on sheet `page` (the shown one
  // when none is given) whose top left corner is `at`, numbered by the sequence `sequence.key`. It joins
  // the sequence as its members have it; a sequence without members starts with the rest of `sequence`
  // (prefix, suffix, start, step, padding, format). Answers the new box's id.
  function place(spec) {
    ctx.document.requireEditable();
    if (!isObject(spec)) throw new Error('A numbered box to place is an object with "at" and "sequence".');
    const type = spec.type ?? 'text';
    if (!NUMBERED.has(type)) throw new Error('A numbered box is a text box or a callout.');
    const at = spec.at;
    if (!Array.isArray(at) || at.length !== 2 || !at.every(Number.isFinite)) throw new Error('A numbered box is placed "at" a point [x, y].');
    const page = spec.page ?? ctx.api.state.pageIndex;
    ctx.document.requirePage(page);
    const given = spec.sequence;
    if (!isObject(given) || typeof given.key !== 'string' || !given.key) throw new Error('A numbered box names its sequence\'s "key".');
    const members = membersOf(given.key);
    const { value, order, label, ...template } = settled(members.length ? members.at(-1).sequence : given);
    const [x, y] = at;
    const rect = [x, y - PLACED_BOX[1], x + PLACED_BOX[0], y];
    // A callout's leader points up and to the left of its box: its tip, then its knee.
    const geometry = type === 'text' ? { rect } : { rect, points: [[x - PLACED_BOX[1], y + PLACED_BOX[1]], [x, y - PLACED_BOX[1] / 2]] };
    const record = ctx.newRecord(type, page, geometry, { sequence: { ...template, key: given.key } });
    ctx.commit([record], [], 'Number');
    return record.id;
  }

  function set(key, change) {
    ctx.document.requireEditable();
    if (typeof key !== 'string' || !membersOf(key).length) throw new Error('No sequence has that name.');
    if (!isObject(change) || !Object.hasOwn(change, 'next')) throw new Error('Set the sequence\'s "next" value.');
    const format = settled(membersOf(key).at(-1).sequence).format;
    const value = typeof change.next === 'number' ? (Number.isSafeInteger(change.next) ? change.next : null) : parseValue(change.next, format);
    if (value === null) throw new Error(`"${String(change.next)}" is not a value of this sequence.`);
    nextSet.set(key, value);
  }

  return {
    calls: {
      'sequence.attach': attach,
      'sequence.detach': detach,
      'sequence.list': () => JSON.stringify(list()),
      'sequence.set': set,
      'sequence.place': place,
      'sequence.members': (key) => JSON.stringify(typeof key === 'string' ? membersOf(key).map((m) => m.id) : []),
      renumber,
      // The stage selects whole markups: selecting the Count selects every one of its points. Answers
      // how many points it has.
      'count.selectAll'(id) {
        ctx.document.requireOpen();
        const m = model.get(id);
        if (!m || m.type !== 'measureCount') throw new Error('No Count has that id.');
        ctx.select([id]);
        return Array.isArray(m.geometry?.points) ? m.geometry.points.length : 0;
      },
    },
    messages: ['sequenceGap'],
  };
}

// Custom columns as the markups show them: the display text of every formula column ("columnText"),
// worked out from the markup's measurement and its other columns; "#ERR" when it cannot be.

import { evaluate } from '../markup/formula.mjs';
import { columnText } from '../markup/measure.mjs';

const ERROR = '#ERR';
const MEASURES = { length: ['length', 'perimeter'], area: ['area'], volume: ['volume'], count: ['count'] };

function valueOf(record, columns, name, seen) {
  if (Object.hasOwn(MEASURES, name)) {
    const m = record.measure;
    // The length of an area (or a volume) is its perimeter.
    if (name === 'length' && m && (m.kind === 'area' || m.kind === 'volume') && typeof m.perimeter === 'number') return m.perimeter;
    return m && MEASURES[name].includes(m.kind) && typeof m.value === 'number' ? m.value : 0;
  }
  const inner = /^\[(.*)\]$/.exec(name);
  if (!inner) throw new Error(`"${name}" is not a measurement.`);
  const wanted = inner[1].toLowerCase();
  const column = columns.find((c) => (typeof c.name === 'string' && c.name.toLowerCase() === wanted) || c.key.toLowerCase() === wanted);
  if (!column) throw new Error(`There is no column [${inner[1]}].`);
  if (column.type === 'formula') {
    if (seen.has(column.key)) throw new Error('The formula refers to itself.');
    return evaluate(column.formula, (n) => valueOf(record, columns, n, new Set([...seen, column.key])));
  }
  const raw = record.columns?.[column.key];
  if (raw === undefined || raw === null || (typeof raw === 'string' && raw.trim() === '')) return 0;
  const v = typeof raw === 'number' ? raw : Number(String(raw).replace(/[,\s$£€¥]/g, ''));
  if (!Number.isFinite(v)) throw new Error(`[${inner[1]}] is not a number.`);
  return v;
}

// The name columns are matched by: trimmed of blanks and tabs at both ends, in lower case.
export function columnName(definition) {
  const name = definition && typeof definition.name === 'string' ? definition.name : '';
  return name.replace(/^[ \t]+|[ \t]+$/g, '').toLowerCase();
}

// A file's columns after another document's `incoming` columns (definitions without keys, in order)
// were applied to it: those first, each under the key of the file's column of the same name (so its
// values stay with it) or under a new key, then the file's other columns as they were. Definitions
// without a name are left out of `incoming`.
export function setColumnsOf(own, incoming) {
  const mine = (Array.isArray(own) ? own : []).filter((c) => c && typeof c.key === 'string');
  const byName = new Map();
  for (const c of mine) if (columnName(c) && !byName.has(columnName(c))) byName.set(columnName(c), c);
  const used = new Set(mine.map((c) => c.key));
  const taken = new Set();
  const first = [];
  for (const def of Array.isArray(incoming) ? incoming : []) {
    const name = columnName(def);
    if (!name || taken.has(name)) continue;
    taken.add(name);
    const match = byName.get(name);
    let key = match?.key;
    if (!key) {
      let n = 0;
      while (used.has(`col${n}`)) n += 1;
      key = `col${n}`;
      used.add(key);
    }
    const { key: _ignored, ...rest } = def;
    first.push({ key, ...rest });
  }
  const placed = new Set(first.map((c) => c.key));
  return [...first, ...mine.filter((c) => !placed.has(c.key))];
}

export function install(ctx) {
  ctx.on('record', (r) => {
    const formulas = (ctx.model.columns || []).filter((c) => c && typeof c.key === 'string' && c.type === 'formula');
    if (!formulas.length) {
      delete r.columnText;
      return;
    }
    const texts = {};
    for (const c of formulas) {
      try {
        const v = evaluate(c.formula, (n) => valueOf(r, ctx.model.columns, n, new Set([c.key])));
        texts[c.key] = columnText(Math.round(v * 1e6) / 1e6, c);
      } catch {
        texts[c.key] = ERROR;
      }
    }
    r.columnText = texts;
  });
  return { calls: {}, messages: [] };
}

// A legend as a table: which rows the markups give (grouped by subject, status, author, layer or space,
// with their swatch, count and measurement totals) and how the table is drawn inside its box. Both the
// stage and the written annotation draw it from the legend markup's record alone. A revision schedule
// (kind "revisions") is drawn the same way, its rows the revisions with their number, date and
// description.

const HEADINGS = {
  swatch: '', subject: 'Subject', count: 'Count', length: 'Length', area: 'Area', volume: 'Volume', comments: 'Comments',
};
const REVISION_HEADINGS = { number: 'Rev', date: 'Date', description: 'Description' };
const GROUP_HEADINGS = { subject: 'Subject', status: 'Status', author: 'Author', layer: 'Layer', space: 'Space' };
export const LEGEND_COLUMNS = ['swatch', 'subject', 'count', 'length', 'area', 'volume', 'comments'];
export const DEFAULT_COLUMNS = ['swatch', 'subject', 'count', 'length', 'area', 'volume'];
const LENGTH_KINDS = new Set(['length', 'polylength', 'perimeter']);
const COMMENTS_ROOM = 48;

// The name a markup gives its row under each grouping.
function groupName(m, groupBy) {
  const text = (v) => (typeof v === 'string' && v.trim() ? v.trim() : '');
  switch (groupBy) {
    case 'status': return text(m.status) || 'None';
    case 'author': return text(m.author) || 'Unknown';
    case 'layer': return text(m.layer) || 'No layer';
    case 'space': return text(m.space) || 'No space';
    default: return text(m.subject) || m.type;
  }
}

// Sums per unit, as "12.50 ft" (several units joined with ", "); empty when there is nothing.
function totalText(sums) {
  return [...sums].map(([unit, v]) => `${v.toFixed(2)} ${unit}`.trim()).join(', ');
}

// The rows of a legend over `records` (the markups in its scope, legends left out): one per group in
// name order, each { name, color, count, length, area, volume, comments }.
export function legendRows(records, groupBy = 'subject') {
  const groups = new Map();
  for (const m of records) {
    const name = groupName(m, groupBy);
    if (!groups.has(name)) groups.set(name, { name, color: null, count: 0, sums: { length: new Map(), area: new Map(), volume: new Map() }, comments: [] });
    const g = groups.get(name);
    g.count += 1;
    const st = m.style || {};
    if (!g.color) g.color = m.type === 'highlight' ? (st.fill ?? st.stroke ?? null) : (st.stroke ?? st.fill ?? null);
    const ms = m.measure;
    if (ms && typeof ms.value === 'number' && Number.isFinite(ms.value)) {
      const column = LENGTH_KINDS.has(ms.kind) ? 'length' : ms.kind === 'area' ? 'area' : ms.kind === 'volume' ? 'volume' : null;
      if (column) g.sums[column].set(ms.unit || '', (g.sums[column].get(ms.unit || '') || 0) + ms.value);
    }
    const c = typeof m.contents === 'string' ? m.contents.replace(/\s+/g, ' ').trim() : '';
    if (c && !g.comments.includes(c)) g.comments.push(c);
  }
  return [...groups.values()].sort((a, b) => a.name.localeCompare(b.name)).map((g) => {
    let comments = g.comments.join('; ');
    if ([...comments].length > COMMENTS_ROOM) comments = `${[...comments].slice(0, COMMENTS_ROOM - 1).join('')}…`;
    return {
      name: g.name,
      color: g.color || '#000000',
      count: g.count,
      length: totalText(g.sums.length),
      area: totalText(g.sums.area),
      volume: totalText(g.sums.volume),
      comments,
    };
  });
}

// The legend's columns as it keeps them: known keys, once each, always with "subject".
export function legendColumns(columns) {
  const list = Array.isArray(columns) ? columns.filter((c) => LEGEND_COLUMNS.includes(c)) : DEFAULT_COLUMNS;
  const out = [...new Set(list)];
  if (!out.includes('subject')) out.splice(out[0] === 'swatch' ? 1 : 0, 0, 'subject');
  return out;
}

// Where everything of the table goes, from its top left corner (0, 0) downwards: { width, height,
// size, pad, rowHeight, columns: [{ key, x, width }], lines: [{ y, texts }] }.
export function legendLayout(legend, measure) {
  const size = Number.isFinite(legend.fontSize) && legend.fontSize >= 4 && legend.fontSize <= 48 ? legend.fontSize : 9;
  const pad = Math.round(size * 0.6 * 100) / 100;
  const rowHeight = size * 1.6;
  const revisions = legend.kind === 'revisions';
  const columns = revisions ? Object.keys(REVISION_HEADINGS) : legendColumns(legend.columns);
  const rows = Array.isArray(legend.rows) ? legend.rows : [];
  const heading = (key) => {
    if (revisions) return REVISION_HEADINGS[key];
    return key === 'subject' ? GROUP_HEADINGS[legend.groupBy] || 'Subject' : HEADINGS[key];
  };
  const cell = (row, key) => {
    if (revisions) return String(row[key] ?? '');
    return key === 'count' ? String(row.count ?? '') : String(row[key === 'subject' ? 'name' : key] ?? '');
  };
  const widths = columns.map((key) => {
    if (key === 'swatch') return size * 1.6;
    const texts = [heading(key), ...rows.map((r) => cell(r, key))];
    return Math.max(...texts.map((t) => measure(t, size))) + 2 * pad;
  });
  const title = typeof legend.title === 'string' && legend.title.trim() ? legend.title : 'Legend';
  const scopeText = typeof legend.scopeText === 'string' ? legend.scopeText : '';
  const titleSize = size * 1.25;
  const tableWidth = widths.reduce((a, b) => a + b, 0);
  const width = Math.max(tableWidth, measure(title, titleSize, 'Helvetica-Bold') + 2 * pad, measure(scopeText, size) + 2 * pad);
  let x = 0;
  const placed = columns.map((key, i) => {
    const c = { key, x, width: widths[i] };
    x += widths[i];
    return c;
  });
  // The last column takes what the title leaves over.
  if (placed.length) placed.at(-1).width += width - tableWidth;
  const head = titleSize * 1.5 + (scopeText ? rowHeight : 0);
  const lines = [
    { y: head, header: true, texts: placed.map((c) => (c.key === 'swatch' ? '' : heading(c.key))) },
    ...rows.map((r, k) => ({ y: head + rowHeight * (k + 1), row: r, texts: placed.map((c) => (c.key === 'swatch' ? '' : cell(r, c.key))) })),
  ];
  return { width, height: head + rowHeight * (rows.length + 1), size, titleSize, pad, rowHeight, columns: placed, lines, title, scopeText };
}

const box = (x1, y1, x2, y2) => [['M', x1, y1], ['L', x2, y1], ['L', x2, y2], ['L', x1, y2], ['Z']];

// The legend drawn in its box `rect` ([x1, y1, x2, y2], PDF units, y up): paths and text runs as
// geometry.shapeOf answers them.
export function legendShape(record, rect, measure) {
  const legend = record.legend && typeof record.legend === 'object' ? record.legend : {};
  const st = record.style || {};
  const L = legendLayout(legend, measure);
  const [x1, , , y2] = rect;
  const stroke = st.stroke ?? '#404040';
  const color = st.color ?? '#000000';
  const width = Number.isFinite(st.width) ? st.width : 1;
  const items = [];
  const texts = [];
  const top = (dy) => y2 - dy;
  items.push({ stroke, fill: st.fill ?? '#FFFFFF', width, opacity: 1, fillOpacity: 1, path: box(x1, top(L.height), x1 + L.width, y2) });
  texts.push({ x: x1 + L.pad, y: top(L.titleSize * 1.2), size: L.titleSize, text: L.title, color, opacity: 1, font: 'Helvetica-Bold' });
  if (L.scopeText) texts.push({ x: x1 + L.pad, y: top(L.titleSize * 1.5 + L.size * 1.15), size: L.size, text: L.scopeText, color, opacity: 1 });
  const grid = [];
  for (const line of L.lines) {
    const yTop = top(line.y);
    grid.push(['M', x1, yTop], ['L', x1 + L.width, yTop]);
    const baseline = yTop - L.rowHeight + (L.rowHeight - L.size) / 2 + L.size * 0.22;
    L.columns.forEach((c, i) => {
      if (c.key === 'swatch') {
        if (line.row) {
          const s = L.size;
          const sx = x1 + c.x + (c.width - s) / 2;
          const sy = yTop - (L.rowHeight + s) / 2;
          items.push({ stroke: '#404040', fill: line.row.color || '#000000', width: 0.5, opacity: 1, fillOpacity: 1, path: box(sx, sy, sx + s, sy + s) });
        }
        return;
      }
      const text = line.texts[i];
      if (text) texts.push({ x: x1 + c.x + L.pad, y: baseline, size: L.size, text, color, opacity: 1, ...(line.header ? { font: 'Helvetica-Bold' } : {}) });
    });
  }
  for (const c of L.columns.slice(1)) grid.push(['M', x1 + c.x, top(L.lines[0].y)], ['L', x1 + c.x, top(L.height)]);
  items.push({ stroke, fill: null, width: Math.max(0.5, width / 2), opacity: 1, path: grid });
  return { items, texts };
}

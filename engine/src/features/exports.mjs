// The Markups List's exports and its custom columns: the workbook of the listed markups (a sheet of
// all, optionally one per group and a take-off sheet), the take-off summary as a workbook or CSV text,
// the check of a custom column's formula, and the replacement of the column definitions.
//
// Workbooks are made with exceljs. Every text goes into a string cell, never a formula; the take-off
// CSV disarms text that a spreadsheet would run as a formula.

import { evaluate } from '../markup/formula.mjs';
import { isObject } from '../core/bridge.mjs';
import { loadScript } from '../core/libs.mjs';

const TITLES = {
  file: 'File', subject: 'Subject', page: 'Sheet', author: 'Author', modifiedBy: 'Modified By', modified: 'Date',
  status: 'Status', contents: 'Comments', replies: 'Replies', measureText: 'Measurement', length3dText: '3D Length',
  slopeText: 'Slope', space: 'Space', label: 'Label', layer: 'Layer',
};
const MEASURES = { length: 'Length', perimeter: 'Length', area: 'Area', volume: 'Volume', count: 'Count' };
const VARIABLES = ['length', 'area', 'volume', 'count'];

// exceljs as the page loads it (a script that sets ExcelJS), or as a test hands it in.
let excel = null;
export function useExcel(lib) {
  excel = lib;
}
// The library is a classic browser script (not a module): the page loads it once with a script tag.
async function loadExcel() {
  if (excel) return excel;
  if (!globalThis.ExcelJS && typeof document !== 'undefined')
    await loadScript(new URL('../../vendor/exceljs/exceljs.js', import.meta.url).href, 'The workbook library did not load.');
  if (!globalThis.ExcelJS) throw new Error('The workbook library did not load.');
  excel = globalThis.ExcelJS;
  return excel;
}

// A CSV field: an apostrophe before text a spreadsheet would take for a formula (unless it is a plain
// number), then quotes when it holds a comma, a quote or a line break.
export function csvField(value) {
  let text = value === undefined || value === null ? '' : String(value);
  if (/^[=+\-@\t\r]/.test(text) && !/^[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$/.test(text)) text = `'${text}`;
  return /[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

function bytesToBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

// A worksheet name Excel accepts: no []:*?/\, at most 31 characters, unique in the workbook.
export function sheetName(wanted, taken) {
  const base = (String(wanted || '').replace(/[[\]:*?/\\]/g, ' ').trim() || 'Sheet').slice(0, 31);
  let name = base;
  for (let n = 2; taken.has(name.toLowerCase()); n += 1) name = `${base.slice(0, 31 - ` (${n})`.length)} (${n})`;
  taken.add(name.toLowerCase());
  return name;
}

export function install(ctx) {
  const { model } = ctx;

  function columnDef(key) {
    return (model.columns || []).find((c) => c && c.key === key);
  }

  function titleOf(id, names) {
    if (id.startsWith('col:')) {
      const key = id.slice(4);
      return (isObject(names) && typeof names[key] === 'string' && names[key]) || columnDef(key)?.name || key;
    }
    return TITLES[id] || id;
  }

  // The markups the request names, in its order, with the file each belongs to: only the open
  // document's markups are known here; rows of the set's other files are counted as missing.
  function rowsOf(o) {
    const out = [];
    let missing = 0;
    const add = (id, file) => {
      const r = typeof id === 'string' ? model.get(id) : null;
      if (r) out.push({ record: r, file });
      else missing += 1;
    };
    if (Array.isArray(o.rows)) {
      const names = isObject(o.names) ? o.names : {};
      for (const pair of o.rows) {
        if (!Array.isArray(pair)) continue;
        const [file, id] = pair;
        if (file === o.openKey) add(id, names[file] || '');
        else missing += 1;
      }
    } else if (Array.isArray(o.ids)) {
      for (const id of o.ids) add(id, '');
    }
    return { rows: out, missing };
  }

  function sheetLabel(o, page) {
    const names = isObject(o.sheetNames) ? o.sheetNames : {};
    const label = names[String(page)] || model.pages?.[page]?.label || model.pages?.[page]?.sheet;
    return typeof label === 'string' && label ? label : Number.isInteger(page) ? String(page + 1) : '';
  }

  // A cell: a number for measurements and number columns, else text.
  function cell(o, row, id) {
    const r = row.record;
    if (id === 'file') return row.file;
    if (id === 'page') return sheetLabel(o, r.page);
    if (id === 'replies') return Array.isArray(r.replies) ? r.replies.length : Number.isInteger(r.replies) ? r.replies : 0;
    if (id.startsWith('col:')) {
      const key = id.slice(4);
      const def = columnDef(key);
      if (def?.type === 'formula') return r.columnText?.[key] ?? '';
      const v = r.columns?.[key];
      if (def?.type === 'number' && typeof v === 'number') return v;
      return v === undefined || v === null ? '' : String(v);
    }
    const v = r[id];
    return v === undefined || v === null ? '' : typeof v === 'number' ? v : String(v);
  }

  function groupKey(o, row, by) {
    const r = row.record;
    if (by === 'page') return sheetLabel(o, r.page);
    if (by === 'file') return row.file || '';
    const v = r[by];
    return typeof v === 'string' && v.trim() ? v.trim() : 'None';
  }

  // The take-off: rows are the measurement kinds with their units, columns the groups' keys in order
  // of first appearance, each cell the sum of that kind in that group.
  function takeoffTable(o, rows, by) {
    const groups = [];
    const sums = new Map();
    for (const row of rows) {
      const m = row.record.measure;
      if (!m || typeof m.value !== 'number' || !MEASURES[m.kind]) continue;
      const g = groupKey(o, row, by);
      if (!groups.includes(g)) groups.push(g);
      const kind = `${MEASURES[m.kind]}${m.unit ? ` (${m.unit})` : ''}`;
      if (!sums.has(kind)) sums.set(kind, new Map());
      const byGroup = sums.get(kind);
      byGroup.set(g, (byGroup.get(g) || 0) + m.value);
    }
    const header = ['Quantity', ...groups, 'Total'];
    const body = [...sums].map(([kind, byGroup]) => {
      const values = groups.map((g) => Math.round((byGroup.get(g) || 0) * 100) / 100);
      return [kind, ...values, Math.round(values.reduce((a, b) => a + b, 0) * 100) / 100];
    });
    return { header, body, groups };
  }

  function addTable(sheet, header, body) {
    sheet.addRow(header).font = { bold: true };
    for (const values of body) sheet.addRow(values);
    sheet.views = [{ state: 'frozen', ySplit: 1 }];
    sheet.columns.forEach((c, i) => {
      const widest = Math.max(...[header, ...body].map((v) => String(v[i] ?? '').length));
      c.width = Math.min(60, Math.max(8, widest + 2));
    });
  }

  function totalsRow(columns, rows) {
    const m = columns.indexOf('measureText');
    if (m < 0) return null;
    const values = columns.map(() => '');
    values[0] = 'Totals';
    const byUnit = new Map();
    for (const { record } of rows) {
      const x = record.measure;
      if (!x || typeof x.value !== 'number') continue;
      const key = `${x.unit || ''}`;
      byUnit.set(key, (byUnit.get(key) || 0) + x.value);
    }
    if (!byUnit.size) return null;
    values[m] = [...byUnit].map(([unit, v]) => `${(Math.round(v * 100) / 100).toFixed(2)} ${unit}`.trim()).join(', ');
    return values;
  }

  function requireRequest(o) {
    if (!isObject(o) || !Array.isArray(o.columns)) throw new Error('The export request has no columns.');
    return o.columns.filter((c) => typeof c === 'string');
  }

  async function exportXlsx(o) {
    ctx.document.requireOpen();
    const columns = requireRequest(o);
    const ExcelJS = await loadExcel();
    const { rows, missing } = rowsOf(o);
    const header = columns.map((c) => titleOf(c, o.columnNames));
    const book = new ExcelJS.Workbook();
    book.creator = 'Quova PDF';
    const taken = new Set();
    const sheets = [];
    const addSheet = (name, list) => {
      const title = sheetName(name, taken);
      const body = list.map((row) => columns.map((c) => cell(o, row, c)));
      const totals = totalsRow(columns, list);
      if (totals) body.push(totals);
      addTable(book.addWorksheet(title), header, body);
      sheets.push(title);
    };
    addSheet('All Markups', rows);
    if (o.sheetPerGroup === true && typeof o.groupBy === 'string' && Array.isArray(o.groups)) {
      // The list's groups hold consecutive runs of its rows, in its order.
      let at = 0;
      for (const g of o.groups) {
        const n = Number.isInteger(g?.n) ? g.n : 0;
        addSheet(typeof g?.title === 'string' ? g.title : 'Group', rows.slice(at, at + n));
        at += n;
      }
    }
    if (typeof o.summary === 'string' && o.summary) {
      const t = takeoffTable(o, rows, o.summary);
      const title = sheetName('Take-off', taken);
      addTable(book.addWorksheet(title), t.header, t.body);
      sheets.push(title);
    }
    const data = bytesToBase64(new Uint8Array(await book.xlsx.writeBuffer()));
    const answer = { data, rows: rows.length, sheets };
    if (missing) answer.missing = missing;
    return JSON.stringify(answer);
  }

  async function exportTakeoff(o) {
    ctx.document.requireOpen();
    requireRequest(o);
    const by = typeof o.groupBy === 'string' ? o.groupBy : 'space';
    const { rows } = rowsOf(o);
    const t = takeoffTable(o, rows, by);
    const csv = [t.header, ...t.body].map((r) => r.map(csvField).join(',')).join('\r\n');
    const ExcelJS = await loadExcel();
    const book = new ExcelJS.Workbook();
    book.creator = 'Quova PDF';
    addTable(book.addWorksheet('Take-off'), t.header, t.body);
    const data = bytesToBase64(new Uint8Array(await book.xlsx.writeBuffer()));
    return JSON.stringify({ data, csv, rows: t.body.length, groupBy: by, columns: t.header });
  }

  // Empty when the formula reads for these definitions, else what is wrong with it.
  function checkFormula(formula, cols, key) {
    const defs = Array.isArray(cols) ? cols.filter(isObject) : [];
    const lookup = (name, seen) => {
      if (VARIABLES.includes(name)) return 1;
      const inner = /^\[(.*)\]$/.exec(name);
      if (!inner) throw new Error(`"${name}" is not a measurement.`);
      const wanted = inner[1].trim().toLowerCase();
      const c = defs.find((d) => (typeof d.name === 'string' && d.name.trim().toLowerCase() === wanted) || d.key === inner[1]);
      if (!c) throw new Error(`There is no column [${inner[1]}].`);
      if (c.type === 'formula') {
        if (seen.has(c.key)) throw new Error('The formula refers to itself.');
        return evaluate(c.formula, (n) => lookup(n, new Set([...seen, c.key])));
      }
      return 1;
    };
    try {
      evaluate(String(formula ?? ''), (n) => lookup(n, new Set([key])));
      return '';
    } catch (e) {
      return e && e.message ? e.message : String(e);
    }
  }

  // Replaces the definitions; the values of columns no longer defined are dropped from the markups.
  function setColumns(list) {
    if (!Array.isArray(list)) throw new Error('The columns must be a list.');
    const defs = [];
    const keys = new Set();
    for (const d of list) {
      if (!isObject(d) || typeof d.key !== 'string' || !d.key || keys.has(d.key)) continue;
      keys.add(d.key);
      // Keys this engine does not use pass through, so that definitions read from files survive.
      const def = { ...JSON.parse(JSON.stringify(d)), name: typeof d.name === 'string' ? d.name : d.key };
      if (typeof def.type !== 'string' || !def.type) def.type = 'text';
      defs.push(def);
    }
    const touched = [];
    for (const m of model.markups) {
      if (!isObject(m.columns)) continue;
      const gone = Object.keys(m.columns).filter((k) => !keys.has(k));
      if (!gone.length) continue;
      for (const k of gone) delete m.columns[k];
      touched.push(m.id);
    }
    model.setColumns(defs);
    // Formula columns are worked out anew for every markup, so that each one shows the new columns.
    for (const m of model.markups) {
      const { columnText } = ctx.derive(m);
      if (columnText === undefined) delete m.columnText;
      else m.columnText = columnText;
    }
    ctx.changed(touched.length ? touched : []);
  }

  return { calls: { exportXlsx, exportTakeoff, checkFormula, setColumns }, messages: [] };
}

// The one line each benchmark prints per figure, which scripts/bench-table.mjs gathers into the table
// at the end of `make bench`:
//   [bench-result] name=NAME figure=N unit=ms reference="TOOL" reference_figure=N ratio=R aim="…" met=yes|no|- note="…"
// Values are bare words or double-quoted (no double quotes inside). The ratio is figure / reference
// figure, except for an aim of "times faster", where it is reference / figure.
//
// Aims (at most one): atMost (the ratio at most N), faster (the ratio reference / figure at least N),
// under (the figure below N of its unit), atLeast (the figure at least N). `ok: false` marks the row not
// met whatever its figures (a planted change not found, an output not sound).
//
// From a shell script: node bench/support/result.mjs name=… figure=… [unit=…] [reference=…]
// [reference_figure=…] [atMost=…|faster=…|under=…|atLeast=…] [ok=no] [note=…] prints the line.
import { pathToFileURL } from 'node:url';

const number = (v) => (v === undefined || v === null || v === '' || !Number.isFinite(Number(v)) ? null : Number(v));
const word = (v) => {
  const text = String(v ?? '').replace(/"/g, "'").replace(/\s+/g, ' ').trim();
  return /^[^\s"]+$/.test(text) ? text : `"${text}"`;
};
const shown = (v) => (Math.abs(v) >= 100 ? String(Math.round(v)) : String(Number(v.toFixed(2))));

// The line for one figure (see above for the fields).
export function resultLine({ name, figure, unit = 'ms', reference = '', referenceFigure, atMost, faster, under, atLeast, ok = true, note = '' }) {
  const value = number(figure);
  const ref = number(referenceFigure);
  let ratio = null;
  if (value !== null && ref !== null && ref > 0) {
    if (number(faster) === null) ratio = value / ref;
    else if (value > 0) ratio = ref / value;
  }
  let aim = '-';
  let met = null;
  if (number(atMost) !== null) {
    aim = `at most ${number(atMost)}x`;
    met = ratio !== null && ratio <= number(atMost);
  } else if (number(faster) !== null) {
    aim = `at least ${number(faster)}x faster`;
    met = ratio !== null && ratio >= number(faster);
  } else if (number(under) !== null) {
    aim = `under ${number(under)} ${unit}`;
    met = value !== null && value < number(under);
  } else if (number(atLeast) !== null) {
    aim = `at least ${number(atLeast)} ${unit}`;
    met = value !== null && value >= number(atLeast);
  }
  const fine = !(ok === false || ok === 'no' || ok === 'false');
  if (!fine) met = false;
  const fields = [
    `name=${word(name)}`,
    `figure=${value === null ? '-' : shown(value)}`,
    `unit=${word(unit)}`,
    `reference=${word(reference || '-')}`,
    `reference_figure=${ref === null ? '-' : shown(ref)}`,
    `ratio=${ratio === null ? '-' : ratio.toFixed(2)}`,
    `aim=${word(aim)}`,
    `met=${met === null ? '-' : met ? 'yes' : 'no'}`,
  ];
  if (note) fields.push(`note=${word(note)}`);
  return `[bench-result] ${fields.join(' ')}`;
}

// Prints the line for one figure on standard output.
export function result(fields) {
  console.log(resultLine(fields));
}

// The fields of a result line, or null for any other line.
export function parseResult(line) {
  const at = line.indexOf('[bench-result] ');
  if (at < 0) return null;
  const fields = {};
  for (const m of line.slice(at + 15).matchAll(/(\w+)=(?:"([^"]*)"|(\S+))/g)) fields[m[1]] = m[2] ?? m[3];
  return fields.name ? fields : null;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const fields = {};
  for (const arg of process.argv.slice(2)) {
    const eq = arg.indexOf('=');
    if (eq > 0) fields[arg.slice(0, eq) === 'reference_figure' ? 'referenceFigure' : arg.slice(0, eq)] = arg.slice(eq + 1);
  }
  if (!fields.name) {
    console.error('result: name=… is needed');
    process.exit(2);
  }
  result(fields);
}

#!/usr/bin/env node
// The one table at the end of `make bench`, from the folder scripts/bench-run fills: every bench's
// "[bench-result]" lines (bench/support/result.mjs), the JSON of the Google Benchmark executables, and a
// row for each bench that failed or printed no figure. Markdown, so that it can go into a note as it is.
//   bench-table.mjs FOLDER                  prints the table; exits 1 when a bench failed to run
//   bench-table.mjs FOLDER --readme FILE    also rewrites FILE's "Benchmarks short of their aims" item
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseResult, resultLine } from '../bench/support/result.mjs';

const [folder, ...rest] = process.argv.slice(2);
if (!folder || !existsSync(folder)) {
  console.error('bench-table: FOLDER [--readme FILE]');
  process.exit(2);
}
const readme = rest[0] === '--readme' ? rest[1] : null;

// Google Benchmark's JSON: a row per benchmark (the median when it was repeated); a counter "aim_under"
// is the aim in the benchmark's own time unit.
function googleRows(file) {
  const runs = JSON.parse(readFileSync(file, 'utf8')).benchmarks ?? [];
  const repeated = runs.some((r) => r.aggregate_name === 'median');
  return runs
    .filter((r) => (repeated ? r.aggregate_name === 'median' : r.run_type !== 'aggregate'))
    .map((r) => parseResult(resultLine({
      name: `${file.split('/').pop().replace(/\.json$/, '')}/${r.run_name ?? r.name}`,
      figure: r.real_time,
      unit: r.time_unit,
      under: r.aim_under,
    })));
}

const rows = [];
let failed = 0;
for (const entry of readdirSync(folder).filter((f) => f.endsWith('.status')).sort()) {
  const name = entry.replace(/\.status$/, '');
  const [status, seconds] = readFileSync(join(folder, entry), 'utf8').trim().split(' ').map(Number);
  const log = existsSync(join(folder, `${name}.log`)) ? readFileSync(join(folder, `${name}.log`), 'utf8') : '';
  const own = log.split('\n').map(parseResult).filter(Boolean);
  const json = join(folder, `${name}.json`);
  if (existsSync(json)) {
    try { own.push(...googleRows(json)); } catch { /* an unfinished file: the status row says why */ }
  }
  rows.push(...own);
  if (status !== 0) {
    failed++;
    rows.push({ name, figure: '-', unit: '-', reference: '-', reference_figure: '-', ratio: '-', aim: '-', met: 'no',
      note: `FAILED (status ${status} after ${seconds} s)${own.length ? '; the rows above are what it printed first' : ''}` });
  } else if (!own.length) {
    rows.push({ name, figure: '-', unit: '-', reference: '-', reference_figure: '-', ratio: '-', aim: '-', met: '-',
      note: `printed no result line (${seconds} s)` });
  }
}

const cell = (v) => String(v ?? '').replace(/\|/g, '\\|');
const figure = (v, unit) => (v === '-' || v === undefined ? '-' : `${v} ${unit === '-' ? '' : unit}`.trim());
const lines = [
  '| bench | figure | reference | reference figure | ratio | aim | met | note |',
  '|---|---|---|---|---|---|---|---|',
  ...rows.map((r) => `| ${[r.name, figure(r.figure, r.unit), r.reference, figure(r.reference_figure, r.unit),
    r.ratio === '-' ? '-' : `${r.ratio}×`, r.aim, r.met, r.note ?? ''].map(cell).join(' | ')} |`),
];
const short = rows.filter((r) => r.met === 'no');
lines.push('', `${rows.length} rows: ${rows.filter((r) => r.met === 'yes').length} met, ${short.length} not met, ` +
  `${rows.filter((r) => r.met === '-').length} without an aim; ${failed} bench${failed === 1 ? '' : 'es'} failed to run.`);
console.log(lines.join('\n'));

if (readme) {
  const text = readFileSync(readme, 'utf8');
  const item = short.length
    ? `- Benchmarks short of their aims (the last \`make bench\` table; the benches are described in ` +
      `docs/developer-runs.md): ${short.map((r) => (r.ratio !== '-' && r.aim.includes('x')
        ? `${r.name} ${r.ratio}× (${r.aim})` : r.figure === '-' ? `${r.name} (${r.note || 'no figure'})`
        : `${r.name} ${figure(r.figure, r.unit)} (${r.aim})`)).join('; ')}.`
    : '- Every benchmark meets its aim (the last `make bench` table; docs/developer-runs.md describes them).';
  const at = text.search(/^- Benchmarks short of their aims|^- Every benchmark meets its aim/m);
  if (at < 0) {
    console.error(`bench-table: ${readme} has no "Benchmarks short of their aims" item`);
    process.exit(2);
  }
  // The item runs to the next line that does not continue it (an indented line continues it).
  const from = text.indexOf('\n', at) + 1;
  const next = from > 0 ? text.slice(from).search(/^\S/m) : -1;
  const end = from <= 0 ? text.length : next < 0 ? text.length : from + next;
  const wrapped = item.replace(/(.{1,110})(\s+|$)/g, '$1\n  ').trimEnd();
  writeFileSync(readme, `${text.slice(0, at)}${wrapped}\n${text.slice(end)}`);
}
process.exit(failed ? 1 : 0);

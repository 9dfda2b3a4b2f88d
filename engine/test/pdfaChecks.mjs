// The structural checks of an archive copy, made with independent readers (qpdf, poppler's pdfinfo,
// pdffonts and pdftotext): what a PDF/A-2b (or 3b) file must show when no validator is at hand.
// `node engine/test/pdfaChecks.mjs FILE PART` prints each problem found and exits 1 when there is one.
import { spawnSync } from 'node:child_process';

function tool(command, args) {
  const r = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  if (r.error) throw new Error(`${command} could not be run (${r.error.message})`);
  return r;
}

// The problems of the file at `file` as a PDF/A-<part>b copy; none when every check passes.
export function pdfaProblems(file, part) {
  const problems = [];
  const check = tool('qpdf', ['--check', file]);
  if (check.status !== 0) problems.push(`qpdf --check: ${check.stdout}${check.stderr}`);

  const meta = tool('pdfinfo', ['-meta', file]).stdout;
  if (!meta.includes(`<pdfaid:part>${part}</pdfaid:part>`)) problems.push(`the metadata does not name part ${part}`);
  if (!meta.includes('<pdfaid:conformance>B</pdfaid:conformance>')) problems.push('the metadata does not name conformance B');
  const info = tool('pdfinfo', [file]).stdout;
  const infoField = (key) => (info.match(new RegExp(`^${key}:\\s*(.*)$`, 'm')) || [])[1]?.trim();
  const title = infoField('Title');
  if (title && !meta.includes(`<rdf:li xml:lang="x-default">${title}</rdf:li>`)) problems.push(`the metadata's title is not "${title}"`);
  const producer = infoField('Producer');
  if (!producer || !meta.includes(`<pdf:Producer>${producer}</pdf:Producer>`)) problems.push(`the metadata's producer is not "${producer}"`);
  if (/^Encrypted:\s*yes/m.test(info)) problems.push('the file is encrypted');

  const json = JSON.parse(tool('qpdf', ['--json', '--json-stream-data=inline', '--decode-level=generalized', file]).stdout);
  const objects = Object.assign({}, ...json.qpdf.slice(1));
  const value = (ref) => {
    if (typeof ref !== 'string' || !/^\d+ \d+ R$/.test(ref)) return ref;
    const o = objects[`obj:${ref}`];
    return o ? (o.value ?? o.stream) : undefined;
  };
  const trailer = objects.trailer.value;
  if (trailer['/Encrypt']) problems.push('the trailer has /Encrypt');
  if (!Array.isArray(trailer['/ID'])) problems.push('the trailer has no /ID');
  const catalog = value(trailer['/Root']);
  const intents = value(catalog['/OutputIntents']) || [];
  if (intents.length !== 1) problems.push(`${intents.length} output intents`);
  for (const entry of intents) {
    const intent = value(entry);
    if (intent['/S'] !== '/GTS_PDFA1') problems.push(`the output intent is ${intent['/S']}`);
    const profile = value(intent['/DestOutputProfile']);
    const bytes = profile?.data ? Buffer.from(profile.data, 'base64') : Buffer.alloc(0);
    if (profile?.dict?.['/N'] !== 3 || bytes.toString('latin1', 16, 20) !== 'RGB ' || bytes.toString('latin1', 36, 40) !== 'acsp') {
      problems.push('the output intent\'s profile is not an RGB ICC profile');
    }
  }
  // Every dictionary, nested ones included.
  const walk = (key, v) => {
    if (!v || typeof v !== 'object') return;
    if (Array.isArray(v)) { v.forEach((e) => walk(key, e)); return; }
    if ('/JavaScript' in v || v['/S'] === '/JavaScript') problems.push(`${key} holds a script`);
    if ('/AA' in v) problems.push(`${key} has /AA`);
    if (v['/S'] === '/Launch') problems.push(`${key} holds a Launch action`);
    for (const e of Object.values(v)) walk(key, e);
  };
  for (const [key, o] of Object.entries(objects)) {
    if (key.startsWith('obj:')) walk(key, o?.value ?? o?.stream?.dict);
  }
  for (const page of json.pages) {
    for (const ref of value(value(page.object)['/Annots']) || []) {
      const annot = value(ref);
      if (!annot['/AP']) problems.push(`the ${annot['/Subtype']} annotation ${ref} has no appearance`);
      if (!((annot['/F'] ?? 0) & 4)) problems.push(`the ${annot['/Subtype']} annotation ${ref} is not marked for printing`);
    }
  }
  const fonts = tool('pdffonts', [file]).stdout.split('\n').slice(2).filter((l) => l.trim());
  for (const line of fonts) {
    const columns = line.trim().split(/\s+/);
    if (columns[columns.length - 5] !== 'yes') problems.push(`the font ${columns[0]} is not embedded`);
  }
  return problems;
}

// The file's text as pdftotext reads it.
export function pdfaText(file) {
  return tool('pdftotext', [file, '-']).stdout;
}

if (process.argv[1] && import.meta.url === new URL(`file://${process.argv[1]}`).href && process.argv[2]) {
  const problems = pdfaProblems(process.argv[2], Number(process.argv[3] || 2));
  for (const p of problems) console.log(p);
  process.exit(problems.length ? 1 : 0);
}

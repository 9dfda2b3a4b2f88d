// Drawings that are heavy or hostile to draw, each one sheet with a bookmark "Plan" to it, for the tests
// and the bench of drawing beside a document's other work:
//
//   node tests/support/make-heavy.mjs inflate OUT [SIDE]   an image of SIDE × SIDE pixels (default 20000,
//                                                         1.2 GB decoded) in a stream deflated twice:
//                                                         a few kilobytes in the file
//   node tests/support/make-heavy.mjs selfref OUT         a form that draws itself, three times at each level
//   node tests/support/make-heavy.mjs forms OUT [DEPTH]   forms nested DEPTH deep (default 18), each drawing
//                                                         the next twice: 2^DEPTH strokes
//   node tests/support/make-heavy.mjs slow OUT [LINES]    LINES short strokes (default 300000), each its own path
import { createDeflate, deflateSync } from 'node:zlib';
import { writeFileSync } from 'node:fs';

// A PDF of numbered objects (strings or Buffers, from 1), the first the catalog.
function pdfOf(objects) {
  const parts = [Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1')];
  let length = parts[0].length;
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(length);
    const part = Buffer.concat([Buffer.from(`${i + 1} 0 obj\n`), Buffer.from(body), Buffer.from('\nendobj\n')]);
    parts.push(part);
    length += part.length;
  });
  let tail = `xref\n0 ${objects.length + 1}\n0000000000 65535 f\r\n`;
  tail += offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n\r\n`).join('');
  tail += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${length}\n%%EOF\n`;
  parts.push(Buffer.from(tail));
  return Buffer.concat(parts);
}

const stream = (data, dict = '') => Buffer.concat([Buffer.from(`<< /Length ${data.length} ${dict}>>\nstream\n`), data, Buffer.from('\nendstream')]);

// Catalog, pages, the sheet (objects 1-3) and its bookmark (objects 4-5); the sheet's content is object 6.
function sheet(resources, extra) {
  return pdfOf([
    '<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] /Contents 6 0 R /Resources ${resources} >>`,
    '<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>',
    '<< /Title (Plan) /Parent 4 0 R /Dest [3 0 R /Fit] >>',
    ...extra,
  ]);
}

// `size` zero bytes deflated, without holding them.
async function deflatedZeros(size) {
  const deflate = createDeflate({ level: 9 });
  const out = [];
  deflate.on('data', (c) => out.push(c));
  const done = new Promise((resolve) => deflate.on('end', resolve));
  const chunk = Buffer.alloc(1 << 22);
  for (let left = size; left > 0; left -= chunk.length) {
    if (!deflate.write(left >= chunk.length ? chunk : chunk.subarray(0, left))) await new Promise((r) => deflate.once('drain', r));
  }
  deflate.end();
  await done;
  return Buffer.concat(out);
}

const [kind, out, count] = process.argv.slice(2);
const n = count === undefined ? null : Number(count);
let bytes;
if (kind === 'inflate') {
  const side = n ?? 20000;
  const data = deflateSync(await deflatedZeros(side * side * 3), { level: 9 });
  bytes = sheet('<< /XObject << /Im1 7 0 R >> >>', [
    stream(Buffer.from('q 1224 0 0 792 0 0 cm /Im1 Do Q')),
    stream(data, `/Type /XObject /Subtype /Image /Width ${side} /Height ${side} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter [/FlateDecode /FlateDecode] `),
  ]);
} else if (kind === 'selfref') {
  bytes = sheet('<< /XObject << /Fm1 7 0 R >> >>', [
    stream(Buffer.from('q /Fm1 Do Q')),
    stream(Buffer.from('0 0 m 10 10 l S q /Fm1 Do Q q 0.5 0 0 0.5 0 0 cm /Fm1 Do Q q 1 0 0 1 5 5 cm /Fm1 Do Q'),
      '/Type /XObject /Subtype /Form /BBox [0 0 1224 792] /Resources << /XObject << /Fm1 7 0 R >> >> '),
  ]);
} else if (kind === 'forms') {
  // Forms F1 ... Fn, each drawing the next twice: 2^n strokes from a file of a few kilobytes.
  const depth = n ?? 18;
  const forms = [];
  for (let k = 0; k < depth; k++) {
    const next = k + 8;
    const body = k === depth - 1 ? '0 0 m 20 20 l S' : `q /F${k + 1} Do Q q 1 0 0 1 3 2 cm /F${k + 1} Do Q`;
    const res = k === depth - 1 ? '<< >>' : `<< /XObject << /F${k + 1} ${next} 0 R >> >>`;
    forms.push(stream(Buffer.from(body), `/Type /XObject /Subtype /Form /BBox [0 0 1224 792] /Resources ${res} `));
  }
  bytes = sheet('<< /XObject << /F0 7 0 R >> >>', [stream(Buffer.from('0.1 w q /F0 Do Q')), ...forms]);
} else if (kind === 'slow') {
  const lines = n ?? 300000;
  let text = '0.1 w\n';
  for (let i = 0; i < lines; i++) {
    const x = (i * 7919) % 1224;
    const y = (i * 104729) % 792;
    text += `${x} ${y} m ${(x + 37) % 1224} ${(y + 53) % 792} l S\n`;
  }
  bytes = sheet('<< >>', [stream(deflateSync(Buffer.from(text)), '/Filter /FlateDecode ')]);
} else {
  console.error('usage: make-heavy.mjs inflate|selfref|slow OUT [COUNT]');
  process.exit(2);
}
writeFileSync(out, bytes);

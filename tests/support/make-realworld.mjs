// Small PDFs of the kinds real-world files bring, written by hand so that each shows one fault:
//
//   node tests/support/make-realworld.mjs <folder>
//
// writes huge-stream.pdf (a sheet whose content stream inflates to a quarter of a gigabyte),
// slow-drawing.pdf (a sheet whose operators paint a shading over the whole sheet 200,000 times),
// circular-tree.pdf (a page tree whose second branch refers back to its root), no-xref.pdf (no
// cross-reference table and no trailer), and owner-only.pdf (encrypted with an owner password only,
// with an outline), each of them but no-xref.pdf with a plain second sheet.
import { deflateSync } from 'node:zlib';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { rc4, standardSecurity } from '../../engine/testkit/encryption.mjs';

const PLAIN = 'BT /F1 24 Tf 72 700 Td (A plain sheet) Tj ET';
const FONT = '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>';

// A PDF of numbered objects (object n is objects[n - 1]); `streams` maps an object number to the raw
// bytes of its stream. `encrypt` gives the trailer's /Encrypt and /ID entries.
export function handPdf(objects, { streams = {}, xref = true, trailer = '' } = {}) {
  const parts = [Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1')];
  let length = parts[0].length;
  const offsets = [];
  const add = (b) => { parts.push(b); length += b.length; };
  objects.forEach((o, i) => {
    offsets.push(length);
    const data = streams[i + 1];
    if (data) {
      add(Buffer.from(`${i + 1} 0 obj\n<< ${o} /Length ${data.length} >>\nstream\n`, 'latin1'));
      add(data);
      add(Buffer.from('\nendstream\nendobj\n', 'latin1'));
    } else {
      add(Buffer.from(`${i + 1} 0 obj\n${o}\nendobj\n`, 'latin1'));
    }
  });
  const start = length;
  let tail = '';
  if (xref) {
    tail += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
    for (const off of offsets) tail += `${String(off).padStart(10, '0')} 00000 n \n`;
    tail += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R ${trailer}>>\nstartxref\n${start}\n`;
  }
  tail += '%%EOF\n';
  add(Buffer.from(tail, 'latin1'));
  return new Uint8Array(Buffer.concat(parts));
}

// Two sheets: the first draws with `content` (object 5, deflated), the second with a line of text.
function twoSheets(content, resources = `<< /Font << /F1 ${FONT} >> >>`, extra = []) {
  return handPdf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] /Resources ${resources} /Contents 5 0 R >>`,
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] /Resources << /Font << /F1 ${FONT} >> >> /Contents 6 0 R >>`,
    '/Filter /FlateDecode',
    '',
    ...extra,
  ], { streams: { 5: deflateSync(content, { level: 9 }), 6: Buffer.from(PLAIN, 'latin1') } });
}

export function hugeStream() {
  return twoSheets(Buffer.alloc(256 * 1024 * 1024, 0x20));
}

export function slowDrawing() {
  const shading = '<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1224 792] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >>';
  return twoSheets(Buffer.from('/Sh0 sh\n'.repeat(200000), 'latin1'), `<< /Shading << /Sh0 ${shading} >> >>`);
}

export function circularTree() {
  return handPdf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] /Resources << /Font << /F1 ${FONT} >> >> /Contents 5 0 R >>`,
    '<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 2 >>',
    '',
  ], { streams: { 5: Buffer.from(PLAIN, 'latin1') } });
}

export function noXref() {
  return handPdf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>',
  ], { xref: false });
}

// Encrypted with the owner password only: any reader opens it; its outline titles are encrypted strings.
export function ownerOnly() {
  const id = Buffer.from('00112233445566778899aabbccddeeff', 'hex');
  const { objectKey, dictionary } = standardSecurity('', 'owner', id);
  const str = (num, text) => `<${rc4(objectKey(num), Buffer.from(text, 'latin1')).toString('hex')}>`;
  return handPdf([
    '<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] >>',
    '<< /Type /Outlines /First 6 0 R /Last 7 0 R /Count 2 >>',
    `<< /Title ${str(6, 'E-101 Lighting Plan')} /Parent 5 0 R /Next 7 0 R /Dest [3 0 R /Fit] >>`,
    `<< /Title ${str(7, 'E-102 Power Plan')} /Parent 5 0 R /Prev 6 0 R /Dest [4 0 R /Fit] >>`,
    dictionary,
  ], { trailer: `/Encrypt 8 0 R /ID [<${id.toString('hex')}> <${id.toString('hex')}>] ` });
}

export const FIXTURES = {
  'huge-stream.pdf': hugeStream,
  'slow-drawing.pdf': slowDrawing,
  'circular-tree.pdf': circularTree,
  'no-xref.pdf': noXref,
  'owner-only.pdf': ownerOnly,
};

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node make-realworld.mjs <folder>');
    process.exit(2);
  }
  mkdirSync(folder, { recursive: true });
  for (const [name, make] of Object.entries(FIXTURES)) writeFileSync(join(folder, name), make());
}

// A one-sheet drawing that carries a signature field (the signature itself is a stand-in: nothing
// here verifies it), for the save questions' tests:
//   node tests/support/make-signed-drawing.mjs certified <P> <out.pdf>   certified at level P (1 to 3)
//   node tests/support/make-signed-drawing.mjs spooled <out.pdf>         signed, with a line before its header,
//                                                                        so that a save has to write it whole
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', '..', 'engine', 'package.json'));
const { PDFDocument, PDFHexString, PDFName } = require('pdf-lib');

const [kind, ...rest] = process.argv.slice(2);
const level = kind === 'certified' ? Number(rest[0]) : 0;
const out = kind === 'certified' ? rest[1] : rest[0];
if (!out || (kind === 'certified' && ![1, 2, 3].includes(level)) || !['certified', 'spooled'].includes(kind)) {
  console.error('usage: make-signed-drawing.mjs certified <1|2|3> <out.pdf> | spooled <out.pdf>');
  process.exit(2);
}

const pdf = await PDFDocument.create();
pdf.addPage([792, 612]).drawText('S-101', { x: 60, y: 540, size: 36 });
const c = pdf.context;
const sig = { Type: 'Sig', Filter: 'Adobe.PPKLite', Contents: PDFHexString.of('00') };
if (level) sig.Reference = [{ Type: 'SigRef', TransformMethod: 'DocMDP', TransformParams: { Type: 'TransformParams', P: level, V: PDFName.of('1.2') } }];
const value = c.register(c.obj(sig));
const field = c.register(c.obj({ FT: 'Sig', T: PDFHexString.fromText('Signature1'), V: value }));
pdf.catalog.set(PDFName.of('AcroForm'), c.obj({ Fields: [field], SigFlags: 3 }));
if (level) pdf.catalog.set(PDFName.of('Perms'), c.obj({ DocMDP: value }));
const bytes = await pdf.save({ useObjectStreams: false });
writeFileSync(out, kind === 'spooled' ? Buffer.concat([Buffer.from('PLOT JOB 7\r\n'), bytes]) : bytes);

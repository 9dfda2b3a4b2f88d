// The engine's side of bench/pdfa.sh: `make OUT SHEETS` writes a drawing of SHEETS sheets, each with a
// site photo, a title in Helvetica and notes in Times (standard fonts, not embedded) and a markup;
// `copy IN OUT` makes its PDF/A-2b copy in the engine (the drawing open already, as in the window) and
// writes it to OUT, printing the milliseconds from the run to the written bytes.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { documentServer, newEngine, settled } from '../engine/testkit/support.mjs';
import { photoDrawing } from '../engine/testkit/photos.mjs';

const PDFLib = createRequire(new URL('../engine/package.json', import.meta.url))('pdf-lib');
const DOC = 'quova-doc://doc/bench-pdfa';
const OUT = 'quova-doc://doc/bench-pdfa-out';
const [mode, input, output] = process.argv.slice(2);

if (mode === 'make') {
  const sheets = Number(output);
  const doc = await PDFLib.PDFDocument.load(await photoDrawing({ sheets, photos: 1, scans: 0, small: false }));
  const title = await doc.embedFont(PDFLib.StandardFonts.Helvetica);
  const notes = await doc.embedFont(PDFLib.StandardFonts.TimesRoman);
  for (const [i, page] of doc.getPages().entries()) {
    page.drawText(`Sheet A-${101 + i}`, { x: 900, y: 80, size: 24, font: title });
    page.drawText('General notes: verify dimensions on site before work begins.', { x: 60, y: 720, size: 12, font: notes });
    const ap = doc.context.register(doc.context.stream('1 0 0 RG 2 w 1 1 198 98 re S', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 200, 100] }));
    const annot = doc.context.register(doc.context.obj({ Type: 'Annot', Subtype: 'Square', Rect: [700, 400, 900, 500], F: 4, C: [1, 0, 0], AP: { N: ap } }));
    page.node.set(PDFLib.PDFName.of('Annots'), doc.context.obj([annot]));
  }
  writeFileSync(input, await doc.save());
} else if (mode === 'copy') {
  const server = documentServer({ [DOC]: new Uint8Array(readFileSync(input)) });
  const { engine, quova } = newEngine({ server });
  await quova.open(DOC);
  await settled(engine);
  const t0 = performance.now();
  const report = JSON.parse(await quova.pdfa.run({ attachments: false }));
  if (report.refused) throw new Error(report.refused);
  server.store.set(OUT, new Uint8Array());
  await quova.pdfa.write(OUT);
  writeFileSync(output, server.store.get(OUT));
  console.log(Math.round(performance.now() - t0));
}

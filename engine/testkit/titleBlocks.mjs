// Drawings with a revision table in their title block, as a drafting program writes them: a header
// line and one line per revision (number, date, description, each drawn as its own text), bottom right.
import { PDFDocument, PDFHexString, PDFName, StandardFonts } from 'pdf-lib';

// `sheets`: per sheet { rows: [[number, date, description]], label }; `signed`: marks the file as
// carrying a digital signature (its form's SigFlags).
export async function titleBlocksPdf({ sheets, size = [1224, 792], signed = false }) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const [w] = size;
  for (const sheet of sheets) {
    const page = doc.addPage(size);
    page.drawText(`Plan ${sheet.label || ''}`.trim(), { x: 60, y: size[1] - 80, size: 24, font });
    page.drawText('GENERAL NOTES: VERIFY ALL DIMENSIONS 2026-01-01 ON SITE', { x: 60, y: size[1] - 120, size: 9, font });
    const x = w - 330;
    let y = 60 + 14 * sheet.rows.length;
    page.drawText('REV', { x, y: y + 14, size: 8, font });
    page.drawText('DATE', { x: x + 40, y: y + 14, size: 8, font });
    page.drawText('DESCRIPTION', { x: x + 120, y: y + 14, size: 8, font });
    for (const [number, date, description] of sheet.rows) {
      page.drawText(number, { x, y, size: 8, font });
      page.drawText(date, { x: x + 40, y, size: 8, font });
      page.drawText(description, { x: x + 120, y, size: 8, font });
      y -= 14;
    }
    if (sheet.label) page.drawText(sheet.label, { x: w - 120, y: 24, size: 18, font });
  }
  // The sheet numbers as page labels, as a drafting program's PDF export writes them.
  if (sheets.some((s) => s.label)) {
    const nums = [];
    sheets.forEach((s, i) => nums.push(i, doc.context.obj({ P: PDFHexString.fromText(s.label || '') })));
    doc.catalog.set(PDFName.of('PageLabels'), doc.context.obj({ Nums: nums }));
  }
  if (signed) doc.catalog.set(PDFName.of('AcroForm'), doc.context.obj({ Fields: [], SigFlags: 3 }));
  return doc.save({ useObjectStreams: false });
}

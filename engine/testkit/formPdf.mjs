// A transmittal form made with pdf-lib for the form tests, the window tests and the flatten bench:
// text fields, a check box, a radio group, a combo box, a list box, two number fields and their sum
// (the standard calculate call), and a field with a format script. `extra` adds that many filled text
// fields on further sheets; `extraValue` fills the second number field (and so the sum). Run as a
// program it writes the form with 4 in that field: node formPdf.mjs OUT.pdf [extra].
import { writeFileSync } from 'node:fs';
import { PDFDocument, PDFName, PDFString, StandardFonts } from 'pdf-lib';

function script(ctx, js) {
  return ctx.obj({ S: PDFName.of('JavaScript'), JS: PDFString.of(js) });
}

export async function makeFormPdf({ extra = 0, filled = false, extraValue = '' } = {}) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const ctx = doc.context;
  const page = doc.addPage([612, 792]);
  page.drawText('Transmittal', { x: 50, y: 740, size: 20, font });
  const form = doc.getForm();
  const label = (text, y) => page.drawText(text, { x: 50, y: y + 6, size: 10, font });
  const text = (name, y, opts = {}) => {
    label(name, y);
    const f = form.createTextField(name);
    if (opts.maxLen) f.setMaxLength(opts.maxLen);
    if (opts.multiline) f.enableMultiline();
    f.addToPage(page, { x: 150, y, width: opts.width || 300, height: opts.height || 20, font });
    return f;
  };
  text('Name', 700);
  text('Attention', 670);
  text('Project', 640);
  text('ProjectNo', 610, { maxLen: 6, width: 100 });
  text('Date', 580, { width: 120 });
  text('To', 550);
  label('Checked', 520);
  form.createCheckBox('Checked').addToPage(page, { x: 150, y: 520, width: 16, height: 16 });
  label('Delivery', 490);
  const radio = form.createRadioGroup('Delivery');
  radio.addOptionToPage('Pickup', page, { x: 150, y: 490, width: 16, height: 16 });
  radio.addOptionToPage('Drop-off', page, { x: 200, y: 490, width: 16, height: 16 });
  label('Via', 460);
  const via = form.createDropdown('Via');
  via.addOptions(['Mail', 'Courier', 'Hand']);
  via.addToPage(page, { x: 150, y: 460, width: 150, height: 20, font });
  label('Items', 380);
  const items = form.createOptionList('Items');
  items.addOptions(['Drawings', 'Samples', 'Specs', 'Reports']);
  items.enableMultiselect();
  items.addToPage(page, { x: 150, y: 380, width: 150, height: 70, font });
  text('Remarks', 300, { multiline: true, height: 60 });
  const qty = text('Qty', 260, { width: 80 });
  const extraField = text('Extra', 230, { width: 80 });
  const total = text('Total', 200, { width: 80 });
  for (const f of [qty, extraField]) {
    f.acroField.dict.set(PDFName.of('AA'), ctx.obj({
      K: script(ctx, 'AFNumber_Keystroke(0, 0, 0, 0, "", true);'),
      F: script(ctx, 'AFNumber_Format(0, 0, 0, 0, "", true);'),
    }));
  }
  if (extraValue) {
    extraField.setText(extraValue);
    total.setText(extraValue);
  }
  total.enableReadOnly();
  total.acroField.dict.set(PDFName.of('AA'), ctx.obj({ C: script(ctx, 'AFSimple_Calculate("SUM", new Array ("Qty", "Extra"));') }));
  const name = form.getTextField('Name');
  name.acroField.dict.set(PDFName.of('AA'), ctx.obj({ V: script(ctx, 'if (event.value.length > 40) app.alert("long");') }));
  form.acroForm.dict.set(PDFName.of('CO'), ctx.obj([total.ref]));
  if (filled) {
    form.getTextField('Name').setText('Grace Hopper');
    form.getCheckBox('Checked').check();
    via.select('Mail');
  }
  // Further sheets of filled text fields.
  let sheet = null;
  for (let i = 0; i < extra; i++) {
    if (i % 40 === 0) sheet = doc.addPage([612, 792]);
    const f = form.createTextField(`Row${i + 1}`);
    f.setText(`Entry ${i + 1}`);
    f.addToPage(sheet, { x: 50 + (i % 2) * 270, y: 740 - Math.floor((i % 40) / 2) * 36, width: 250, height: 22, font });
  }
  return doc.save();
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const out = process.argv[2];
  if (!out) {
    process.stderr.write('usage: node formPdf.mjs OUT.pdf [extra fields]\n');
    process.exit(2);
  }
  writeFileSync(out, await makeFormPdf({ extra: Number(process.argv[3]) || 0, extraValue: '4' }));
}

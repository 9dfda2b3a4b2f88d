// PDF forms: fields read from the file, values set and refused, the simple calculations worked out
// without running the file's scripts, values saved as an appended update that other readers see, and
// the form flattened into the sheets.
import test from 'node:test';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName } from 'pdf-lib';
import { makePdf, openedEngine } from '../testkit/support.mjs';
import { qpdfCheck } from '../testkit/pdfCheck.mjs';
import { makeFormPdf } from '../testkit/formPdf.mjs';
import { simpleCalculation, calculate, acceptValue, parseNumber } from '../src/features/forms.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000F0';

// What poppler reads of a file's text, with what it had to say about the file.
function popplerText(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'quova-form-'));
  try {
    writeFileSync(join(dir, 'f.pdf'), bytes);
    const r = spawnSync('pdftotext', [join(dir, 'f.pdf'), '-'], { encoding: 'utf8' });
    return { text: r.stdout, errors: r.stderr };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the standard calculate call is read without running it; anything else is not a simple calculation', () => {
  const cases = [
    ['AFSimple_Calculate("SUM", new Array ("Qty", "Extra"));', { kind: 'SUM', names: ['Qty', 'Extra'] }],
    ["AFSimple_Calculate('AVG', ['A', 'B.1'])", { kind: 'AVG', names: ['A', 'B.1'] }],
    ['AFSimple_Calculate("PRD", "Rate, Hours")', { kind: 'PRD', names: ['Rate', 'Hours'] }],
    ['AFSimple_Calculate("SUM", new Array ("A", B))', null],
    ['AFSimple_Calculate("SUM", new Array ("A")); app.alert(1)', null],
    ['AFSimple_Calculate("MEDIAN", new Array ("A"))', null],
    ['event.value = this.getField("A").value * 2', null],
    ['AFSimple_Calculate("MAX", new Array ())', null],
  ];
  for (const [js, want] of cases) assert.deepEqual(simpleCalculation(js), want, js);
  const sums = [['SUM', [3, 4], 7], ['PRD', [3, 4], 12], ['AVG', [3, 4, 5], 4], ['MIN', [3, -1], -1], ['MAX', [3, 9], 9], ['SUM', [NaN, 2], 2]];
  for (const [kind, numbers, want] of sums) assert.equal(calculate(kind, numbers), want, kind);
  assert.equal(parseNumber(' 1,200.5 '), 1200.5);
  assert.ok(Number.isNaN(parseNumber('3 apples')));
});

test('values a field refuses are kept out, with the reason', () => {
  const qty = { name: 'Qty', type: 'text', number: true };
  const code = { name: 'Code', type: 'text', maxLen: 3 };
  const via = { name: 'Via', type: 'combo', options: ['Mail', 'Courier'], maxLen: 1 };
  const check = { name: 'Checked', type: 'checkbox', onValue: 'Yes' };
  const radio = { name: 'Delivery', type: 'radio', options: ['Pickup'] };
  const list = { name: 'Items', type: 'list', options: ['A', 'B'], multiSelect: false };
  const cases = [
    [qty, '12', { value: '12' }], [qty, 7, { value: '7' }], [qty, '', { value: '' }], [qty, 'three', 'refused'],
    [code, 'abc', { value: 'abc' }], [code, 'abcd', 'refused'],
    [via, 'Courier', { value: 'Courier' }], [via, 'Truck', 'refused'],
    [check, true, { value: true }], [check, 'Off', { value: false }], [check, 'Yes', { value: true }], [check, 'Maybe', 'refused'],
    [radio, 'Off', { value: null }], [radio, null, { value: null }], [radio, 'Pickup', { value: 'Pickup' }], [radio, 'Post', 'refused'],
    [list, 'A', { value: ['A'] }], [list, [], { value: [] }], [list, ['A', 'B'], 'refused'], [list, ['C'], 'refused'],
    [{ ...code, readOnly: true }, 'ab', 'refused'],
  ];
  for (const [field, given, want] of cases) {
    const answer = acceptValue(field, given);
    if (want === 'refused') assert.match(answer.refused, new RegExp(`“${field.name}”`), `${field.name} ${JSON.stringify(given)}`);
    else assert.deepEqual(answer, want, `${field.name} ${JSON.stringify(given)}`);
  }
});

test('a form loads with its fields, fills, computes the sum, refuses letters and saves as an appended update', async () => {
  const bytes = await makeFormPdf();
  const { quova, server, of, engine } = await openedEngine(DOC, bytes);
  const [loaded] = of('form');
  assert.equal(loaded.fields, 14);
  assert.equal(loaded.reason, 'load');
  assert.ok(loaded.unsupported.includes('Qty: format') && loaded.unsupported.includes('Name: validate'));
  assert.ok(!loaded.unsupported.some((s) => s.startsWith('Total')), 'the sum is worked out here, not listed as not run');

  const filled = quova.setFormValues({ Name: 'Ada Lovelace', Qty: '3', Extra: 4, Checked: true, Delivery: 'Drop-off', Via: 'Courier', Items: ['Drawings', 'Specs'], Nobody: 'x' });
  assert.equal(filled, 7);
  assert.equal(engine.dirty, true);
  assert.deepEqual(of('form').at(-1), { type: 'form', fields: 14, unsupported: loaded.unsupported, reason: 'change', dirty: true });
  const values = JSON.parse(quova.getFormValues());
  assert.equal(values.Total, '7');
  assert.equal(quova.setFormValues({ Qty: 'three', Name: 'Ada Lovelace' }), 0, 'a refused value and an unchanged one fill nothing');
  assert.deepEqual(of('formAlert').at(-1), { type: 'formAlert', name: 'Qty', message: '“Qty” takes a number, and “three” is not one.' });
  assert.equal(JSON.parse(quova.getFormValues()).Qty, '3');
  assert.match(quova.formScripts(), /^computed: Total = SUM\(Qty, Extra\) · not run: .*Qty: format/);

  await quova.save();
  const saved = server.store.get(DOC);
  assert.deepEqual(saved.subarray(0, bytes.length), bytes, 'the update was appended');
  assert.equal(qpdfCheck(saved).status, 0);
  const poppler = popplerText(saved);
  assert.equal(poppler.errors, '', 'every object the new appearances name is in the update');
  assert.match(poppler.text, /Ada Lovelace/);
  const pdf = await PDFDocument.load(saved);
  const form = pdf.getForm();
  assert.equal(form.getTextField('Name').getText(), 'Ada Lovelace');
  assert.equal(form.getTextField('Total').getText(), '7');
  assert.equal(form.getCheckBox('Checked').isChecked(), true);
  assert.deepEqual(form.getOptionList('Items').getSelected(), ['Drawings', 'Specs']);
  assert.equal(form.getRadioGroup('Delivery').getSelected(), 'Drop-off');

  const again = await openedEngine(DOC, saved);
  assert.deepEqual(JSON.parse(again.quova.getFormValues()), { ...JSON.parse(quova.getFormValues()) });
  // A save with nothing new for the form writes nothing of it.
  again.quova.setFormValues({ Name: 'Ada Lovelace' });
  assert.equal(again.engine.dirty, false);
});

test('flattening turns the fields into the sheet and a save removes them from the form', async () => {
  // One field has a value but no appearance of its own: flattening draws one for it.
  const made = await PDFDocument.load(await makeFormPdf({ extra: 12 }));
  const row = made.getForm().getTextField('Row3');
  row.setText('Drawn at flattening');
  row.acroField.getWidgets()[0].dict.delete(PDFName.of('AP'));
  const bytes = await made.save({ updateFieldAppearances: false });
  const { quova, server, of } = await openedEngine(DOC, bytes);
  quova.setFormValues({ Name: 'Ada Lovelace', Qty: '2' });
  assert.equal(await quova.flattenForm(), 26);
  assert.deepEqual(of('form').at(-1), { type: 'form', fields: 0, unsupported: [], reason: 'flatten', dirty: true });
  assert.equal(quova.formFields(), '[]');
  assert.equal(await quova.flattenForm(), 0, 'a flattened form has nothing left to flatten');
  await quova.save();
  const saved = server.store.get(DOC);
  assert.equal(qpdfCheck(saved).status, 0);
  const pdf = await PDFDocument.load(saved);
  assert.equal(pdf.getForm().getFields().length, 0);
  const poppler = popplerText(saved);
  assert.equal(poppler.errors, '');
  assert.match(poppler.text, /Ada Lovelace/, 'the filled-in value is part of the sheet');
  assert.match(poppler.text, /Drawn at flattening/);
  const again = await openedEngine(DOC, saved);
  assert.equal(again.of('form')[0].fields, 0);
});

test('values Helvetica cannot write are drawn in an embedded font, saved and flattened', async () => {
  for (const flatten of [false, true]) {
    const bytes = await makeFormPdf();
    const { quova, server } = await openedEngine(DOC, bytes);
    assert.equal(quova.setFormValues({ Name: 'Αθηνά Παππά', Qty: '2' }), 2);
    if (flatten) assert.ok(await quova.flattenForm() > 0);
    await quova.save();
    const saved = server.store.get(DOC);
    assert.equal(qpdfCheck(saved).status, 0, `flatten ${flatten}`);
    const poppler = popplerText(saved);
    assert.equal(poppler.errors, '', `flatten ${flatten}: every object the appearances name is in the update`);
    assert.match(poppler.text, /Αθηνά Παππά/, `flatten ${flatten}: the Greek name is on the sheet as text`);
    const pdf = await PDFDocument.load(saved);
    if (!flatten) assert.equal(pdf.getForm().getTextField('Name').getText(), 'Αθηνά Παππά');
    else assert.equal(pdf.getForm().getFields().length, 0);
  }
});

test('a document without a form says so on load, and its saves carry no form', async () => {
  const bytes = await makePdf({ count: 1 });
  const { quova, of } = await openedEngine(DOC, bytes);
  assert.deepEqual(of('form'), [{ type: 'form', fields: 0, unsupported: [], reason: 'load', dirty: false }]);
  assert.equal(quova.setFormValues({ Name: 'x' }), 0);
  assert.equal(await quova.flattenForm(), 0);
  assert.equal(quova.getFormValues(), '{}');
  await assert.rejects(quova.focusField('Name'), /no field “Name”/);
});

test('opening another file in the window takes the form and its focused field away', async () => {
  const { quova, of, server } = await openedEngine(DOC, await makeFormPdf());
  await quova.focusField('Name');
  const OTHER = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000F1';
  server.store.set(OTHER, await makePdf({ count: 1 }));
  await quova.open(OTHER);
  const after = of('form').slice(1).map(({ fields, reason }) => [fields, reason]);
  assert.deepEqual(after.slice(0, 1), [[0, 'reset']]);
  assert.deepEqual(of('formField').at(-1), { type: 'formField' });
  assert.equal(quova.getFormValues(), '{}');
});

test('focusing a field describes it for the field panel', async () => {
  const { quova, of } = await openedEngine(DOC, await makeFormPdf());
  quova.setFormValues({ Qty: '5' });
  assert.equal(await quova.focusField('Total'), true);
  const { field } = of('formField').at(-1);
  assert.equal(field.name, 'Total');
  assert.equal(field.type, 'text');
  assert.equal(field.readOnly, true);
  assert.deepEqual(field.scripts, { calculate: 'SUM' });
  assert.equal(field.shown, '5');
  assert.equal(field.page, 0);
  await quova.focusField('Items');
  assert.deepEqual(of('formField').at(-1).field.options, ['Drawings', 'Samples', 'Specs', 'Reports']);
});

// A form's data as JSON and FDF files: cleared, exported and read back, text outside Latin 1 kept as
// UTF-16BE hex strings, hierarchical FDF names, and files that are neither.
import test from 'node:test';
import assert from 'node:assert/strict';
import { openedEngine } from '../testkit/support.mjs';
import { makeFormPdf } from '../testkit/formPdf.mjs';
import { fdfString, fdfName, readFdf, readFormData } from '../src/features/forms.mjs';

const DOC = 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000E1';

// The file as the native side writes it: ISO Latin 1, so every character must be one byte.
const latin1Only = (text) => !/[^\u0000-\u00FF]/.test(text);

test('FDF strings stay literal in Latin 1 and become UTF-16BE hex strings outside it', () => {
  const cases = [
    ['Ada Lovelace', '(Ada Lovelace)'],
    ['a (b) \\ c', '(a \\(b\\) \\\\ c)'],
    ['Line\nTwo', '(Line\\nTwo)'],
    ['Café', '(Café)'],
    ['Πύργος', '<FEFF03A003CD03C103B303BF03C2>'],
    ['5 €', '<FEFF0035002020AC>'],
    ['', '()'],
  ];
  for (const [text, want] of cases) {
    assert.equal(fdfString(text), want, text);
    const read = readFdf(`%FDF-1.2\n1 0 obj << /FDF << /Fields [ << /T (F) /V ${want} >> ] >> >> endobj`);
    assert.equal(read.F, text, `${text} reads back`);
  }
  assert.equal(fdfName('Drop-off'), '/Drop-off');
  assert.equal(fdfName('Two words/é'), '/Two#20words#2F#C3#A9');
});

test('an FDF file names fields through their parents and takes names, strings and lists as values', () => {
  const text = [
    '%FDF-1.2', '%\u00E2\u00E3\u00CF\u00D3', '1 0 obj',
    '<< /FDF << /Fields [',
    '<< /T (Owner) /Kids [ << /T (First) /V (Grace) >> << /T <FEFF004C0061007300740020039B> /V <FEFF03A3> >> ] >>',
    '<< /T (Checked) /V /Yes >>',
    '<< /T (Delivery) /V /Drop#2Doff >>',
    '<< /T (Items) /V [ (Drawings) <FEFF00530070006500630073> ] >>',
    '<< /T (Note) >>',
    '<< /T (Caf\\351) /V (Cr\u00E8me) >>',
    '] >> >>', 'endobj', 'trailer', '<< /Root 1 0 R >>', '%%EOF',
  ].join('\r\n');
  assert.deepEqual(readFdf(text), {
    'Owner.First': 'Grace', 'Owner.Last Λ': 'Σ', Checked: 'Yes', Delivery: 'Drop-off', Items: ['Drawings', 'Specs'],
    'Café': 'Crème',
  });
});

test('files that are neither JSON nor FDF form data are refused with a reason', () => {
  const cases = [
    ['', /neither JSON nor FDF/],
    ['[1, 2]', /object of field names/],
    ['"text"', /object of field names/],
    ['%FDF-1.2\n1 0 obj << /FDF << /Status (x) >> >> endobj', /no fields/],
    ['%FDF-1.2\n1 0 obj << /FDF << /Fields [ << /T (A) /V (open', /unterminated|unexpected/],
    ['%PDF-1.7 not form data', /neither JSON nor FDF/],
  ];
  for (const [text, why] of cases) assert.throws(() => readFormData(text), why, JSON.stringify(text));
  assert.deepEqual(readFormData('\uFEFF{"A": "b"}'), { A: 'b' }, 'a byte order mark before JSON is no part of it');
});

test('a filled form exports as FDF and JSON, clears, and comes back from either file', async () => {
  const { quova, of, engine } = await openedEngine(DOC, await makeFormPdf());
  const filled = { Name: 'Ada Lovelace', Project: 'Πύργος Α', Qty: '3', Checked: true, Delivery: 'Drop-off', Via: 'Courier', Items: ['Drawings', 'Specs'] };
  assert.equal(quova.setFormValues(filled), 7);
  const before = JSON.parse(quova.getFormValues());

  const fdf = quova.exportFormData('fdf');
  assert.ok(latin1Only(fdf), 'the FDF file fits ISO Latin 1');
  assert.match(fdf, /^%FDF-1\.2\n/);
  assert.ok(fdf.includes('<< /T (Project) /V <FEFF03A003CD03C103B303BF03C200200391> >>'), fdf);
  assert.match(fdf, /\/T \(Checked\) \/V \/Yes/);
  assert.match(fdf, /\/T \(Delivery\) \/V \/Drop-off/);
  const json = quova.exportFormData('json');
  assert.deepEqual(JSON.parse(json), before);

  assert.equal(quova.clearForm() > 0, true);
  const cleared = JSON.parse(quova.getFormValues());
  assert.deepEqual(
    [cleared.Name, cleared.Project, cleared.Qty, cleared.Checked, cleared.Delivery, cleared.Via, cleared.Items, cleared.Total],
    ['', '', '', false, null, '', [], '0'],
    'every field emptied; the read-only sum follows its emptied numbers');
  assert.equal(quova.clearForm(), 0, 'a cleared form has nothing more to clear');

  assert.equal(quova.importFormData(fdf), 7, 'the seven values; the read-only sum is worked out again, not taken');
  assert.deepEqual(JSON.parse(quova.getFormValues()), before);
  quova.clearForm();
  assert.ok(quova.importFormData(json) >= 7);
  assert.deepEqual(JSON.parse(quova.getFormValues()), before);
  assert.equal(quova.importFormData(json), 0, 'values that are already filled in fill nothing');
  assert.equal(engine.dirty, true);

  assert.equal(quova.importFormData('{"Architect": "Someone", "Sheet": "A-101"}'), 0, 'data of another form fills nothing');
  assert.throws(() => quova.importFormData('not form data'), /neither JSON nor FDF/);
  assert.throws(() => quova.exportFormData('xml'), /"json" or "fdf"/);
  assert.ok(of('form').length > 1);
});

test('a flattened form has no data to export and takes none', async () => {
  const { quova } = await openedEngine(DOC, await makeFormPdf({ filled: true }));
  await quova.flattenForm();
  assert.deepEqual(JSON.parse(quova.exportFormData('json')), {});
  assert.equal(quova.importFormData('{"Name": "Ada"}'), 0);
  assert.equal(quova.clearForm(), 0);
});

// Damaged and hostile data files: every cut, flipped byte and deep nesting of a real FDF file either reads
// as values or is refused with an Error; nothing else escapes and nothing hangs.
test('damaged form data files read as values or are refused, never anything else', () => {
  const seed = [
    '%FDF-1.2', '1 0 obj', '<< /FDF << /Fields [',
    '<< /T (Owner) /Kids [ << /T (First) /V (Gr\\(ace\\)) >> << /T <FEFF039B> /V <FEFF03A3> >> ] >>',
    '<< /T (Checked) /V /Yes >> << /T (Items) /V [ (A) (B) ] >>', '] >> >>', 'endobj', '%%EOF',
  ].join('\n');
  const inputs = [];
  for (let cut = 0; cut <= seed.length; cut += 3) inputs.push(seed.slice(0, cut));
  // A fixed walk of byte changes: the same inputs on every run.
  let state = 12345;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648);
  for (let i = 0; i < 400; i++) {
    const at = next() % seed.length;
    inputs.push(seed.slice(0, at) + String.fromCharCode(next() % 256) + seed.slice(at + 1));
  }
  inputs.push(`%FDF-1.2 1 0 obj << /FDF << /Fields [ ${'<< /Kids [ '.repeat(200)}`);
  inputs.push(`%FDF-1.2 1 0 obj << /FDF << /Fields ${'['.repeat(500)} >> >>`);
  inputs.push(`{"A": ${'['.repeat(300)}${']'.repeat(300)}}`);
  for (const text of inputs) {
    try {
      const values = readFormData(text);
      assert.equal(typeof values, 'object', JSON.stringify(text));
    } catch (e) {
      assert.ok(e instanceof Error, `${JSON.stringify(text)} threw ${e}`);
    }
  }
  // A big file with text outside Latin 1 is read whole, not refused by the engine running out of stack.
  const big = readFormData(`%FDF-1.2 1 0 obj << /FDF << /Fields [ << /T (Notes) /V (${'\u03A9'.repeat(300000)}) >> ] >> >>`);
  assert.ok(big.Notes.length >= 300000);
});

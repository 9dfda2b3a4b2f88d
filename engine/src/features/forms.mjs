// PDF forms: the fields of the file's AcroForm read with pdf-lib, their values kept here and typed into
// on the sheet, the simple calculations worked out by this module, and the values written into the file
// by the next save (the fields' values and their regenerated appearances, appended like every change).
// The engine runs no PDF JavaScript: every script is listed as not run, except the standard calculate
// call of a sum, product, average, minimum or maximum, which this module computes itself without eval.
// A value a field refuses (letters in a number field, more than its maximum length, a choice it does not
// offer, a read-only field) is kept out and posted as "formAlert".
//
// The form's data goes out and comes back as JSON (an object of field name to value) or FDF (the /FDF
// dictionary's /Fields of /T and /V). FDF files are kept to ISO Latin 1: text outside it is written as
// a UTF-16BE hex string with its byte order mark, so the file loses nothing in that encoding.
//
// Messages: "form" { fields, unsupported, reason, dirty } after the form loads or changes; "formField"
// { field } while a field has the focus on the sheet ({} when none has); "formAlert" { message, name? }.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { latin1, parsePdfObject, PdfName, PdfString } from './toolsets.mjs';

export const SIMPLE_CALCULATIONS = ['SUM', 'PRD', 'AVG', 'MIN', 'MAX'];
const SCRIPT_KINDS = { K: 'keystroke', F: 'format', V: 'validate', C: 'calculate' };

// The standard calculate call of a simple calculation: AFSimple_Calculate("SUM", new Array("A", "B")),
// with the names as an array literal or as one comma-separated string. Null for any other script.
export function simpleCalculation(js) {
  const m = /^\s*AFSimple_Calculate\s*\(\s*(["'])(SUM|PRD|AVG|MIN|MAX)\1\s*,\s*([\s\S]*)\)\s*;?\s*$/.exec(String(js));
  if (!m) return null;
  const args = m[3].trim();
  let names = null;
  const list = /^(?:new\s+Array\s*\(([\s\S]*)\)|\[([\s\S]*)\])$/.exec(args);
  if (list) {
    const inner = (list[1] ?? list[2]).trim();
    const parts = inner ? inner.split(',').map((p) => p.trim()) : [];
    if (!parts.every((p) => /^(["'])[^"'\\]*\1$/.test(p))) return null;
    names = parts.map((p) => p.slice(1, -1));
  } else {
    const one = /^(["'])([^"'\\]*)\1$/.exec(args);
    if (!one) return null;
    names = one[2].split(',').map((p) => p.trim()).filter(Boolean);
  }
  return names.length ? { kind: m[2], names } : null;
}

// The result of a simple calculation over the values of its fields (an empty value counts as 0).
export function calculate(kind, numbers) {
  const n = numbers.map((v) => (Number.isFinite(v) ? v : 0));
  if (!n.length) return 0;
  switch (kind) {
    case 'SUM': return n.reduce((a, b) => a + b, 0);
    case 'PRD': return n.reduce((a, b) => a * b, 1);
    case 'AVG': return n.reduce((a, b) => a + b, 0) / n.length;
    case 'MIN': return Math.min(...n);
    case 'MAX': return Math.max(...n);
    default: return 0;
  }
}

// A number as a field shows it: no float noise ("0.30000000000000004" is "0.3").
export function numberText(v) {
  return String(Number(Number(v).toPrecision(12)));
}

// The text of a number field as a number (blank is 0), else NaN.
export function parseNumber(text) {
  const t = String(text ?? '').trim().replace(/,/g, '');
  if (t === '') return 0;
  return /^[-+]?(\d+\.?\d*|\.\d+)$/.test(t) ? Number(t) : NaN;
}

// The name of the function a script calls (AFNumber_Format, …), else "custom".
function scriptName(js) {
  const m = /^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\(/.exec(String(js));
  return m ? m[1] : 'custom';
}

function jsText(lib, context, action) {
  const dict = context.lookup(action);
  if (!(dict instanceof lib.PDFDict)) return null;
  const js = context.lookup(dict.get(lib.PDFName.of('JS')));
  if (js instanceof lib.PDFString || js instanceof lib.PDFHexString) return js.decodeText();
  if (js instanceof lib.PDFRawStream) {
    try {
      return latin1(lib.decodePDFRawStream(js).decode());
    } catch {
      return '';
    }
  }
  return null;
}

const TYPES = [
  ['PDFTextField', 'text'], ['PDFCheckBox', 'checkbox'], ['PDFRadioGroup', 'radio'],
  ['PDFDropdown', 'combo'], ['PDFOptionList', 'list'], ['PDFButton', 'button'], ['PDFSignature', 'signature'],
];

// The fields of a document pdf-lib read: [{ name, type, …, page, scripts, scriptsNotRun, calc, number }],
// in the file's order, and the document's own scripts. `sheetOf` turns a page index of the file into the
// sheet that shows it.
export function readFields(lib, pdfDoc, sheetOf = (k) => k) {
  const N = (s) => lib.PDFName.of(s);
  const ctx = pdfDoc.context;
  if (!(ctx.lookup(pdfDoc.catalog.get(N('AcroForm'))) instanceof lib.PDFDict)) return { fields: [], documentScripts: [] };
  const pageOf = new Map();
  pdfDoc.getPages().forEach((page, i) => {
    const annots = ctx.lookup(page.node.get(N('Annots')));
    if (!(annots instanceof lib.PDFArray)) return;
    for (let k = 0; k < annots.size(); k++) {
      const d = ctx.lookup(annots.get(k));
      if (d instanceof lib.PDFDict) pageOf.set(d, i);
    }
  });
  const fields = [];
  for (const f of pdfDoc.getForm().getFields()) {
    const row = TYPES.find(([cls]) => f instanceof lib[cls]);
    const type = row ? row[1] : 'field';
    const field = { name: f.getName(), type, required: f.isRequired(), readOnly: f.isReadOnly(), page: 0, value: valueIn(f, type) };
    const widgets = f.acroField.getWidgets();
    const pages = widgets.map((w) => pageOf.get(w.dict)).filter((i) => i !== undefined);
    if (pages.length) field.page = sheetOf(pages[0]);
    if (type === 'text') {
      field.multiline = f.isMultiline();
      field.comb = f.isCombed();
      const max = f.getMaxLength();
      if (Number.isInteger(max)) field.maxLen = max;
    } else if (type === 'radio') {
      field.options = f.getOptions();
    } else if (type === 'combo' || type === 'list') {
      field.options = f.getOptions();
      field.multiSelect = type === 'list' ? f.isMultiselect() : false;
      if (type === 'combo') field.editable = f.isEditable();
    } else if (type === 'checkbox') {
      field.onValue = f.acroField.getOnValue()?.decodeText?.() ?? 'Yes';
    }
    field.scripts = {};
    field.scriptsNotRun = [];
    field.calc = null;
    const aa = ctx.lookup(f.acroField.dict.get(N('AA')));
    if (aa instanceof lib.PDFDict) {
      for (const [key, kind] of Object.entries(SCRIPT_KINDS)) {
        const js = jsText(lib, ctx, aa.get(N(key)));
        if (js === null) continue;
        if (kind === 'calculate') {
          field.calc = simpleCalculation(js);
          field.scripts.calculate = field.calc ? field.calc.kind : 'custom';
          if (!field.calc) field.scriptsNotRun.push(kind);
        } else {
          if (kind !== 'keystroke') field.scripts[kind] = scriptName(js);
          field.scriptsNotRun.push(kind);
          if (/^AFNumber_(Format|Keystroke)$/.test(scriptName(js))) field.number = true;
        }
      }
    }
    if (jsText(lib, ctx, f.acroField.dict.get(N('A'))) !== null) field.scriptsNotRun.push('action');
    fields.push(field);
  }
  const documentScripts = [];
  const names = ctx.lookup(pdfDoc.catalog.get(N('Names')));
  if (names instanceof lib.PDFDict && names.get(N('JavaScript')) !== undefined) documentScripts.push('document');
  return { fields, documentScripts };
}

// A field's value as pdf-lib holds it in a document, in this module's shapes.
function valueIn(field, type) {
  switch (type) {
    case 'text': return field.getText() ?? '';
    case 'checkbox': return field.isChecked();
    case 'radio': return field.getSelected() ?? null;
    case 'combo': return field.getSelected()[0] ?? '';
    case 'list': return field.getSelected();
    default: return null;
  }
}

const sameValue = (a, b) => JSON.stringify(a ?? null) === JSON.stringify(b ?? null);

// A value given for a field, in the field's shape, or why the field refuses it.
export function acceptValue(field, given) {
  const name = field.name;
  if (field.readOnly) return { refused: `“${name}” is read-only.` };
  switch (field.type) {
    case 'text': {
      const text = given === null || given === undefined ? '' : typeof given === 'number' ? numberText(given) : String(given);
      if (field.number && Number.isNaN(parseNumber(text))) return { refused: `“${name}” takes a number, and “${text}” is not one.` };
      if (Number.isInteger(field.maxLen) && [...text].length > field.maxLen) {
        return { refused: `“${name}” holds at most ${field.maxLen} characters; “${text}” has ${[...text].length}.` };
      }
      return { value: text };
    }
    case 'checkbox': {
      if (typeof given === 'boolean') return { value: given };
      const t = String(given ?? '');
      if (t === '' || t === 'Off' || t === 'false') return { value: false };
      if (t === field.onValue || t === 'Yes' || t === 'On' || t === 'true') return { value: true };
      return { refused: `“${name}” is a check box: “${t}” is neither on nor off.` };
    }
    case 'radio': {
      if (given === null || given === undefined || given === '' || given === 'Off') return { value: null };
      const t = String(given);
      return field.options.includes(t) ? { value: t } : { refused: `“${name}” has no choice “${t}”.` };
    }
    case 'combo': {
      const t = given === null || given === undefined ? '' : String(given);
      return t === '' || field.editable || field.options.includes(t) ? { value: t } : { refused: `“${name}” has no choice “${t}”.` };
    }
    case 'list': {
      const list = given === null || given === undefined ? [] : Array.isArray(given) ? given.map(String) : [String(given)];
      const bad = list.find((t) => !field.options.includes(t));
      if (bad !== undefined) return { refused: `“${name}” has no choice “${bad}”.` };
      if (list.length > 1 && !field.multiSelect) return { refused: `“${name}” takes one choice only.` };
      return { value: list };
    }
    default:
      return { refused: `“${name}” can't be filled in.` };
  }
}

// Puts a value into pdf-lib's field.
function applyValue(pf, type, value) {
  switch (type) {
    case 'text': pf.setText(value === '' ? undefined : value); break;
    case 'checkbox': if (value) pf.check(); else pf.uncheck(); break;
    case 'radio': if (value === null) pf.clear(); else pf.select(value); break;
    case 'combo': if (value === '') pf.clear(); else pf.select(value); break;
    case 'list': if (!value.length) pf.clear(); else pf.select(value); break;
    default: break;
  }
}

// Whether Helvetica, which form appearances are drawn in, can write every character of the texts
// (WinAnsi: Latin letters and the usual signs); Greek, Cyrillic and the like need an embedded font.
function helveticaWrites(lib, texts) {
  const helvetica = lib.StandardFontEmbedder.for(lib.StandardFonts.Helvetica);
  for (const text of texts) {
    try {
      helvetica.encodeText(text);
    } catch {
      return false;
    }
  }
  return true;
}

// Every text a form's appearances may show: the values and the choices of its fields.
function formTexts(fields, values) {
  const texts = [];
  for (const f of fields) {
    for (const o of f.options || []) texts.push(String(o));
    const v = values.get(f.name);
    if (typeof v === 'string') texts.push(v);
    else if (Array.isArray(v)) for (const t of v) texts.push(String(t));
  }
  return texts;
}

// Whether pdf-lib would draw a field's appearance anew (a field it can't draw never needs it).
function needsAppearance(pf) {
  try {
    return pf.needsAppearancesUpdate();
  } catch {
    return false;
  }
}

// What each indirect dictionary and array of a document says now, to find what an edit through
// pdf-lib's form changed. Streams are left out: the form's edits make new streams (appearances, the
// flattened widgets' drawing) and change none that exist.
function objectTexts(lib, context) {
  const texts = new Map();
  for (const [ref, obj] of context.enumerateIndirectObjects()) {
    if (obj instanceof lib.PDFDict || obj instanceof lib.PDFArray) texts.set(ref, obj.toString());
  }
  return texts;
}

// ---- Form data files --------------------------------------------------------------------------------

const FDF_ESCAPES = { '\n': '\\n', '\r': '\\r', '\t': '\\t', '\b': '\\b', '\f': '\\f', '(': '\\(', ')': '\\)', '\\': '\\\\' };

// A text in an FDF file: a literal string while every character is Latin 1 that reads back the same
// (PDFDocEncoding differs from Latin 1 below the space and from 0x7F to 0xA0, and has no 0xAD), else a
// hex string of UTF-16BE after FE FF.
export function fdfString(text) {
  const s = String(text ?? '');
  const latin = [...s].every((ch) => {
    const c = ch.codePointAt(0);
    return FDF_ESCAPES[ch] !== undefined || (c >= 0x20 && c < 0x7F) || (c > 0xA0 && c <= 0xFF && c !== 0xAD);
  });
  if (latin) return `(${[...s].map((ch) => FDF_ESCAPES[ch] ?? ch).join('')})`;
  let hex = 'FEFF';
  for (let i = 0; i < s.length; i++) hex += s.charCodeAt(i).toString(16).padStart(4, '0').toUpperCase();
  return `<${hex}>`;
}

// A name in an FDF file: its UTF-8 bytes, those outside the regular characters written as #xx.
export function fdfName(text) {
  let out = '/';
  for (const b of new TextEncoder().encode(String(text))) {
    const regular = b > 0x20 && b < 0x7F && !'()<>[]{}/%#'.includes(String.fromCharCode(b));
    out += regular ? String.fromCharCode(b) : `#${b.toString(16).padStart(2, '0').toUpperCase()}`;
  }
  return out;
}

// The FDF value of a field's value: names for check boxes and radio buttons, a list for a list box.
function fdfValue(field, value) {
  switch (field.type) {
    case 'checkbox': return value ? fdfName(field.onValue || 'Yes') : '/Off';
    case 'radio': return value === null || value === undefined ? '/Off' : fdfName(value);
    case 'list': return `[${(Array.isArray(value) ? value : []).map(fdfString).join(' ')}]`;
    default: return fdfString(value ?? '');
  }
}

// The whole FDF file of `entries` ([field, value] pairs), as text of characters up to U+00FF.
export function writeFdf(entries) {
  const fields = entries.map(([f, v]) => `<< /T ${fdfString(f.name)} /V ${fdfValue(f, v)} >>`);
  return `%FDF-1.2\n%\u00E2\u00E3\u00CF\u00D3\n1 0 obj\n<< /FDF << /Fields [\n${fields.join('\n')}\n] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n`;
}

// The text of a name read from a file: its bytes as UTF-8 when they are that, else Latin 1.
function nameText(name) {
  const bytes = Uint8Array.from([...name], (ch) => ch.charCodeAt(0) & 0xFF);
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return name;
  }
}

function fdfText(v) {
  if (v instanceof PdfString) return v.text;
  if (v instanceof PdfName) return nameText(v.name);
  if (typeof v === 'number' || typeof v === 'boolean') return String(v);
  return undefined;
}

// The values of an FDF file: field name (the /T of its parents and its own, joined by ".") to value.
// Kids without a /T are widgets of their parent; fields without a /V give nothing.
export function readFdf(text) {
  let source = String(text);
  // Text that is not bytes (a file read as UTF-8) goes back to its bytes for the reader.
  if (/[^\u0000-\u00FF]/.test(source)) source = latin1(new TextEncoder().encode(source));
  const start = source.indexOf('<<');
  if (!/%FDF-|\/FDF\b/.test(source) || start < 0) throw new Error('This is not an FDF file.');
  let root = parsePdfObject(source.slice(start));
  if (root instanceof Map && root.get('FDF') instanceof Map) root = root.get('FDF');
  const fields = root instanceof Map ? root.get('Fields') : undefined;
  if (!Array.isArray(fields)) throw new Error('The FDF file has no fields.');
  const out = {};
  const walk = (list, prefix, depth) => {
    if (!Array.isArray(list) || depth > 32) return;
    for (const d of list) {
      if (!(d instanceof Map)) continue;
      const own = fdfText(d.get('T'));
      const name = own === undefined ? prefix : prefix ? `${prefix}.${own}` : own;
      const v = d.get('V');
      if (name && v !== undefined) {
        out[name] = Array.isArray(v) ? v.map(fdfText).filter((x) => x !== undefined) : (fdfText(v) ?? null);
      }
      walk(d.get('Kids'), name, depth + 1);
    }
  };
  walk(fields, '', 0);
  return out;
}

// The values a form data file holds: FDF when it starts as one, else a JSON object.
export function readFormData(text) {
  const s = String(text ?? '').replace(/^\uFEFF/, '');
  if (/^\s*%FDF-/.test(s)) return readFdf(s);
  let data;
  try {
    data = JSON.parse(s);
  } catch {
    throw new Error('The file is neither JSON nor FDF form data.');
  }
  if (!isObject(data)) throw new Error('Form data in JSON is an object of field names to values.');
  return data;
}

// What a cleared field holds.
function emptyValue(type) {
  switch (type) {
    case 'checkbox': return false;
    case 'radio': return null;
    case 'list': return [];
    default: return '';
  }
}

export function install(ctx) {
  let fields = [];
  let byName = new Map();
  let values = new Map();
  let documentScripts = [];
  let flattened = false;
  let highlight = false;
  let focused = null;
  let layer = null;  // the fields on the stage (formLayer.mjs's), when the page has a stage

  const live = () => (flattened ? [] : fields.filter((f) => f.type !== 'button' && f.type !== 'signature'));
  const unsupported = () => [
    ...documentScripts.map((s) => `document ${s === 'document' ? 'scripts' : s}`),
    ...fields.flatMap((f) => f.scriptsNotRun.map((kind) => `${f.name}: ${kind}`)),
  ];
  const postForm = (reason, dirty) => ctx.post({ type: 'form', fields: flattened ? 0 : fields.length, unsupported: flattened ? [] : unsupported(), reason, dirty });

  // Works out the calculated fields in the file's order.
  function recalculate() {
    const changed = [];
    for (const f of fields) {
      if (!f.calc || f.type !== 'text') continue;
      const numbers = f.calc.names.map((n) => parseNumber(values.get(n)));
      const v = numberText(calculate(f.calc.kind, numbers));
      if (values.get(f.name) !== v) {
        values.set(f.name, v);
        changed.push(f.name);
      }
    }
    return changed;
  }

  function describe(f) {
    const d = {
      name: f.name, type: f.type, required: f.required, readOnly: f.readOnly, page: f.page,
      scripts: f.scripts, scriptsNotRun: f.scriptsNotRun, value: values.get(f.name) ?? null,
    };
    for (const k of ['multiline', 'comb', 'multiSelect', 'maxLen', 'options']) if (f[k] !== undefined) d[k] = f[k];
    if (f.type === 'text' || f.type === 'combo') d.shown = values.get(f.name) ?? '';
    return d;
  }

  // Sets values by field name; answers how many changed. Refusals are posted, one alert for them all.
  function setValues(map, { fromSheet = false } = {}) {
    if (!isObject(map)) throw new Error('Form values are a dictionary of field names to values.');
    const refusals = [];
    let filled = 0;
    for (const [name, given] of Object.entries(map)) {
      const f = byName.get(name);
      if (!f || flattened) continue;
      const answer = acceptValue(f, given);
      if (answer.refused) {
        refusals.push({ name, message: answer.refused });
        continue;
      }
      if (sameValue(values.get(name), answer.value)) continue;
      values.set(name, answer.value);
      filled++;
    }
    if (filled) {
      recalculate();
      ctx.changed([], { dirty: true });
      postForm('change', true);
    }
    if (refusals.length === 1) ctx.post({ type: 'formAlert', name: refusals[0].name, message: refusals[0].message });
    else if (refusals.length) ctx.post({ type: 'formAlert', message: refusals.map((r) => r.message).join('\n') });
    layer?.refresh();
    if (fromSheet && focused && byName.has(focused)) ctx.post({ type: 'formField', field: describe(byName.get(focused)) });
    return filled;
  }

  function focusChanged(name) {
    focused = name && byName.has(name) && !flattened ? name : null;
    ctx.post(focused ? { type: 'formField', field: describe(byName.get(focused)) } : { type: 'formField' });
    ctx.editing?.(!!focused);
  }

  // What the next save writes: the values that differ from the file's, with new appearances, then
  // the flattening. `pdfDoc` is the document the save changes; everything it changed is touched.
  function writeForm(w, pdfDoc) {
    const lib = w.lib;
    if (!(pdfDoc.context.lookup(pdfDoc.catalog.get(lib.PDFName.of('AcroForm'))) instanceof lib.PDFDict)) return;
    const form = pdfDoc.getForm();
    // One look-up table: pdf-lib's getField walks every field for each name.
    const inFile = new Map(form.getFields().map((pf) => [pf.getName(), pf]));
    const todo = [];
    for (const f of fields) {
      const pf = inFile.get(f.name);
      if (!pf || !values.has(f.name)) continue;
      if (!sameValue(valueIn(pf, f.type), values.get(f.name))) todo.push([pf, f]);
    }
    if (!todo.length && !(flattened && form.getFields().length)) return;
    const before = objectTexts(lib, pdfDoc.context);
    for (const [pf, f] of todo) applyValue(pf, f.type, values.get(f.name));
    // New appearances (of the fields given values, and of fields that have none before they are
    // flattened) are drawn in Helvetica, whose font object pdf-lib otherwise writes only in a save of
    // its own: it is put into the document here, so that the update carries it.
    // Text Helvetica can't write is drawn in the embedded font that prepareForm loaded.
    if (todo.length || (flattened && form.getFields().some(needsAppearance))) {
      const font = pdfDoc.embedStandardFont(lib.StandardFonts.Helvetica);
      let unicodeFont = null;
      if (unicode) {
        const embedder = new lib.CustomFontSubsetEmbedder(unicode.font, unicode.bytes);
        unicodeFont = lib.PDFFont.of(pdfDoc.context.nextRef(), pdfDoc, embedder);
      }
      form.updateFieldAppearances(unicodeFont || font);
      font.embed();
      if (pdfDoc.context.lookup(font.ref) === undefined) throw new Error('The form\'s font could not be written.');
      // Its streams are made asynchronously; the save waits for them.
      if (unicodeFont) w.pending.push(unicodeFont.embed());
    }
    if (flattened) form.flatten({ updateFieldAppearances: false });
    // The fields and widgets the flattening removed become null objects: marked free, their numbers
    // would still stand in the object streams of the file as read, which readers warn about; left as
    // they were, readers that look at every object would still find widgets.
    const after = objectTexts(lib, pdfDoc.context);
    for (const [ref, text] of before) {
      if (after.get(ref) === text) continue;
      if (!after.has(ref)) pdfDoc.context.assign(ref, lib.PDFNull);
      w.touch(ref);
    }
  }

  ctx.on('reset', () => {
    // Another file replaces this one: its form is gone from the window until the new file's is read.
    if (fields.length || focused) {
      ctx.post({ type: 'form', fields: 0, unsupported: [], reason: 'reset', dirty: false });
      ctx.post({ type: 'formField' });
      ctx.editing?.(false);
    }
    fields = [];
    byName = new Map();
    values = new Map();
    documentScripts = [];
    flattened = false;
    focused = null;
    layer?.clear();
  });
  ctx.on('read', (read, pdfDoc, lib) => {
    let found = { fields: [], documentScripts: [] };
    try {
      found = readFields(lib, pdfDoc, ctx.document.sheetOfPdfPage);
    } catch (e) {
      ctx.post({ type: 'log', text: `form fields could not be read: ${e && e.message}` });
    }
    fields = found.fields;
    documentScripts = found.documentScripts;
    byName = new Map(fields.map((f) => [f.name, f]));
    values = new Map(fields.map((f) => [f.name, f.value]));
    for (const f of fields) delete f.value;
    layer?.setFields(fields.length ? fieldsView : null);
    postForm('load', false);
  });
  // Before a save: the embedded font, when a value or a choice holds text Helvetica can't write.
  let unicode = null;
  async function prepareForm() {
    unicode = null;
    const lib = await libs.pdfLib();
    if (helveticaWrites(lib, formTexts(fields, values))) return;
    unicode = await libs.unicodeFont();
  }
  ctx.on('write', () => (fields.length ? { writeForm, prepareForm } : {}));

  // What the stage's layer reads and reports.
  const fieldsView = {
    field: (name) => byName.get(name) || null,
    value: (name) => values.get(name),
    get highlight() { return highlight; },
    get flattened() { return flattened; },
    commit: (name, value) => setValues({ [name]: value }, { fromSheet: true }),
    focus: (name) => focusChanged(name),
  };
  if (ctx.view && ctx.view.setFormLayer) layer = ctx.view.setFormLayer() || null;

  const calls = {
    setFormHighlight(on) {
      highlight = !!on;
      layer?.refresh();
    },
    formFields() {
      return JSON.stringify(live().map(describe));
    },
    getFormValues() {
      return JSON.stringify(Object.fromEntries(live().map((f) => [f.name, values.get(f.name) ?? null])));
    },
    setFormValues(map) {
      ctx.document.requireEditable();
      return setValues(map);
    },
    // The scripts on one line: the calculations this module works out, then those it did not run.
    formScripts() {
      const computed = live().filter((f) => f.calc).map((f) => `${f.name} = ${f.calc.kind}(${f.calc.names.join(', ')})`);
      const notRun = flattened ? [] : unsupported();
      const parts = [];
      if (computed.length) parts.push(`computed: ${computed.join('; ')}`);
      if (notRun.length) parts.push(`not run: ${notRun.join(', ')}`);
      return parts.join(' · ');
    },
    async focusField(name) {
      const f = byName.get(String(name));
      if (!f || flattened) throw new Error(`The form has no field “${name}”.`);
      if (ctx.view.current && ctx.view.current() !== f.page) await ctx.view.goTo(f.page);
      if (!layer || !layer.focus(f.name)) focusChanged(f.name);
      return true;
    },
    // Empties every field that can be filled in; read-only fields keep their values. Answers how many
    // changed.
    clearForm() {
      ctx.document.requireEditable();
      const map = Object.fromEntries(live().filter((f) => !f.readOnly).map((f) => [f.name, emptyValue(f.type)]));
      return setValues(map);
    },
    // The whole data file of the form's values, "json" or "fdf".
    exportFormData(format) {
      const entries = live().map((f) => [f, values.get(f.name) ?? null]);
      if (format === 'json') return JSON.stringify(Object.fromEntries(entries.map(([f, v]) => [f.name, v])), null, 2) + '\n';
      if (format === 'fdf') return writeFdf(entries);
      throw new Error(`Form data is written as "json" or "fdf", not "${format}".`);
    },
    // Fills the form from a data file's text; answers how many fields changed. Read-only fields (the
    // calculated ones among them) are in every export and keep their values without a word.
    importFormData(text) {
      ctx.document.requireEditable();
      const data = readFormData(text);
      return setValues(Object.fromEntries(Object.entries(data).filter(([name]) => !byName.get(name)?.readOnly)));
    },
    // Flattens every field into its sheet as filled in now; the next save writes it. Answers how many
    // fields were flattened.
    async flattenForm() {
      ctx.document.requireEditable();
      await ctx.document.loaded;
      const n = live().length;
      if (!fields.length || flattened) return 0;
      flattened = true;
      focused = null;
      ctx.changed([], { dirty: true });
      postForm('flatten', true);
      layer?.refresh();
      return n;
    },
  };

  return { calls, messages: ['form', 'formField', 'formAlert'] };
}

// Writing tool entries as a Revu tool set (.btx): the XML that Revu's Tool Chest ▸ Manage Tool Sets ▸
// Import reads, and that our own importToolSet reads back as the same tools. Each tool becomes one
// ToolChestItem whose Raw is the hex of a zlib-compressed annotation dictionary: the standard keys a
// Revu user sees (colours, border, opacity, subject, contents, stamp name, layer, measure) and, in the
// private key QuovaMarkup, the entry's own type, style and preset, which say more than those keys can.
// Tools that have no Revu annotation (pictures, placed drawings, tools Revu draws another way) are left
// out and listed as skipped with a reason.

import { deflateZlib } from '../pdf/deflate.mjs';

// The tools that have an annotation form: their PDF subtype, the intent that tells Revu the kind, and
// the dictionary keys that mark them further.
const forms = {
  rect: { subtype: 'Square' },
  ellipse: { subtype: 'Circle' },
  line: { subtype: 'Line' },
  arrow: { subtype: 'Line', intent: 'LineArrow' },
  polyline: { subtype: 'PolyLine' },
  polygon: { subtype: 'Polygon' },
  cloud: { subtype: 'Polygon', intent: 'PolygonCloud', cloudy: true },
  revcloud: { subtype: 'Polygon', intent: 'PolygonCloud', cloudy: true },
  pen: { subtype: 'Ink' },
  highlight: { subtype: 'Highlight' },
  underline: { subtype: 'Underline' },
  strikeout: { subtype: 'StrikeOut' },
  text: { subtype: 'FreeText' },
  callout: { subtype: 'FreeText', intent: 'FreeTextCallout' },
  note: { subtype: 'Text' },
  stamp: { subtype: 'Stamp', className: 'BRXStamp' },
  measureLength: { subtype: 'Line', intent: 'LineDimension', measure: 'D' },
  measurePolylength: { subtype: 'PolyLine', intent: 'PolyLineDimension', measure: 'D' },
  measurePerimeter: { subtype: 'PolyLine', intent: 'PolyLineDimension', measure: 'D' },
  measureArea: { subtype: 'Polygon', intent: 'PolygonDimension', measure: 'A' },
};

// What a user calls the tools that are left out.
const unwritableTitles = {
  snapshot: 'Picture', place: 'Placed drawing', measureCount: 'Count', measureVolume: 'Volume',
  measureAngle: 'Angle', measureRadius: 'Radius', dynamicfill: 'Dynamic Fill', link: 'Link', space: 'Space',
  edittext: 'Edit Text',
};

const CLASS_PREFIX = 'Bluebeam.PDF.Annotations.Annotation';
const PRIVATE = 'QuovaMarkup';

const hexOf = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');

// ---- PDF syntax -----------------------------------------------------------------------------------

// A text string: PDF literal of its bytes when it is ASCII, else UTF-16BE with its mark, in hex.
function pdfString(text) {
  const s = String(text);
  if (/^[\x20-\x7e]*$/.test(s)) return `(${s.replace(/[\\()]/g, (c) => `\\${c}`)})`;
  let hex = 'FEFF';
  for (let i = 0; i < s.length; i++) hex += s.charCodeAt(i).toString(16).padStart(4, '0');
  return `<${hex.toUpperCase()}>`;
}

// A name: regular characters as they are, every other byte of its UTF-8 as #xx.
function pdfName(text) {
  let out = '/';
  for (const b of new TextEncoder().encode(String(text))) {
    const c = String.fromCharCode(b);
    out += b > 0x20 && b < 0x7f && !'()<>[]{}/%#'.includes(c) ? c : `#${b.toString(16).padStart(2, '0')}`;
  }
  return out;
}

function pdfNumber(n) {
  return Number.isInteger(n) ? String(n) : String(Math.round(n * 1e6) / 1e6);
}

// "#RRGGBB" as an RGB array of 0…1 components; none for anything else.
function colourArray(text) {
  const m = typeof text === 'string' && /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text);
  if (!m) return null;
  return `[${m.slice(1).map((h) => pdfNumber(parseInt(h, 16) / 255)).join(' ')}]`;
}

const finite = (v) => typeof v === 'number' && Number.isFinite(v);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The PDF line endings of the style's names.
const endingNames = {
  none: 'None', openArrow: 'OpenArrow', closedArrow: 'ClosedArrow', circle: 'Circle', square: 'Square',
  diamond: 'Diamond', butt: 'Butt', slash: 'Slash',
};

// The annotation dictionary of one writable entry. Only what the entry holds is written, so that
// reading it back adds nothing the entry did not have.
function dictionaryOf(entry, form) {
  const style = isObject(entry.style) ? entry.style : {};
  const preset = isObject(entry.preset) ? entry.preset : {};
  const keys = [`/Type/Annot/Subtype/${form.subtype}/Rect[0 0 100 100]`];
  if (form.intent) keys.push(`/IT/${form.intent}`);
  const stroke = colourArray(form.subtype === 'Highlight' ? style.fill : style.stroke);
  if (stroke) keys.push(`/C${stroke}`);
  const fill = form.subtype === 'Highlight' ? null : colourArray(style.fill);
  if (fill) keys.push(`/IC${fill}`);
  const border = [];
  if (finite(style.width) && style.width >= 0) border.push(`/W ${pdfNumber(style.width)}`);
  if (Array.isArray(style.dash) && style.dash.length) {
    const dash = style.dash.filter(finite);
    border.push(`/S/D/D[${(dash.length ? dash : [3]).map(pdfNumber).join(' ')}]`);
  }
  if (border.length) keys.push(`/BS<<${border.join('')}>>`);
  if (form.cloudy) keys.push('/BE<</S/C/I 1>>');
  if (finite(style.opacity)) keys.push(`/CA ${pdfNumber(Math.min(1, Math.max(0, style.opacity)))}`);
  if (typeof style.lineStart === 'string' && typeof style.lineEnd === 'string') {
    keys.push(`/LE[/${endingNames[style.lineStart] ?? 'None'}/${endingNames[style.lineEnd] ?? 'None'}]`);
  }
  const da = [];
  if (finite(style.fontSize) && style.fontSize > 0) da.push(`/Helv ${pdfNumber(style.fontSize)} Tf`);
  const textColour = colourArray(style.color);
  if (textColour) da.push(`${textColour.slice(1, -1)} rg`);
  if (da.length) keys.push(`/DA${pdfString(da.join(' '))}`);
  if (typeof preset.subject === 'string' && preset.subject) keys.push(`/Subj${pdfString(preset.subject)}`);
  if (typeof preset.contents === 'string' && preset.contents) keys.push(`/Contents${pdfString(preset.contents)}`);
  if (typeof preset.stampName === 'string' && preset.stampName) keys.push(`/Name${pdfName(preset.stampName)}`);
  if (typeof preset.layer === 'string' && preset.layer) keys.push(`/OC<</Type/OCG/Name${pdfString(preset.layer)}>>`);
  if (form.measure && isObject(preset.measure)) {
    const m = preset.measure;
    let measure = '/Type/Measure/Subtype/RL';
    if (typeof m.ratio === 'string' && m.ratio) measure += `/R${pdfString(m.ratio)}`;
    if (typeof m.unit === 'string' && m.unit) measure += `/${form.measure}[<</U${pdfString(m.unit)}>>]`;
    keys.push(`/Measure<<${measure}>>`);
  }
  keys.push(`/${PRIVATE}${pdfString(JSON.stringify({ type: entry.type, style, preset }))}`);
  return `<<${keys.join('')}>>`;
}

// ---- XML ------------------------------------------------------------------------------------------

// Text as XML character data: markup characters escaped, characters XML cannot hold left out.
function xmlText(text) {
  return String(text)
    .replace(/[^\t\n\r\x20-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu, '')
    .replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// Why an entry cannot be written, or nothing when it can.
function unwritable(entry) {
  if (!isObject(entry)) return 'it isn\u2019t a tool';
  if (typeof entry.type !== 'string' || !entry.type) return 'it has no tool type';
  if (Object.hasOwn(forms, entry.type)) return null;
  const title = unwritableTitles[entry.type];
  return title ? `${title} tools can\u2019t be written for Revu` : `${entry.type} tools can\u2019t be written for Revu`;
}

// Writes the entries as one tool set titled `title`. Answers JSON text of {text, tools, skipped}:
// the whole XML, the number of tools it holds, and the entries left out as {name, reason}.
export async function exportToolSet(entries, { title = '' } = {}, { deflate = deflateZlib } = {}) {
  const list = Array.isArray(entries) ? entries : [];
  const encoder = new TextEncoder();
  const zhex = async (text, asLatin1) => {
    const bytes = asLatin1 ? Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff) : encoder.encode(text);
    return hexOf(await deflate(bytes));
  };
  const items = [];
  const skipped = [];
  for (const entry of list) {
    const name = isObject(entry) && typeof entry.name === 'string' ? entry.name : '';
    const reason = unwritable(entry);
    if (reason) {
      skipped.push({ name: name || 'tool', reason });
      continue;
    }
    const form = forms[entry.type];
    const raw = await zhex(dictionaryOf(entry, form), true);
    const index = items.length;
    items.push(`  <ToolChestItem Version="1">\n    <Name>${xmlText(name)}</Name>\n` +
      `    <Type>${CLASS_PREFIX}${form.className ?? form.subtype}</Type>\n    <Raw>${raw}</Raw>\n` +
      `    <X>0</X>\n    <Y>${index * 40}</Y>\n    <Index>${index}</Index>\n    <Mode>drawing</Mode>\n  </ToolChestItem>\n`);
  }
  const text = '<?xml version="1.0" encoding="utf-8"?>\n<BluebeamRevuToolSet Version="1">\n' +
    `  <Title>${await zhex(String(title ?? ''), false)}</Title>\n${items.join('')}</BluebeamRevuToolSet>\n`;
  return JSON.stringify({ text, tools: items.length, skipped });
}

// Reading tool sets into tool entries: Revu's tool-set XML (.btx, also what our own tool-set export
// writes) and our own tool chest file. A tool entry is {name, type, set, style, preset}; what has no
// drawing tool of ours is listed as skipped with a reason. Writing them back as a Revu tool set is
// toolsetExport.mjs's.
import { exportToolSet } from './toolsetExport.mjs';

// Compressed fields are inflated up to these sizes: one field, and all fields of one tool set together.
// A set that needs more is refused as a whole with TOO_LARGE.
export const MAX_FIELD_BYTES = 32 * 1024 * 1024;
export const MAX_SET_BYTES = 256 * 1024 * 1024;
export const TOO_LARGE = 'The tool set is too large to import.';
// How many items of a set are converted at once.
const CONVERTED_AT_ONCE = 8;

class TooLarge extends Error {
  constructor() { super(TOO_LARGE); }
}

// The zlib inflate of the web (and of Node): bytes in, bytes out, stopped as soon as more than `limit`
// bytes came out. Callers may hand in another one.
export async function inflateZlib(bytes, limit = Infinity) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      throw new TooLarge();
    }
    chunks.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) { out.set(chunk, at); at += chunk.length; }
  return out;
}

// Converts one tool-set text. Answers JSON text of {tools, name, skipped} or, when nothing could be
// read, {tools: [], name, skipped: [], error}.
export async function importToolSet(text, name, { inflate = inflateZlib, maxFieldBytes = MAX_FIELD_BYTES,
  maxSetBytes = MAX_SET_BYTES } = {}) {
  const given = String(name ?? '');
  // Every field of this set draws on one budget; an injected inflate is held to it by its result.
  let left = maxSetBytes;
  const capped = async (bytes) => {
    const out = await inflate(bytes, Math.min(maxFieldBytes, left));
    // Fields inflated at the same time draw on the budget as each one ends.
    if (out.length > Math.min(maxFieldBytes, left)) throw new TooLarge();
    left -= out.length;
    return out;
  };
  try {
    return JSON.stringify(await readToolSet(String(text ?? ''), given, capped));
  } catch (e) {
    return JSON.stringify({ tools: [], name: given, skipped: [], error: (e && e.message) || String(e) });
  }
}

async function readToolSet(text, given, inflate) {
  const body = text.replace(/^\uFEFF/, '').trimStart();
  if (body.startsWith('{')) return readToolChestFile(body, given);
  let root;
  try {
    root = parseXml(body);
  } catch (e) {
    throw new Error(`This isn't a Revu tool set (${e.message}).`);
  }
  const set = root.name === 'BluebeamRevuToolSet' ? root : descendants(root, 'BluebeamRevuToolSet')[0];
  if (!set) throw new Error("This isn't a Revu tool set.");
  const titleElement = set.children.find((c) => c.name === 'Title');
  const title = titleElement ? await decodeTitle(titleElement.text, inflate) : '';
  const setName = title || given;
  const items = ordered(descendants(set, 'ToolChestItem'));
  const tools = [];
  const skipped = [];
  // A few items are converted at a time: inflating one field waits mostly on the stream, so a large set
  // goes faster, while the set's budget still bounds what a batch can take.
  const outcomes = [];
  for (let at = 0; at < items.length; at += CONVERTED_AT_ONCE) {
    const batch = items.slice(at, at + CONVERTED_AT_ONCE).map((item) => {
      const field = (n) => item.children.find((c) => c.name === n)?.text ?? '';
      return toolFromItem(field('Type').trim(), field('Raw'), inflate);
    });
    outcomes.push(...await Promise.all(batch));
  }
  for (const [i, item] of items.entries()) {
    const field = (n) => item.children.find((c) => c.name === n)?.text ?? '';
    const toolName = field('Name').trim();
    const outcome = outcomes[i];
    if (outcome.reason) {
      skipped.push({ name: toolName || 'tool', reason: outcome.reason });
      continue;
    }
    tools.push({ name: toolName || outcome.title, type: outcome.type, set: setName, style: outcome.style, preset: outcome.preset });
  }
  return { tools, name: setName, skipped };
}

// Our own tool chest file: {"format": "quova-tools", "version": 1, "tools": [...]}; its entries pass unchanged.
function readToolChestFile(body, given) {
  let value;
  try {
    value = JSON.parse(body);
  } catch {
    throw new Error("This isn't a Revu tool set.");
  }
  if (!value || value.format !== 'quova-tools' || !Array.isArray(value.tools)) throw new Error("This isn't a Revu tool set.");
  const tools = [];
  const skipped = [];
  for (const entry of value.tools) {
    if (entry && typeof entry === 'object' && !Array.isArray(entry) && typeof entry.type === 'string') tools.push(entry);
    else skipped.push({ name: typeof entry?.name === 'string' ? entry.name : 'tool', reason: 'the entry has no tool type' });
  }
  return { tools, name: given, skipped };
}

// Items in their "Index" order where they carry one; the others keep their place after them.
function ordered(items) {
  const index = (item) => {
    const n = Number(item.children.find((c) => c.name === 'Index')?.text.trim());
    return Number.isFinite(n) && item.children.some((c) => c.name === 'Index') ? n : Infinity;
  };
  return items.map((item, at) => ({ item, at, key: index(item) }))
    .sort((a, b) => (a.key === b.key ? a.at - b.at : a.key < b.key ? -1 : 1))
    .map((x) => x.item);
}

// ---- Text fields ----------------------------------------------------------------------------------

function hexBytes(text) {
  const t = text.replace(/\s+/g, '');
  if (t.length < 2 || t.length % 2 || !/^[0-9a-fA-F]+$/.test(t)) return null;
  const out = new Uint8Array(t.length / 2);
  for (let i = 0; i < out.length; i++) out[i] = parseInt(t.substr(i * 2, 2), 16);
  return out;
}

function isZlib(bytes) {
  return bytes.length >= 2 && (bytes[0] & 0x0f) === 8 && ((bytes[0] << 8) | bytes[1]) % 31 === 0;
}

// A title is plain text or the hex of zlib-compressed UTF-8.
export async function decodeTitle(text, inflate = inflateZlib) {
  const bytes = hexBytes(text);
  if (bytes && isZlib(bytes)) {
    try {
      return new TextDecoder('utf-8').decode(await inflate(bytes)).replace(/^\uFEFF/, '').trim();
    } catch (e) {
      if (e instanceof TooLarge) throw e;
      // not compressed after all: the text is the title
    }
  }
  return text.trim();
}

// The annotation dictionary of a tool: hex of zlib data, hex of plain PDF text, or PDF text itself.
async function rawDictionary(raw, inflate) {
  const text = raw.trim();
  if (!text) return null;
  let bytes = hexBytes(text);
  if (bytes && isZlib(bytes)) bytes = await inflate(bytes);
  const source = bytes ? latin1(bytes) : text;
  const value = parsePdfObject(source);
  if (!(value instanceof Map)) throw new Error('no dictionary');
  return value;
}

// Bytes as a string of byte values, a piece at a time: a call spread over a whole big file would
// overflow the call stack.
export function latin1(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return s;
}

// ---- Mapping to the drawing tools -----------------------------------------------------------------

const kinds = {
  Square: 'rect', Circle: 'ellipse', Line: 'line', PolyLine: 'polyline', Polygon: 'polygon', Ink: 'pen',
  FreeText: 'text', Text: 'note', Highlight: 'highlight', Underline: 'underline', StrikeOut: 'strikeout',
  Stamp: 'stamp', BRXStamp: 'stamp',
};

// The drawing-tool catalogue: tool ids and their titles.
const titles = {
  rect: 'Rectangle', ellipse: 'Ellipse', line: 'Line', arrow: 'Arrow', polyline: 'Polyline', polygon: 'Polygon',
  cloud: 'Cloud', revcloud: 'Revision Cloud', pen: 'Pen', highlight: 'Highlight', underline: 'Underline',
  strikeout: 'Strikeout', text: 'Text Box', callout: 'Callout', note: 'Note', stamp: 'Stamp', edittext: 'Edit Text',
  measureLength: 'Length', measurePolylength: 'Polylength', measureArea: 'Area', measurePerimeter: 'Perimeter',
  measureCount: 'Count', measureVolume: 'Volume', dynamicfill: 'Dynamic Fill', measureAngle: 'Angle',
  measureRadius: 'Radius', link: 'Link', space: 'Space',
};

// The record the engine keeps in the annotations it writes, when there is one.
const PRIVATE = 'QuovaMarkup';

function privateRecord(d) {
  try {
    const value = JSON.parse(textOf(d.get(PRIVATE)) || 'null');
    return value && typeof value === 'object' && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

const arrowEnds = new Set(['OpenArrow', 'ClosedArrow']);

// The kind named by the Type field: "Bluebeam.PDF.Annotations.AnnotationSquare" gives "Square".
function kindOfType(type) {
  const last = type.split('.').pop() || '';
  return last.startsWith('Annotation') ? last.slice('Annotation'.length) : last;
}

async function toolFromItem(type, raw, inflate) {
  let dict = null;
  if (raw.trim()) {
    try {
      dict = await rawDictionary(raw, inflate);
    } catch (e) {
      if (e instanceof TooLarge) throw e;
      return { reason: "its drawing data couldn't be read" };
    }
  }
  const subtype = nameOf(dict?.get('Subtype'));
  const kind = subtype || kindOfType(type);
  if (!kind) return { reason: 'it has no markup type' };
  const base = kinds[kind];
  if (!base) return { reason: `${kind} markups have no matching tool` };
  const d = dict ?? new Map();
  const intent = nameOf(d.get('IT'));
  const cloudy = nameOf(d.get('BE') instanceof Map ? d.get('BE').get('S') : null) === 'C';
  let tool = base;
  if (base === 'line') {
    const ends = (Array.isArray(d.get('LE')) ? d.get('LE') : []).map(nameOf);
    if (intent === 'LineDimension' || d.has('Measure')) tool = 'measureLength';
    else if (intent === 'LineArrow' || ends.some((e) => arrowEnds.has(e))) tool = 'arrow';
  } else if (base === 'polyline' && (intent === 'PolyLineDimension' || d.has('Measure'))) {
    tool = 'measurePolylength';
  } else if (base === 'polygon') {
    if (intent === 'PolygonDimension' || d.has('Measure')) tool = 'measureArea';
    else if (intent === 'PolygonCloud' || cloudy) tool = 'cloud';
  } else if (base === 'rect' && cloudy) {
    tool = 'cloud';
  } else if (base === 'text' && intent === 'FreeTextCallout') {
    tool = 'callout';
  }
  let style = styleOf(d, base);
  let preset = presetOf(d);
  // What the engine wrote itself says more than the standard keys: its own tool, style and preset.
  const own = privateRecord(d);
  if (own) {
    if (typeof own.type === 'string' && own.type in titles) tool = own.type;
    if (own.style && typeof own.style === 'object' && !Array.isArray(own.style)) style = { ...style, ...own.style };
    if (own.preset && typeof own.preset === 'object' && !Array.isArray(own.preset)) preset = { ...preset, ...own.preset };
  }
  return { type: tool, title: titles[tool], style, preset };
}

function styleOf(d, base) {
  const style = {};
  const colour = colourHex(d.get('C'));
  // A text box's /C is its frame, a highlight's is its fill.
  if (colour) style[base === 'highlight' ? 'fill' : 'stroke'] = colour;
  const interior = colourHex(d.get('IC'));
  if (interior) style.fill = interior;
  const bs = d.get('BS') instanceof Map ? d.get('BS') : null;
  const border = Array.isArray(d.get('Border')) ? d.get('Border') : null;
  const width = numberOf(bs?.get('W')) ?? numberOf(border?.[2]);
  if (width !== undefined) style.width = width;
  if (nameOf(bs?.get('S')) === 'D') {
    const dash = Array.isArray(bs.get('D')) ? bs.get('D').map(numberOf).filter((n) => n !== undefined) : [];
    style.dash = dash.length ? dash : [3];
  }
  const opacity = numberOf(d.get('CA'));
  if (opacity !== undefined) style.opacity = Math.min(1, Math.max(0, opacity));
  if (Array.isArray(d.get('LE'))) {
    const ends = d.get('LE').map(nameOf);
    const [start, end] = ends.length >= 2 ? ends : ['None', ends[0]];
    style.lineStart = lineEnding(start);
    style.lineEnd = lineEnding(end);
  }
  const da = textOf(d.get('DA'));
  if (da) {
    const size = /([-+]?[\d.]+)\s+Tf\b/.exec(da);
    if (size && Number(size[1]) > 0) style.fontSize = Number(size[1]);
    const rgb = /([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+rg\b/.exec(da);
    if (rgb) style.color = colourHex([Number(rgb[1]), Number(rgb[2]), Number(rgb[3])]);
  }
  const ds = textOf(d.get('DS'));
  if (ds) {
    const size = /font-size\s*:\s*([\d.]+)/i.exec(ds);
    if (size && Number(size[1]) > 0) style.fontSize = Number(size[1]);
    const c = /(?:^|;)\s*color\s*:\s*(#[0-9a-f]{6})/i.exec(ds);
    if (c) style.color = c[1].toUpperCase();
  }
  return style;
}

// The line endings the engine draws, by their PDF names; others draw as none.
const lineEndings = {
  None: 'none', OpenArrow: 'openArrow', ClosedArrow: 'closedArrow', Circle: 'circle', Square: 'square',
  Diamond: 'diamond', Butt: 'butt', Slash: 'slash',
};

function lineEnding(name) {
  return lineEndings[name] || 'none';
}

function presetOf(d) {
  const preset = {};
  const text = (key, as) => {
    const t = textOf(d.get(key));
    if (t) preset[as] = t;
  };
  text('Subj', 'subject');
  text('Contents', 'contents');
  const stampName = nameOf(d.get('Name')) || textOf(d.get('Name'));
  if (stampName) preset.stampName = stampName;
  const oc = d.get('OC');
  if (oc instanceof Map && textOf(oc.get('Name'))) preset.layer = textOf(oc.get('Name'));
  const measure = d.get('Measure');
  if (measure instanceof Map) {
    const m = {};
    if (textOf(measure.get('R'))) m.ratio = textOf(measure.get('R'));
    for (const key of ['A', 'D']) {
      const formats = measure.get(key);
      const unit = Array.isArray(formats) && formats[0] instanceof Map ? textOf(formats[0].get('U')) : '';
      if (unit && !m.unit) m.unit = unit;
    }
    preset.measure = m;
  }
  return preset;
}

export function colourHex(value) {
  if (!Array.isArray(value)) return null;
  const n = value.map(numberOf);
  if (n.some((x) => x === undefined)) return null;
  let rgb;
  if (n.length === 1) rgb = [n[0], n[0], n[0]];
  else if (n.length === 3) rgb = n;
  else if (n.length === 4) rgb = [0, 1, 2].map((i) => (1 - n[i]) * (1 - n[3]));
  else return null;
  return '#' + rgb.map((x) => Math.round(Math.min(1, Math.max(0, x)) * 255).toString(16).padStart(2, '0')).join('').toUpperCase();
}

function numberOf(v) {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

// ---- PDF objects ----------------------------------------------------------------------------------

export class PdfName {
  constructor(name) { this.name = name; }
}

export class PdfString {
  constructor(bytes) { this.bytes = bytes; }
  get text() { return pdfText(this.bytes); }
}

function nameOf(v) {
  return v instanceof PdfName ? v.name : '';
}

function textOf(v) {
  return v instanceof PdfString ? v.text : typeof v === 'string' ? v : '';
}

// PDFDocEncoding's characters from 0x18 to 0x1F and 0x80 to 0x9F; the rest is Latin-1.
const docEncoding = {
  0x18: 0x02d8, 0x19: 0x02c7, 0x1a: 0x02c6, 0x1b: 0x02d9, 0x1c: 0x02dd, 0x1d: 0x02db, 0x1e: 0x02da, 0x1f: 0x02dc,
  0x80: 0x2022, 0x81: 0x2020, 0x82: 0x2021, 0x83: 0x2026, 0x84: 0x2014, 0x85: 0x2013, 0x86: 0x0192, 0x87: 0x2044,
  0x88: 0x2039, 0x89: 0x203a, 0x8a: 0x2212, 0x8b: 0x2030, 0x8c: 0x201e, 0x8d: 0x201c, 0x8e: 0x201d, 0x8f: 0x2018,
  0x90: 0x2019, 0x91: 0x201a, 0x92: 0x2122, 0x93: 0xfb01, 0x94: 0xfb02, 0x95: 0x0141, 0x96: 0x0152, 0x97: 0x0160,
  0x98: 0x0178, 0x99: 0x017d, 0x9a: 0x0131, 0x9b: 0x0142, 0x9c: 0x0153, 0x9d: 0x0161, 0x9e: 0x017e, 0xa0: 0x20ac,
};

function pdfText(bytes) {
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes.subarray(2));
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return new TextDecoder('utf-8').decode(bytes.subarray(3));
  let s = '';
  for (const b of bytes) s += String.fromCharCode(docEncoding[b] ?? b);
  return s;
}

const delimiters = '()<>[]{}/%';
const isSpace = (c) => c === ' ' || c === '\n' || c === '\r' || c === '\t' || c === '\f' || c === '\0';

// Parses the first PDF object of `source` (a string of byte values). Dictionaries become Maps keyed by
// name, arrays Arrays, names PdfName, strings PdfString, "n g R" references {ref: [n, g]}.
export function parsePdfObject(source) {
  let at = 0;
  const fail = (what) => { throw new Error(`${what} at ${at}`); };
  const skip = () => {
    for (;;) {
      while (at < source.length && isSpace(source[at])) at++;
      if (source[at] !== '%') return;
      while (at < source.length && source[at] !== '\n' && source[at] !== '\r') at++;
    }
  };
  const regular = () => {
    const start = at;
    while (at < source.length && !isSpace(source[at]) && !delimiters.includes(source[at])) at++;
    return source.slice(start, at);
  };
  const literal = () => {
    at++;
    const out = [];
    let depth = 1;
    while (at < source.length) {
      const c = source[at++];
      if (c === '\\') {
        const e = source[at++];
        const simple = { n: 10, r: 13, t: 9, b: 8, f: 12, '(': 40, ')': 41, '\\': 92 }[e];
        if (simple !== undefined) out.push(simple);
        else if (e >= '0' && e <= '7') {
          let oct = e;
          while (oct.length < 3 && source[at] >= '0' && source[at] <= '7') oct += source[at++];
          out.push(parseInt(oct, 8) & 0xff);
        } else if (e === '\r') {
          if (source[at] === '\n') at++;
        } else if (e !== '\n' && e !== undefined) out.push(e.charCodeAt(0) & 0xff);
        continue;
      }
      if (c === '(') depth++;
      if (c === ')' && --depth === 0) return new PdfString(Uint8Array.from(out));
      out.push(c.charCodeAt(0) & 0xff);
    }
    return fail('unterminated string');
  };
  const hexString = () => {
    at++;
    const end = source.indexOf('>', at);
    if (end < 0) fail('unterminated hex string');
    let hex = source.slice(at, end).replace(/\s+/g, '');
    at = end + 1;
    if (!/^[0-9a-fA-F]*$/.test(hex)) fail('bad hex string');
    if (hex.length % 2) hex += '0';
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(i * 2, 2), 16);
    return new PdfString(bytes);
  };
  const name = () => {
    at++;
    return new PdfName(regular().replace(/#([0-9a-fA-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16))));
  };
  const value = (depth) => {
    if (depth > 64) fail('nested too deep');
    skip();
    if (at >= source.length) fail('unexpected end');
    const c = source[at];
    if (c === '<' && source[at + 1] === '<') {
      at += 2;
      const map = new Map();
      for (;;) {
        skip();
        if (source.startsWith('>>', at)) { at += 2; return map; }
        if (source[at] !== '/') fail('expected a key');
        const key = name().name;
        map.set(key, value(depth + 1));
      }
    }
    if (c === '[') {
      at++;
      const list = [];
      for (;;) {
        skip();
        if (source[at] === ']') { at++; return list; }
        if (at >= source.length) fail('unterminated array');
        list.push(value(depth + 1));
      }
    }
    if (c === '(') return literal();
    if (c === '<') return hexString();
    if (c === '/') return name();
    const word = regular();
    if (!word) fail(`unexpected "${c}"`);
    if (word === 'true') return true;
    if (word === 'false') return false;
    if (word === 'null') return null;
    if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(word)) fail(`unexpected "${word}"`);
    const number = Number(word);
    // "n g R": an indirect reference, which a lone dictionary cannot resolve.
    const m = /^\s+(\d+)\s+R(?=[\s\/\[\]<>()%]|$)/.exec(source.slice(at, at + 24));
    if (Number.isInteger(number) && m) {
      at += m[0].length;
      return { ref: [number, Number(m[1])] };
    }
    return number;
  };
  return value(0);
}

// ---- XML ------------------------------------------------------------------------------------------

const startTag = /<([^\s/>]+)((?:\s+[^\s=/>]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/y;
const entities = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

function unescapeXml(text) {
  return text.replace(/&(#x[0-9a-fA-F]+|#\d+|\w+);/g, (all, e) => {
    if (e[0] === '#') {
      const code = e[1] === 'x' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : all;
    }
    return entities[e] ?? all;
  });
}

// A small XML reader: elements with their attributes, element children and their text (the
// concatenation of their own character data). Names lose their namespace prefix.
export function parseXml(text) {
  let at = 0;
  const stack = [];
  let root = null;
  const local = (n) => n.slice(n.indexOf(':') + 1);
  const expectEnd = (marker, what) => {
    const end = text.indexOf(marker, at);
    if (end < 0) throw new Error(`unterminated ${what}`);
    const body = text.slice(at, end);
    at = end + marker.length;
    return body;
  };
  while (at < text.length) {
    const lt = text.indexOf('<', at);
    const chunk = text.slice(at, lt < 0 ? text.length : lt);
    if (stack.length) stack[stack.length - 1].text += unescapeXml(chunk);
    else if (chunk.trim()) throw new Error('text outside the root element');
    if (lt < 0) break;
    at = lt;
    if (text.startsWith('<?', at)) { expectEnd('?>', 'declaration'); continue; }
    if (text.startsWith('<!--', at)) { expectEnd('-->', 'comment'); continue; }
    if (text.startsWith('<![CDATA[', at)) {
      at += 9;
      const data = expectEnd(']]>', 'CDATA section');
      if (!stack.length) throw new Error('text outside the root element');
      stack[stack.length - 1].text += data;
      continue;
    }
    if (text.startsWith('<!', at)) {
      let depth = 0;
      for (; at < text.length; at++) {
        if (text[at] === '[') depth++;
        else if (text[at] === ']') depth--;
        else if (text[at] === '>' && depth <= 0) break;
      }
      if (at >= text.length) throw new Error('unterminated declaration');
      at++;
      continue;
    }
    if (text.startsWith('</', at)) {
      at += 2;
      const closing = local(expectEnd('>', 'end tag').trim());
      const open = stack.pop();
      if (!open || open.name !== closing) throw new Error(`unexpected end tag </${closing}>`);
      if (!stack.length) root = open;
      continue;
    }
    startTag.lastIndex = at;
    const tag = startTag.exec(text);
    if (!tag) throw new Error('malformed tag');
    at += tag[0].length;
    if (root) throw new Error('more than one root element');
    const attributes = {};
    for (const a of tag[2].matchAll(/([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g)) attributes[local(a[1])] = unescapeXml(a[2] ?? a[3]);
    const element = { name: local(tag[1]), attributes, children: [], text: '' };
    if (stack.length) stack[stack.length - 1].children.push(element);
    if (tag[3]) {
      if (!stack.length) root = element;
    } else {
      stack.push(element);
    }
  }
  if (stack.length) throw new Error(`unclosed element <${stack[stack.length - 1].name}>`);
  if (!root) throw new Error('no root element');
  return root;
}

function descendants(element, name) {
  const out = [];
  const walk = (e) => {
    for (const c of e.children) {
      if (c.name === name) out.push(c);
      else walk(c);
    }
  };
  walk(element);
  return out;
}

export function install() {
  return {
    calls: {
      importToolSet: (text, name) => importToolSet(text, name),
      exportToolSet: (entries, options) => exportToolSet(entries, options),
    },
    messages: [],
  };
}

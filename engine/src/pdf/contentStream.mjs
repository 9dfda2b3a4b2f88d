// A page's content stream as operations: a tokenizer that reads the operands and operators of a content
// stream (inline images included) with where each operation starts and ends in the text, and the writing
// of operands back into content-stream syntax. The text is the stream's bytes as a binary string (one
// character per byte), so that unchanged operations are copied byte for byte.

const CS_SPACE = new Set([0, 9, 10, 12, 13, 32]);
const CS_DELIM = new Set(['(', ')', '<', '>', '[', ']', '{', '}', '/', '%']);
// Each byte's class: 1 white space, 2 delimiter, 0 regular.
const CS_CLASS = new Uint8Array(256);
for (const c of CS_SPACE) CS_CLASS[c] = 1;
for (const ch of CS_DELIM) CS_CLASS[ch.charCodeAt(0)] = 2;

const csIsSpace = (c) => CS_CLASS[c & 0xff] === 1;
const CS_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)$/;

// Bytes as a binary string, and back.
export function binaryOf(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length; i += 0x8000) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return out;
}

export function bytesOf(text) {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i) & 0xff;
  return out;
}

class CsReader {
  constructor(s) {
    this.s = s;
    this.i = 0;
  }

  skip() {
    const s = this.s;
    while (this.i < s.length) {
      const c = s.charCodeAt(this.i);
      if (csIsSpace(c)) this.i++;
      else if (c === 37) {  // % to the end of the line
        while (this.i < s.length && s[this.i] !== '\n' && s[this.i] !== '\r') this.i++;
      } else break;
    }
  }

  literal() {
    const s = this.s;
    let depth = 1;
    let out = '';
    this.i++;
    while (this.i < s.length) {
      const ch = s[this.i++];
      if (ch === '\\') {
        const e = s[this.i++];
        if (e === undefined) break;
        const simple = { n: '\n', r: '\r', t: '\t', b: '\b', f: '\f' }[e];
        if (simple) out += simple;
        else if (e >= '0' && e <= '7') {
          let oct = e;
          while (oct.length < 3 && s[this.i] >= '0' && s[this.i] <= '7') oct += s[this.i++];
          out += String.fromCharCode(parseInt(oct, 8) & 0xff);
        } else if (e === '\r') {
          if (s[this.i] === '\n') this.i++;
        } else if (e !== '\n') out += e;
      } else if (ch === '(') {
        depth++;
        out += ch;
      } else if (ch === ')') {
        if (--depth === 0) break;
        out += ch;
      } else out += ch;
    }
    return { t: 'str', v: out };
  }

  hex() {
    const s = this.s;
    const end = s.indexOf('>', this.i + 1);
    const stop = end < 0 ? s.length : end;
    const digits = s.slice(this.i + 1, stop).replace(/[^0-9A-Fa-f]/g, '');
    this.i = stop + 1;
    let out = '';
    for (let k = 0; k < digits.length; k += 2) out += String.fromCharCode(parseInt((digits[k] + (digits[k + 1] || '0')), 16));
    return { t: 'str', v: out, hex: true };
  }

  word() {
    const s = this.s;
    const start = this.i;
    while (this.i < s.length && CS_CLASS[s.charCodeAt(this.i) & 0xff] === 0) this.i++;
    return s.slice(start, this.i);
  }

  // One object, or an operator ({ t: 'op' }); null at the end. `depth` guards nested arrays and dicts.
  object(depth = 0) {
    this.skip();
    const s = this.s;
    if (this.i >= s.length) return null;
    const ch = s[this.i];
    if (ch === '(') return this.literal();
    if (ch === '<' && s[this.i + 1] === '<') {
      this.i += 2;
      const entries = [];
      for (;;) {
        this.skip();
        if (this.i >= s.length) break;
        if (s[this.i] === '>' && s[this.i + 1] === '>') {
          this.i += 2;
          break;
        }
        const key = this.object(depth + 1);
        if (!key || key.t !== 'name') {
          if (!key) break;
          continue;
        }
        const value = this.object(depth + 1);
        if (!value) break;
        entries.push([key.v, value]);
      }
      return { t: 'dict', v: entries };
    }
    if (ch === '<') return this.hex();
    if (ch === '[') {
      this.i++;
      const items = [];
      for (;;) {
        this.skip();
        if (this.i >= s.length) break;
        if (s[this.i] === ']') {
          this.i++;
          break;
        }
        if (depth > 64) {
          this.i++;
          continue;
        }
        const item = this.object(depth + 1);
        if (!item) break;
        items.push(item);
      }
      return { t: 'arr', v: items };
    }
    if (ch === '/') {
      this.i++;
      const raw = this.word();
      return { t: 'name', v: raw.replace(/#([0-9A-Fa-f]{2})/g, (m, h) => String.fromCharCode(parseInt(h, 16))) };
    }
    if (ch === ')' || ch === '>' || ch === ']' || ch === '{' || ch === '}') {
      this.i++;
      return { t: 'junk' };
    }
    const w = this.word();
    const c0 = w.charCodeAt(0);
    if (((c0 >= 48 && c0 <= 57) || c0 === 43 || c0 === 45 || c0 === 46) && CS_NUMBER.test(w)) return { t: 'num', v: Number(w) };
    if (w === 'true' || w === 'false') return { t: 'bool', v: w === 'true' };
    if (w === 'null') return { t: 'null' };
    return { t: 'op', v: w };
  }

  // An inline image after its "BI": its dictionary (abbreviated keys as written) and its data.
  inlineImage() {
    const s = this.s;
    const entries = [];
    for (;;) {
      const key = this.object(1);
      if (!key) return null;
      if (key.t === 'op' && key.v === 'ID') break;
      if (key.t !== 'name') continue;
      const value = this.object(1);
      if (!value) return null;
      entries.push([key.v, value]);
    }
    // One white-space byte follows ID; the data ends at a white-space byte, "EI" and a white-space
    // byte (or the end of the stream).
    const start = this.i + 1;
    const known = inlineDataLength(entries);
    let end = -1;
    if (known !== null && start + known <= s.length) {
      const after = s.slice(start + known, start + known + 8);
      if (/^\s*EI(\s|$)/.test(after)) end = start + known;
    }
    if (end < 0) {
      const re = /\sEI(?=[\s]|$)/g;
      re.lastIndex = start;
      const m = re.exec(s);
      end = m ? m.index : s.length;
    }
    const data = s.slice(start, end);
    this.i = end;
    this.skip();
    if (s.startsWith('EI', this.i)) this.i += 2;
    return { dict: entries, data };
  }
}

// The data length of an unfiltered inline image, when its dictionary tells it; else null.
function inlineDataLength(entries) {
  const get = (...keys) => entries.find(([k]) => keys.includes(k))?.[1];
  if (get('F', 'Filter')) return null;
  const w = get('W', 'Width')?.v;
  const h = get('H', 'Height')?.v;
  const mask = get('IM', 'ImageMask')?.v === true;
  const bpc = mask ? 1 : get('BPC', 'BitsPerComponent')?.v;
  const cs = get('CS', 'ColorSpace');
  const comps = mask ? 1 : ({ G: 1, DeviceGray: 1, RGB: 3, DeviceRGB: 3, CMYK: 4, DeviceCMYK: 4, I: 1, Indexed: 1 }[cs?.t === 'name' ? cs.v : 'I']);
  if (![w, h, bpc, comps].every((n) => Number.isInteger(n) && n > 0)) return null;
  return Math.ceil((w * comps * bpc) / 8) * h;
}

// The operations of a content stream: { op, args, start, end } where start and end bound the whole
// operation (its operands and operator) in `text`; an inline image is { op: 'BI', image: { dict, data } }.
// Operands left without an operator at the end are dropped.
export function parseContent(text) {
  const r = new CsReader(text);
  const ops = [];
  let args = [];
  let start = -1;
  for (;;) {
    r.skip();
    const at = r.i;
    const o = r.object();
    if (!o) break;
    if (start < 0) start = at;
    if (o.t !== 'op') {
      if (o.t !== 'junk') args.push(o);
      if (args.length > 4096) args.shift();
      continue;
    }
    if (o.v === 'BI') {
      const image = r.inlineImage();
      if (!image) break;
      ops.push({ op: 'BI', args: [], image, start, end: r.i });
    } else {
      ops.push({ op: o.v, args, start, end: r.i });
    }
    args = [];
    start = -1;
  }
  return ops;
}

const csNum = (n) => {
  if (!Number.isFinite(n)) return '0';
  const r = Math.round(n * 10000) / 10000;
  return Object.is(r, -0) ? '0' : String(r);
};

const csName = (v) => '/' + [...v].map((ch) => {
  const c = ch.charCodeAt(0);
  return c < 33 || c > 126 || CS_DELIM.has(ch) || ch === '#' ? `#${c.toString(16).padStart(2, '0')}` : ch;
}).join('');

const csHex = (v) => `<${[...v].map((ch) => ch.charCodeAt(0).toString(16).padStart(2, '0')).join('')}>`;

// An operand written back as content-stream text; strings are written as hex strings.
export function writeOperand(o) {
  switch (o.t) {
    case 'num': return csNum(o.v);
    case 'name': return csName(o.v);
    case 'str': return csHex(o.v);
    case 'bool': return o.v ? 'true' : 'false';
    case 'arr': return `[${o.v.map(writeOperand).join(' ')}]`;
    case 'dict': return `<<${o.v.map(([k, v]) => `${csName(k)} ${writeOperand(v)}`).join(' ')}>>`;
    default: return 'null';
  }
}

// One operation as text.
export function writeOp(op, args = []) {
  return args.length ? `${args.map(writeOperand).join(' ')} ${op}` : op;
}

// An inline image as text: its dictionary and its data.
export function writeInlineImage(dict, data) {
  return `BI ${dict.map(([k, v]) => `${csName(k)} ${writeOperand(v)}`).join(' ')} ID ${data} EI`;
}

export const num = (v) => ({ t: 'num', v });
export const str = (v) => ({ t: 'str', v });
export const name = (v) => ({ t: 'name', v });

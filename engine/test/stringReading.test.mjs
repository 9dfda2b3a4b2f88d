// pdf-lib's reading of literal strings and names as the engine loads it (libs.mjs): the same strings,
// texts and names as pdf-lib's own reading, with the reader left where that one leaves it.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { libs } from '../src/core/libs.mjs';

const lib = libs.PDFLib;
const latin1 = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const parserOf = (text) => lib.PDFObjectParser.forBytes(latin1(text), lib.PDFContext.create());

// pdf-lib's own reading of a literal string, from a copy of its parser module loaded afresh.
const require = createRequire(import.meta.url);
const parserFile = require.resolve('pdf-lib/cjs/core/parser/PDFObjectParser.js');
delete require.cache[parserFile];
const ownParseString = require(parserFile).default.prototype.parseString;

// What reading `source` from `from` gives: the string's text as it stands (or the failure) and where
// the reader is left, line and column as pdf-lib counts them.
function reading(parse, source, from = 0) {
  const parser = parserOf(source);
  for (let i = 0; i < from; i++) parser.bytes.next();
  let value;
  try {
    value = parse.call(parser).value;
  } catch (e) {
    value = `fails: ${e.message}`;
  }
  return { value, at: parser.bytes.position() };
}

test('a literal string reads as pdf-lib reads it, and its text has its escapes read', () => {
  const cases = [
    ['plain', '(plain text) /Next', 'plain text'],
    ['nested parentheses', '(a (b (c)) d)', 'a (b (c)) d'],
    ['escaped parentheses', '(open \\( close \\) end)', 'open ( close ) end'],
    ['an escaped backslash before a parenthesis', '(back\\\\) x', 'back\\'],
    ['escaped controls', '(a\\nb\\rc\\td\\be\\ff)', 'a\nb\rc\td\be\ff'],
    ['octal codes', '(\\101\\60\\0611)', 'A011'],
    ['a line continued', '(one \\\ntwo)', 'one two'],
    ['lines within', '(two\nlines\r\n) /N', 'two\nlines\r\n'],
    ['PDFDocEncoding', '(caf\xe9 \x80)', 'café •'],
    ['UTF-16 with its mark', '(\xfe\xff\x00A\x00\xe9\x27\x13)', 'Aé✓'],
    ['empty', '()', ''],
    ['never closed', '(never (closed)', null],
    ['closed only by an escape', '(closed \\)', null],
  ];
  for (const [name, source, text] of cases) {
    const own = reading(ownParseString, source);
    assert.deepEqual(reading(lib.PDFObjectParser.prototype.parseString, source), own, name);
    if (text === null) {
      assert.match(own.value, /^fails: .*unbalanced parenthesis/, name);
    } else {
      assert.equal(parserOf(source).parseObject().decodeText(), text, name);
    }
  }
  // Within other objects, after other bytes on other lines.
  const source = '<< /A [1 (x)] \n /B (y\n(z)) >>';
  for (const from of [8, 20]) assert.deepEqual(reading(lib.PDFObjectParser.prototype.parseString, source, from), reading(ownParseString, source, from), `from ${from}`);
  // Asked to read a string where none opens, as pdf-lib's own reading answers.
  assert.deepEqual(reading(lib.PDFObjectParser.prototype.parseString, 'x) y'), reading(ownParseString, 'x) y'));
  const dict = parserOf(source).parseObject();
  assert.equal(dict.get(lib.PDFName.of('B')).decodeText(), 'y\n(z)');
});

test('a name is the same object by its text and by its escaped form', () => {
  assert.equal(lib.PDFName.of('Subtype'), lib.PDFName.of('Subtype'));
  assert.equal(lib.PDFName.of('A#20B'), lib.PDFName.of('A B'));
  assert.equal(lib.PDFName.of('A#20B').decodeText(), 'A B');
  assert.equal(parserOf('/Room#2010').parseObject(), lib.PDFName.of('Room 10'));
});

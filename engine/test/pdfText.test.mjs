import test from 'node:test';
import assert from 'node:assert/strict';
import * as PDFLib from 'pdf-lib';
import { decodeTextBytes, encodeTextBytes, textObject, textOf, pdfVersion } from '../src/core/pdfText.mjs';

const { PDFDocument, PDFObjectParser, PDFContext, PDFName, PDFHeader } = PDFLib;
const hex = (text) => Uint8Array.from(Buffer.from(text.replace(/\s+/g, ''), 'hex'));

test('text strings are read in the encoding their bytes declare', () => {
  const cases = [
    ['PDFDocEncoding', Uint8Array.from([0x46, 0x61, 0xE7, 0x61, 0x64, 0x65, 0x20, 0x80, 0x20, 0xA0, 0x20, 0x84, 0x20, 0x18]), 'Façade • € — ˘'],
    ['UTF-16BE with its mark', hex('FEFF 0053 00FC 0064 0020 2713 0020 D83D DCD0'), 'Süd ✓ 📐'],
    ['UTF-8 with its mark', hex('EFBBBF 53C3BC64 20E29C93 20F09F9390'), 'Süd ✓ 📐'],
    ['UTF-16BE with a language mark', hex('FEFF 001B 0064 0065 001B 0053 00FC 0064'), 'Süd'],
    ['empty', new Uint8Array(0), ''],
  ];
  for (const [name, bytes, text] of cases) assert.equal(decodeTextBytes(bytes), text, name);
});

test('text is written in PDFDocEncoding when it can be, else in the Unicode form of the file\'s version', () => {
  const start = (bytes, n) => Buffer.from(bytes.subarray(0, n)).toString('hex').toUpperCase();
  const cases = [
    ['A-101', {}, '41'],
    ['Façade – €', {}, '46'],
    ['Süd ✓', {}, 'FEFF'],
    ['Süd ✓', { utf8: true }, 'EFBBBF'],
    ['þÿ looks like a mark', {}, 'FEFF'],
    ['ï»¿ looks like a mark', { utf8: true }, 'EFBBBF'],
    ['tab\tand\nline', {}, '74'],
  ];
  for (const [text, options, prefix] of cases) {
    const bytes = encodeTextBytes(text, options);
    assert.equal(start(bytes, prefix.length / 2), prefix, text);
    assert.equal(decodeTextBytes(bytes), text, `${text} reads back`);
  }
});

test('written strings survive serialisation and parsing unchanged', () => {
  const ctx = PDFContext.create();
  const texts = ['A-101', 'Detail (5) on A\\512', 'Façade – € ™', 'Grundriss – Süd ✓', '東京 📐', '', 'line\r\nbreak'];
  for (const utf8 of [false, true]) {
    for (const text of texts) {
      const obj = textObject(PDFLib, text, { utf8 });
      const source = obj.toString();
      assert.match(source, /^[\x20-\x7E\n\r\t]*$/, 'only printable ASCII in the file');
      const parsed = PDFObjectParser.forBytes(new TextEncoder().encode(source), ctx).parseObject();
      assert.equal(textOf(PDFLib, parsed), text, `${text} (utf8 ${utf8})`);
    }
  }
  assert.equal(textOf(PDFLib, PDFName.of('Name')), undefined, 'a name is no text string');
});

test('a document\'s version is its header\'s, or its catalog\'s when that is later', async () => {
  const doc = await PDFDocument.create();
  assert.equal(pdfVersion(PDFLib, doc), 1.7);
  doc.catalog.set(PDFName.of('Version'), PDFName.of('2.0'));
  assert.equal(pdfVersion(PDFLib, doc), 2);
  doc.catalog.delete(PDFName.of('Version'));
  doc.context.header = PDFHeader.forVersion(2, 0);
  assert.equal(pdfVersion(PDFLib, doc), 2);
});

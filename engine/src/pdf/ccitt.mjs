// CCITT Group 4 (ITU-T T.6) encoding of a black-and-white picture, for print copies of drawings that
// are black ink on white paper: each row is coded against the row above it (pass, vertical and
// horizontal modes), runs with the modified Huffman codes of T.4, and the data ends with EOFB. The
// result is the data of a PDF image with /Filter /CCITTFaxDecode and /DecodeParms << /K -1 /Columns w
// /Rows h >> (black is 0, the PDF default).
//
// encodeG4(black, width, height) → Uint8Array, where black[y * width + x] is truthy for a black pixel.

const WHITE_TERMINATING = [
  '00110101', '000111', '0111', '1000', '1011', '1100', '1110', '1111', '10011', '10100', '00111', '01000', '001000',
  '000011', '110100', '110101', '101010', '101011', '0100111', '0001100', '0001000', '0010111', '0000011', '0000100',
  '0101000', '0101011', '0010011', '0100100', '0011000', '00000010', '00000011', '00011010', '00011011', '00010010',
  '00010011', '00010100', '00010101', '00010110', '00010111', '00101000', '00101001', '00101010', '00101011',
  '00101100', '00101101', '00000100', '00000101', '00001010', '00001011', '01010010', '01010011', '01010100',
  '01010101', '00100100', '00100101', '01011000', '01011001', '01011010', '01011011', '01001010', '01001011',
  '00110010', '00110011', '00110100',
];
const WHITE_MAKEUP = [
  '11011', '10010', '010111', '0110111', '00110110', '00110111', '01100100', '01100101', '01101000', '01100111',
  '011001100', '011001101', '011010010', '011010011', '011010100', '011010101', '011010110', '011010111',
  '011011000', '011011001', '011011010', '011011011', '010011000', '010011001', '010011010', '011000', '010011011',
];
const BLACK_TERMINATING = [
  '0000110111', '010', '11', '10', '011', '0011', '0010', '00011', '000101', '000100', '0000100', '0000101',
  '0000111', '00000100', '00000111', '000011000', '0000010111', '0000011000', '0000001000', '00001100111',
  '00001101000', '00001101100', '00000110111', '00000101000', '00000010111', '00000011000', '000011001010',
  '000011001011', '000011001100', '000011001101', '000001101000', '000001101001', '000001101010', '000001101011',
  '000011010010', '000011010011', '000011010100', '000011010101', '000011010110', '000011010111', '000001101100',
  '000001101101', '000011011010', '000011011011', '000001010100', '000001010101', '000001010110', '000001010111',
  '000001100100', '000001100101', '000001010010', '000001010011', '000000100100', '000000110111', '000000111000',
  '000000100111', '000000101000', '000001011000', '000001011001', '000000101011', '000000101100', '000001011010',
  '000001100110', '000001100111',
];
const BLACK_MAKEUP = [
  '0000001111', '000011001000', '000011001001', '000001011011', '000000110011', '000000110100', '000000110101',
  '0000001101100', '0000001101101', '0000001001010', '0000001001011', '0000001001100', '0000001001101',
  '0000001110010', '0000001110011', '0000001110100', '0000001110101', '0000001110110', '0000001110111',
  '0000001010010', '0000001010011', '0000001010100', '0000001010101', '0000001011010', '0000001011011',
  '0000001100100', '0000001100101',
];
// Runs of 1792 to 2560, the same for both colours.
const EXTENDED_MAKEUP = [
  '00000001000', '00000001100', '00000001101', '000000010010', '000000010011', '000000010100', '000000010101',
  '000000010110', '000000010111', '000000011100', '000000011101', '000000011110', '000000011111',
];
const VERTICAL = { '-3': '0000010', '-2': '000010', '-1': '010', 0: '1', 1: '011', 2: '000011', 3: '0000011' };
const PASS = '0001';
const HORIZONTAL = '001';
const EOL = '000000000001';

class CcittBits {
  constructor(size) {
    this.bytes = new Uint8Array(Math.max(64, size));
    this.length = 0;
    this.current = 0;
    this.count = 0;
  }

  put(code) {
    for (let i = 0; i < code.length; i++) {
      this.current = (this.current << 1) | (code.charCodeAt(i) === 49 ? 1 : 0);
      if (++this.count === 8) this.flush();
    }
  }

  flush() {
    if (this.length === this.bytes.length) {
      const grown = new Uint8Array(this.bytes.length * 2);
      grown.set(this.bytes);
      this.bytes = grown;
    }
    this.bytes[this.length++] = this.current & 0xff;
    this.current = 0;
    this.count = 0;
  }

  end() {
    if (this.count) {
      this.current <<= 8 - this.count;
      this.flush();
    }
    return this.bytes.slice(0, this.length);
  }
}

function putRun(bits, run, black) {
  const terminating = black ? BLACK_TERMINATING : WHITE_TERMINATING;
  const makeup = black ? BLACK_MAKEUP : WHITE_MAKEUP;
  while (run >= 2560) {
    bits.put(EXTENDED_MAKEUP[12]);
    run -= 2560;
  }
  if (run >= 1792) {
    const n = Math.floor(run / 64) * 64;
    bits.put(EXTENDED_MAKEUP[(n - 1792) / 64]);
    run -= n;
  } else if (run >= 64) {
    const n = Math.floor(run / 64) * 64;
    bits.put(makeup[n / 64 - 1]);
    run -= n;
  }
  bits.put(terminating[run]);
}

// The first changing element of `line` after `from` whose colour is `colour` (1 black, 0 white), the
// pixel before the row counting white; `width` when there is none.
function nextChange(line, width, from, colour) {
  for (let i = Math.max(from + 1, 0); i < width; i++) {
    const before = i === 0 ? 0 : line[i - 1];
    if (line[i] !== before && line[i] === colour) return i;
  }
  return width;
}

export function encodeG4(black, width, height) {
  const bits = new CcittBits(Math.ceil((width * height) / 16));
  let reference = new Uint8Array(width);
  const coding = new Uint8Array(width);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) coding[x] = black[y * width + x] ? 1 : 0;
    let a0 = -1;
    let colour = 0;
    while (a0 < width) {
      const a1 = nextChange(coding, width, a0, 1 - colour);
      const b1 = nextChange(reference, width, a0, 1 - colour);
      const b2 = nextChange(reference, width, b1, colour);
      if (b2 < a1) {
        bits.put(PASS);
        a0 = b2;
      } else if (Math.abs(a1 - b1) <= 3) {
        bits.put(VERTICAL[a1 - b1]);
        a0 = a1;
        colour = 1 - colour;
      } else {
        const a2 = nextChange(coding, width, a1, colour);
        bits.put(HORIZONTAL);
        putRun(bits, a1 - Math.max(a0, 0), colour === 1);
        putRun(bits, a2 - a1, colour === 0);
        a0 = a2;
      }
    }
    reference = coding.slice();
  }
  bits.put(EOL);
  bits.put(EOL);
  return bits.end();
}

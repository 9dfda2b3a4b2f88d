// A drawing of photos and scans, for the size reduction's tests and benchmark: each sheet has line work
// (a plan drawn with vector strokes), site photos stored as JPEG at 600 dpi where they are drawn, and a
// black-and-white scan stored as one-bit pixels without compression (as older scanners wrote them) at 300 dpi; the pixels are made from a seeded generator,
// so the same arguments make the same file.
//
// photoDrawing({ sheets, photos, scans, small }) → Uint8Array
//   sheets: sheets (1); photos: photos per sheet (1); scans: scans per sheet (1);
//   small: a small picture (under 150 KB) per sheet, which stays as it is (true)
import { PDFDocument, PDFName, rgb } from 'pdf-lib';

function seeded(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

async function canvasOf(width, height) {
  const { createCanvas } = await import('@napi-rs/canvas');
  return createCanvas(width, height);
}

// A photo-like picture: soft colour fields with fine grain, as a JPEG of quality 92.
async function photoJpeg(width, height, seed) {
  const random = seeded(seed);
  const canvas = await canvasOf(width, height);
  const g = canvas.getContext('2d');
  const image = g.createImageData(width, height);
  const [r0, g0, b0] = [random() * 200, random() * 200, random() * 200];
  for (let y = 0, p = 0; y < height; y++) {
    for (let x = 0; x < width; x++, p += 4) {
      const grain = (random() - 0.5) * 60;
      image.data[p] = r0 + (x / width) * 55 + grain;
      image.data[p + 1] = g0 + (y / height) * 55 + grain;
      image.data[p + 2] = b0 + ((x + y) / (width + height)) * 55 + grain;
      image.data[p + 3] = 255;
    }
  }
  g.putImageData(image, 0, 0);
  return new Uint8Array(canvas.encodeSync('jpeg', 92));
}

// A scan of typed notes: rows of black dashes of random lengths on white, with specks, one bit a pixel
// (1 is white, as a PDF's DeviceGray reads it), each row padded to a whole byte.
function scanBits(width, height, seed) {
  const random = seeded(seed);
  const row = Math.ceil(width / 8);
  const bits = new Uint8Array(row * height).fill(0xFF);
  const black = (x, y) => { bits[y * row + (x >> 3)] &= ~(0x80 >> (x & 7)); };
  for (let line = 40; line + 24 < height; line += 36) {
    for (let x = 60; x < width - 60;) {
      const word = 20 + Math.floor(random() * 120);
      for (let y = line; y < line + 20; y++) for (let k = x; k < Math.min(width - 60, x + word); k++) if (k % 7 && y % 5) black(k, y);
      x += word + 15 + Math.floor(random() * 20);
    }
  }
  for (let n = 0; n < (width * height) / 300; n++) black(Math.floor(random() * width), Math.floor(random() * height));
  return bits;
}

export async function photoDrawing({ sheets = 1, photos = 1, scans = 1, small = true } = {}) {
  const doc = await PDFDocument.create();
  for (let s = 0; s < sheets; s++) {
    const page = doc.addPage([1224, 792]);
    const ink = rgb(0.1, 0.15, 0.3);
    // Line work: the plan's walls and rooms.
    page.drawRectangle({ x: 40, y: 40, width: 1144, height: 712, borderColor: ink, borderWidth: 2 });
    for (let k = 0; k < 6; k++) page.drawLine({ start: { x: 60 + k * 100, y: 60 }, end: { x: 60 + k * 100, y: 380 }, color: ink, thickness: 1 });
    const ops = [];
    const resources = {};
    for (let k = 0; k < photos; k++) {
      // 2 × 1.5 inches at 600 dpi.
      const jpeg = await photoJpeg(1200, 900, 1000 * s + k + 1);
      const ref = doc.context.register(doc.context.stream(jpeg, {
        Type: 'XObject', Subtype: 'Image', Width: 1200, Height: 900, ColorSpace: 'DeviceRGB', BitsPerComponent: 8, Filter: 'DCTDecode',
      }));
      resources[`Photo${k}`] = ref;
      ops.push(`q 144 0 0 108 ${700 + (k % 3) * 160} ${600 - Math.floor(k / 3) * 120} cm /Photo${k} Do Q`);
    }
    for (let k = 0; k < scans; k++) {
      // 8 × 5 inches at 300 dpi.
      const ref = doc.context.register(doc.context.stream(scanBits(2400, 1500, 2000 * s + k + 1), {
        Type: 'XObject', Subtype: 'Image', Width: 2400, Height: 1500, ColorSpace: 'DeviceGray', BitsPerComponent: 1,
      }));
      resources[`Scan${k}`] = ref;
      ops.push(`q 576 0 0 360 ${600 + k * 20} ${60 + k * 20} cm /Scan${k} Do Q`);
    }
    if (small) {
      const jpeg = await photoJpeg(200, 150, 3000 + s);
      const ref = doc.context.register(doc.context.stream(jpeg, {
        Type: 'XObject', Subtype: 'Image', Width: 200, Height: 150, ColorSpace: 'DeviceRGB', BitsPerComponent: 8, Filter: 'DCTDecode',
      }));
      resources.Small = ref;
      ops.push('q 72 0 0 54 500 600 cm /Small Do Q');
    }
    const xobjects = page.node.Resources().lookup(PDFName.of('XObject'));
    const dict = xobjects || doc.context.obj({});
    for (const [name, ref] of Object.entries(resources)) dict.set(PDFName.of(name), ref);
    if (!xobjects) page.node.Resources().set(PDFName.of('XObject'), dict);
    page.node.addContentStream(doc.context.register(doc.context.stream(ops.join('\n'))));
  }
  return doc.save({ useObjectStreams: false });
}

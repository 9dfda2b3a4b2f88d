// Print copies drawn as pictures: each page of a composed copy rendered by pdf.js and put back as one
// picture the size of the page: JPEG, or CCITT G4 for a grey page that is black ink on white. In grey ("grayscale"), or with the drawing grey and the markups in
// their colours ("grayscaleDrawing": the pixels where the copy with markups differs from the copy
// without them keep their colour), or in colour as it is ("raster"). Grey copies are drawn at up to
// 300 dpi; pictures at the resolution asked, except that a page past 400 megapixels falls back to
// 300 dpi with a warning. Previews are drawn at their own low resolution.
//
// pictureCopy(lib, copy, plain, options) → { bytes, pages, raster: [{ page, width, height, dpi, encoding }], warnings }
//   copy:    the composed copy's bytes; plain: the same copy composed without markups (grayscaleDrawing)
//   options: { colour: 'color' | 'gray' | 'grayDrawing', dpi, raster, progress(done, total) }

import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { encodeG4 } from '../pdf/ccitt.mjs';
import { makeCanvas } from '../compare/sheetPicture.mjs';

export const GREY_MAX_DPI = 300;
export const PICTURE_MAX_PIXELS = 400e6;
export const FALLBACK_DPI = 300;
const JPEG_QUALITY = 0.85;
// How far a pixel of the copy with markups may stand from the one without them and still be drawing.
const MARKUP_DIFFERENCE = 24;

async function jpegOf(canvas) {
  if (typeof canvas.encode === 'function') return new Uint8Array(await canvas.encode('jpeg', Math.round(JPEG_QUALITY * 100)));
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('The page could not be drawn as a picture.'))), 'image/jpeg', JPEG_QUALITY);
  });
  return new Uint8Array(await blob.arrayBuffer());
}

// The resolution a page of `width` × `height` points is drawn at, and the warning when it had to drop.
export function pageDpi(width, height, dpi, page) {
  const pixels = (width / 72) * dpi * (height / 72) * dpi;
  if (pixels <= PICTURE_MAX_PIXELS || dpi <= FALLBACK_DPI) return { dpi, warning: null };
  const mp = Math.round(pixels / 1e6);
  return { dpi: FALLBACK_DPI, warning: `Page ${page + 1} would be ${mp} megapixels at ${dpi} dpi; it is printed at ${FALLBACK_DPI} dpi.` };
}

// Grey values in place: the luminance of each pixel in its three colour channels.
export function toGrey(data) {
  for (let i = 0; i < data.length; i += 4) {
    const y = Math.round(0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2]);
    data[i] = y;
    data[i + 1] = y;
    data[i + 2] = y;
  }
  return data;
}

// The drawing grey and the markups in colour: pixels where `marked` differs from `plain` keep their
// colour, the others take their grey value.
export function greyDrawing(marked, plain) {
  for (let i = 0; i < marked.length; i += 4) {
    const d = Math.max(Math.abs(marked[i] - plain[i]), Math.abs(marked[i + 1] - plain[i + 1]), Math.abs(marked[i + 2] - plain[i + 2]));
    if (d > MARKUP_DIFFERENCE) continue;
    const y = Math.round(0.299 * marked[i] + 0.587 * marked[i + 1] + 0.114 * marked[i + 2]);
    marked[i] = y;
    marked[i + 1] = y;
    marked[i + 2] = y;
  }
  return marked;
}

// The share of a page's pixels that may be mid-grey (the smoothed edges of lines and letters) for it
// still to count as black ink on white.
const MID_GREY_SHARE = 0.02;

// The page's pixels as black (1) and white (0) when nearly all of them are near black or near white
// (grey values in RGBA); none for a page with areas of grey in it.
export function blackAndWhite(data, width, height) {
  const black = new Uint8Array(width * height);
  const allowed = Math.floor(black.length * MID_GREY_SHARE);
  let mid = 0;
  for (let i = 0, p = 0; p < black.length; i += 4, p++) {
    const v = data[i];
    if (v > 48 && v < 208 && ++mid > allowed) return null;
    black[p] = v < 128 ? 1 : 0;
  }
  return black;
}

// A one-bit image of the G4 data.
function g4Image(out, data, width, height) {
  return out.context.register(out.context.stream(data, {
    Type: 'XObject', Subtype: 'Image', Width: width, Height: height, ColorSpace: 'DeviceGray', BitsPerComponent: 1,
    Filter: 'CCITTFaxDecode', DecodeParms: { K: -1, Columns: width, Rows: height },
  }));
}

async function drawn(page, scale) {
  const viewport = page.getViewport({ scale });
  const width = Math.max(1, Math.round(viewport.width));
  const height = Math.max(1, Math.round(viewport.height));
  const canvas = await makeCanvas(width, height);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.fillStyle = '#FFFFFF';
  g.fillRect(0, 0, width, height);
  await page.render({ canvasContext: g, viewport, annotationMode: libs.pdfjs.AnnotationMode.DISABLE }).promise;
  return { canvas, g, width, height };
}

async function opened(bytes) {
  return libs.pdfjs.getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0, ...pdfjsDataOptions() }).promise;
}

export async function pictureCopy(lib, copy, plain, options) {
  const { colour = 'color', progress = () => {} } = options;
  const asked = options.dpi;
  const pdf = await opened(copy);
  const plainPdf = colour === 'grayDrawing' && plain ? await opened(plain) : null;
  const out = await lib.PDFDocument.create({ updateMetadata: false });
  const raster = [];
  const warnings = [];
  try {
    for (let n = 1; n <= pdf.numPages; n++) {
      const page = await pdf.getPage(n);
      const shown = page.getViewport({ scale: 1 });
      let dpi = colour === 'color' ? asked : Math.min(asked, GREY_MAX_DPI);
      const checked = pageDpi(shown.width, shown.height, dpi, n - 1);
      if (checked.warning) warnings.push(checked.warning);
      dpi = checked.dpi;
      const picture = await drawn(page, dpi / 72);
      if (colour !== 'color') {
        const image = picture.g.getImageData(0, 0, picture.width, picture.height);
        if (plainPdf) {
          const under = await drawn(await plainPdf.getPage(n), dpi / 72);
          greyDrawing(image.data, under.g.getImageData(0, 0, under.width, under.height).data);
        } else {
          toGrey(image.data);
        }
        picture.g.putImageData(image, 0, 0);
      }
      const sheet = out.addPage([shown.width, shown.height]);
      let encoding = 'jpeg';
      const bw = colour === 'gray' && options.raster
        ? blackAndWhite(picture.g.getImageData(0, 0, picture.width, picture.height).data, picture.width, picture.height)
        : null;
      if (bw) {
        const name = sheet.node.newXObject('QvPage', g4Image(out, encodeG4(bw, picture.width, picture.height), picture.width, picture.height));
        const f = (v) => (Number.isInteger(v) ? String(v) : v.toFixed(4));
        sheet.node.addContentStream(out.context.register(out.context.stream(`q ${f(shown.width)} 0 0 ${f(shown.height)} 0 0 cm ${name.toString()} Do Q`)));
        encoding = 'g4';
      } else {
        const jpeg = await out.embedJpg(await jpegOf(picture.canvas));
        sheet.drawImage(jpeg, { x: 0, y: 0, width: shown.width, height: shown.height });
      }
      raster.push({ page: n - 1, width: picture.width, height: picture.height, dpi, encoding });
      page.cleanup();
      progress(n, pdf.numPages);
    }
  } finally {
    pdf.destroy();
    if (plainPdf) plainPdf.destroy();
  }
  out.setProducer('Quova PDF');
  const bytes = await out.save({ useObjectStreams: false });
  return { bytes, pages: out.getPageCount(), raster, warnings };
}

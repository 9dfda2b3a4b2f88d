// Pictures of sheets drawn by pdf.js: a canvas in the page (or of @napi-rs/canvas under Node), and a
// sheet's grey values on white. The comparison and the overlay draw their sheets through these.
import { libs, pdfjsDataOptions } from '../core/libs.mjs';
import { messageOf } from '../core/bridge.mjs';
import { greyOf } from './compareRaster.mjs';
import { bytesOf } from '../features/textIndexRead.mjs';

// A canvas of the page, or of @napi-rs/canvas under Node.
export async function makeCanvas(width, height) {
  if (typeof document !== 'undefined' && document.createElement) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }
  const { createCanvas } = await import('@napi-rs/canvas');
  return createCanvas(width, height);
}

// Draws a pdf.js page without its annotations (the markups are not the drawing) into a white picture
// of `width` × `height` pixels; answers its grey values.
export async function greyPicture(page, viewport, width, height) {
  const canvas = await makeCanvas(width, height);
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.fillStyle = '#FFFFFF';
  g.fillRect(0, 0, width, height);
  await page.render({ canvasContext: g, viewport, annotationMode: libs.pdfjs.AnnotationMode.DISABLE }).promise;
  return greyOf(g.getImageData(0, 0, width, height).data, width, height);
}

// Another PDF read whole through its document URL and opened by pdf.js; failures say so in a sentence.
export async function readOtherPdf(fetchImpl, url) {
  const data = await bytesOf(fetchImpl, url);
  try {
    return await libs.pdfjs.getDocument({ data, isEvalSupported: false, verbosity: 0, ...pdfjsDataOptions() }).promise;
  } catch (e) {
    throw new Error(`The other file is not a PDF that can be read: ${messageOf(e)}`);
  }
}

// The two PDF libraries: the vendored copies in the page, the npm packages under Node.
const inNode = typeof process !== 'undefined' && !!process.versions?.node && typeof window === 'undefined';

async function load() {
  if (inNode) {
    const [pdfjs, pdflib] = await Promise.all([
      import('pdfjs-dist/legacy/build/pdf.mjs'),
      import('pdf-lib'),
    ]);
    return { pdfjs, PDFLib: pdflib.PDFDocument ? pdflib : pdflib.default, inNode };
  }
  const [pdfjs, PDFLib] = await Promise.all([
    import('../../vendor/pdfjs/pdf.mjs'),
    import('../../vendor/pdf-lib/pdf-lib.esm.js'),
  ]);
  pdfjs.GlobalWorkerOptions.workerSrc = new URL('../../vendor/pdfjs/pdf.worker.mjs', import.meta.url).href;
  return { pdfjs, PDFLib, inNode };
}

export const libs = await load();

// Options for getDocument that point pdf.js at its font and CMap data.
export function pdfjsDataOptions() {
  if (libs.inNode) {
    const base = new URL('../../node_modules/pdfjs-dist/', import.meta.url);
    return {
      cMapUrl: new URL('cmaps/', base).pathname,
      cMapPacked: true,
      standardFontDataUrl: new URL('standard_fonts/', base).pathname,
    };
  }
  return {
    cMapUrl: new URL('../../vendor/pdfjs/cmaps/', import.meta.url).href,
    cMapPacked: true,
    standardFontDataUrl: new URL('../../vendor/pdfjs/standard_fonts/', import.meta.url).href,
  };
}

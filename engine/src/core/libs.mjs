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
  // One worker for every document the page reads: starting one loads and compiles pdf.js's whole worker
  // module, which takes seconds on a busy machine. Destroying a document leaves a worker it was handed.
  const worker = new pdfjs.PDFWorker();
  return { pdfjs, PDFLib, inNode, worker };
}

export const libs = await load();

// Options for getDocument: pdf.js's font and CMap data, and in the page the shared worker.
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
    worker: libs.worker,
    cMapUrl: new URL('../../vendor/pdfjs/cmaps/', import.meta.url).href,
    cMapPacked: true,
    standardFontDataUrl: new URL('../../vendor/pdfjs/standard_fonts/', import.meta.url).href,
  };
}

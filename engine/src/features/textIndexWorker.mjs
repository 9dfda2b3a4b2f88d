// A reader of set files' text indexes on a thread of its own. pdf.js and its worker module both run
// here (pdf.js takes the module loaded beside it as its worker, on this thread), so that a file read
// takes nothing from the page's thread. Each message { id, data, options } is a file's bytes and
// getDocument's options; the answer is { id, text } with the index's JSON text, { id, error } when the
// file is not a PDF that can be read, or { id, unavailable } when pdf.js itself could not be loaded.
import { indexTextOfPdf } from './textIndexRead.mjs';

// Both modules load side by side, from the worker's start: pdf.js looks for its worker module only
// when a document is opened.
const loading = Promise.all([import('../../vendor/pdfjs/pdf.worker.mjs'), import('../../vendor/pdfjs/pdf.mjs')])
  .then(([worker, lib]) => {
    globalThis.pdfjsWorker = worker;
    return lib;
  });
loading.catch(() => {});
const pdfjs = () => loading;

self.onmessage = async (e) => {
  const { id, data, options } = e.data || {};
  let lib;
  try {
    lib = await pdfjs();
  } catch (failure) {
    self.postMessage({ id, unavailable: String(failure?.message || failure) });
    return;
  }
  try {
    self.postMessage({ id, text: await indexTextOfPdf(lib, data, options) });
  } catch (failure) {
    self.postMessage({ id, error: failure?.message || String(failure) });
  }
};

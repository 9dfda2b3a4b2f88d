// pdf.js's worker thread for the page. boot.mjs starts it before the engine's modules load, so that
// the worker fetches and compiles pdf.js's worker module (the larger half of pdf.js) on a thread of
// its own while the page loads the rest, instead of once pdf.js itself has loaded.
const WORKER_URL = new URL('../../vendor/pdfjs/pdf.worker.mjs', import.meta.url).href;

let started = null;
let drawing = null;  // the drawing's worker, started with the page's and not yet taken

// A page loaded ahead of its document (viewer.html?spare, kept by a running application for the next
// document) starts its workers with that document's first read instead: until then it holds no copy of
// pdf.js's worker module, compiled, on two threads.
export const sparePage = typeof location !== 'undefined' && new URLSearchParams(location.search).has('spare');

// A worker of pdf.js's worker module made with `WorkerClass`: { worker (null where none could be
// made), loaded: a promise of true once its module runs, false when it failed to load }.
export function openPdfWorker(WorkerClass = globalThis.Worker, url = WORKER_URL) {
  let worker = null;
  try {
    worker = new WorkerClass(url, { type: 'module' });
  } catch {
    worker = null;
  }
  const loaded = !worker ? Promise.resolve(false) : new Promise((resolve) => {
    const settle = (ok) => {
      worker.removeEventListener('message', onMessage);
      worker.removeEventListener('error', onError);
      resolve(ok);
    };
    // The worker's first message ("ready") tells that its module runs.
    const onMessage = (e) => { if (e.data?.action === 'ready') settle(true); };
    const onError = () => settle(false);
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
  });
  return { worker, loaded };
}

// The page's worker that reads the documents, started on the first call; with it the first worker that
// draws their sheets (drawing.mjs), so that the first sheet does not wait for a second worker's module.
export function startPdfWorker() {
  started ??= openPdfWorker();
  drawing ??= openPdfWorker();
  return started;
}

// The drawing's worker started with the page and not taken yet is stopped: the page is hidden before it
// drew anything. The next drawing starts a new one.
export function dropDrawWorker() {
  if (drawing) drawing.worker?.terminate();
  if (drawing !== null) drawing = false;
}

// A worker for drawing: the one started with the page the first time, a new one after that.
export function takeDrawWorker() {
  const taken = drawing || openPdfWorker();
  drawing = false;
  return taken;
}

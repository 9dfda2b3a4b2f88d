// Searches one sheet for the symbol off the page's main thread (a worker of the page, or a worker
// thread under Node): the visual search posts a job { id, pixels, w, h, rough, fine, options } and gets
// { id, ok: true, finds } or { id, ok: false, error }.
import { findOn, sheetSource } from './visualMatch.mjs';

export function answerJob(job) {
  try {
    return { id: job.id, ok: true, finds: findOn(sheetSource(job.pixels, job.w, job.h), job.rough, job.fine, job.options) };
  } catch (e) {
    return { id: job?.id, ok: false, error: String(e?.message || e) };
  }
}

if (typeof WorkerGlobalScope !== 'undefined' && typeof self !== 'undefined') {
  self.onmessage = (e) => self.postMessage(answerJob(e.data));
} else if (typeof process !== 'undefined' && process.versions?.node) {
  const { parentPort } = await import('node:worker_threads');
  parentPort?.on('message', (job) => parentPort.postMessage(answerJob(job)));
}

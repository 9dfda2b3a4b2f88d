import test from 'node:test';
import assert from 'node:assert/strict';
import { openPdfWorker } from '../src/core/pdfWorker.mjs';

// A stand-in for the page's Worker: `behave(worker)` runs once it is made, as its module would.
function fakeWorkerClass(behave) {
  return class extends EventTarget {
    constructor(url, options) {
      super();
      this.url = url;
      this.options = options;
      queueMicrotask(() => behave(this));
    }
  };
}

const message = (data) => Object.assign(new Event('message'), { data });

test('the early worker is loaded once its module says it is ready, and failed when it cannot load', async () => {
  const cases = [
    ['ready', (w) => w.dispatchEvent(message({ sourceName: 'worker', targetName: 'main', action: 'ready', data: null })), true],
    ['error', (w) => w.dispatchEvent(new Event('error')), false],
    ['other message, then error', (w) => { w.dispatchEvent(message({ action: 'test' })); w.dispatchEvent(new Event('error')); }, false],
  ];
  for (const [name, behave, ok] of cases) {
    const { worker, loaded } = openPdfWorker(fakeWorkerClass(behave), 'quova-res://app/vendor/pdfjs/pdf.worker.mjs');
    assert.equal(worker.options.type, 'module', name);
    assert.equal(await loaded, ok, name);
  }
});

test('no early worker where none can be made', async () => {
  const Refused = class { constructor() { throw new Error('workers are not allowed'); } };
  const { worker, loaded } = openPdfWorker(Refused, 'quova-res://app/vendor/pdfjs/pdf.worker.mjs');
  assert.equal(worker, null);
  assert.equal(await loaded, false);
});

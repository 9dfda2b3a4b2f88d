// The drawing engine's entry point: builds window.quova and tells the native side it is ready.
import './polyfills.mjs';
import * as pdfjs from '../vendor/pdfjs/pdf.mjs';
import { post, messageOf } from './bridge.mjs';
import { openRangeSource } from './rangeSource.mjs';
import { readOutline } from './outline.mjs';
import { Viewer } from './viewer.mjs';

pdfjs.GlobalWorkerOptions.workerSrc = new URL('../vendor/pdfjs/pdf.worker.mjs', import.meta.url).href;

const viewer = new Viewer(document.getElementById('stage'), document.getElementById('pages'));
const state = { pageCount: 0, documentName: '', readOnly: false, url: null, pdf: null, loading: null };

// Calls received, kept only when the page was opened with ?record (native tests read them back).
const recording = new URLSearchParams(location.search).has('record');
const calls = [];
function record(name, args) {
  if (recording) calls.push({ name, args: JSON.parse(JSON.stringify(args ?? [])) });
}

class RangeTransport extends pdfjs.PDFDataRangeTransport {
  constructor(source) {
    super(source.length, source.initialData);
    this.source = source;
  }
  requestDataRange(begin, end) {
    this.source.read(begin, end).then(
      (chunk) => this.onDataRange(begin, chunk),
      (e) => post({ type: 'log', text: `range read failed: ${messageOf(e)}` }),
    );
  }
}

async function open(url, options = {}) {
  record('open', [url, options]);
  if (state.loading) {
    try { await state.loading.destroy(); } catch { /* a replaced load */ }
  }
  if (state.pdf) {
    try { await state.pdf.destroy(); } catch { /* already gone */ }
  }
  state.pdf = null;
  state.url = url;
  state.pageCount = 0;
  try {
    const source = await openRangeSource(url);
    const task = pdfjs.getDocument({
      range: new RangeTransport(source),
      length: source.length,
      disableAutoFetch: true,
      disableStream: true,
      cMapUrl: new URL('../vendor/pdfjs/cmaps/', import.meta.url).href,
      cMapPacked: true,
      standardFontDataUrl: new URL('../vendor/pdfjs/standard_fonts/', import.meta.url).href,
      isEvalSupported: false,
    });
    state.loading = task;
    const pdf = await task.promise;
    if (state.url !== url) return;
    state.loading = null;
    if (pdf.numPages < 1) throw new Error('The file has no pages.');
    state.pdf = pdf;
    state.pageCount = pdf.numPages;
    await viewer.show(pdf);
    post({ type: 'page', index: 0, count: pdf.numPages });
  } catch (e) {
    if (state.url !== url) return;
    state.loading = null;
    if (e && e.name === 'PasswordException') {
      post({ type: 'protected', message: 'The file is protected by a password.' });
    } else {
      post({ type: 'openFailed', message: messageOf(e) });
    }
  }
}

function requireDocument() {
  if (!state.pdf) throw new Error('No document is open.');
  return state.pdf;
}

const quova = {
  state,
  open,
  setReadOnly(flag) { record('setReadOnly', [flag]); state.readOnly = !!flag; },
  setDocumentName(name) { record('setDocumentName', [name]); state.documentName = String(name ?? ''); },
  setInvertDrawing(on) { record('setInvertDrawing', [on]); document.body.classList.toggle('inverted', !!on); },
  goTo(n) { record('goTo', [n]); return viewer.goTo(n); },
  fit(mode) { record('fit', [mode]); viewer.fit(mode === 'width' ? 'width' : 'page'); },
  setZoom(z) { record('setZoom', [z]); viewer.setZoom(z); },
  async outline() {
    record('outline', []);
    return JSON.stringify(await readOutline(requireDocument()));
  },
  goToOutline(item) {
    record('goToOutline', [item]);
    if (item && Number.isInteger(item.page)) return viewer.goTo(item.page);
    return Promise.resolve();
  },
  recordedCalls() { return JSON.stringify(calls); },
};

window.quova = quova;
post({ type: 'ready' });

// The drawing engine's entry point: builds window.quova and tells the native side it is ready.
import './polyfills.mjs';
import { post } from './core/bridge.mjs';
import { createEngine } from './engine.mjs';
import { makeDomView } from './core/viewer.mjs';
import { libs, pdfjsDataOptions } from './core/libs.mjs';
import { slipSheetCalls, reopeningHost } from './features/slipsheet.mjs';

const recording = new URLSearchParams(window.location.search).has('record');
const engine = createEngine({
  post,
  fetch: (url, init) => window.fetch(url, init),
  makeView: (host) => makeDomView(host, { stage: document.getElementById('stage'), pagesEl: document.getElementById('pages') }),
  recording,
  timers: window,
});

// Slip-sheeting replaces pages of the open document with newer issues of them.
const slips = slipSheetCalls(reopeningHost(engine, { fetch: (u, i) => window.fetch(u, i), post }),
  { pdfjs: libs.pdfjs, PDFLib: libs.PDFLib, fetch: (u, i) => window.fetch(u, i), pdfjsOptions: pdfjsDataOptions() });
engine.api.matchSheets = slips.matchSheets;
engine.api.slipSheet = slips.slipSheet;

window.quova = engine.api;
post({ type: 'ready' });

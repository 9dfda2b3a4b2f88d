// The drawing engine's entry point: builds window.quova and tells the native side it is ready.
import './polyfills.mjs';
import { post } from './core/bridge.mjs';
import { createEngine } from './engine.mjs';
import { makeDomView } from './core/viewer.mjs';
import { moment } from './core/timing.mjs';

moment('engine modules loaded');

const recording = new URLSearchParams(window.location.search).has('record');
const engine = createEngine({
  post,
  fetch: (url, init) => window.fetch(url, init),
  makeView: (host) => makeDomView(host, { stage: document.getElementById('stage'), pagesEl: document.getElementById('pages') }),
  recording,
  timers: window,
});

window.quova = engine.api;
post({ type: 'ready' });

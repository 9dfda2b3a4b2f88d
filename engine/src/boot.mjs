// Loads the engine; a failure to load is told to the native side instead of leaving it waiting.
import { post, messageOf } from './core/bridge.mjs';
import { startPdfWorker, sparePage } from './core/pdfWorker.mjs';
import { pageMoments } from './core/timing.mjs';

pageMoments();

// pdf.js's worker fetches and compiles its module on a thread of its own while the engine's modules
// load; libs.mjs hands it to pdf.js. A spare page starts it with its document's first read.
if (!sparePage) startPdfWorker();

// pdf.js itself is imported by libs.mjs, which runs only once the engine's other modules have been
// fetched; asked for now, it is fetched and compiled meanwhile. A module is loaded once per page, so
// libs.mjs gets this one, and reports a failure to load it.
import('../vendor/pdfjs/pdf.mjs').catch(() => {});

import('./main.mjs').catch((e) => {
  post({ type: 'log', text: `the drawing engine failed to load: ${messageOf(e)}` });
});

// The start-up breakdown of developer runs: where the page's URL asks for "timing", each moment of the
// start-up is posted as a "timing" message, stamped in milliseconds since the epoch so that the native
// side counts it from the start of its own process. Otherwise nothing is posted.
import { post } from './bridge.mjs';

const on = typeof location !== 'undefined' && new URLSearchParams(location.search).has('timing');

export function moment(name, at = performance.timeOrigin + performance.now()) {
  if (on) post({ type: 'timing', moment: name, at });
}

// The page's own load, as the browser timed it: its navigation and the engine page's bytes.
export function pageMoments() {
  if (!on) return;
  const origin = performance.timeOrigin;
  moment('navigation started', origin);
  const nav = performance.getEntriesByType?.('navigation')?.[0];
  if (nav) {
    moment('engine page requested', origin + nav.requestStart);
    moment('engine page received', origin + nav.responseEnd);
  }
  moment('first script runs');
}

// Finds the closed regions of a drawn sheet off the page's main thread, so that the page draws the next
// sheet meanwhile: the spaces module posts { width, height, data, gap, minPixels } and gets
// { ok: true, regions } (fill.mjs's closedRegions, their masks handed back) or { ok: false, error }.
import { closedRegions } from './fill.mjs';

self.onmessage = (e) => {
  try {
    const { width, height, data, gap, minPixels } = e.data;
    const regions = closedRegions({ width, height, data }, { gap, minPixels });
    self.postMessage({ ok: true, regions }, regions.map((r) => r.mask.buffer));
  } catch (error) {
    self.postMessage({ ok: false, error: String(error && error.message ? error.message : error) });
  }
};

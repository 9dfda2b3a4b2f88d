// The pixel work of comparing one pair of sheets, off the page's main thread: the compare module posts
// a job of compareRaster.mjs's comparePictures and gets its answer, or the error.
import { comparePictures } from './compareRaster.mjs';

self.onmessage = (e) => {
  try {
    self.postMessage({ ok: true, result: comparePictures(e.data) });
  } catch (error) {
    self.postMessage({ ok: false, error: String(error && error.message ? error.message : error) });
  }
};

// The shell's settings pushed to every window when it is ready: snapping, the gap a dynamic fill
// closes, and the count of appended saves after which a save writes the file whole. The engine keeps each for the window's
// life, whatever document it shows, for the tools that work with it; `preferences()` reads them back,
// with automatic text recognition, which the recognised text's module keeps (ocr.setAuto), and the firm's
// standard, which the standards module keeps (standards.set).

import { isObject } from '../core/bridge.mjs';

export function install(ctx) {
  const kept = {
    snap: { on: false },
    fillGap: 4,
    compactAfter: 25,
  };

  return {
    calls: {
      // { on, <source>: true/false ... }: snapping on or off, and what it snaps to.
      setSnap(snap) {
        if (!isObject(snap) || typeof snap.on !== 'boolean') throw new Error('setSnap needs an object with "on" true or false.');
        kept.snap = Object.fromEntries(Object.entries(snap).filter(([, v]) => typeof v === 'boolean'));
      },
      // The snapping choice as kept, for the snapping module.
      snapChoice() { return { ...kept.snap }; },
      // The widest gap, in points, that a dynamic fill closes.
      setFillGap(gap) {
        if (typeof gap !== 'number' || !(gap >= 0 && gap <= 12)) throw new Error('The fill gap must be a number from 0 to 12.');
        kept.fillGap = gap;
      },
      // After how many appended saves a save writes the file whole; 0 is never.
      setCompactAfter(count) {
        ctx.document.setCompactAfter(count);
        kept.compactAfter = count;
      },
      // Whether links and spaces show is kept by the links and the spaces themselves, automatic text
      // recognition by the recognised text's module, the firm's standard by the standards module.
      preferences() {
        return JSON.stringify({ ...kept, ocrAuto: ctx.api.ocr.auto(), standard: JSON.parse(ctx.api.standards.get()), links: ctx.api.links.visible(), spaces: ctx.api.spaces.visible() });
      },
    },
    messages: [],
  };
}

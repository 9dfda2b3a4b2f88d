// What the drawing engine does not do yet, in one place. A call the shell names that no module builds
// is listed here with the sentence its caller gets; the list shrinks as features land. Nothing else in
// the engine answers that something "isn't available".

export class NotAvailable extends Error {}

function notAvailable(what) {
  return new NotAvailable(`${what} isn't available in this version of the drawing engine.`);
}

// Calls not built yet. Each fails with its sentence: at once, or as a rejected promise (`rejects`) where
// callers await the call's answer.
export const NOT_YET = [
  { call: 'markupTextSelection', what: 'Marking up selected text' },
  { call: 'links.drawFor', what: 'Drawing link targets' },
  { call: 'ocr.showOverlay', what: 'Reviewing recognised text' },
  { call: 'cropMargins', what: 'Cropping sheets', rejects: true },
  { call: 'autoLink', what: 'Linking sheet references', rejects: true },
  { call: 'digitalSignatures.sign', what: 'Signing', rejects: true },
  { call: 'zoomBy', what: 'Zooming in steps' },
  { call: 'zoomTo', what: 'Zooming to a given size' },
  { call: 'fitWidth', what: 'Fitting the sheet to the width' },
  { call: 'nextPage', what: 'Stepping to the next or previous sheet' },
  { call: 'model.onPage', what: 'Selecting every markup of a sheet' },
  { call: 'removeViewports', what: 'Removing scale regions' },
  { call: 'flatten', what: 'Flattening markups' },
  { call: 'unflatten', what: 'Unflattening markups' },
  { call: 'setMarkupsVisible', what: 'Hiding markups' },
  { call: 'exportSummary', what: 'Exporting a markup summary' },
  { call: 'exportFlattened', what: 'Exporting a flattened copy' },
  { call: 'compare.open', what: 'Comparing documents' },
  { call: 'compare.setPage', what: 'Comparing documents' },
  { call: 'compare.close', what: 'Comparing documents' },
];

// Parts of built calls that are not built yet.
export const notYetPart = {
  // selftest(true, …): the self-test cannot flatten what it drew.
  flatten: () => notAvailable('Flattening markups'),
  // setTool of a tool the stage cannot draw with yet.
  tool: (title) => notAvailable(`The ${title} tool`),
};

// Calls of features not built yet that the shell makes as a matter of course (settings pushed when a
// window is ready, clean-ups when it closes). They are taken quietly: a setting is kept for the feature
// that will use it; `answer` is what the call answers meanwhile.
export const TAKEN_QUIETLY = [
  { call: 'standards.set', keeps: 'standard' },
  { call: 'setSnap', keeps: 'snap' },
  { call: 'setPresenceVisible', keeps: 'presence' },
  { call: 'setFillGap', keeps: 'fillGap' },
  { call: 'setCompactAfter', keeps: 'compactAfter' },
  { call: 'ocr.setAuto', keeps: 'ocrAuto' },
  { call: 'links.setVisible', keeps: 'links' },
  { call: 'spaces.setVisible', keeps: 'spaces' },
  { call: 'stampLibrary', answer: '[]' },
  { call: 'sync.disconnect' },
  { call: 'batch.forget' },
  { call: 'forgetSearchIndex' },
];

// The calls of both tables by dotted name: { unavailable, quiet }. `kept` receives the kept settings.
export function notYetCalls(kept = new Map()) {
  const unavailable = {};
  for (const { call, what, rejects } of NOT_YET) {
    unavailable[call] = rejects ? () => Promise.reject(notAvailable(what)) : () => { throw notAvailable(what); };
  }
  const quiet = {};
  for (const { call, keeps, answer } of TAKEN_QUIETLY) {
    quiet[call] = (value) => {
      if (keeps) kept.set(keeps, value ?? null);
      return answer;
    };
  }
  return { unavailable, quiet };
}

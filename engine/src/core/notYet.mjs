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
  { call: 'viewsync.status', what: 'Counting the split panes\' relayed edits' },
  { call: 'sequence.place', what: 'Placing a label by a numbering sequence' },
  { call: 'model.linkStore.replaceSheet', what: 'Links arriving by sync' },
];

// Parts of built calls that are not built yet.
export const notYetPart = {
  // setTool of a tool the stage cannot draw with yet.
  tool: (title) => notAvailable(`The ${title} tool`),
};

// Clean-ups the shell makes as a matter of course for features not built yet (when a window closes or a
// file is saved): there is nothing to clean up, so they are taken quietly.
export const TAKEN_QUIETLY = [];

// The calls of both tables by dotted name: { unavailable, quiet }.
export function notYetCalls() {
  const unavailable = {};
  for (const { call, what, rejects } of NOT_YET) {
    unavailable[call] = rejects ? () => Promise.reject(notAvailable(what)) : () => { throw notAvailable(what); };
  }
  const quiet = Object.fromEntries(TAKEN_QUIETLY.map((call) => [call, () => {}]));
  return { unavailable, quiet };
}

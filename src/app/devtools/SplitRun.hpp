#pragma once
// The split view's developer run ("--split", with "--horizontal" for panes one above the other). Once
// the window's document shows a sheet, the split view opens on the same document, and once the second
// pane is seeded one chain of checks runs, each driving the panes through engine scripts:
//   mirroring: a markup drawn in the second pane reaches the first, whose edit of it comes back;
//   replay: the first pane is handed a new edit as if relayed from the second under a used number;
//   view and same-sheet sync: the first pane zooms and goes to its last sheet, the second follows;
//   reload: a sheet turned in the first pane, the second pane's sheets and markups after it reloads;
//   stale pane: a sheet moved in the first pane holds the second read-only (an edit is refused) until it
//   has reloaded, after which a markup drawn in it reaches the first pane again;
//   sequences, sheet data (links, scales, recognised words, measurements, spaces, viewports), links
//   arriving by sync and the firm standard, each pane answering what it holds;
//   the file: the second pane's save is refused by its read-only handler, then the document is saved.
// A step whose script fails (among them those whose engine call is not built) writes "[split] js
// failed: <message>" and records null, and the chain goes on. After the save, standard error gets
// "[split] <report JSON>" and then "[split] pass" with status 0, or "[split] failed: <checks>" with
// status 1 (SplitRunReport judges the report). "[split] gave up waiting" (the document never showed a
// sheet, or the reload never finished), "[split] no markup drawn" and "[split] timed out" (90 s) end
// with status 2. The run changes and saves the file: run it on a copy.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace SplitRun {

// False, doing nothing, unless "--split" was given; else starts the run.
bool run(Doc& doc);

}  // namespace SplitRun
}  // namespace quova

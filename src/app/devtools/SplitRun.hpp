#pragma once
// The split view's developer run ("--split", with "--horizontal" for panes one above the other): once
// the window's document shows a sheet, the split view opens on the same document, and once the second
// pane is seeded a chain of checks runs: a markup drawn in the second pane reaches the first, an edit of
// it in the first comes back, view sync brings the zoom and same-sheet sync the last sheet, moving a
// sheet in the first pane makes the second read-only until it has reloaded (an edit tried meanwhile is
// refused), after which a markup drawn in it reaches the first pane again; then the document is saved.
// Lines on standard error: "[split] <report JSON>", then "[split] pass" and status 0, or "[split] failed:
// <checks>" and status 1. "[split] gave up waiting" (the document never showed a sheet, or the reload
// never finished) and "[split] timed out" (90 s) end with status 2. The run changes and saves the file:
// run it on a copy.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace SplitRun {

// False, doing nothing, unless "--split" was given; else starts the run.
bool run(Doc& doc);

}  // namespace SplitRun
}  // namespace quova

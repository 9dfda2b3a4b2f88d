#pragma once
// The performance bench on a document window ("--bench", "--benchfull"). With "--bench" the first
// complete model display is reported ("[benchnative] {"what":"firstModel",…}"), then how long after it
// the Markups List drew its rows ("listFill"), and the engine runs its own light bench, after which the
// application ends. With "--benchfull" as well, the shell measures the
// open and its memory, asks the engine for its full bench, and when the engine has answered runs its
// own steps one after the other: three full refreshes, three edits, adds and removes of a copied markup
// in order and grouped by subject, the Markups List's reloads and totals, and the memory once more;
// each writes one "[benchnative]" line, and the application ends after the last.
//
// Main thread. The state is the process's: one bench per launch.
#include <cstddef>

namespace quova {

class Doc;
struct ModelRefreshReport;

namespace PerfBenchRun {

// Whether "--bench" was given (the hooks below do nothing otherwise).
bool on(const Doc& doc);
// The document began to load a file.
void loadStarted();
// The panes followed the model (every refresh) and one pushed delta was applied.
void refreshed(Doc& doc, const ModelRefreshReport& report);
void pushBlock(std::size_t bytes, bool part, double start, double end);
// The document's first sheet is shown ("--benchfull"): measures the open and asks for the full bench.
void firstPage(Doc& doc);
// The engine's full bench answered: the shell's steps run, then the application ends.
void pageDone(Doc& doc);

}  // namespace PerfBenchRun
}  // namespace quova

#pragma once
// The Markups List's part of the bench ("--bench"): once the engine has reported its own bench and
// the list holds the whole model, the list is grouped by subject and put back in order, its reloads
// and its group totals are timed, and the lines "[benchnative] {"what":"list",…}" and
// "[benchnative] {"what":"totals",…}" are printed; then the application ends with status 0.
//
// Main thread; the run holds the document weakly.

namespace quova {

class Doc;

namespace ListBenchRun {

void run(Doc& doc);

}  // namespace ListBenchRun
}  // namespace quova

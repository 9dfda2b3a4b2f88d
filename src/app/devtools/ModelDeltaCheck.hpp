#pragma once
// The model-delta self-test ("--modeldelta FILE"): drives the open document through edits of every
// kind that reach the markups list as pushed deltas, checks after each step that the rows the list
// kept incrementally agree with a rebuild, and prints one report line "[modeldelta] {…}": the
// steps, `listRowsInPlace`, `listRebuilt` and `listMismatches` (the problems found, empty when the
// list always agreed). The process ends with status 0 when the list agreed and row updates ran,
// else 1; a run that hangs ends after 60 s with "[modeldelta] hard timeout" and status 2.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace ModelDeltaCheck {

// False, doing nothing, unless "--modeldelta" was given; else starts the run on this document.
bool run(Doc& doc);

}  // namespace ModelDeltaCheck
}  // namespace quova

#pragma once
// The model-delta self-test ("--modeldelta FILE"): drives the open document through 26 steps of every
// kind that reach the mirror as pushed deltas (edits, adds, deletes, reorder, undo and redo, groups,
// sheets, a filtered list, a 120-point pen mark whose geometry comes as text, a native edit, new custom
// columns and a delta the mirror must refuse), checks after each step that the markups list's rows agree
// with a rebuild, compares the mirror with a full read of the engine's model, then reopens the file with
// the model sent one markup per part, edits it while it loads and compares again. It prints one line
// "[modeldelta] {…}" with the comparison's keys, the counters, the pen, the steps, "chunkedLoad" and
// "ok", and ends with status 0 when "ok" is true, else 1; "[modeldelta] no model" after about 10 s
// without a model (status 1); a run that hangs ends after 60 s with "[modeldelta] hard timeout" (status 2).
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace ModelDeltaCheck {

// False, doing nothing, unless "--modeldelta" was given; else starts the run on this document.
bool run(Doc& doc);

}  // namespace ModelDeltaCheck
}  // namespace quova

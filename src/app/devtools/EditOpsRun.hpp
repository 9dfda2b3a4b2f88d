#pragma once
// The edit-script developer run ("--editops SCRIPT"): runs the script file once against the document
// when it first shows a sheet and its markups have been read, as the body of an asynchronous function in the engine page with the
// named argument `save` (whether "--out" was given). The script leaves its result in `out`, whose "ok"
// says whether the edits went through, and names the engine `R`; with `save` and a good result the
// document is saved. While it runs, the script may choose main-menu items ("devMenuItem" messages). One line "[editops] <result JSON>[ error <text>]" goes to standard error. A run
// that saves ends with status 0 once the engine reports the save ("saved"); any other run ends at once,
// with status 0 after a good result and 1 otherwise. The hard timeout of developer runs stays the end
// of a run that hangs.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace EditOpsRun {

// False, doing nothing, unless "--editops" was given with a script; else starts the run.
bool run(Doc& doc);

}  // namespace EditOpsRun
}  // namespace quova

#pragma once
// The markup-history developer run ("--history SCRIPT"): once the file's markups are read, runs the
// script in the engine page as the body of an asynchronous function with the named argument `save`
// (whether "--out" was given). The script names the engine `R` and leaves its result in `out`; with
// `save` and a result whose "ok" is not false the document is saved and the save's answer lands in
// "saved". Writes "[history] <result JSON>[ error <text>]" to standard error and ends 0.3 s later, with
// status 0 unless the call failed or "ok" is false. An unreadable script ends the run at once (status 1);
// a watchdog ends a run that hangs after 90 s with "[history] hard timeout" and status 2.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace HistoryRun {

// False, doing nothing, unless "--history" was given with a script; else starts the run.
bool run(Doc& doc);

}  // namespace HistoryRun
}  // namespace quova

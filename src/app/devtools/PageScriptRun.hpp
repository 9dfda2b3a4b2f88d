#pragma once
// The page-script runner ("--pagejs FILE" with "--export PATH", "--out [PATH]" and any number of
// "--btx FILE"): once the document's model has been read, runs the script in its engine page with the
// named arguments `save` and `btx`, prints "[pagejs] <what it returned>[ error <text>]" and ends the application: with status 1
// when the script failed, else 0. An unreadable script prints "[pagejs] can't read <path>" and ends
// with status 1; a script that never settles ends after 90 s with "[pagejs] hard timeout" (status 2).
//
// Main thread; the run holds nothing of the document after it has started the script.
namespace quova {

class Doc;

namespace PageScriptRun {

// False, doing nothing, unless "--pagejs" is followed by a file; else runs it on this document.
bool run(Doc& doc);

}  // namespace PageScriptRun
}  // namespace quova

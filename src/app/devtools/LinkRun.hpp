#pragma once
// The links developer run ("--links SPEC", SPEC a JSON array of link specs): adds each link to the
// opened document, lists every link it then holds and saves it when a link was added. Writes
// "[links] {"added": n, "links": [...]}" (with " error <text>" when the script failed) to standard
// error. A run that added a link ends with status 0 once the engine reports the save ("saved"); a run
// that added none, or failed, ends at once with status 1. Without the flag and its spec (also when
// "--links" is the last argument) it does nothing.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace LinkRun {

// False, doing nothing, unless "--links" was given with a spec; else starts the run.
bool run(Doc& doc);

}  // namespace LinkRun
}  // namespace quova

#pragma once
// The numbered-sequence and Count developer run ("--sequence SCRIPT", or "--count SCRIPT" without it):
// runs the script file in the engine page as the body of an asynchronous function with the named
// arguments `save` (whether "--out" was given) and `btx` (the text of the file after "--btx", UTF-8 with
// invalid bytes replaced and byte-order marks removed; empty when unreadable). The script leaves its
// result in `out` and names the engine `R`; with `save` and a good result the document is saved.
// Lines on standard error: "[sequence] <result JSON>[ error <text>]" (tag "count" for "--count"), and
// when the result names a "textId", "[sequence] inspector <what the Properties form shows for it>". A
// run that saves ends with status 0 once the engine reports the save ("saved"); any other run ends at
// once, with status 0 after a good result and 1 otherwise. The hard timeout stays the end of a hang.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace SequenceRun {

// False, doing nothing, unless "--sequence" or "--count" was given with a script; else starts the run.
bool run(Doc& doc);

}  // namespace SequenceRun
}  // namespace quova

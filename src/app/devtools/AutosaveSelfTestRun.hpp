#pragma once
// The autosave self-test ("--autosavetest MODE"), one of the hooks a document is offered when it shows
// a sheet: it edits the document and waits for the autosaved copy, checks a recovered document's
// markups and dirty state, and saves and looks whether the copy is gone (core/devtools/AutosaveSelfTest
// names the modes and the lines). It needs autosave on (QUOVA_AUTOSAVE_SECONDS in a developer run)
// and, to recover, QUOVA_RECOVER=recover.
//
// Main thread; the checks hold the document weakly.
namespace quova {

class Doc;

namespace AutosaveSelfTestRun {

// Whether the test takes the document: never without a mode or for a window without a file.
bool pageShown(Doc& doc);

}  // namespace AutosaveSelfTestRun
}  // namespace quova

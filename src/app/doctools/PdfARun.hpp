#pragma once
// The PDF/A run of a developer launch: "FILE --pdfa OUT.pdf" makes the archive copy as File ▸ Export
// PDF/A-2b Copy… does (the check, then the write through the document scheme's safe replace), prints
// "[pdfa] <the check's line>" and "[pdfa] wrote OUT.pdf", and ends with status 0; a check that refuses,
// a failed write, or a target that is the open document's own file end it with status 1 (120 s at most).
//
// Main thread.
namespace quova {

class Doc;

namespace PdfARun {

// True when the launch asked for the run (it then owns the launch's end).
bool devLaunch(Doc& doc);

}  // namespace PdfARun
}  // namespace quova
